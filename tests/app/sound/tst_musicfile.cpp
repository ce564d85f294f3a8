/*
 * Exercises how a show's music is read from, written to and found again through the show file, and
 * how its edits pass through the undo history. Tests that open a show build a session in which
 * edits change the track, the element turns the track's state into text, and the handler saves
 * that text with the rest of the show. Results are compared as whole files, so a change of a
 * single byte in the output fails. The undo framework is one instance shared by the sessions, so
 * its show page is cleared when a session ends and again after each test. Loading and decoding may
 * finish later, so the tests wait for the track or the editing to settle before they compare.
 */
#include "../../show/tst_showfakes.h"
#include "MusicFixtures.h"

#include "app/sound/MusicCommands.h"
#include "app/sound/MusicEditing.h"
#include "app/sound/MusicSamples.h"
#include "app/sound/MusicShowElement.h"
#include "app/sound/MusicTrack.h"
#include "app/sound/SoundConstants.h"
#include "show/ShowFile.h"
#include "undo/UndoFramework.h"

#include <QDir>
#include <functional>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

// The music's element of the show file: read as this and other writers
// write it, written after the rows only while the show has music, saved
// and reopened byte for byte, found again when the show moves with it, and
// kept as written while its file is missing; every edit of the music one
// step of the show's history that gives the same bytes done, undone and
// redone, with the modified mark following.
class TestMusicFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void readsTheElementAsWritersWriteIt_data();
    void readsTheElementAsWritersWriteIt();
    void aShowWithoutMusicSavesAsBefore();
    void savedAndReopenedByteForByte();
    void aMissingFileIsToldAndSavedAsItWasWritten();
    void beatEditsSavedOnlyWhenMadeAndReopenedByteForByte();
    void everyEditIsOneStepOfTheHistory_data();
    void everyEditIsOneStepOfTheHistory();
    void aFileThatCannotBeTakenChangesNothing();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // The name is relative to the temporary directory. A caller passes another length when two
    // files must differ in content, as b.wav does with 12000 frames.
    bool writeMusic(const QString &name, qint64 frames = 24000);
    // The example show saved at the path with show/music/a.wav added and
    // then edited.
    bool saveWithMusic(const QString &show, const std::function<void(MusicEditing &)> &edit);

    // Set by init() and released by cleanup(), so path() may be called only between the two.
    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {
// LW_EXAMPLES_DIR must be defined by the build as a string literal, because it is joined to the
// rest of the path at compile time.
const QString ExampleShow = QStringLiteral(LW_EXAMPLES_DIR "/stage/stage.sho");

// The session's show with its music: the track, the file's element, the
// edits and the main window's part (a cleared show has no music).
struct MusicSession : ShowSession
{
    // The element has to be with the handler before a show is opened or saved, or the music would
    // be neither read nor written. The show page is made active so that the edits and the saves of
    // the test work on the history that history() returns.
    MusicSession()
    {
        handler.addExtra(&element);
        QObject::connect(&handler, &ShowFileHandler::signalClearTimeline, &track, &MusicTrack::clear);
        UndoFramework::instance()->setActivePage(UndoFramework::ShowPage);
    }
    // The body runs before the members are destroyed, so the steps of the history go while the
    // track and the editing still exist.
    ~MusicSession() { UndoFramework::instance()->clear(UndoFramework::ShowPage); }

    // True means that the request came to an end, not that the file was accepted: fileSettled is
    // also emitted for a file that cannot be decoded. The spy is made before takeFile() because
    // the signal may come during that call, and a wait begun afterwards would then run into its
    // timeout.
    bool take(const QString &file, MusicEditing::Take step)
    {
        QSignalSpy settled(&editing, &MusicEditing::fileSettled);
        editing.takeFile(file, step);
        // A file decoded before is taken at once.
        return (!settled.isEmpty() || settled.wait()) && !editing.isPending();
    }
    // Waits only until loading is over, so it also returns true for a track that failed or has no
    // music. Callers that need decoded music check the status as well.
    bool ready() { return QTest::qWaitFor([this] { return track.status() != MusicTrack::Status::Loading; }); }
    static QUndoStack *history() { return UndoFramework::instance()->history(UndoFramework::ShowPage); }
    bool modified() const { return UndoFramework::instance()->isModified(UndoFramework::ShowDocument); }
    // Gives the text of the show as memory holds it, without touching the disk or the modified
    // mark. The path matters because the music's relative path is written as seen from there, so
    // it has to be the path of the file that the result is compared with.
    QByteArray bytes(const QString &at)
    {
        return ShowFile::write(*show.rootEffect(), timelineRows, {&element}, at);
    }

    // Declared before the element and the editing, which take its address: members are built in
    // this order and destroyed in reverse, so the track outlives both.
    MusicTrack track;
    MusicShowElement element {&track};
    MusicEditing editing {&track, &dialogs};
};

// The caller supplies the document so that it lives on while the returned element is in use.
QDomElement parsed(QDomDocument &document, const QByteArray &text)
{
    document.setContent(text);
    return document.documentElement();
}
} // namespace

// Qt Test runs this before each test function and each data row, so no row sees files left by
// another. The folders are made here because opening a file for writing does not create missing
// directories.
void TestMusicFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("show/music")));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("elsewhere")));
}

// Runs after a failed test too. The history is cleared first, then the directory is deleted with
// what the test wrote.
void TestMusicFile::cleanup()
{
    UndoFramework::instance()->clear(UndoFramework::ShowPage);
    m_dir.reset();
}

bool TestMusicFile::writeMusic(const QString &name, qint64 frames)
{
    MusicFixtures::ClickTrack track;
    track.frames = frames;
    track.clicks = {100};
    return MusicFixtures::write(path(name), track);
}

// The session is local and ends on return, taking its track and history with it, so whatever a
// later session knows of the music comes from the saved file. The edit runs after the file is
// taken, when there is music to change, and before the save.
bool TestMusicFile::saveWithMusic(const QString &show, const std::function<void(MusicEditing &)> &edit)
{
    if (!writeMusic(QStringLiteral("show/music/a.wav")))
        return false;
    MusicSession s;
    if (!s.open(ExampleShow) || !s.take(path(QStringLiteral("show/music/a.wav")), MusicEditing::Take::Add))
        return false;
    edit(s.editing);
    return s.saveAs(show);
}

// In the element text, @ stands for the temporary directory, which is known only when the row
// runs. An empty expected path means no music; a shift or tempo of 0 means that none was set by
// hand.
void TestMusicFile::readsTheElementAsWritersWriteIt_data()
{
    QTest::addColumn<QByteArray>("element");
    QTest::addColumn<QString>("expectedPath");
    QTest::addColumn<qint64>("expectedOffset");
    QTest::addColumn<qint64>("expectedShift");
    QTest::addColumn<double>("expectedTempo");
    // The absolute path leads nowhere, so the row passes only if the relative path is used.
    QTest::newRow("as this program writes it")
            << QByteArray("<music>\n<file>music/a.wav</file>\n<absoluteFile>/nowhere/a.wav</absoluteFile>\n"
                          "<offset>-1500</offset>\n</music>\n")
            << "show/music/a.wav" << qint64(-1500) << qint64(0) << 0.0;
    // The path is compared as a string, so finding the file is not enough: ./music/../music/a.wav
    // must come back as music/a.wav in the show's folder.
    QTest::newRow("indented, other order, blanks around the values")
            << QByteArray("<music>\n    <offset> 2500 </offset>\n    <absoluteFile>\n      /nowhere/a.wav\n"
                          "    </absoluteFile>\n    <file>  ./music/../music/a.wav  </file>\n</music>")
            << "show/music/a.wav" << qint64(2500) << qint64(0) << 0.0;
    QTest::newRow("relative path leads nowhere: the absolute one")
            << QByteArray("<music><file>gone/a.wav</file><absoluteFile>@/elsewhere/b.wav</absoluteFile>"
                          "<offset>0</offset></music>")
            << "elsewhere/b.wav" << qint64(0) << qint64(0) << 0.0;
    // Offsets are whole milliseconds, rounded and not cut off: 99.6 becomes 100, where truncation
    // would give 99.
    QTest::newRow("absolute path alone, fraction of a millisecond")
            << QByteArray("<music><absoluteFile>@/elsewhere/b.wav</absoluteFile><offset>99.6</offset></music>")
            << "elsewhere/b.wav" << qint64(100) << qint64(0) << 0.0;
    // A relative path starts at the folder of the show file: from show/, ../elsewhere/b.wav leads
    // to elsewhere/b.wav.
    QTest::newRow("relative upwards, comments, CDATA, unknown elements, no offset")
            << QByteArray("<music><!-- chosen by hand --><title>Opening</title>"
                          "<file><![CDATA[../elsewhere/b.wav]]></file></music>")
            << "elsewhere/b.wav" << qint64(0) << qint64(0) << 0.0;
    QTest::newRow("offset that is no number")
            << QByteArray("<music><file>music/a.wav</file><offset>soon</offset></music>")
            << "show/music/a.wav" << qint64(0) << qint64(0) << 0.0;
    // The offset is read even though there is no music for it, hence 1000 beside an empty path.
    QTest::newRow("no file named: no music")
            << QByteArray("<music><offset>1000</offset></music>") << QString() << qint64(1000) << qint64(0) << 0.0;
    QTest::newRow("beats shifted and a tempo, as this program writes them")
            << QByteArray("<music>\n<file>music/a.wav</file>\n<offset>-1500</offset>\n<beatShift>-35</beatShift>\n"
                          "<tempo>121.5</tempo>\n</music>\n")
            << "show/music/a.wav" << qint64(-1500) << qint64(-35) << 121.5;
    // 1.202549e2 is 120.2549 and is rounded to two decimals, 120.25; the shift of 12.5 rounds up
    // to 13.
    QTest::newRow("tempo with an exponent and more decimals, shift with a fraction")
            << QByteArray("<music><tempo> 1.202549e2 </tempo><file>music/a.wav</file><beatShift>12.5</beatShift></music>")
            << "show/music/a.wav" << qint64(0) << qint64(13) << 120.25;
    // A tempo outside the range is dropped and not moved to the nearest limit, so 900 gives 0.
    QTest::newRow("tempo out of range, shift no number: as found")
            << QByteArray("<music><file>music/a.wav</file><tempo>900</tempo><beatShift>later</beatShift></music>")
            << "show/music/a.wav" << qint64(0) << qint64(0) << 0.0;
    // NaN compares false with both ends of a range, so a test for too low or too high would let it
    // through. The shift of 1e12 ms is far more than the 86,400,000 ms of a day and gives 0, not
    // the limit.
    QTest::newRow("tempo not a number, shift beyond a day")
            << QByteArray("<music><file>music/a.wav</file><tempo>nan</tempo><beatShift>1e12</beatShift></music>")
            << "show/music/a.wav" << qint64(0) << qint64(0) << 0.0;
}

void TestMusicFile::readsTheElementAsWritersWriteIt()
{
    QFETCH(QByteArray, element);
    QFETCH(QString, expectedPath);
    QFETCH(qint64, expectedOffset);
    QFETCH(qint64, expectedShift);
    QFETCH(double, expectedTempo);
    // Both files exist in every row, so which one is chosen depends on the paths in the element
    // alone.
    QVERIFY(writeMusic(QStringLiteral("show/music/a.wav")));
    QVERIFY(writeMusic(QStringLiteral("elsewhere/b.wav")));
    element.replace('@', m_dir->path().toUtf8());
    QDomDocument document;
    // show/x.sho is never created: the path only tells the reader which folder the relative path
    // starts from.
    const MusicState state = MusicShowElement::read(parsed(document, element), path(QStringLiteral("show/x.sho")));
    QCOMPARE(state.path, expectedPath.isEmpty() ? QString() : path(expectedPath));
    QCOMPARE(state.offsetMs, expectedOffset);
    QCOMPARE(state.beatShiftMs, expectedShift);
    QCOMPARE(state.tempoBpm, expectedTempo);
    // The relative path is kept as written only for a file that is missing, and no row names only
    // missing files.
    QVERIFY(state.keptRelative.isEmpty());
}

void TestMusicFile::aShowWithoutMusicSavesAsBefore()
{
    // The example as it saves without the music's part, and with it.
    ShowSession plain;
    QVERIFY(plain.open(ExampleShow));
    QVERIFY(plain.saveAs(path(QStringLiteral("plain.sho"))));
    // Differs from the plain session by having the music's element with the handler, so equal
    // files show that the element adds nothing, not even a line break, when there is no music.
    MusicSession s;
    QVERIFY(s.open(ExampleShow));
    QVERIFY(s.saveAs(path(QStringLiteral("with.sho"))));
    QCOMPARE(readAll(path(QStringLiteral("with.sho"))), readAll(path(QStringLiteral("plain.sho"))));
    QVERIFY(!readAll(path(QStringLiteral("with.sho"))).contains("<music>"));
}

void TestMusicFile::savedAndReopenedByteForByte()
{
    const QString first = path(QStringLiteral("show/first.sho"));
    QVERIFY(saveWithMusic(first, [](MusicEditing &editing) { editing.setOffset(-750); }));
    const QByteArray written = readAll(first);
    // After the rows, this program's way: one element to a line.
    QVERIFY2(written.contains("</rows>\n<music>\n<file>music/a.wav</file>\n<absoluteFile>"
                              + path(QStringLiteral("show/music/a.wav")).toUtf8()
                              + "</absoluteFile>\n<offset>-750</offset>\n</music>\n<effect>"),
             written.constData());
    // Readers that do not know the element read the show as ever.
    QDomDocument document;
    QString error;
    QVERIFY(ShowFile::parse(written, &document, &error));
    ShowFileContent content;
    QVERIFY2(ShowFile::read(document.documentElement(), nullptr, &content, &error), qPrintable(error));
    QVERIFY(!content.effects.empty());

    MusicSession again;
    QVERIFY(again.open(first));
    QVERIFY(again.ready());
    QCOMPARE(again.track.status(), MusicTrack::Status::Ready);
    QCOMPARE(again.track.state().offsetMs, qint64(-750));
    // Reading the music from the file is not an edit, so it must leave the show unmodified.
    QVERIFY(!again.modified());
    // Saved in the same folder as the first file, so the relative path, and with it every byte,
    // can be the same.
    const QString second = path(QStringLiteral("show/second.sho"));
    QVERIFY(again.saveAs(second));
    QCOMPARE(readAll(second), written);

    // The show moved with its music finds it by the relative path; saved
    // elsewhere, the relative path leads from there.
    QVERIFY(QDir().rename(path(QStringLiteral("show")), path(QStringLiteral("moved"))));
    MusicSession moved;
    // second.sho still holds the absolute path under show/, which is gone after the renaming, so
    // only the relative path can find the music.
    QVERIFY(moved.open(path(QStringLiteral("moved/second.sho"))));
    QCOMPARE(moved.track.state().path, path(QStringLiteral("moved/music/a.wav")));
    QVERIFY(moved.saveAs(path(QStringLiteral("elsewhere/third.sho"))));
    QVERIFY(readAll(path(QStringLiteral("elsewhere/third.sho"))).contains("<file>../moved/music/a.wav</file>"));
}

void TestMusicFile::aMissingFileIsToldAndSavedAsItWasWritten()
{
    QVERIFY(writeMusic(QStringLiteral("show/music/a.wav")));
    const QString first = path(QStringLiteral("show/first.sho"));
    {
        // The inner block ends this session before the file is removed, so the next one has to
        // load the music from the show file.
        MusicSession s;
        QVERIFY(s.open(ExampleShow));
        QVERIFY(s.take(path(QStringLiteral("show/music/a.wav")), MusicEditing::Take::Add));
        QVERIFY(s.saveAs(first));
    }
    QVERIFY(QFile::remove(path(QStringLiteral("show/music/a.wav"))));
    const QByteArray written = readAll(first);

    MusicSession s;
    // Made before the show is opened, so that a failure told during open() is counted too.
    QSignalSpy failed(&s.track, &MusicTrack::loadFailed);
    QVERIFY(s.open(first));
    QVERIFY(s.ready());
    QCOMPARE(s.track.status(), MusicTrack::Status::Failed);
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.first().at(0).toString(), path(QStringLiteral("show/music/a.wav")));
    QCOMPARE(failed.first().at(1).toString(), QString(MusicTexts::NoSuchFile));
    // The show opens and plays without it.
    QVERIFY(!s.effects().isEmpty());
    s.playFrames(3);
    // The same folder again: the paths would differ from the first file only if the missing music
    // were written anew or dropped.
    QVERIFY(s.saveAs(path(QStringLiteral("show/second.sho"))));
    QCOMPARE(readAll(path(QStringLiteral("show/second.sho"))), written);
}

void TestMusicFile::beatEditsSavedOnlyWhenMadeAndReopenedByteForByte()
{
    const QString first = path(QStringLiteral("show/first.sho"));
    QVERIFY(saveWithMusic(first, [](MusicEditing &editing) {
        editing.setBeatShift(-25);
        editing.setTempo(128.25);
    }));
    const QByteArray written = readAll(first);
    // The offset is written even at 0, while shift and tempo appear only when they are set.
    QVERIFY2(written.contains("<offset>0</offset>\n<beatShift>-25</beatShift>\n<tempo>128.25</tempo>\n</music>\n"),
             written.constData());

    MusicSession again;
    QVERIFY(again.open(first));
    QCOMPARE(again.track.state().beatShiftMs, qint64(-25));
    QCOMPARE(again.track.state().tempoBpm, 128.25);
    QVERIFY(!again.modified());
    const QString second = path(QStringLiteral("show/second.sho"));
    QVERIFY(again.saveAs(second));
    QCOMPARE(readAll(second), written);

    // Both undone by hand: the element is as it was without them.
    again.editing.setBeatShift(0);
    // A tempo of 0 takes the designer's tempo away and leaves the one found in the music.
    QVERIFY(again.editing.setTempo(0));
    // Saves to the path of the last save, so second.sho is overwritten and read again below.
    QVERIFY(again.handler.handleSaveShowAction());
    const QByteArray plain = readAll(second);
    QVERIFY2(plain.contains("<offset>0</offset>\n</music>\n"), plain.constData());
    QVERIFY(!plain.contains("beatShift"));
    QVERIFY(!plain.contains("<tempo>"));
}

void TestMusicFile::everyEditIsOneStepOfTheHistory_data()
{
    // The number selects the case in the test's switch, so both have to be changed together. Only
    // 0 starts from a show without music.
    QTest::addColumn<int>("edit");
    QTest::newRow("add") << 0;
    QTest::newRow("replace") << 1;
    QTest::newRow("locate") << 2;
    QTest::newRow("offset") << 3;
    QTest::newRow("remove") << 4;
    QTest::newRow("beats shifted") << 5;
    QTest::newRow("tempo") << 6;
    QTest::newRow("tempo back to the one found") << 7;
}

void TestMusicFile::everyEditIsOneStepOfTheHistory()
{
    QFETCH(int, edit);
    QVERIFY(writeMusic(QStringLiteral("show/music/a.wav")));
    QVERIFY(writeMusic(QStringLiteral("elsewhere/b.wav"), 12000));
    MusicSession s;
    QVERIFY(s.open(ExampleShow));
    // Offset, shift and tempo all get values other than 0, so that the checks below can tell a
    // value that was kept from one that was reset.
    if (edit > 0) {
        QVERIFY(s.take(path(QStringLiteral("show/music/a.wav")), MusicEditing::Take::Add));
        s.editing.setOffset(1234);
        s.editing.setBeatShift(40);
        QVERIFY(s.editing.setTempo(121.5));
    }
    const QString file = path(QStringLiteral("show/edited.sho"));
    // Saving after the preparation makes this point of the history the unmodified one, which the
    // undo has to reach again.
    QVERIFY(s.saveAs(file));
    QVERIFY(!s.modified());
    const QByteArray before = s.bytes(file);
    // Shows that bytes() gives exactly what a save writes; the comparisons after undo and redo
    // rest on it.
    QCOMPARE(before, readAll(file));
    const int steps = s.history()->count();

    const QString b = path(QStringLiteral("elsewhere/b.wav"));
    switch (edit) {
    case 0:
        QVERIFY(s.take(path(QStringLiteral("show/music/a.wav")), MusicEditing::Take::Add));
        break;
    case 1:
        QVERIFY(s.take(b, MusicEditing::Take::Replace));
        break;
    case 2:
        QVERIFY(s.take(b, MusicEditing::Take::Locate));
        break;
    case 3:
        s.editing.setOffset(-20);
        break;
    case 4:
        s.editing.removeMusic();
        break;
    case 5:
        s.editing.setBeatShift(-60);
        break;
    case 6:
        QVERIFY(s.editing.setTempo(97.25));
        break;
    case 7:
        QVERIFY(s.editing.setTempo(0));
        break;
    }
    // An edit that changes several values, such as a replacement that also resets shift and tempo,
    // must still be a single step, or one undo would leave it half done.
    QCOMPARE(s.history()->count(), steps + 1);
    QVERIFY(s.modified());
    const QByteArray after = s.bytes(file);
    QVERIFY(after != before);
    // The offset survives both edits. Shift and tempo stay at 40 and 121.5 for a located file and
    // go to 0 for a replacement.
    if (edit == 1 || edit == 2) {
        QCOMPARE(s.track.state().offsetMs, qint64(1234));
        // The same music found elsewhere keeps the designer's beats; other
        // music has its own.
        QCOMPARE(s.track.state().beatShiftMs, qint64(edit == 2 ? 40 : 0));
        QCOMPARE(s.track.state().tempoBpm, edit == 2 ? 121.5 : 0.0);
    }
    s.history()->undo();
    // Undo may bring back another file, which the track then has to load, so the status is final
    // only after waiting.
    QVERIFY(s.ready());
    QCOMPARE(s.bytes(file), before);
    // One undo leads back to the saved step, so the mark goes without another save.
    QVERIFY(!s.modified());
    if (edit > 0)
        QCOMPARE(s.track.status(), MusicTrack::Status::Ready);
    s.history()->redo();
    QVERIFY(s.ready());
    QCOMPARE(s.bytes(file), after);
    QVERIFY(s.modified());
    // Removal is the one edit that ends without music, so there is nothing to load after its redo.
    QCOMPARE(s.track.status(), edit == 4 ? MusicTrack::Status::None : MusicTrack::Status::Ready);
    // Saved, the file is what memory holds.
    QVERIFY(s.handler.handleSaveShowAction());
    QCOMPARE(readAll(file), after);
    QVERIFY(!s.modified());
}

void TestMusicFile::aFileThatCannotBeTakenChangesNothing()
{
    QVERIFY(writeMusic(QStringLiteral("show/music/a.wav")));
    // Named like a sound file but holding plain text, so it is refused for its content and not for
    // its name.
    QFile text(path(QStringLiteral("show/music/notes.wav")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("no sound here");
    text.close();
    MusicSession s;
    QVERIFY(s.open(ExampleShow));
    QVERIFY(s.take(path(QStringLiteral("show/music/a.wav")), MusicEditing::Take::Add));
    const int steps = s.history()->count();
    // Counted from here on, so messages from taking a.wav do not matter.
    QSignalSpy told(&s.editing, &MusicEditing::tell);
    // Asked through the dialog, as the designer does.
    s.dialogs.fileNames.append(path(QStringLiteral("show/music/notes.wav")));
    QSignalSpy settled(&s.editing, &MusicEditing::fileSettled);
    s.editing.replaceMusic();
    // wait() sees only signals emitted after it begins, so the refusal has to arrive through the
    // event loop and not within replaceMusic().
    QVERIFY(settled.wait());
    QCOMPARE(s.dialogs.asked.last(),
             QStringLiteral("open|Select Music|") + QLatin1String(MusicTexts::DialogFilter));
    // The dialog starts in the folder of the music the show has now.
    QCOMPARE(s.dialogs.lastDirectory, path(QStringLiteral("show/music")));
    QCOMPARE(told.count(), 1);
    // Only the beginning is compared, which leaves any further words after the reason free.
    QVERIFY(told.first().at(0).toString().startsWith(
            QStringLiteral("The music %1 could not be taken: it is no sound file")
                    .arg(path(QStringLiteral("show/music/notes.wav")))));
    QCOMPARE(told.first().at(1).value<StatusMessageType>(), StatusMessageError);
    // A refused file adds no step, and the track keeps the music it had.
    QCOMPARE(s.history()->count(), steps);
    QCOMPARE(s.track.state().path, path(QStringLiteral("show/music/a.wav")));

    // A file decoded after another show came is not taken.
    s.editing.takeFile(path(QStringLiteral("elsewhere/none.wav")), MusicEditing::Take::Replace);
    // Called before the event loop runs again, so the request is dropped while its result can
    // still be on the way.
    s.editing.dropPending();
    // Lets the event loop run for a while, so that a result that was not dropped would arrive and
    // show up as a new step.
    QTest::qWait(100);
    QCOMPARE(s.history()->count(), steps);
    // Cancelling the dialog asks nothing more.
    s.editing.addMusic();
    QCOMPARE(s.history()->count(), steps);
}

// Provides main() with an application object, which the event loop behind the waits needs. The moc
// output is included after it because the class with Q_OBJECT is defined in a source file and not
// in a header.
QTEST_MAIN(TestMusicFile)
#include "tst_musicfile.moc"
