// The show's music measured (README, "Benchmarks"): --help lists the parts.
#include "BenchSetup.h"
#include "LoopProbe.h"
#include "LoopbackSenders.h"
#include "MusicTiming.h"
#include "ShowOpening.h"
#include "ShowScript.h"
#include "TenMinuteTrack.h"

#include "app/FrameLockedApplication.h"
#include "app/sound/MusicLoader.h"
#include "app/sound/MusicPlayback.h"
#include "app/sound/MusicPlayer.h"
#include "app/sound/MusicSamples.h"
#include "app/sound/MusicTrack.h"
#include "app/sound/PeakPyramid.h"
#include "app/sound/WaveformCaption.h"
#include "app/sound/WaveformStrip.h"
#include "model/MapModel.h"
#include "show/EffectEngine.h"
#include "show/EngineClock.h"
#include "show/FrameLock.h"
#include "show/LightDataSenders.h"
#include "show/Show.h"
#include "show/ShowFileDialogs.h"
#include "show/ShowConstants.h"
#include "show/ShowFileHandler.h"
#include "show/TimelineRows.h"
#include "timeline/TimelineConstants.h"
#include "timeline/TimelineDockWidget.h"
#include "timeline/TimelineLocation.h"
#include "timeline/TimelineStripWidget.h"
#include "timeline/TimelineTitleWidget.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QSlider>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace {

// Works on its own copy, because sorting reorders the values: measureFrames passes parts of
// vectors whose order it still needs, since it finds a round by taking the last entries.
double median(std::vector<double> values)
{
    // Without this an empty set would read element 0 of an empty vector below; callers see 0.0
    // instead.
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    // Whole-number division picks one real sample, not an average. Five values give index 2, the
    // middle one; four values also give index 2, the upper of the two in the middle.
    return values[values.size() / 2];
}

// A piece of work's wall time and the processor time of the thread that
// did it, which the machine's other work adds nothing to.
struct Timed
{
    // Microseconds. The strip's paints divide by 1e3 to print milliseconds; the frames are printed
    // as they are.
    double wallUs;
    // Only the calling thread's time: work handed to other threads shows in wallUs and not here.
    double cpuUs;
};

// Runs the work once, on the calling thread, and returns both times. The processor clock is read
// first and last, so its span encloses the wall timer's, and the cost of reading the wall clock
// falls on the processor side.
template<typename Work>
Timed timed(Work work)
{
    QElapsedTimer timer;
    const qint64 cpuBefore = threadCpuNs();
    timer.start();
    work();
    // Values in braces are evaluated left to right, so the wall time is taken before the processor
    // clock is read again. Nanoseconds over 1e3 give microseconds.
    return {timer.nsecsElapsed() / 1e3, (threadCpuNs() - cpuBefore) / 1e3};
}

// Measures loading first, then puts the loaded track's strip into a real dock and times its
// paints. Returns 1 only when a step cannot be carried out; the targets are printed for the
// reader, and a missed one does not change the result.
int measurePeaksAndPaint(const QString &dir, int runs)
{
    const QString path = QDir(dir).filePath(QStringLiteral("ten-minutes.wav"));
    if (!writeTenMinuteTrack(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    // Whole megabytes of a million bytes: 48,000 frames of 4 bytes for 600 s are 115,200,000
    // bytes, printed as 115.
    std::printf("10-minute track, 48 kHz stereo 16-bit WAV (%lld MB)\n", QFileInfo(path).size() / 1000000);
    std::vector<double> ready;
    std::vector<double> peaksOnly;
    std::shared_ptr<const LoadedMusic> music;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        QString error;
        // Each run replaces the music of the run before, and the last one stays for the sizes and
        // the duration used below. The time is taken before the null check, so nothing but the
        // load is in it.
        music = MusicLoader::loadNow(path, &error);
        ready.push_back(timer.nsecsElapsed() / 1e6);
        if (!music) {
            std::fprintf(stderr, "the track did not load: %s\n", qPrintable(error));
            return 1;
        }
        timer.start();
        // Builds the peaks once more from samples already decoded and drops the result, which
        // gives their share without the decoding.
        PeakPyramid::build(*music->samples);
        peaksOnly.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("  decoded and peaks ready: median %.0f ms, best %.0f ms of %d runs (target <= 1000 ms)\n",
                median(ready), *std::min_element(ready.begin(), ready.end()), runs);
    std::printf("  of which the peaks: median %.0f ms\n", median(peaksOnly));
    std::printf("  peaks: %.2f MB (target <= 4 MB); samples held: %.0f MB\n", music->peaks->bytes() / 1e6,
                music->samples->bytes() / 1e6);

    // The strip in the timeline dock of a window as wide as a laptop's screen.
    MapModel model;
    Show show;
    show.setMapModel(&model);
    // The show has no effects of its own here, so its least end is set from the track's length to
    // give the timeline the music's full stretch.
    show.setMinimumEnd(quint32(music->samples->durationMs()));
    QMainWindow window;
    auto *dock = new TimelineDockWidget(&show, &window);
    window.addDockWidget(Qt::BottomDockWidgetArea, dock);
    window.setCentralWidget(new QWidget);
    MusicTrack track;
    auto *strip = new WaveformStrip(&track, dock->location(), dock->ruler()->playhead());
    dock->setStrip(strip, new WaveformCaption(&track));
    track.setState({path, 0, {}, {}});
    // The track becomes ready while events are processed, so the wait has to run the event loop;
    // after 60 s without success the part gives up.
    if (!QTest::qWaitFor([&track] { return track.status() == MusicTrack::Status::Ready; }, 60000)) {
        std::fprintf(stderr, "the strip's track did not load\n");
        return 1;
    }
    dock->setStripVisible(true);
    window.resize(1366, 600);
    window.show();
    // A widget that is not yet visible does not paint on repaint(), so timing before the window is
    // exposed would measure empty calls.
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    std::printf("  strip paints, %d px wide, 50 whole paints at each zoom and three places;\n"
                "  wall time (processor time of the GUI thread, which a busy machine does not add to):\n",
                strip->width());
    double worstWall = 0.0;
    double worstCpu = 0.0;
    std::vector<double> allWall;
    QScrollBar *bar = dock->horizontalScrollBar();
    // The slider's value is used as the index into ZoomLevels, so the zoom printed below is the
    // one that was set.
    for (int zoom = 0; zoom < int(TimelineGeometry::ZoomLevels.size()); ++zoom) {
        dock->titleBar()->zoomSlider()->setValue(zoom);
        // Lets the new zoom take effect before the scroll bar's maximum is read, as that range
        // depends on how wide the timeline has become.
        QApplication::processEvents();
        std::vector<double> wall;
        std::vector<double> cpu;
        // Fractions of the scroll range, not times: with a maximum of 1000 the bar goes to 0, 370
        // and 900. Where the whole timeline fits, the maximum is 0 and the three places are the
        // same.
        for (double place : {0.0, 0.37, 0.9}) {
            bar->setValue(int(bar->maximum() * place));
            QApplication::processEvents();
            for (int i = 0; i < 50; ++i) {
                // repaint() paints before it returns, whereas update() would only queue a paint
                // and leave it outside the timed span. Three places of 50 paints give 150 samples
                // for each zoom.
                const Timed paint = timed([strip] { strip->repaint(); });
                wall.push_back(paint.wallUs / 1e3);
                cpu.push_back(paint.cpuUs / 1e3);
            }
        }
        // Pooled over the zooms for the percentile at the end, while wall and cpu start anew with
        // each zoom.
        allWall.insert(allWall.end(), wall.begin(), wall.end());
        const double mostWall = *std::max_element(wall.begin(), wall.end());
        const double mostCpu = *std::max_element(cpu.begin(), cpu.end());
        // The two maxima are kept apart, so the largest wall time and the largest processor time
        // printed at the end may come from different paints.
        worstWall = std::max(worstWall, mostWall);
        worstCpu = std::max(worstCpu, mostCpu);
        std::printf("    zoom %.3f: median %.3f (%.3f) ms, most %.3f (%.3f) ms\n",
                    TimelineGeometry::ZoomLevels[size_t(zoom)], median(wall), median(cpu), mostWall, mostCpu);
    }
    std::sort(allWall.begin(), allWall.end());
    // The index stays inside the vector: of 600 sorted paints it is 594, which leaves five slower
    // ones above it.
    std::printf("  any strip paint: 99th percentile %.3f ms, most %.3f (%.3f) ms (target <= 2 ms)\n",
                allWall[allWall.size() * 99 / 100], worstWall, worstCpu);
    return 0;
}

// The engine's clock set to the real time before each frame, ticked by hand
// one frame after the other.
class RealTimeSteps : public EngineClock
{
public:
    // Read anew at each call, so a frame that is ticked late sees the time it really runs at.
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
    // Only notes the interval and sets no timer going. The frames come from the handleTimer()
    // calls in measureFrames, so each one can be timed.
    void start(int intervalMs) override { m_interval = intervalMs; }
    void stop() override {}
    bool isActive() const override { return false; }
    int interval() const override { return m_interval; }

private:
    // The interval reported until start() is first called.
    int m_interval = 25;
};


// Plays the same stretch of a generated show in turns, without music and with it, and compares
// what handleTimer() costs. Without a sound server it still runs and says so in its output, since
// the music's side is wired either way.
int measureFrames(const QString &dir, bool sound, int fixtures, int seconds, int rounds)
{
    if (!sound)
        std::printf("no sound server: the music's player answers nothing\n");
    const QString mapPath = QDir(dir).filePath(QStringLiteral("installation.map"));
    const QString showPath = QDir(dir).filePath(QStringLiteral("installation.sho"));
    const QString musicPath = QDir(dir).filePath(QStringLiteral("music.wav"));
    QString error;
    ShowScript::Summary script;
    const QByteArray showText = ShowScript::showFile(QDir(dir).filePath(QStringLiteral("assets")), true, &script, &error);
    // The steps run from left to right and stop at the first that fails; an empty show text is how
    // showFile's failure is noticed. The music is made ten seconds longer than the script, so that
    // it does not run out before the show does.
    if (!BenchSetup::writeInstallation(mapPath, fixtures) || showText.isEmpty()
        || !BenchSetup::writeFile(showPath, showText)
        || !MusicTiming::writeClicks(musicPath, ShowScript::LengthMs + 10000, MusicTiming::clickTimes(50, 500))) {
        std::fprintf(stderr, "cannot write the installation, show or music: %s\n", qPrintable(error));
        return 1;
    }
    MapModel model;
    if (!model.loadMap(mapPath, QStringLiteral("installation.map"), QString())) {
        std::fprintf(stderr, "the map did not load\n");
        return 1;
    }
    model.setProfileOutput(true);
    // Declared before the show, which takes a bare pointer to the senders, so that they are
    // destroyed after it.
    LoopbackSenders output;
    Show show(output.senders.get());
    // Given before the map and the show file are loaded, so that playing is driven by
    // RealTimeSteps and no timer adds frames between the timed ones.
    show.setEngineClockFactory([] { return std::make_unique<RealTimeSteps>(); });
    show.setMapModel(&model);
    FixedDialogs dialogs;
    ShowFileHandler handler(&show, &dialogs);
    wireShowFile(handler, show, model);
    // The open action asks the dialogs for a file; this is the answer it will get, so it has to be
    // set before the call.
    dialogs.next = showPath;
    if (!handler.handleOpenShowAction()) {
        std::fprintf(stderr, "the show did not open\n");
        return 1;
    }
    MusicTrack track;
    track.setState({musicPath, 0, {}, {}});
    if (!QTest::qWaitFor([&track] { return track.status() == MusicTrack::Status::Ready; }, 60000))
        return 1;
    // At an interval of 25 ms, for example, 20 seconds make 800 frames. Each round adds exactly
    // this many samples, which the tail arithmetic below relies on.
    const int frames = seconds * 1000 / EffectDefaults::FrameIntervalMs;
    std::printf("%d fixtures, %d effects on %d rows; %d s of the show a round (%d frames at the frame clock), "
                "%d rounds of each, taking turns\n",
                fixtures, script.effects, script.rows, seconds, frames, rounds);

    // Each frame's work in wall and processor time.
    std::vector<double> plain;
    std::vector<double> withMusic;
    std::vector<double> plainCpu;
    std::vector<double> withMusicCpu;
    // A round must not run into the show's end and stop there, so the show loops.
    show.handleLoopButtonPressed(true);
    // A first round of each is not counted: the caches, and the player and
    // its connection to the server, which are made when music first plays.
    std::vector<double> roundRatios;
    // Even passes are without music and odd ones with it. For three rounds the counter goes from
    // -2 to 5: two warm-up passes, then six counted ones.
    for (int round = -2; round < 2 * rounds; ++round) {
        // The 2 is added because the remainder of a negative number is negative in C++: -1 % 2 is
        // -1, and the warm-up pass with music would be taken for one without.
        const bool music = (round + 2) % 2 == 1;
        // The music's playback wired as in the program: it plays with the
        // show and the show follows it.
        std::unique_ptr<MusicPlayback> playback;
        // Exists only during a round with music. It is reset after the pause, so the next round
        // without music has nothing of it attached.
        if (music)
            playback = std::make_unique<MusicPlayback>(&show, &track);
        // Both kinds of round start from the same point, otherwise they would render different
        // effects and could not be compared.
        show.setSeekTime(0);
        show.play();
        // The sound begins to be heard; both kinds of round wait alike.
        QTest::qWait(1500);
        EffectEngine *engine = show.engine();
        std::vector<double> &into = music ? withMusic : plain;
        std::vector<double> &intoCpu = music ? withMusicCpu : plainCpu;
        // Paced as the frame clock paces them, so that both kinds of round
        // render the same stretch of the show, whose effects cost what
        // they cost at their time.
        QElapsedTimer pace;
        pace.start();
        for (int i = 0; i < frames; ++i) {
            QCoreApplication::processEvents();
            // Each frame is due at a time counted from the round's start, not from the frame
            // before, so delays do not add up. At 25 ms, frame 10 is due at 250 ms: reached at 240
            // it sleeps for 10 ms, reached at 260 it runs at once.
            const qint64 wait = qint64(i) * EffectDefaults::FrameIntervalMs - pace.elapsed();
            if (wait > 0)
                QThread::msleep(quint64(wait));
            // Only the engine's work is inside the span; the event processing and the sleep above
            // stay out of it.
            const Timed frame = timed([engine] { engine->handleTimer(); });
            into.push_back(frame.wallUs);
            intoCpu.push_back(frame.cpuUs);
        }
        show.pause();
        playback.reset();
        // This round's samples are the last ones in the vector, as the loop has just added that
        // many.
        const double roundMedian = median({into.end() - frames, into.end()});
        if (round < 0) {
            // Cuts the warm-up pass off again, so the totals hold counted rounds only; the
            // continue also keeps it out of the ratios.
            into.resize(into.size() - size_t(frames));
            intoCpu.resize(intoCpu.size() - size_t(frames));
            continue;
        }
        // Two passes share a printed number: 0 and 1 are round 1, 4 and 5 are round 3.
        std::printf("    round %d, %s: median %.0f us, processor median %.0f us\n", round / 2 + 1,
                    music ? "with music" : "without", roundMedian, median({intoCpu.end() - frames, intoCpu.end()}));
        // A round with music directly follows one without, so the tail of plain is its partner.
        // Comparing neighbours keeps a slow change in the machine's load from passing for the
        // music's cost.
        if (music)
            roundRatios.push_back(roundMedian / median({plain.end() - frames, plain.end()}));
    }
    // Shown beside the median, as a few very slow frames raise the mean but hardly move the
    // median.
    const auto mean = [](const std::vector<double> &v) { return std::accumulate(v.begin(), v.end(), 0.0) / v.size(); };
    std::printf("  frame without music: median %.0f us, mean %.0f us; processor: median %.0f us, mean %.0f us\n",
                median(plain), mean(plain), median(plainCpu), mean(plainCpu));
    std::printf("  frame with music:    median %.0f us, mean %.0f us; processor: median %.0f us, mean %.0f us%s\n",
                median(withMusic), mean(withMusic), median(withMusicCpu), mean(withMusicCpu),
                sound ? "" : " (no sound server)");
    // A ratio of 1.02 means that frames with music cost two percent more. The target is printed
    // here and not tested.
    std::printf("  with music / without: %.3f (median), %.3f (mean); processor %.3f (median), %.3f (mean)"
                " (target within 2 %%)\n",
                median(withMusic) / median(plain), mean(withMusic) / mean(plain),
                median(withMusicCpu) / median(plainCpu), mean(withMusicCpu) / mean(plainCpu));
    std::printf("  median of the rounds' ratios (each round's median with music / the round's before it without): "
                "%.3f\n", median(roundRatios));
    // The program-wide rows go with this show, before the next one is made.
    clearTimelineRows();
    return 0;
}

// Plays clicks and flashes set for the same times, records the sound from the sink's monitor and
// the light data from the loopback, and subtracts the times pair by pair. It needs real sound, so
// it fails without a server.
int measureSkew(const QString &dir, bool sound, int seconds, bool uncompensated)
{
    // Set before the show is made. From here on frames may run beside this thread, which is why
    // the show is touched under a FrameLocker below.
    EngineClock::setFramesOnOwnThread(true);
    LoopbackNetwork::restrictToLoopback();
    if (!sound)
        return 1;
    MonitorRecorder recorder;
    // Waits until more than a tenth of a second of sound has arrived, which proves the recording
    // runs before anything is played.
    if (!recorder.start() || !QTest::qWaitFor([&recorder] { return recorder.frames() > SoundServer::Rate / 10; })) {
        std::fprintf(stderr, "parec did not record the sink's monitor\n");
        return 1;
    }
    LoopbackSenders output;
    LoopbackReceiver receiver(MusicTiming::FixtureSupply(), SocketConstants::SacnPort);
    // Checked before playing: without the port no flash could be received and the whole run would
    // be wasted.
    if (!receiver.isBound()) {
        std::fprintf(stderr, "cannot listen on the sACN port (run in a private network namespace)\n");
        return 1;
    }
    // Leaves about two seconds of the asked time free of clicks, so 60 seconds give 58. At least
    // two are made, which also keeps clickMs.back() valid.
    const int clicks = std::max(2, seconds - 2);
    const std::vector<qint64> clickMs = MusicTiming::clickTimes(clicks, 1000);
    const QString musicPath = QDir(dir).filePath(QStringLiteral("clicks.wav"));
    // The file goes on for two seconds after the last click, so that click is not at the very end
    // of the music.
    if (!MusicTiming::writeClicks(musicPath, clickMs.back() + 2000, clickMs))
        return 1;
    MapModel model;
    Show show(output.senders.get());
    MusicTrack track;
    std::unique_ptr<MusicPlayback> playback;
    {
        FrameLocker frame;
        if (!MusicTiming::loadOneFixture(model, QDir(dir).filePath(QStringLiteral("one.map"))))
            return 1;
        show.setMapModel(&model);
        // The flashes get the very times the clicks were written at, so a difference measured
        // later arises on the way out and not in the script.
        MusicTiming::addFlashes(show, model, clickMs);
        track.setState({musicPath, 0, {}, {}});
        if (!QTest::qWaitFor([&track] { return track.status() == MusicTrack::Status::Ready; }))
            return 1;
        playback = std::make_unique<MusicPlayback>(&show, &track);
    }
    // Marks where the recording stands before the show starts, so that the search for clicks can
    // begin near it.
    const qint64 recordedBefore = recorder.frames();
    // The result is dropped on purpose: it empties the receiver of what came in before the show
    // plays.
    receiver.take();
    {
        FrameLocker frame;
        // The wait below ends when the show stops playing, which a looping show would not do.
        show.handleLoopButtonPressed(false);
        show.play();
        // The lights on their own clock, started with the music, as the
        // programs that leave the device's delay alone play.
        if (uncompensated)
            show.setTimeSource(nullptr);
    }
    // The lock is taken for each look and released between them, so the frames can go on. For 60
    // seconds the limit is 90; running out of time is only reported, and the counts below decide
    // whether the run is usable.
    if (!QTest::qWaitFor([&show] {
            FrameLocker frame;
            return !show.isPlaying();
        }, (seconds + 30) * 1000))
        std::fprintf(stderr, "the show did not end\n");
    // Gives the last sound and light data time to reach the recorder and the receiver.
    QTest::qWait(300);
    // Starts one second of frames before the mark, so a click near the start of the show is not
    // missed.
    const std::vector<qint64> played = MusicTiming::playedClicks(recorder, recordedBefore - SoundServer::Rate);
    const MusicTiming::Flashes flashes = MusicTiming::flashes(receiver.take());
    std::printf("%s: %zu clicks played, %zu flashes\n", uncompensated ? "uncompensated (the frame clock only)" : "following the music as heard",
                played.size(), flashes.at.size());
    // Click and flash are paired by index. If one were missing, the later pairs would be shifted
    // by one and show a skew of about a second, the distance between clicks.
    if (played.size() != clickMs.size() || flashes.at.size() != clickMs.size()) {
        std::fprintf(stderr, "clicks or flashes missing\n");
        return 1;
    }
    std::vector<double> skews;
    int stalled = 0;
    for (size_t i = 0; i < played.size(); ++i) {
        // Nanoseconds to milliseconds; a positive value means the light came after the sound. A
        // flash 12,000,000 ns behind its click gives 12.0.
        skews.push_back((flashes.at[i] - played[i]) / 1e6);
        // Such flashes are counted to help explain outliers, but they stay in the skews.
        stalled += flashes.afterAStall[i] ? 1 : 0;
    }
    const auto [low, high] = std::minmax_element(skews.begin(), skews.end());
    // The larger distance from zero on either side: a range of -30 to 12 ms gives 30.
    const double worst = std::max(std::abs(*low), std::abs(*high));
    // With fewer than ten clicks the means cover what there is. Below twenty the two groups
    // overlap, so the drift shows less clearly in short runs.
    const size_t ten = std::min<size_t>(10, skews.size());
    const double first = std::accumulate(skews.begin(), skews.begin() + qsizetype(ten), 0.0) / ten;
    const double last = std::accumulate(skews.end() - qsizetype(ten), skews.end(), 0.0) / ten;
    std::printf("  flash minus click over %d s: %.1f to %.1f ms, mean %.1f ms, largest %.1f ms (target <= 25 ms)\n",
                seconds, *low, *high, std::accumulate(skews.begin(), skews.end(), 0.0) / skews.size(), worst);
    std::printf("  drift: mean of the first ten %.1f ms, of the last ten %.1f ms; %d flashes behind held-up frames\n",
                first, last, stalled);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // The platform plugin is chosen when the application object is made, so this has to come
    // first. A value the user has set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    FrameLockedApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The show's music measured."));
    parser.addHelpOption();
    const QCommandLineOption peaks(QStringLiteral("peaks"),
                                   QStringLiteral("A ten-minute track: decoding and peaks, their size, strip paints."));
    const QCommandLineOption frames(QStringLiteral("frames"),
                                    QStringLiteral("The frame cost of a large show with music and without."));
    // Both chooses the part and carries its length, unlike --frames, whose length comes from
    // --seconds.
    const QCommandLineOption skew(QStringLiteral("skew"),
                                  QStringLiteral("Click as played against its flash on the wire, over S seconds."),
                                  QStringLiteral("S"));
    const QCommandLineOption uncompensated(QStringLiteral("uncompensated"),
                                           QStringLiteral("With --skew: the lights on their own clock."));
    const QCommandLineOption fixtures(QStringLiteral("fixtures"), QStringLiteral("With --frames (10,000)."),
                                      QStringLiteral("N"), QStringLiteral("10000"));
    const QCommandLineOption seconds(QStringLiteral("seconds"),
                                     QStringLiteral("With --frames: seconds of the show a round (20)."),
                                     QStringLiteral("S"), QStringLiteral("20"));
    const QCommandLineOption rounds(QStringLiteral("rounds"),
                                    QStringLiteral("With --frames: rounds of each (3)."), QStringLiteral("N"),
                                    QStringLiteral("3"));
    const QCommandLineOption count(QStringLiteral("count"), QStringLiteral("With --peaks: runs (5)."),
                                   QStringLiteral("N"), QStringLiteral("5"));
    parser.addOptions({peaks, frames, skew, uncompensated, fixtures, seconds, rounds, count});
    // Ends the program for --help or an unknown option, before a folder is made or a server
    // started.
    parser.process(app);
    // The parts write their maps, shows and sounds in here, and the folder is removed when main
    // returns.
    QTemporaryDir temporary;
    const QString dir = temporary.path();
    std::printf("load average: %s\n", qPrintable(BenchSetup::loadAverage()));
    // Naming no part runs all three. Options that only adjust a part do not count, so --count 3
    // alone still runs everything.
    const bool all = !parser.isSet(peaks) && !parser.isSet(frames) && !parser.isSet(skew);
    // One sound server for the process: the media devices keep the
    // connection to the first they met.
    SoundServer server;
    QString why;
    // The server is started only when a chosen part uses sound; --peaks alone leaves it untouched.
    const bool sound = (all || parser.isSet(frames) || parser.isSet(skew)) && server.start(&why);
    if (!sound && (all || parser.isSet(frames) || parser.isSet(skew)))
        std::fprintf(stderr, "no sound server can run here: %s\n", qPrintable(why));
    // The results are combined with |=, so a failed part does not keep the next from running, and
    // the exit status is 1 if at least one failed.
    int result = 0;
    if (all || parser.isSet(peaks))
        result |= measurePeaksAndPaint(dir, parser.value(count).toInt());
    if (all || parser.isSet(frames))
        result |= measureFrames(dir, sound, parser.value(fixtures).toInt(), parser.value(seconds).toInt(),
                                parser.value(rounds).toInt());
    // Without --skew there is no value to read, so a run of all parts uses 60 seconds.
    if (all || parser.isSet(skew))
        result |= measureSkew(dir, sound, parser.isSet(skew) ? parser.value(skew).toInt() : 60,
                              parser.isSet(uncompensated));
    return result;
}
