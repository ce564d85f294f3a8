/*
 * Walks one real main window through the life of a show's music: adding, hiding, removing, saving,
 * losing and relocating the file, and finding and editing its beats. Scripted dialogs supply the
 * file names, menu actions and mouse clicks do the work, and the results are read back from the
 * ShowMusic parts, the undo history and the saved show file. Each test gets a fresh window,
 * dialogs and settings sandbox from init(), and writes its sound files into that sandbox. Decoding
 * and beat analysis may finish after the triggering call returns, so the tests wait on signals or
 * conditions before they compare.
 */
#include "MainWindowTestSupport.h"
#include "beats/ClickTracks.h"
#include "sound/MusicFixtures.h"
#include "sound/SoundServer.h"

#include "app/sound/MusicBeats.h"
#include "app/sound/MusicEditing.h"
#include "app/sound/MusicPropertyModel.h"
#include "app/sound/MusicTrack.h"
#include "app/sound/MusicVolumeWidget.h"
#include "app/sound/ShowMusic.h"
#include "app/sound/SoundConstants.h"
#include "app/sound/WaveformCaption.h"
#include "app/sound/WaveformStrip.h"
#include "controllers/NetworkPage.h"
#include "controllers/UploadToController.h"
#include "panels/PropertiesWidget.h"
#include "show/Show.h"
#include "show/ShowFileHandler.h"
#include "timeline/TimelineDockWidget.h"
#include "timeline/TimelineLocation.h"
#include "timeline/TimelineSnap.h"
#include "timeline/TimelineStripWidget.h"
#include "timeline/TimelineTitleWidget.h"
#include "timeline/EffectWidgetGraphicItem.h"
#include "timeline/TimelineWidget.h"
#include "undo/UndoFramework.h"

#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTableView>
#include <QUndoStack>
#include <QtTest>

// The show's music in the main window, as a designer meets it: File > Add
// Music... asks for it and takes it as one step, the waveform shows above
// the rows and hides from the View menu, the show saves and opens with it,
// a missing file is told on opening and located again, the upload dialog
// says the music stays, and a show without music looks as before.
class TestMainWindowMusic : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void theMenusOfferTheMusicOnTheShowPage();
    void addedShownHiddenAndRemoved();
    void savedOpenedMissingAndLocated();
    void theStripAndVolumeFitASmallScreen();
    void beatsFoundShownSnappedToEditedAndReopened();

private:
    ShowMusic *music() const { return m_window->showMusic(); }
    // The file written with clicks; its path.
    QString writeMusic(const QString &name);
    // Takes the file through File > Add Music..., waiting for its decoding.
    bool addThroughTheMenu(const QString &file);

    // The order of these three matters: members are destroyed in reverse, so the window goes
    // before the dialogs it was opened with and before the sandbox that holds its settings and
    // files.
    std::unique_ptr<SettingsSandbox> m_sandbox;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<Lumaweave4> m_window;
};

// Runs before each test function. A QVERIFY that fails here makes Qt Test skip that function, so
// the tests can take a shown window for granted.
void TestMainWindowMusic::init()
{
    // The sandbox comes first so that the window is opened with it already in place.
    m_sandbox = std::make_unique<SettingsSandbox>();
    // Assigned over the old value, so answers and the list of asked titles do not carry over from
    // one test to the next.
    m_dialogs = ScriptedDialogs();
    m_window = openOnShowPage(m_dialogs, stageMapPath());
    m_window->resize(1366, 768);
    m_window->show();
    // isVisible() on a child widget is true only when its window is shown too, so the visibility
    // checks in the tests rest on this.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestMainWindowMusic::cleanup()
{
    // Reset by hand, in the reverse order of init(): the window must be gone before the sandbox
    // under it is.
    m_window.reset();
    m_sandbox.reset();
}

// Writes 960000 frames, which at 48000 frames a second is 20 s, with clicks 1 s and 2 s in. The
// end time of 20000 ms checked later comes from this length, so change the two together. An empty
// string means that the file could not be written.
QString TestMainWindowMusic::writeMusic(const QString &name)
{
    MusicFixtures::ClickTrack track;
    track.frames = 48000 * 20;
    track.clicks = {48000, 96000};
    const QString path = m_sandbox->dir.filePath(name);
    return MusicFixtures::write(path, track) ? path : QString();
}

// Sets the answer for the file dialog, triggers the action and waits until the file has settled.
// Settling alone is not success: the result is true only if the track then stands at Ready, so
// callers must verify it.
bool TestMainWindowMusic::addThroughTheMenu(const QString &file)
{
    m_dialogs.openAnswer = file;
    // The spy has to exist before the trigger. The signal may come while trigger() is still
    // running, and wait() sees only signals that arrive after it is called, hence the isEmpty()
    // test before it.
    QSignalSpy settled(music()->editing(), &MusicEditing::fileSettled);
    music()->addAction()->trigger();
    // A file decoded before is taken at once.
    return (!settled.isEmpty() || settled.wait()) && music()->track()->status() == MusicTrack::Status::Ready;
}

void TestMainWindowMusic::theMenusOfferTheMusicOnTheShowPage()
{
    QStringList file;
    // Separators are written as a bar, so that one list comparison covers the wording, the order
    // and the grouping of the entries.
    for (const QAction *action : m_window->ui()->menuMenu->actions())
        file.append(action->isSeparator() ? QStringLiteral("|") : action->text());
    QCOMPARE(file, QStringList({"Open &Map...", "Open Recent Map", "Save Map", "Save Map As...", "|", "&New Show",
                                "&Open Show...", "Open Recent Show", "&Save Show", "Save Show &As...", "|",
                                "Add M&usic...", "Re&place Music...", "&Locate Music...", "Remo&ve Music", "|",
                                "E&xit"}));
    QCOMPARE(music()->addAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+M")));
    QVERIFY(m_window->ui()->menuView->actions().contains(music()->waveformAction()));
    // Without music only Add is offered, and only on the Show page.
    QVERIFY(music()->addAction()->isEnabled());
    for (QAction *action : {music()->replaceAction(), music()->locateAction(), music()->removeAction(),
                            music()->waveformAction()})
        QVERIFY(!action->isEnabled());
    // Going to the Layout page and back shows that the action follows the page, not just the state
    // at start.
    m_window->ui()->actionLayout->trigger();
    QVERIFY(!music()->addAction()->isEnabled());
    m_window->ui()->actionShow->trigger();
    QVERIFY(music()->addAction()->isEnabled());
    // A show without music shows no strip and no volume.
    QVERIFY(!music()->strip()->isVisible());
    QVERIFY(!music()->volume()->isVisible());
    QVERIFY(m_window->ui()->networkWidget->uploadToController()->note().isEmpty());
}

void TestMainWindowMusic::addedShownHiddenAndRemoved()
{
    const QString file = writeMusic(QStringLiteral("song.wav"));
    QVERIFY(!file.isEmpty());
    QUndoStack *history = UndoFramework::instance()->history(UndoFramework::ShowPage);
    // The count from before is kept because only the difference matters: adding the music must
    // push exactly one step, whatever the history held already.
    const int steps = history->count();
    QVERIFY(addThroughTheMenu(file));
    QCOMPARE(m_dialogs.asked.last(), QStringLiteral("Select Music"));
    QCOMPARE(history->count(), steps + 1);
    QCOMPARE(history->text(history->count() - 1), QStringLiteral("Add Music"));
    QVERIFY(UndoFramework::instance()->isModified(UndoFramework::ShowDocument));
    QVERIFY(music()->strip()->isVisible());
    QVERIFY(music()->caption()->isVisible());
    QCOMPARE(music()->caption()->name(), QStringLiteral("song.wav"));
    // The length is in milliseconds: 960000 frames at 48000 a second give 20000.
    QVERIFY(music()->volume()->isVisible());
    // The show lasts as long as its music.
    QCOMPARE(m_window->currentShow()->getEndTime(), 20000u);
    QCOMPARE(m_window->ui()->networkWidget->uploadToController()->note(), QString(MusicTexts::StaysHere));
    // The menu has turned round: Add is off while the show has music, Replace and Remove are on,
    // and Locate stays off because the file was found.
    QVERIFY(!music()->addAction()->isEnabled());
    QVERIFY(music()->replaceAction()->isEnabled());
    QVERIFY(music()->removeAction()->isEnabled());
    QVERIFY(!music()->locateAction()->isEnabled());

    // The View menu hides the strip and shows it again.
    QCOMPARE(music()->waveformAction()->text(), QStringLiteral("Hide waveform"));
    // The text names what the next trigger will do, so it reads Hide while the strip is shown and
    // Show once it is hidden.
    music()->waveformAction()->trigger();
    QVERIFY(!music()->strip()->isVisible());
    QCOMPARE(music()->waveformAction()->text(), QStringLiteral("Show waveform"));
    music()->waveformAction()->trigger();
    QVERIFY(music()->strip()->isVisible());

    // A press on the strip shows the music's properties.
    QTest::mouseClick(music()->strip(), Qt::LeftButton, {}, QPoint(200, 20));
    // The model is fetched after the click, as the click is what puts the music's properties into
    // the table. Column 1 holds the values, and its first row is the bare file name without a
    // folder.
    const QAbstractItemModel *properties = m_window->propertiesWidget()->tableView()->model();
    QVERIFY(properties);
    QCOMPARE(properties->index(0, 1).data().toString(), QStringLiteral("song.wav"));

    music()->removeAction()->trigger();
    QCOMPARE(history->text(history->count() - 1), QStringLiteral("Remove Music"));
    QVERIFY(!music()->strip()->isVisible());
    QVERIFY(!music()->volume()->isVisible());
    QCOMPARE(m_window->currentShow()->getEndTime(), 0u);
    // Nothing is awaited between this undo and the checks, so the strip must be back and the track
    // Ready by the time undo() returns.
    history->undo();
    QVERIFY(music()->strip()->isVisible());
    QCOMPARE(music()->track()->status(), MusicTrack::Status::Ready);
}

void TestMainWindowMusic::savedOpenedMissingAndLocated()
{
    const QString file = writeMusic(QStringLiteral("song.wav"));
    QVERIFY(addThroughTheMenu(file));
    const QString show = m_sandbox->dir.filePath(QStringLiteral("with music.sho"));
    m_dialogs.saveAnswer = show;
    m_window->ui()->actionSave_as->trigger();
    QVERIFY(!UndoFramework::instance()->isModified(UndoFramework::ShowDocument));
    QFile saved(show);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The show stores the bare name because the music lies in the same folder. An absolute path,
    // or any other element between the two tags, would fail this match.
    QVERIFY(saved.readAll().contains("<music>\n<file>song.wav</file>"));
    // The same QFile is opened again at the end of the test, and open() fails on a file that is
    // still open.
    saved.close();

    // Empties the track first, so that the state checked after opening can only come from the show
    // file.
    m_window->ui()->actionNew_show->trigger();
    QVERIFY(!music()->track()->state().hasMusic());
    QVERIFY(!music()->strip()->isVisible());

    // The music moved away: the show opens, tells why, and plays without it.
    const QString moved = m_sandbox->dir.filePath(QStringLiteral("elsewhere.wav"));
    QVERIFY(QFile::rename(file, moved));
    m_dialogs.openAnswer = show;
    m_window->ui()->actionOpen_show->trigger();
    // Opening the show may return before the missing file is noticed, so the failure is polled for
    // instead of compared at once.
    QVERIFY(QTest::qWaitFor([this] { return music()->track()->status() == MusicTrack::Status::Failed; }));
    const QStringList errors = statusTexts(*m_window, "error_message");
    QVERIFY2(errors.contains(QStringLiteral("The music %1 could not be opened: the file does not exist. The show "
                                            "plays without it; File > Locate Music... points it to the file.")
                                     .arg(QDir::toNativeSeparators(file))),
             qPrintable(errors.join(QLatin1Char('\n'))));
    // A show whose music is missing still counts as having music: the strip stays and Locate
    // becomes available. Failing to load is no edit either, so the document stays unmodified.
    QVERIFY(music()->strip()->isVisible());
    QVERIFY(music()->locateAction()->isEnabled());
    QVERIFY(!UndoFramework::instance()->isModified(UndoFramework::ShowDocument));

    m_dialogs.openAnswer = moved;
    QSignalSpy settled(music()->editing(), &MusicEditing::fileSettled);
    music()->locateAction()->trigger();
    QVERIFY(!settled.isEmpty() || settled.wait());
    QCOMPARE(music()->track()->status(), MusicTrack::Status::Ready);
    // In memory the track keeps the full path, while the save below writes only the name. Locating
    // does change the show, so it is marked modified until then.
    QCOMPARE(music()->track()->state().path, moved);
    QVERIFY(UndoFramework::instance()->isModified(UndoFramework::ShowDocument));
    QVERIFY(!music()->locateAction()->isEnabled());
    m_window->ui()->actionSave->trigger();
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(saved.readAll().contains("<file>elsewhere.wav</file>"));
}

void TestMainWindowMusic::theStripAndVolumeFitASmallScreen()
{
    // The netbook's screen the test runs on (CMakeLists.txt), filled.
    m_window->setGeometry(m_window->screen()->availableGeometry());
    // Runs the pending resize and layout events. Without this, and the same call after the music
    // is added, the sizes below could be those of an older layout.
    QApplication::processEvents();
    QVERIFY(addThroughTheMenu(writeMusic(QStringLiteral("song.wav"))));
    QApplication::processEvents();
    TimelineDockWidget *dock = m_window->timelineDock();
    QVERIFY(dock->isVisible());
    // Checked after the music is in, because Qt does not make a window smaller than its minimum
    // size: a strip or volume control that needed more room would show up here as a larger window.
    QCOMPARE(m_window->size(), QSize(1024, 600));
    // Every part of the title bar whole on it, the volume among them.
    QWidget *title = dock->titleBar();
    QVERIFY(music()->volume()->isVisible());
    // Only direct children are taken, since geometry() is given in the parent's coordinates and
    // can be compared with the title bar's rect() for them alone.
    for (QWidget *part : title->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (part->isVisible())
            QVERIFY2(title->rect().contains(part->geometry()),
                     qPrintable(part->objectName() + QLatin1Char(' ')
                                + QString::number(part->geometry().right())));
    }
    // The strip beside its caption, the rows still shown beneath.
    QCOMPARE(music()->strip()->height(), MusicStripGeometry::Height);
    QCOMPARE(music()->caption()->height(), MusicStripGeometry::Height);
    // At least 50 pixels of the rows must remain below the strip.
    QVERIFY(dock->effectView()->height() >= 2 * 25);
    QVERIFY(dock->geometry().bottom() <= m_window->rect().bottom());
}

// Takes a track of known tempo through analysis, snapping, a tempo edit, undo and redo, saving and
// reopening. At 120 BPM the beats lie 60000 / 120 = 500 ms apart, and the numbers below follow
// from that.
void TestMainWindowMusic::beatsFoundShownSnappedToEditedAndReopened()
{
    // Twenty seconds of clicks at 120 BPM from 0.5 s, stereo.
    const ClickTrack clicks = ClickTracks::atTempo(120.0, 20.0, ClickTracks::QuietNoise, 0.5, 48000, 2);
    const QString file = m_sandbox->dir.filePath(QStringLiteral("clicks.wav"));
    // Zeroed before it is filled in, so that the fields not set here do not hold garbage when
    // libsndfile reads the structure.
    SF_INFO info {};
    info.samplerate = clicks.sampleRate;
    info.channels = clicks.channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE *out = sf_open(QFile::encodeName(file).constData(), SFM_WRITE, &info);
    QVERIFY(out);
    // This call counts frames, not single values: one stereo frame is two floats, so passing the
    // number of samples would read past the end of the buffer.
    QCOMPARE(sf_writef_float(out, clicks.samples.data(), sf_count_t(clicks.frames())), sf_count_t(clicks.frames()));
    // Closing completes the header and flushes the data, so it must come before the window opens
    // the file.
    sf_close(out);

    TimelineDockWidget *dock = m_window->timelineDock();
    TimelineLocation *location = dock->location();
    QVERIFY(location->snap()->isEmpty());
    QVERIFY(addThroughTheMenu(file));
    // A Ready track only means that the file is decoded. The analysis is waited for separately,
    // with up to two minutes for slow machines.
    QVERIFY(QTest::qWaitFor([this] { return !music()->beats()->isAnalysing(); }, 120000));
    const double bpm = music()->beats()->grid().bpm();
    QVERIFY2(std::abs(bpm - 120.0) <= 1.0, qPrintable(QString::number(bpm)));
    // The caption is compared with the measured tempo, not with 120, because the analysis may be
    // off by up to 1 BPM.
    QCOMPARE(music()->caption()->note(), MusicBeats::tempoNumber(bpm) + QStringLiteral(" BPM"));
    QVERIFY(std::any_of(music()->strip()->marks().cbegin(), music()->strip()->marks().cend(),
                        [](const StripMark &mark) { return mark.kind == StripMark::BarStart; }));

    // The playhead pressed on the ruler lands on the nearest beat; Alt
    // places it freely; without music, on whole seconds.
    dock->titleBar()->zoomSlider()->setValue(9);
    QApplication::processEvents();
    const std::vector<qint64> beats = location->snap()->times();
    // Twenty seconds of beats 500 ms apart give about 39, so 30 leaves some slack. It also keeps
    // the lookup below in range: thirty such beats reach well past 8000 ms.
    QVERIFY(beats.size() >= 30);
    const qint64 beat = *std::lower_bound(beats.begin(), beats.end(), qint64(8000));
    QVERIFY(std::abs(beat - 8000) <= 20);
    TimelineStripWidget *ruler = dock->ruler();
    // Clicks the ruler at the pixel nearest to the given time and returns where the playhead
    // landed. Rounding to whole pixels loses a little time, so an unsnapped press need not return
    // exactly the time asked for.
    const auto press = [&](qint64 ms, Qt::KeyboardModifiers keys) {
        const QPoint at(int(std::lround(location->msToExactX(double(ms)))), ruler->height() / 2);
        QTest::mouseClick(ruler, Qt::LeftButton, keys, at);
        return ruler->playhead()->currentTime();
    };
    // 150 ms past one beat is still 350 ms short of the next, so the nearest is the beat itself.
    QCOMPARE(press(beat + 150, Qt::NoModifier), beat);
    // Compared only as different from the beat, because the free position depends on the pixel
    // rounding.
    QVERIFY(press(beat + 150, Qt::AltModifier) != beat);

    // The tempo typed in the music's properties: one step, the show
    // modified, undone to the same bytes.
    const QString show = m_sandbox->dir.filePath(QStringLiteral("beats.sho"));
    m_dialogs.saveAnswer = show;
    // Saving first makes this the unmodified state, which the undo below has to return to.
    m_window->ui()->actionSave_as->trigger();
    QVERIFY(!UndoFramework::instance()->isModified(UndoFramework::ShowDocument));
    QTest::mouseClick(music()->strip(), Qt::LeftButton, {}, QPoint(int(location->msToExactX(3200.0)), 20));
    QAbstractItemModel *properties = m_window->propertiesWidget()->tableView()->model();
    QVERIFY(properties);
    const QModelIndex tempo = properties->index(MusicPropertyModel::TempoRow, 1);
    QCOMPARE(tempo.data().toString(), MusicBeats::tempoNumber(bpm));
    QVERIFY(properties->setData(tempo, QStringLiteral("100")));
    QCOMPARE(music()->caption()->note(), QStringLiteral("100 BPM"));
    QVERIFY(UndoFramework::instance()->isModified(UndoFramework::ShowDocument));
    const std::vector<qint64> edited = location->snap()->times();
    // 60000 / 100 = 600 ms between beats at the typed tempo.
    QCOMPARE(edited.at(1) - edited.at(0), qint64(600));
    QUndoStack *history = UndoFramework::instance()->history(UndoFramework::ShowPage);
    history->undo();
    QVERIFY(!UndoFramework::instance()->isModified(UndoFramework::ShowDocument));
    // All the times must come back exactly as they were found, not just the tempo.
    QCOMPARE(location->snap()->times(), beats);
    // The edit is put back before saving, so that the file holds the tempo of 100 that the
    // reopened show is checked for.
    history->redo();
    m_window->ui()->actionSave->trigger();

    // Opened again: the beats found anew, the designer's tempo kept.
    m_window->ui()->actionNew_show->trigger();
    QVERIFY(location->snap()->isEmpty());
    // With no music there are no beats to snap to, so 8200 ms goes to the nearest whole second,
    // 8000.
    QCOMPARE(press(8200, Qt::NoModifier), qint64(8000));
    m_dialogs.openAnswer = show;
    m_window->ui()->actionOpen_show->trigger();
    // Both conditions are needed: the snap times can be compared only once the file is decoded and
    // the analysis is over.
    QVERIFY(QTest::qWaitFor([this] {
        return music()->track()->status() == MusicTrack::Status::Ready && !music()->beats()->isAnalysing();
    }, 120000));
    QCOMPARE(music()->caption()->note(), QStringLiteral("100 BPM"));
    // The reopened show must give the very same times as before saving, and restoring them must
    // not count as a change.
    QCOMPARE(location->snap()->times(), edited);
    QVERIFY(!UndoFramework::instance()->isModified(UndoFramework::ShowDocument));
}

// Written out instead of using QTEST_MAIN, so that the sound server setting is made before the
// application object exists.
int main(int argc, char **argv)
{
    SoundServer::pointAtNone();
    QApplication app(argc, argv);
    TestMainWindowMusic test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindowmusic.moc"
