// The main window answering while a large installation's frames run: the
// generated installation and its show opened through the window of the
// program, with frames on their own thread under the frame lock as in the
// program, and a key, Pause and Stop sent as input events by another thread,
// each timed from being sent to being answered:
//  - on the Layout page, Ctrl+M as soon as the map's load is over (its
//    progress dialog closed), then again and again while the map view's own
//    frames run;
//  - on the Show page, the show playing: Ctrl+O, a click on Pause, on Play,
//    and on the jump to the end, which stops the show (Stop), round after round.
// A key is answered when the file dialog it opens is asked for, a click
// when the show has paused, played or stopped. The frames of the show
// meanwhile: how many, how long, how far apart. Not a test: run it by hand
// on an optimised build, inside a private network namespace (the frames go
// to 127.0.0.0/8, where a receiver counts them); --help lists the options.

#include "../common/AnsweringDialogs.h"
#include "../common/BenchSetup.h"
#include "DatagramCounter.h"
#include "FrameStatistics.h"
#include "Installation.h"
#include "LoopbackNetwork.h"
#include "LoopbackOutput.h"
#include "ShowScript.h"

#include "app/FrameLockedApplication.h"
#include "app/Lumaweave4.h"
#include "app/Lumaweave4Form.h"
#include "app/MainWindowConstants.h"
#include "color/FixtureProfileDatabase.h"
#include "model/MapModel.h"
#include "network/NetworkManager.h"
#include "network/SocketConstants.h"
#include "show/EffectEngine.h"
#include "show/EngineClock.h"
#include "show/FrameLock.h"
#include "show/Show.h"
#include "show/ShowFileHandler.h"
#include "timeline/TimelineControls.h"
#include "timeline/TimelineDockWidget.h"
#include "timeline/TimelineTitleWidget.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QInputDevice>
#include <QPointingDevice>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr qint64 AnswerLimitNs = 200'000'000;

qint64 nowNs()
{
    return FrameThreadEngineClock::monotonicNs();
}

struct Options
{
    int fixtures = 100000;
    int threads = 1;
    int rounds = 10;
    int layoutPresses = 20;
    int waitLimitS = 60;
    bool live = false;
    QString outputDir;
};

bool parseOptions(const QCoreApplication &app, Options *options)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
            "How soon the main window answers a key, Pause and Stop while the frames of a "
            "generated installation run: the installation and its show are opened through the "
            "window, played, and the presses sent by another thread. Run it inside a private "
            "network namespace: unshare -rn sh -c 'ip link set lo up && bench_windowanswers ...'"));
    parser.addHelpOption();
    // The whole-number options: name, help, value name, where it goes and its least value.
    struct Number
    {
        QCommandLineOption option;
        int *value;
        int least;
    };
    const auto number = [](const char *name, const char *help, const char *valueName, int *value, int least) {
        return Number {QCommandLineOption(QLatin1String(name), QLatin1String(help), QLatin1String(valueName),
                                          QString::number(*value)),
                       value, least};
    };
    const Number numbers[] = {
        number("fixtures", "Number of fixtures (default 100000).", "N", &options->fixtures, 1),
        number("threads", "Threads that share each frame, the frame's own included (default 1).", "N",
               &options->threads, 1),
        number("rounds", "Rounds of Ctrl+O, Pause, Play and Stop on the Show page (default 10).", "N",
               &options->rounds, 1),
        number("layout-presses", "Presses of Ctrl+M on the Layout page after the load (default 20).", "N",
               &options->layoutPresses, 0),
        number("wait-limit", "Seconds to wait for one answer before giving up the run (default 60).", "S",
               &options->waitLimitS, 1),
    };
    for (const Number &n : numbers)
        parser.addOption(n.option);
    const QCommandLineOption live(QStringLiteral("live"),
                                  QStringLiteral("Live preview on: the show's frames go to the fixtures "
                                                 "(default off: the Show page shows them on the map only)."));
    const QCommandLineOption output(QStringLiteral("output-dir"),
                                    QStringLiteral("Keep the generated map and show in this folder "
                                                   "(default: a temporary folder, removed)."),
                                    QStringLiteral("DIR"));
    parser.addOptions({live, output});
    parser.process(app);
    bool all = true;
    for (const Number &n : numbers) {
        bool ok = false;
        *n.value = parser.value(n.option).toInt(&ok);
        all &= ok && *n.value >= n.least;
    }
    all &= options->threads <= MapModel::MaxOutputThreads;
    options->live = parser.isSet(live);
    options->outputDir = parser.value(output);
    if (!all)
        std::fprintf(stderr, "fixtures, threads (at most %d), rounds and the wait limit must be positive "
                             "whole numbers, the Layout page's presses not negative\n",
                     MapModel::MaxOutputThreads);
    return all;
}

// What a press waits for, and when its answer came (0: not yet).
enum class Answer { None, Dialog, Play, Pause, Stop };

class Answers
{
public:
    void expect(Answer answer)
    {
        m_answeredNs.store(0);
        m_expected.store(answer);
    }
    // On the GUI thread, where the answer happens.
    void answered(Answer answer)
    {
        if (m_expected.load() == answer && m_answeredNs.load() == 0)
            m_answeredNs.store(nowNs());
    }
    // The time from sentNs to the answer; -1 when none came within limitNs.
    qint64 waitFor(qint64 sentNs, qint64 limitNs) const
    {
        while (m_answeredNs.load() == 0) {
            if (nowNs() - sentNs > limitNs)
                return -1;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return m_answeredNs.load() - sentNs;
    }

private:
    std::atomic<Answer> m_expected {Answer::None};
    std::atomic<qint64> m_answeredNs {0};
};

// Every question answered at once; a file dialog is the answer to a key,
// and gives the next of the files queued (none: cancelled).
class FixedDialogs : public AnsweringDialogs
{
public:
    explicit FixedDialogs(Answers *answers)
        : m_answers(answers)
    {
    }
    QStringList files;

    QString getOpenFileName(const QString &, const QString &, const QString &) override
    {
        m_answers->answered(Answer::Dialog);
        return files.isEmpty() ? QString() : files.takeFirst();
    }
    UnsavedAnswer askUnsavedChanges(const QString &title, const QString &text) override
    {
        m_answers->answered(Answer::Dialog);
        return AnsweringDialogs::askUnsavedChanges(title, text);
    }

private:
    Answers *m_answers;
};

// The times one kind of press took to be answered, in ns.
struct Presses
{
    const char *what;
    std::vector<qint64> ns;
    int unanswered = 0;

    void print() const
    {
        if (ns.empty()) {
            std::printf("  %-44s no answer%s\n", what, unanswered ? " (given up)" : "");
            return;
        }
        const Spread s = Spread::ofNs(ns);
        const auto over = std::count_if(ns.begin(), ns.end(), [](qint64 v) { return v > AnswerLimitNs; });
        std::printf("  %-44s %5zu %9.1f %9.1f %9.1f %7lld%s\n", what, ns.size(), s.median, s.p99, s.max,
                    static_cast<long long>(over), unanswered ? "  and one given up" : "");
    }
};

// The input events a user's key and click make, posted from another thread.
void postKey(QObject *receiver, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QCoreApplication::postEvent(receiver, new QKeyEvent(QEvent::KeyPress, key, modifiers));
    QCoreApplication::postEvent(receiver, new QKeyEvent(QEvent::KeyRelease, key, modifiers));
}

void postClick(QWidget *button, QPointF at)
{
    QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonPress, at, at, at, Qt::LeftButton,
                                                        Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonRelease, at, at, at, Qt::LeftButton,
                                                        Qt::NoButton, Qt::NoModifier));
}

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    LoopbackOutput::restrictProcessToLoopback();
    FrameLockedApplication app(argc, argv);
    Options options;
    if (!parseOptions(app, &options))
        return 2;
    if (!LoopbackNetwork::isIsolated())
        std::fprintf(stderr, "warning: not in a private network namespace; frames still go to "
                             "127.0.0.0/8 only\n");
    EngineClock::setFramesOnOwnThread(true);
    BenchSetup::installApplicationLook(app);
    FixtureProfileDatabase::instance();
    const QString loadAtStart = BenchSetup::loadAverage();

    QTemporaryDir temporary;
    const QString dir = BenchSetup::workFolder(options.outputDir, temporary);
    if (dir.isEmpty())
        return 1;
    const QString mapPath = QDir(dir).filePath(QStringLiteral("installation.map"));
    const QString showPath = QDir(dir).filePath(QStringLiteral("show.sho"));
    Installation::Summary installation;
    ShowScript::Summary script;
    QString error;
    const QByteArray show = ShowScript::showFile(QDir(dir).filePath(QStringLiteral("assets")), true, &script,
                                                 &error);
    if (!BenchSetup::writeFile(mapPath, Installation::mapFile(options.fixtures, &installation))
        || show.isEmpty() || !BenchSetup::writeFile(showPath, show)) {
        std::fprintf(stderr, "cannot write the installation or its show %s\n", qPrintable(error));
        return 1;
    }
    // The frames' datagrams arrive somewhere, as at an installation.
    DatagramCounter counter({SocketConstants::DravoPort, SocketConstants::SacnPort, SocketConstants::ArtNetPort});
    if (!counter.isListening()) {
        std::fprintf(stderr, "cannot listen on the lighting ports (run in a private network namespace)\n");
        return 1;
    }

    // The input devices the events name, made here: the thread that sends
    // the events must not make them.
    QInputDevice::primaryKeyboard();
    QPointingDevice::primaryPointingDevice();

    Answers answers;
    FixedDialogs dialogs(&answers);
    std::unique_ptr<Lumaweave4> window;
    {
        // As the program sets its window up.
        FrameLocker frame;
        window = std::make_unique<Lumaweave4>(nullptr, &dialogs);
        window->mapModel()->setOutputThreads(options.threads);
        NetworkManager::instance()->setWriteThreads(options.threads);
        NetworkManager::instance()->setWriteOutBudget(NetworkManager::FrameWriteOutBudgetMs);
        window->timelineDock()->setLivePreview(options.live);
        window->resize(1600, 1000);
        window->show();
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
    }
    TimelineTitleWidget *title = window->timelineDock()->titleBar();
    TimelineControls *controls = title->controls();
    QToolButton *playButton = controls->button("playButton");
    QToolButton *stopButton = controls->button("forwardToEndButton");
    QToolButton *restartButton = controls->button("restartButton");
    const QPointF buttonCentre = QRectF(playButton->rect()).center();

    // The answers, after what the window itself does with the press.
    QObject::connect(title, &TimelineTitleWidget::signalPlay, &app, [&] { answers.answered(Answer::Play); });
    QObject::connect(title, &TimelineTitleWidget::signalPause, &app, [&] { answers.answered(Answer::Pause); });
    QObject::connect(window->currentShow(), &Show::signalLocationVisible, &app,
                     [&] { answers.answered(Answer::Stop); });
    std::atomic<bool> mapLoaded {false};
    std::atomic<bool> showLoaded {false};
    // As a window manager does when a dialog goes: the keys go to the main
    // window again (offscreen, no window is active after the progress dialog).
    const auto activate = [&] {
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
    };
    QObject::connect(window.get(), &Lumaweave4::signalMapIsLoaded, &app, [&](bool loaded) {
        activate();
        mapLoaded.store(loaded);
    });
    // The show's engine is made anew with the show: its frames are watched
    // from then on, each frame's times noted on the frame thread.
    std::vector<FrameTiming> timings;
    timings.reserve(size_t(options.rounds) * 8 * 40 + 4000);
    std::atomic<bool> recording {false};
    QObject::connect(window->showFileHandler(), &ShowFileHandler::signalShowLoaded, &app, [&] {
        if (auto *clock = dynamic_cast<FrameThreadEngineClock *>(window->currentShow()->engine()->clock())) {
            clock->setTimingObserver([&](const FrameTiming &t) {
                if (recording.load() && timings.size() < timings.capacity())
                    timings.push_back(t);
            });
        }
        activate();
        showLoaded.store(true);
    });

    Presses layoutFirst {"Ctrl+M as the map's progress dialog closed", {}, 0};
    Presses layoutKeys {"Ctrl+M on the Layout page, later", {}, 0};
    Presses showKeys {"Ctrl+O on the Show page, playing", {}, 0};
    Presses pauses {"Pause (the play button, playing)", {}, 0};
    Presses plays {"Play (the play button, paused)", {}, 0};
    Presses stops {"Stop (jump to the end, playing)", {}, 0};
    double mapLoadS = 0.0;
    double showOpenS = 0.0;
    qint64 playFromNs = 0;
    qint64 playToNs = 0;
    // Frames the show's clock gave up over the rounds, read between frames.
    qint64 droppedFrom = 0;
    qint64 droppedTo = 0;
    const auto droppedNow = [&] {
        qint64 dropped = 0;
        QMetaObject::invokeMethod(
                &app, [&] { dropped = window->currentShow()->engine()->droppedFrames(); },
                Qt::BlockingQueuedConnection);
        return dropped;
    };
    bool gaveUp = false;
    const qint64 limitNs = qint64(options.waitLimitS) * 1'000'000'000;

    std::thread user([&] {
        // One press: sent, then waited for; false when the run is given up.
        const auto press = [&](Presses *into, Answer answer, const std::function<void()> &send) {
            answers.expect(answer);
            const qint64 sent = nowNs();
            send();
            const qint64 took = answers.waitFor(sent, limitNs);
            if (took < 0) {
                if (into)
                    ++into->unanswered;
                gaveUp = true;
                return false;
            }
            if (into)
                into->ns.push_back(took);
            return true;
        };
        const auto untilSet = [&](const std::atomic<bool> &flag) {
            const qint64 from = nowNs();
            while (!flag.load() && nowNs() - from < limitNs)
                sleepMs(1);
            return flag.load();
        };
        const auto run = [&] {
            sleepMs(500);
            // The map, opened as the user opens it; then Ctrl+M at once.
            dialogs.files = {mapPath};
            qint64 from = nowNs();
            if (!press(nullptr, Answer::Dialog, [&] { postKey(window.get(), Qt::Key_M, Qt::ControlModifier); })
                || !untilSet(mapLoaded))
                return;
            mapLoadS = double(nowNs() - from) / 1e9;
            if (!press(&layoutFirst, Answer::Dialog, [&] { postKey(window.get(), Qt::Key_M, Qt::ControlModifier); }))
                return;
            for (int i = 0; i < options.layoutPresses; ++i) {
                sleepMs(250);
                if (!press(&layoutKeys, Answer::Dialog,
                           [&] { postKey(window.get(), Qt::Key_M, Qt::ControlModifier); }))
                    return;
            }
            // The Show page and the show, opened with its key.
            QMetaObject::invokeMethod(window.get(), [&] { window->ui()->actionShow->trigger(); },
                                      Qt::QueuedConnection);
            sleepMs(1000);
            dialogs.files = {showPath};
            from = nowNs();
            if (!press(nullptr, Answer::Dialog, [&] { postKey(window.get(), Qt::Key_O, Qt::ControlModifier); })
                || !untilSet(showLoaded))
                return;
            showOpenS = double(nowNs() - from) / 1e9;
            sleepMs(1000);
            droppedFrom = droppedNow();
            recording.store(true);
            playFromNs = nowNs();
            if (!press(&plays, Answer::Play, [&] { postClick(playButton, buttonCentre); }))
                return;
            sleepMs(2000);
            for (int round = 0; round < options.rounds; ++round) {
                if (!press(&showKeys, Answer::Dialog, [&] { postKey(window.get(), Qt::Key_O, Qt::ControlModifier); }))
                    return;
                sleepMs(500);
                if (!press(&pauses, Answer::Pause, [&] { postClick(playButton, buttonCentre); }))
                    return;
                sleepMs(500);
                if (!press(&plays, Answer::Play, [&] { postClick(playButton, buttonCentre); }))
                    return;
                sleepMs(1000);
                if (!press(&stops, Answer::Stop, [&] { postClick(stopButton, buttonCentre); }))
                    return;
                sleepMs(300);
                // From the start again.
                postClick(restartButton, buttonCentre);
                if (!press(&plays, Answer::Play, [&] { postClick(playButton, buttonCentre); }))
                    return;
                sleepMs(1000);
            }
            playToNs = nowNs();
            recording.store(false);
            droppedTo = droppedNow();
        };
        run();
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    app.exec();
    user.join();
    const QString loadAtEnd = BenchSetup::loadAverage();

    // The show's frames while it played.
    std::vector<qint64> work;
    std::vector<qint64> apart;
    std::vector<qint64> lockWaits;
    for (size_t i = 0; i < timings.size(); ++i) {
        work.push_back(timings[i].doneNs - timings[i].lockedNs);
        lockWaits.push_back(timings[i].lockedNs - timings[i].wokeNs);
        if (i > 0)
            apart.push_back(timings[i].lockedNs - timings[i - 1].doneNs);
    }

    std::printf("%d fixtures, %d frame thread%s, live preview %s; load averages %s at the start, %s at "
                "the end\n",
                installation.fixtures, options.threads, options.threads == 1 ? "" : "s",
                options.live ? "on" : "off", qPrintable(loadAtStart), qPrintable(loadAtEnd));
    std::printf("map opened in %.2f s, show (%d effects) in %.2f s\n", mapLoadS, script.effects, showOpenS);
    std::printf("  %-44s %5s %9s %9s %9s %7s\n", "answered after (ms)", "count", "median", "p99", "max",
                "> 200");
    for (const Presses *p : {&layoutFirst, &layoutKeys, &showKeys, &pauses, &plays, &stops})
        p->print();
    if (!timings.empty() && playToNs > playFromNs) {
        const double seconds = double(playToNs - playFromNs) / 1e9;
        std::printf("show frames: %zu in %.1f s of the rounds (%.1f per second, paused ones included)\n",
                    timings.size(), seconds, double(timings.size()) / seconds);
        std::printf("  dropped by the clock, as they could not be on time: %lld\n",
                    static_cast<long long>(droppedTo - droppedFrom));
        std::printf("  %-44s %9s %9s %9s\n", "(ms)", "median", "p99", "max");
        const auto spread = [](const char *what, std::vector<qint64> ns) {
            const Spread s = Spread::ofNs(std::move(ns));
            std::printf("  %-44s %9.1f %9.1f %9.1f\n", what, s.median, s.p99, s.max);
        };
        spread("a frame's work", work);
        spread("from a frame's end to the next one's start", apart);
        spread("a frame's wait for the frame lock", lockWaits);
    }
    std::printf("datagrams received: %lld\n", static_cast<long long>(counter.count()));
    if (gaveUp)
        std::printf("given up: a press was not answered within %d s\n", options.waitLimitS);
    {
        FrameLocker frame;
        if (auto *clock = dynamic_cast<FrameThreadEngineClock *>(window->currentShow()->engine()->clock()))
            clock->setTimingObserver(nullptr);
        window.reset();
    }
    return gaveUp ? 3 : 0;
}
