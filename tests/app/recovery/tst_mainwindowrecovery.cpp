/*
 * Drives the real main window through pairs of runs in one process: a first run edits the example
 * map and show and waits for its recovery copies, then a second run on the same folder shows what
 * is offered and restored. Run bundles a window, its recovery and the scripted answers to every
 * dialog, so nothing waits for a person. What a save should yield is taken from RecoveryEdits
 * before the first run ends and compared byte for byte with the files saved later. Between the
 * runs markEndedUncleanly must replace the marker, because the process that wrote it is still
 * alive.
 */
#include "MainWindowTestSupport.h"
#include "RecoveryEdits.h"

#include "app/MainWindowRecovery.h"
#include "app/recovery/RecoveryConstants.h"
#include "app/recovery/RecoveryQuestion.h"
#include "app/recovery/UncleanEndMarker.h"
#include "show/ShowFileConstants.h"
#include "show/ShowFileHandler.h"
#include "undo/UndoFramework.h"

#include <QDataStream>
#include <QDir>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

// The window's map sends frames to loopback fixtures through the
// process-wide NetworkManager, so this test holds the lighting ports.

// Recovery in the main window: copies of both pages' unsaved work, offered
// back once after an unclean end and saved then as Save would have saved
// them before it; nothing offered after a clean quit; a folder that cannot
// be written told once while editing goes on.

namespace {

// LW_EXAMPLES_DIR has to be a string literal from the build, since it is joined to the file name
// at compile time. Tests work on the copies that init makes of these three files.
const QString ExampleMap = QStringLiteral(LW_EXAMPLES_DIR "/stage/stage.map");
const QString ExampleShow = QStringLiteral(LW_EXAMPLES_DIR "/stage/stage.sho");
const QString ExamplePicture = QStringLiteral(LW_EXAMPLES_DIR "/stage/stage-plan.png");

// Stands in for the message box: it answers at once and keeps each question as the title, a new
// line and the text, so a test can count the questions and search their words.
struct AnsweringQuestion : RecoveryQuestion
{
    bool restore = true;
    QStringList asked;
    bool askRestore(const QString &title, const QString &text) override
    {
        asked.append(title + QLatin1Char('\n') + text);
        return restore;
    }
};

// A file that cannot be opened gives a text of its own rather than empty bytes, so a comparison
// with an empty file cannot pass by mistake and the failure is readable.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Replaces the whole file if there is one. The folder must exist already, as QFile does not make
// it.
bool put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A WAV file of 16-bit mono silence with one click at its start.
QByteArray monoWave(int rate, int frames)
{
    QByteArray samples(frames * 2, '\0');
    // With the next byte this is 0x7fff in little-endian order, 32767, the highest 16-bit sample.
    // It needs at least one frame in the buffer.
    samples[0] = '\xff';
    samples[1] = '\x7f';
    QByteArray wave;
    QDataStream out(&wave, QIODevice::WriteOnly);
    // QDataStream writes big-endian unless told otherwise, while the sizes and fields of a RIFF
    // file are little-endian.
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data chunk's head make 36. For 4000 frames there are 8000 sample bytes, so 8036 is
    // written.
    out << quint32(36 + samples.size());
    out.writeRawData("WAVEfmt ", 8);
    // The format chunk: 16 bytes long, PCM, one channel, the rate, the bytes a second, 2 bytes a
    // frame and 16 bits a sample. A rate of 8000 gives 16000 bytes a second.
    out << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2) << quint16(2)
        << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(samples.size());
    out.writeRawData(samples.constData(), samples.size());
    return wave;
}

// A run of the program in the test: the window, its recovery started.
struct Run
{
    // The dialogs and the question are declared before the window because members go in reverse
    // order: the window and its recovery are given pointers to them and must not outlive them.
    ScriptedDialogs dialogs;
    AnsweringQuestion question;
    std::unique_ptr<Lumaweave4> window;
    std::unique_ptr<RecoveryEdits::NotedWarnings> warnings;
    MainWindowRecovery *recovery = nullptr;

    // The order matters. The answer is set first because start() may ask the question, and the
    // warnings are watched before start() so that one told during it is noted. When the
    // constructor returns, the question has been asked and any restoring asked for.
    Run(const QString &folder, bool restore)
    {
        question.restore = restore;
        window = std::make_unique<Lumaweave4>(nullptr, &dialogs);
        window->resize(1400, 750);
        window->show();
        warnings = std::make_unique<RecoveryEdits::NotedWarnings>(window.get());
        recovery = new MainWindowRecovery(window.get(), RecoveryFolder(folder), &question);
        recovery->start();
        // There is no service when another instance holds the folder, as
        // anotherInstancesCopiesAreLeftAlone checks.
        if (recovery->service())
            recovery->service()->setTiming(50, 200);
        dialogs.groupDialogScript = [](CreateGroupDialog *dialog) {
            RecoveryEdits::answerGroupDialog(dialog, QStringLiteral("Kept across the end"));
        };
    }
    // The answer is set before the action is triggered, because the file dialog is answered while
    // the action runs.
    void openMap(const QString &path)
    {
        dialogs.openAnswer = path;
        window->ui()->actionLoad_Map->trigger();
    }
    void openShow(const QString &path)
    {
        dialogs.openAnswer = path;
        window->ui()->actionShow->trigger();
        window->ui()->actionOpen_show->trigger();
    }
    // Runs the event loop until the service is idle, which its timers need, and gives false on a
    // timeout or without a service. Call it before a run ends if the next one is to find copies.
    bool copiesWritten() const
    {
        RecoveryService *service = recovery->service();
        return service && QTest::qWaitFor([service] { return service->isIdle(); });
    }
    // The undo framework is one object for the process, not one for each window, so this and
    // showModified ask the same object whichever Run they are called on.
    bool mapModified() const { return UndoFramework::instance()->isModified(UndoFramework::MapDocument); }
    bool showModified() const { return UndoFramework::instance()->isModified(UndoFramework::ShowDocument); }
};

// The marker of a run that ended without a clean quit: its process is gone.
void markEndedUncleanly(const QString &folder)
{
    QProcess ended;
    ended.start(QStringLiteral("true"), QStringList());
    QVERIFY(ended.waitForStarted());
    // Everything but the process id is taken from this process, so the id alone makes the marker
    // that of a process which has ended. The id is read before waitForFinished, since QProcess
    // gives 0 once the process is over.
    ProcessIdentity gone = ProcessIdentity::current();
    gone.pid = ended.processId();
    QVERIFY(ended.waitForFinished());
    QVERIFY(put(QDir(folder).filePath(RecoveryFiles::Marker), UncleanEndMarker::text(gone)));
}

} // namespace

// Qt Test calls init before and cleanup after each test function, and for each data row too, so
// every case starts with fresh copies of the examples and a recovery folder of its own. A slot
// ending in _data supplies the rows of the test whose name it extends.
class TestMainWindowRecovery : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void restoredWorkSavesAsBeforeTheEnd_data();
    void restoredWorkSavesAsBeforeTheEnd();
    void anUntitledShowIsRestoredBesideItsSavedMap();
    void discardedCopiesGo();
    void aCleanQuitWithoutSavingOffersNothing();
    void aFolderThatCannotBeWrittenIsToldOnceAndEditingGoesOn();
    void anotherInstancesCopiesAreLeftAlone();
    void theQuestionNamesEachDocumentAndDefaultsToRestore();

private:
    std::unique_ptr<SettingsSandbox> m_sandbox;
    QString m_shows;
    QString m_folder;
};

// The recovery folder is only named here, not made: the tests differ in what they want to find at
// that path, be it nothing, a plain file or another instance's copies.
void TestMainWindowRecovery::init()
{
    m_sandbox = std::make_unique<SettingsSandbox>();
    m_shows = m_sandbox->dir.filePath(QStringLiteral("shows"));
    m_folder = m_sandbox->dir.filePath(QStringLiteral("data/recovery"));
    QVERIFY(QDir().mkpath(m_shows));
    for (const QString &file : {ExampleMap, ExampleShow, ExamplePicture})
        QVERIFY(QFile::copy(file, QDir(m_shows).filePath(QFileInfo(file).fileName())));
}

// Destroys the sandbox here, because the assignment in init would build the next one before the
// old one was gone.
void TestMainWindowRecovery::cleanup()
{
    m_sandbox.reset();
}

void TestMainWindowRecovery::restoredWorkSavesAsBeforeTheEnd_data()
{
    QTest::addColumn<bool>("otherWriters");
    QTest::addColumn<bool>("music");
    QTest::newRow("the program's own files") << false << false;
    // A later version's show: an effect of a type this one does not know,
    // with an element of its own, kept as it was read.
    QTest::newRow("a show of an effect type unknown here") << true << false;
    // The music is an element of the show file beside the rows, named
    // relative to the show.
    QTest::newRow("a show with its music") << false << true;
}

// Edits both pages in a first run, notes what Save would write, ends uncleanly, then restores in a
// second run and saves. The files must equal the noted bytes, so anything lost or reordered on the
// way through the copies fails the test.
void TestMainWindowRecovery::restoredWorkSavesAsBeforeTheEnd()
{
    QFETCH(bool, otherWriters);
    QFETCH(bool, music);
    const QString mapPath = QDir(m_shows).filePath(QStringLiteral("stage.map"));
    const QString showPath = QDir(m_shows).filePath(QStringLiteral("stage.sho"));
    const QByteArray musicElement = "<music><file>click.wav</file><offset>1500</offset></music>";
    if (music) {
        QVERIFY(put(QDir(m_shows).filePath(QStringLiteral("click.wav")), monoWave(8000, 4000)));
        QByteArray show = contents(showPath);
        // The last closing tag belongs to the outermost effect, so the music is put inside it,
        // after the effects it holds.
        const int end = show.lastIndexOf("</effect>");
        QVERIFY(end > 0);
        show.insert(end, musicElement);
        QVERIFY(put(showPath, show));
    }
    if (otherWriters) {
        QByteArray show = contents(showPath);
        const QByteArray known = "<type>Fixed Color</type>";
        QVERIFY(show.contains(known));
        // Only the first effect of the known type is changed. The new text spans two lines because
        // the check below looks for exactly these bytes in what would be saved.
        show.replace(show.indexOf(known), known.size(), "<type>Laser Sheet</type>\n<sheetAngle>35</sheetAngle>");
        QVERIFY(put(showPath, show));
    }
    const QByteArray mapFile = contents(mapPath);
    QByteArray mapBefore;
    QByteArray showBefore;
    QByteArray mapExpected;
    QByteArray showExpected;
    {
        Run run(m_folder, true);
        run.openMap(mapPath);
        run.openShow(showPath);
        QCOMPARE(run.window->mapFilePath(), mapPath);
        // The baseline is what Save would write for the unedited documents, not the files' bytes,
        // so a later difference comes from the edits alone.
        mapBefore = RecoveryEdits::mapAsSaved(*run.window);
        showBefore = RecoveryEdits::showAsSaved(*run.window);
        // Leaves the window on the Layout page with the three fixtures selected, so the group is
        // made next, before removeRow turns to the Show page.
        RecoveryEdits::moveFixtures(*run.window, 3, 2);
        run.window->handleCreateNewGroup();
        RecoveryEdits::removeRow(*run.window, 1);
        // Index 0 counts the effects left after the row and its effects were removed.
        RecoveryEdits::setFadeIn(*run.window, 0, 1234);
        QVERIFY(run.mapModified() && run.showModified());
        mapExpected = RecoveryEdits::mapAsSaved(*run.window);
        showExpected = RecoveryEdits::showAsSaved(*run.window);
        QVERIFY(mapExpected != mapBefore);
        QVERIFY(mapExpected.contains("Kept across the end"));
        QVERIFY(showExpected != showBefore);
        if (otherWriters)
            QVERIFY(showExpected.contains("<type>Laser Sheet</type>\n<sheetAngle>35</sheetAngle>"));
        if (music)
            QVERIFY2(showExpected.contains("<file>click.wav</file>"), showExpected.right(300).constData());
        QVERIFY(run.copiesWritten());
        QVERIFY(run.dialogs.errors.isEmpty());
        // The end: the window goes without the clean quit's removal.
    }
    // Without this the marker would name this living process, and the next run would take the
    // folder for another instance's and offer nothing.
    markEndedUncleanly(m_folder);
    QCOMPARE(contents(mapPath), mapFile);

    Run next(m_folder, true);
    QCOMPARE(next.question.asked.size(), 1);
    QVERIFY(next.question.asked.at(0).contains(QStringLiteral("Map: stage.map (%1), copied ").arg(mapPath)));
    QVERIFY(next.question.asked.at(0).contains(QStringLiteral("Show: stage.sho (%1), copied ").arg(showPath)));
    // Opened as the files they are copies of, modified, the picture found.
    QCOMPARE(next.window->mapFilePath(), mapPath);
    QCOMPARE(next.window->showFileHandler()->showFilePath(), showPath);
    QVERIFY(next.mapModified() && next.showModified());
    QVERIFY(!next.window->isMapSaved());
    QVERIFY2(!next.warnings->texts().join(QLatin1Char('\n')).contains(QStringLiteral("Background")),
             qPrintable(next.warnings->texts().join(QLatin1Char('\n'))));
    // Nothing written to the user's files until Save.
    QCOMPARE(contents(mapPath), mapFile);
    // Saving the map has two steps: finishMapWrites must succeed before the file is read for the
    // comparison.
    QVERIFY(next.window->handleSaveMap());
    QVERIFY(next.window->finishMapWrites());
    QVERIFY(next.window->showFileHandler()->handleSaveShowAction());
    QCOMPARE(contents(mapPath), mapExpected);
    QCOMPARE(contents(showPath), showExpected);
    QVERIFY(!next.mapModified() && !next.showModified());
    // Saved: the copies go.
    QVERIFY(next.copiesWritten());
    QVERIFY(!RecoveryFolder(m_folder).manifest());
}

// Covers a pair where only the show has changes: the map is recorded by path without a copy, the
// show by copy without a path, and both must come back together.
void TestMainWindowRecovery::anUntitledShowIsRestoredBesideItsSavedMap()
{
    const QString mapPath = QDir(m_shows).filePath(QStringLiteral("stage.map"));
    QByteArray showExpected;
    {
        Run run(m_folder, true);
        run.openMap(mapPath);
        run.window->ui()->actionShow->trigger();
        // The lowest id is taken so that the choice does not depend on the order of keys(). The
        // map must have at least one group.
        const QList<quint64> groups = run.window->mapModel()->groups().keys();
        run.window->currentShow()->handleAddRow(*std::min_element(groups.cbegin(), groups.cend()));
        QVERIFY(!run.mapModified() && run.showModified());
        showExpected = RecoveryEdits::showAsSaved(*run.window);
        QVERIFY(run.copiesWritten());
        const RecoveryManifest kept = *RecoveryFolder(m_folder).manifest();
        QCOMPARE(kept.entry(RecoveryMap)->copy, QString());
        QCOMPARE(kept.entry(RecoveryMap)->path, mapPath);
        QCOMPARE(kept.entry(RecoveryShow)->path, QString());
    }
    markEndedUncleanly(m_folder);

    Run next(m_folder, true);
    QCOMPARE(next.question.asked.size(), 1);
    QVERIFY(next.question.asked.at(0).contains(QStringLiteral("\nShow: untitled, copied ")));
    QVERIFY(!next.question.asked.at(0).contains(QStringLiteral("Map:")));
    // The map from its file, as it was; the show untitled and modified.
    QCOMPARE(next.window->mapFilePath(), mapPath);
    QVERIFY(!next.mapModified());
    QCOMPARE(next.window->showFileHandler()->showFilePath(), QString(ShowFileValues::DefaultFileName));
    QVERIFY(next.showModified());
    const QString named = QDir(m_shows).filePath(QStringLiteral("named.sho"));
    // An untitled show has no path to save to, so the file name is put ready before Save asks for
    // it.
    next.dialogs.saveAnswer = named;
    QVERIFY(next.window->showFileHandler()->handleSaveShowAction());
    QCOMPARE(contents(named), showExpected);
}

void TestMainWindowRecovery::discardedCopiesGo()
{
    {
        Run run(m_folder, true);
        run.openMap(QDir(m_shows).filePath(QStringLiteral("stage.map")));
        RecoveryEdits::moveFixtures(*run.window, 1, 1);
        QVERIFY(run.copiesWritten());
    }
    markEndedUncleanly(m_folder);
    Run next(m_folder, false);
    QCOMPARE(next.question.asked.size(), 1);
    QVERIFY(!RecoveryFolder(m_folder).manifest());
    // The marker is still there because this run goes on: endCleanly, after which the next test
    // finds the folder empty, has not been called.
    QCOMPARE(QDir(m_folder).entryList(QDir::Files), QStringList({RecoveryFiles::Marker}));
    QCOMPARE(next.window->mapFilePath(), QString());
    QVERIFY(!next.mapModified());
}

void TestMainWindowRecovery::aCleanQuitWithoutSavingOffersNothing()
{
    {
        Run run(m_folder, true);
        run.openMap(QDir(m_shows).filePath(QStringLiteral("stage.map")));
        run.openShow(QDir(m_shows).filePath(QStringLiteral("stage.sho")));
        RecoveryEdits::moveFixtures(*run.window, 1, 1);
        RecoveryEdits::setFadeIn(*run.window, 0, 500);
        QVERIFY(run.copiesWritten());
        // Shows that copies were there, so the empty folder below means they were removed and not
        // that none were written.
        QVERIFY(RecoveryFolder(m_folder).manifest()->hasCopies());
        // "Don't save" for both, and the quit the program makes of it.
        run.dialogs.closeAnswers = {MainWindowDialogs::ExitDiscardChanges, MainWindowDialogs::ExitDiscardChanges};
        // Both documents are modified, so closing uses up the two answers set above. The removal
        // is left to endCleanly, which the test calls itself.
        QVERIFY(run.window->close());
        run.recovery->endCleanly();
        QCOMPARE(QDir(m_folder).entryList(QDir::Files), QStringList());
    }
    Run next(m_folder, true);
    QCOMPARE(next.question.asked, QStringList());
    QCOMPARE(next.window->mapFilePath(), QString());
}

void TestMainWindowRecovery::aFolderThatCannotBeWrittenIsToldOnceAndEditingGoesOn()
{
    // Makes only the parent, so that a plain file can take the place of the recovery folder
    // itself.
    QVERIFY(QDir().mkpath(QFileInfo(m_folder).absolutePath()));
    QVERIFY(put(m_folder, "a file where the folder would be"));
    Run run(m_folder, true);
    run.openMap(QDir(m_shows).filePath(QStringLiteral("stage.map")));
    // Three edits, each waited past the copy delay.
    for (int i = 0; i < 3; ++i) {
        RecoveryEdits::moveFixtures(*run.window, 1, 1);
        QTest::qWait(300);
        QVERIFY(QTest::qWaitFor([&] { return !run.recovery->service()->isWriting(); }));
    }
    const QString told = QStringLiteral("Unsaved work cannot be kept: the recovery folder %1 cannot be written "
                                        "(not a folder).")
                                 .arg(m_folder);
    // The whole list is compared, so a second telling after any of the three edits would fail
    // here.
    QCOMPARE(run.warnings->texts(), QStringList({told}));
    // Editing goes on, and Save saves.
    QVERIFY(run.mapModified());
    QVERIFY(run.window->handleSaveMap());
    QVERIFY(run.window->finishMapWrites());
    QVERIFY(!run.mapModified());
    QCOMPARE(contents(m_folder), QByteArray("a file where the folder would be"));
}

void TestMainWindowRecovery::anotherInstancesCopiesAreLeftAlone()
{
    // This process stands for another instance that runs with the folder.
    QVERIFY(QDir().mkpath(m_folder));
    // The identity is that of a living process, the opposite of what markEndedUncleanly writes.
    QVERIFY(put(QDir(m_folder).filePath(RecoveryFiles::Marker), UncleanEndMarker::text(ProcessIdentity::current())));
    RecoveryManifest kept;
    kept.turn = 4;
    kept.entries.append({RecoveryMap, QStringLiteral("map-4.map"), QString(), QString(), QDateTime::currentDateTimeUtc()});
    QVERIFY(put(QDir(m_folder).filePath(RecoveryFiles::Manifest), kept.toJson()));
    QVERIFY(put(QDir(m_folder).filePath(QStringLiteral("map-4.map")), "<map/>"));

    Run run(m_folder, true);
    QCOMPARE(run.question.asked, QStringList());
    QVERIFY(!run.recovery->service());
    QCOMPARE(run.warnings->texts(),
             QStringList({QStringLiteral("Unsaved work is not kept: another instance of Lumaweave 4 keeps its "
                                         "copies in %1.")
                                  .arg(m_folder)}));
    run.openMap(QDir(m_shows).filePath(QStringLiteral("stage.map")));
    RecoveryEdits::moveFixtures(*run.window, 1, 1);
    // Gives a copy time to appear after the edit, so that the listing below would show it.
    QTest::qWait(100);
    run.recovery->endCleanly();
    // entryList sorts by name, so the expected names must stand in that order. The clean end must
    // leave all three files in place, as they are not this run's.
    QCOMPARE(QDir(m_folder).entryList(QDir::Files),
             QStringList({RecoveryFiles::Manifest, QStringLiteral("map-4.map"), RecoveryFiles::Marker}));
}

void TestMainWindowRecovery::theQuestionNamesEachDocumentAndDefaultsToRestore()
{
    RecoveryManifest kept;
    // Built as local time and stored as UTC, so the expected text holds in whatever time zone the
    // test runs.
    const QDateTime copied(QDate(2026, 3, 1), QTime(20, 15, 7), Qt::LocalTime);
    kept.entries.append({RecoveryMap, QStringLiteral("map-2.map"), QStringLiteral("/shows/a <b>.map"),
                         QStringLiteral("/shows"), copied.toUTC()});
    kept.entries.append({RecoveryShow, QStringLiteral("show-2.sho"), QString(), QString(), copied.toUTC()});
    const QString text = RecoveryQuestion::offerText(kept);
    QCOMPARE(text, QStringLiteral("Lumaweave 4 did not end properly the last time it ran. Changes that had not "
                                  "been saved were kept:\n\n"
                                  "Map: a <b>.map (/shows/a <b>.map), copied 2026-03-01 20:15:07\n"
                                  "Show: untitled, copied 2026-03-01 20:15:07\n\n"
                                  "Restore them, or discard them?"));
    // A saved map named beside a show's copy is opened, not offered.
    kept.entries[0].copy.clear();
    QVERIFY(!RecoveryQuestion::offerText(kept).contains(QStringLiteral("Map:")));

    const auto box = RecoveryMessageBox::createBox(nullptr, QStringLiteral("Recover unsaved work"), text);
    // The file name above holds a tag on purpose: as rich text the box would swallow it instead of
    // showing the name.
    QCOMPARE(box->textFormat(), Qt::PlainText);
    QStringList buttons;
    for (QAbstractButton *button : box->buttons())
        buttons.append(button->text());
    // The order of buttons() can follow the platform's layout, so the names are sorted before they
    // are compared.
    buttons.sort();
    QCOMPARE(buttons, QStringList({QStringLiteral("Discard"), QStringLiteral("Restore")}));
    QCOMPARE(box->defaultButton()->text(), QStringLiteral("Restore"));
    // Closed without an answer, nothing is thrown away.
    QCOMPARE(box->escapeButton()->text(), QStringLiteral("Restore"));
}

QTEST_MAIN(TestMainWindowRecovery)
#include "tst_mainwindowrecovery.moc"
