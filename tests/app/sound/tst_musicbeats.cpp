/*
 * Runs the beat finding of the timeline dock on a real track, strip, caption and snap, with a
 * scripted analysis in place of the real one in all tests but the last. init() builds a new bench
 * for each test; setMusic() puts a state on the track, analysed() turns the event loop until
 * decode and analysis are over, and marks() and snaps() read the outcome back. The shared Gate
 * lets a test hold a run open and count those cancelled. Marks are compared in music time, snap
 * times in show time, which is music time plus the offset.
 */
#include "../../timeline/DockTestBench.h"
#include "../beats/ClickTracks.h"
#include "MusicFixtures.h"

#include "app/sound/MusicBeats.h"
#include "app/sound/MusicEditing.h"
#include "app/sound/MusicPropertyModel.h"
#include "app/sound/MusicShowElement.h"
#include "app/sound/MusicTrack.h"
#include "app/sound/SoundConstants.h"
#include "app/sound/WaveformCaption.h"
#include "app/sound/WaveformStrip.h"
#include "timeline/TimelineSnap.h"

#include <QDomDocument>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

// The music's beats in the timeline dock: found from the music the track
// decoded whenever it gets other music, on the analyser's thread while the
// GUI thread goes on, dropped unfinished when the music goes; the marks on
// the strip in the music's time and the snap times in show time at every
// offset, shift and tempo; the first beat dragged and the tempo typed, each
// one step; the grid as saved gives the same marks.
class TestMusicBeats : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void marksFollowTheMusicAndTheGrid_data();
    void marksFollowTheMusicAndTheGrid();
    void theAnalysisNeverHoldsTheGuiThread();
    void draggingTheFirstBeatShiftsTheGrid();
    void tempoAsTyped_data();
    void tempoAsTyped();
    void theGridAsSavedGivesTheSameMarks();
    void theDecodedMusicIsAnalysed();

private:
    // The stand-in analysis: beats every half second from a quarter of the
    // music's length (so that two pieces of music differ), at 120 BPM, two
    // onsets; it holds while the gate is shut, and tells how it ended.
    struct Gate
    {
        // Atomic, as the three are shared between the analysis thread and the GUI thread. Open
        // from the start, so a run passes after one progress step unless a test shuts the gate
        // first.
        std::atomic<bool> open {true};
        std::atomic<int> cancelled {0};
        // Counts the runs handed one-channel music; a run handed more channels is not counted.
        std::atomic<int> monoRuns {0};
    };
    void makeBeats(BeatAnalyser::Analysis analysis);
    void setMusic(const QString &name, qint64 offsetMs = 0, qint64 shiftMs = 0, double tempoBpm = 0);
    bool analysed() const;
    QList<qint64> marks(StripMark::Kind kind) const;
    QList<qint64> snaps() const;
    QString path(const QString &name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DockTestBench> m_bench;
    std::shared_ptr<Gate> m_gate;
    MusicTrack *m_track = nullptr;
    MusicEditing *m_editing = nullptr;
    // Owned by the test: makeBeats() and cleanup() delete it, while the other raw pointers here
    // are never deleted by the test.
    MusicBeats *m_beats = nullptr;
    WaveformStrip *m_strip = nullptr;
    WaveformCaption *m_caption = nullptr;
};

// The order matters: the strip and caption need the track, and makeBeats() hands both of them and
// the bench's snap to the beats, so it comes last.
void TestMusicBeats::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // Only the length counts for the scripted analysis: a.wav has its first beat at 4 / 4 = 1 s,
    // b.wav at 6 / 4 = 1.5 s, so a mark tells which music it came from.
    for (const auto &[name, seconds] : {std::pair<const char *, int>{"a.wav", 4}, {"b.wav", 6}}) {
        MusicFixtures::ClickTrack track;
        track.frames = 48000 * seconds;
        track.clicks = {48000};
        QVERIFY(MusicFixtures::write(path(QLatin1String(name)), track));
    }
    m_bench = std::make_unique<DockTestBench>();
    TimelineDockWidget *dock = m_bench->dock;
    m_track = new MusicTrack(dock);
    m_editing = new MusicEditing(m_track, nullptr, dock);
    m_strip = new WaveformStrip(m_track, dock->location(), dock->ruler()->playhead());
    m_caption = new WaveformCaption(m_track);
    dock->setStrip(m_strip, m_caption);
    dock->setStripVisible(true);
    m_gate = std::make_shared<Gate>();
    // The lambda holds its own share of the gate, so a run still on its thread has a valid one
    // whatever the test does with m_gate.
    makeBeats([gate = m_gate](const SampleView &music, BeatAnalysisResult *result,
                              const AnalysisProgress &progress) {
        if (music.channels == 1)
            ++gate->monoRuns;
        // The body comes before the test of the gate, so even with an open gate progress is
        // reported once. A false answer means the run was dropped; the short sleep keeps the wait
        // from spinning and still lets it notice within a few milliseconds.
        do {
            if (!progress(0.5)) {
                ++gate->cancelled;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        } while (!gate->open);
        // Divided as doubles, so that a length that is no whole number of seconds keeps its
        // fraction.
        result->durationSeconds = double(music.frames) / music.sampleRate;
        result->bpm = 120.0;
        // For a.wav the beats are 1.0, 1.5, 2.0 and 2.5 s, numbered 1 to 4 in the bar; number 1 is
        // what the strip shows as a bar start.
        for (int i = 0; i < 4; ++i)
            result->beats.push_back({result->durationSeconds / 4 + 0.5 * i, i + 1});
        result->onsets = {1.0, 1.25};
        // The last progress call decides the outcome, so a run dropped after the gate opened still
        // ends as not finished.
        return progress(1.0);
    });
}

void TestMusicBeats::cleanup()
{
    // Opened first, so that a run still holding can end before its beats are deleted. The pointer
    // is tested because init() may have returned at a failed check before making the gate.
    if (m_gate)
        m_gate->open = true;
    // The beats work on the strip, caption and snap of the bench, so they go before it. The
    // pointer is cleared because makeBeats() deletes whatever it finds there in the next init().
    delete m_beats;
    m_beats = nullptr;
    m_bench.reset();
    m_dir.reset();
}

void TestMusicBeats::makeBeats(BeatAnalyser::Analysis analysis)
{
    delete m_beats;
    m_beats = new MusicBeats(m_editing, std::move(analysis));
    m_beats->setViews(m_strip, m_caption, m_bench->dock->location()->snap());
}

// Sets the whole state in one call, so the track never has the new path with the old grid. A tempo
// of 0 stands for the tempo the analysis finds.
void TestMusicBeats::setMusic(const QString &name, qint64 offsetMs, qint64 shiftMs, double tempoBpm)
{
    MusicState state;
    state.path = path(name);
    state.offsetMs = offsetMs;
    state.beatShiftMs = shiftMs;
    state.tempoBpm = tempoBpm;
    m_track->setState(state);
}

// Both conditions are needed: before the decode is done nothing is being analysed yet, and once
// the track is ready the run has only begun. Gives false when the wait times out.
bool TestMusicBeats::analysed() const
{
    return QTest::qWaitFor([this] {
        return m_track->status() == MusicTrack::Status::Ready && !m_beats->isAnalysing();
    });
}

// Keeps the strip's own order and does not sort, so comparing with a list checks the order of the
// marks too.
QList<qint64> TestMusicBeats::marks(StripMark::Kind kind) const
{
    QList<qint64> times;
    for (const StripMark &mark : m_strip->marks()) {
        if (mark.kind == kind)
            times.append(mark.musicMs);
    }
    return times;
}

QList<qint64> TestMusicBeats::snaps() const
{
    const std::vector<qint64> &times = m_bench->dock->location()->snap()->times();
    return QList<qint64>(times.begin(), times.end());
}

void TestMusicBeats::marksFollowTheMusicAndTheGrid_data()
{
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<qint64>("shift");
    QTest::addColumn<double>("tempo");
    QTest::addColumn<QList<qint64>>("bars");
    QTest::addColumn<QList<qint64>>("beats");
    QTest::addColumn<QList<qint64>>("snapTimes");
    QTest::addColumn<QString>("note");
    // The grid as the analysis gives it: with offset, shift and tempo all 0, music time and show
    // time are the same.
    QTest::newRow("as found, music at 0")
            << qint64(0) << qint64(0) << 0.0 << QList<qint64>{1000} << QList<qint64>{1500, 2000, 2500}
            << QList<qint64>{1000, 1500, 2000, 2500} << "120 BPM";
    // The first beat falls at 1000 - 1200 = -200 ms in the show and gives no snap time, though its
    // mark stays on the strip; the next is 1500 - 1200 = 300.
    QTest::newRow("music from -1.2 s: no snap before the show")
            << qint64(-1200) << qint64(0) << 0.0 << QList<qint64>{1000} << QList<qint64>{1500, 2000, 2500}
            << QList<qint64>{300, 800, 1300} << "120 BPM";
    // The shift moves marks and snap times alike, the offset only the snap times: 1000 + 40 = 1040
    // on the strip, 1040 + 2000 = 3040 in the show.
    QTest::newRow("shifted 40 ms, music at 2 s")
            << qint64(2000) << qint64(40) << 0.0 << QList<qint64>{1040} << QList<qint64>{1540, 2040, 2540}
            << QList<qint64>{3040, 3540, 4040, 4540} << "120 BPM";
    // A beat lasts 60000 / 150.5 = 398.67 ms. From 1000 - 100 = 900 the grid runs 1298.67, 1697.34
    // and so on, each rounded from the exact time so that errors do not add up; the fifth,
    // 2494.68, starts the next bar. The ninth would be at 4089, past the 4000 ms of music, so
    // there are eight.
    QTest::newRow("tempo 150.5 to the music's end, shifted back 100 ms")
            << qint64(500) << qint64(-100) << 150.5 << QList<qint64>{900, 2495}
            << QList<qint64>{1299, 1697, 2096, 2893, 3292, 3691}
            << QList<qint64>{1400, 1799, 2197, 2596, 2995, 3393, 3792, 4191} << "150.5 BPM";
}

void TestMusicBeats::marksFollowTheMusicAndTheGrid()
{
    QFETCH(qint64, offset);
    QFETCH(qint64, shift);
    QFETCH(double, tempo);
    QFETCH(QList<qint64>, bars);
    QFETCH(QList<qint64>, beats);
    QFETCH(QList<qint64>, snapTimes);
    QFETCH(QString, note);
    setMusic(QStringLiteral("a.wav"), offset, shift, tempo);
    QVERIFY(analysed());
    QCOMPARE(marks(StripMark::BarStart), bars);
    QCOMPARE(marks(StripMark::Beat), beats);
    // Onsets stay where the music has them, whatever the grid.
    QCOMPARE(marks(StripMark::Onset), (QList<qint64>{1000, 1250}));
    QCOMPARE(snaps(), snapTimes);
    QCOMPARE(m_caption->note(), note);
    // The analysis read one channel of floats, made from the stereo file.
    QCOMPARE(m_gate->monoRuns.load(), 1);

    // The music moved: the snap times move with it, the marks stay in its time.
    m_editing->setOffset(offset + 250);
    QCOMPARE(marks(StripMark::BarStart), bars);
    // Adding 250 to each time holds only if no beat was cut off before the show. From -1200 the
    // move to -950 brings the first beat in at 50 ms, which the expected list lacks.
    if (offset >= 0) {
        QList<qint64> moved = snapTimes;
        for (qint64 &t : moved)
            t += 250;
        QCOMPARE(snaps(), moved);
    }
    // Without music: no marks, no tempo, whole seconds again.
    m_track->clear();
    QVERIFY(m_strip->marks().isEmpty());
    QVERIFY(snaps().isEmpty());
    QVERIFY(m_caption->note().isEmpty());
}

void TestMusicBeats::theAnalysisNeverHoldsTheGuiThread()
{
    // Shut before the music is set, so the run cannot finish before the checks look at it.
    m_gate->open = false;
    setMusic(QStringLiteral("a.wav"));
    // The GUI thread goes on while the run holds: its progress comes by.
    QTRY_COMPARE(m_strip->analysisProgress(), 0.5);
    QVERIFY(m_beats->isAnalysing());
    QCOMPARE(m_caption->note(), QString(MusicTexts::FindingBeats));
    QVERIFY(m_strip->marks().isEmpty());
    QVERIFY(snaps().isEmpty());

    // Replaced, then removed, while it runs: each run is dropped at once,
    // notices at its next step, and its thread ends.
    setMusic(QStringLiteral("b.wav"));
    // The count reaches 1 only when the run for a.wav has seen its progress call refused; the 0.5
    // awaited next comes from b.wav, whose run is held by the same gate.
    QTRY_COMPARE(m_gate->cancelled.load(), 1);
    QTRY_COMPARE(m_strip->analysisProgress(), 0.5);
    m_track->clear();
    QVERIFY(!m_beats->isAnalysing());
    // -1 is the strip's value for no analysis going on. It is checked without waiting, since
    // removing the music must clear the views before the thread has noticed.
    QCOMPARE(m_strip->analysisProgress(), -1.0);
    QVERIFY(m_caption->note().isEmpty());
    QTRY_COMPARE(m_gate->cancelled.load(), 2);
    QTRY_COMPARE(m_beats->analyser()->threadCount(), std::size_t(0));

    // The music back, its run let go: only its own beats arrive, never
    // those of the music dropped.
    setMusic(QStringLiteral("a.wav"));
    QVERIFY(QTest::qWaitFor([this] { return m_track->status() == MusicTrack::Status::Ready; }));
    // The gate is still shut here, so the run must be going on; this also shows that a track that
    // is ready already has its run started, which analysed() relies on.
    QVERIFY(m_beats->isAnalysing());
    m_gate->open = true;
    QVERIFY(analysed());
    // 1000 is the first beat of a.wav; a result left over from b.wav would put it at 1500.
    QCOMPARE(marks(StripMark::BarStart), (QList<qint64>{1000}));
    QCOMPARE(m_strip->analysisProgress(), -1.0);
    QCOMPARE(m_caption->note(), QStringLiteral("120 BPM"));
    QTRY_COMPARE(m_beats->analyser()->threadCount(), std::size_t(0));
}

// Presses on the first beat, drags it 120 pixels in steps, and checks the state before the
// release, after it, and through undo and redo. A second drag beside the beat must move the offset
// instead.
void TestMusicBeats::draggingTheFirstBeatShiftsTheGrid()
{
    TimelineLocation *location = m_bench->dock->location();
    setMusic(QStringLiteral("a.wav"), 2000);
    QVERIFY(analysed());
    QApplication::processEvents();
    QUndoStack *history = ShowEditingSession::history();
    const int steps = history->count();
    const QList<qint64> snapsBefore = snaps();

    // The first beat is at music time 1 s, show time 3 s.
    const QPoint beat(int(std::floor(location->msToViewX(3000.0))) + 1, 20);
    // The press must lie clear of the left edge, and the whole drag of 120 pixels, with 10 to
    // spare, inside the strip.
    QVERIFY(beat.x() > 10 && beat.x() + 130 < m_strip->width());
    QTest::mousePress(m_strip, Qt::LeftButton, {}, beat);
    for (int dx = 10; dx <= 120; dx += 10) {
        const QPointF at(beat + QPoint(dx, 0));
        // Built by hand so that the event carries the held left button; a move has no button of
        // its own, hence NoButton before it.
        QMouseEvent move(QEvent::MouseMove, at, m_strip->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(m_strip, &move);
    }
    // The expected shift is the difference of two view positions, so it holds at any zoom, and the
    // pixel added to the press point cancels out.
    const qint64 moved = std::llround(location->viewXToMs(beat.x() + 120) - location->viewXToMs(beat.x()));
    QVERIFY(moved > 0);
    // Shown while dragging, with the onsets left in place; the music stays.
    QCOMPARE(marks(StripMark::BarStart), (QList<qint64>{1000 + moved}));
    QCOMPARE(marks(StripMark::Onset), (QList<qint64>{1000, 1250}));
    QCOMPARE(m_track->state().offsetMs, qint64(2000));
    // The drag so far is a preview: the undo step is made at the release, one for all twelve
    // moves.
    QCOMPARE(history->count(), steps);
    QTest::mouseRelease(m_strip, Qt::LeftButton, {}, beat + QPoint(120, 0));

    QCOMPARE(history->count(), steps + 1);
    QCOMPARE(m_track->state().beatShiftMs, moved);
    QCOMPARE(m_track->state().offsetMs, qint64(2000));
    QCOMPARE(marks(StripMark::BarStart), (QList<qint64>{1000 + moved}));
    // The beat at 1000 + moved in the music, plus the offset of 2000.
    QCOMPARE(snaps().first(), 3000 + moved);
    history->undo();
    QCOMPARE(m_track->state().beatShiftMs, qint64(0));
    QCOMPARE(snaps(), snapsBefore);
    history->redo();
    QCOMPARE(snaps().first(), 3000 + moved);

    // Away from the first beat a drag moves the music, as ever.
    QSignalSpy offsetDragged(m_strip, &WaveformStrip::offsetDragged);
    // The first beat now stands 120 pixels right of where it was pressed, so this point is 60
    // pixels away from it.
    const QPoint elsewhere(beat.x() + 60, 20);
    QTest::mousePress(m_strip, Qt::LeftButton, {}, elsewhere);
    const QPointF to(elsewhere + QPoint(40, 0));
    QMouseEvent move(QEvent::MouseMove, to, m_strip->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(m_strip, &move);
    QTest::mouseRelease(m_strip, Qt::LeftButton, {}, elsewhere + QPoint(40, 0));
    QCOMPARE(offsetDragged.count(), 1);
    // Dragged to the right, the music starts later than its 2000 ms.
    QVERIFY(offsetDragged.first().first().toLongLong() > 2000);
    QCOMPARE(m_track->state().beatShiftMs, moved);
}

void TestMusicBeats::tempoAsTyped_data()
{
    QTest::addColumn<double>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<double>("after");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a tempo") << 0.0 << "128.25" << true << 128.25 << "128.25";
    // Spaces around the number are ignored, and 99.996 is rounded to 100.00, shown without
    // trailing zeros.
    QTest::newRow("hundredths kept") << 0.0 << " 99.996 " << true << 100.0 << "100";
    // Empty text is stored as 0, so the row shows the 120 of the analysis again, not the 140 typed
    // before.
    QTest::newRow("empty: back to the found one") << 140.0 << "" << true << 0.0 << "120";
    QTest::newRow("the found one again") << 140.0 << "0" << true << 0.0 << "120";
    QTest::newRow("too fast") << 0.0 << "401" << false << 0.0 << "120";
    // A refused tempo leaves the one typed earlier in place, rather than falling back to the found
    // one.
    QTest::newRow("too slow") << 140.0 << "19.99" << false << 140.0 << "140";
    QTest::newRow("no number") << 0.0 << "fast" << false << 0.0 << "120";
    // QString reads "nan" as a number, and NaN compares false with any limit, so a check for too
    // slow or too fast alone would not catch it.
    QTest::newRow("not a number") << 0.0 << "nan" << false << 0.0 << "120";
}

// Types into the value column of the tempo row and follows the result through state, row, caption
// and undo history. The model is made after the analysis, when the found tempo is known.
void TestMusicBeats::tempoAsTyped()
{
    QFETCH(double, before);
    QFETCH(QString, typed);
    QFETCH(bool, taken);
    QFETCH(double, after);
    QFETCH(QString, shown);
    setMusic(QStringLiteral("a.wav"), 0, 0, before);
    QVERIFY(analysed());
    MusicPropertyModel model(m_track, m_editing, m_beats);
    const QModelIndex tempo = model.index(MusicPropertyModel::TempoRow, 1);
    QCOMPARE(model.index(MusicPropertyModel::TempoRow, 0).data().toString(),
             QString(MusicTexts::PropertyTempo));
    QVERIFY(model.flags(tempo) & Qt::ItemIsEditable);
    QUndoStack *history = ShowEditingSession::history();
    const int steps = history->count();
    QCOMPARE(model.setData(tempo, typed), taken);
    QCOMPARE(m_track->state().tempoBpm, after);
    QCOMPARE(tempo.data().toString(), shown);
    QCOMPARE(m_caption->note(), shown + QStringLiteral(" BPM"));
    // A refused text must leave no step behind, or undo would seem to do nothing.
    QCOMPARE(history->count(), steps + (taken ? 1 : 0));
    if (taken) {
        QCOMPARE(history->undoText(), QString(MusicTexts::TempoStep));
        history->undo();
        QCOMPARE(m_track->state().tempoBpm, before);
    }
}

void TestMusicBeats::theGridAsSavedGivesTheSameMarks()
{
    // Offset, shift and tempo all differ from 0, so one lost on the way through the element would
    // change the result: the first beat is at 1035 in the music and 735 in the show.
    setMusic(QStringLiteral("a.wav"), -300, 35, 133.33);
    QVERIFY(analysed());
    // Copied before the music is cleared, as the strip's own marks are gone after that.
    const QVector<StripMark> shown = m_strip->marks();
    const QList<qint64> snapped = snaps();
    QDomDocument document;
    const QString show = path(QStringLiteral("x.sho"));
    // Made the root of the document, where documentElement() finds it below. The same show path
    // goes to write and read, as the music's path may be stored relative to it.
    document.appendChild(MusicShowElement::write(m_track->state(), document, show));

    // Opened afresh: the beats found again, the designer's grid read.
    m_track->clear();
    QVERIFY(m_strip->marks().isEmpty());
    m_track->setState(MusicShowElement::read(document.documentElement(), show));
    QVERIFY(analysed());
    QCOMPARE(m_strip->marks().size(), shown.size());
    for (int i = 0; i < shown.size(); ++i) {
        QCOMPARE(m_strip->marks().at(i).musicMs, shown.at(i).musicMs);
        QCOMPARE(m_strip->marks().at(i).kind, shown.at(i).kind);
    }
    QCOMPARE(snaps(), snapped);
}

void TestMusicBeats::theDecodedMusicIsAnalysed()
{
    // Twenty seconds of clicks at 120 BPM over a quiet noise bed, stereo,
    // 16-bit: decoded by the track and analysed as the program does.
    const ::ClickTrack clicks = ClickTracks::atTempo(120.0, 20.0, ClickTracks::QuietNoise, 0.5, 48000, 2);
    SF_INFO info {};
    info.samplerate = clicks.sampleRate;
    info.channels = clicks.channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE *file = sf_open(QFile::encodeName(path(QStringLiteral("clicks.wav"))).constData(), SFM_WRITE, &info);
    QVERIFY(file);
    QCOMPARE(sf_writef_float(file, clicks.samples.data(), sf_count_t(clicks.frames())), sf_count_t(clicks.frames()));
    // Closed before the track reads the file, as the library completes header and data on closing.
    sf_close(file);

    // Made without an analysis of the test's own, so the beats use their default one and the gate
    // plays no part.
    delete m_beats;
    m_beats = new MusicBeats(m_editing);
    m_beats->setViews(m_strip, m_caption, m_bench->dock->location()->snap());
    setMusic(QStringLiteral("clicks.wav"), 1000);
    QVERIFY(QTest::qWaitFor([this] { return m_track->status() == MusicTrack::Status::Ready; }));
    // Two minutes instead of the default five seconds, as the real analysis may be slow on a busy
    // machine.
    QVERIFY(QTest::qWaitFor([this] { return !m_beats->isAnalysing(); }, 120000));
    QVERIFY2(std::abs(m_beats->grid().bpm() - 120.0) <= 1.0, qPrintable(m_caption->note()));
    std::vector<double> found;
    // Back from show time to seconds of music, by taking off the offset of 1000 ms set above.
    for (qint64 ms : snaps())
        found.push_back((ms - 1000) / 1000.0);
    // At most one beat fewer than there are clicks; more beats than clicks are not refused here.
    QVERIFY2(found.size() + 1 >= clicks.clicks.size(), qPrintable(QString::number(found.size())));
    QVERIFY(ClickTracks::shareWithin(found, clicks.clicks, 0.020) >= 0.95);
    QVERIFY(!marks(StripMark::Onset).isEmpty());
}

QTEST_MAIN(TestMusicBeats)
#include "tst_musicbeats.moc"
