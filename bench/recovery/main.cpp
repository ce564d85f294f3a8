// What keeping copies of unsaved work costs at scale: the generated
// installation and its show opened in the main window, frames on their own
// thread as in the program, and copies of both taken after edits. For each
// copy, the GUI thread's share (taking the snapshots, with the frame lock
// held, as a timer event holds it) and the writer thread's; then the show
// played for a while without copies and as long with a copy after every
// edit, and the frames the show's clock dropped in each.

#include "../common/BenchSetup.h"
#include "../common/LoopProbe.h"
#include "Installation.h"
#include "ShowScript.h"
#include "app/FrameLockedApplication.h"
#include "app/HugePageHeap.h"
#include "app/Lumaweave4.h"
#include "app/Lumaweave4Form.h"
#include "app/MainWindowCopySources.h"
#include "app/recovery/RecoveryConstants.h"
#include "app/recovery/RecoveryService.h"
#include "color/FixtureProfileDatabase.h"
#include "model/MapModel.h"
#include "network/NetworkManager.h"
#include "show/EffectEngine.h"
#include "show/EngineClock.h"
#include "show/FrameLock.h"
#include "show/Show.h"
#include "show/ShowFileHandler.h"
#include "undo/UndoFramework.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// The values set here are also handed to the parser as its defaults, so an option left out comes
// back as the same number.
struct Options
{
    int fixtures = 100000;
    int turns = 10;
    int seconds = 20;
    // The machine's thread count kept between 1 and 8: 4 stays 4, 16 becomes 8.
    int threads = std::clamp(QThread::idealThreadCount(), 1, 8);
};

// Fills the options and returns false if a value cannot be used, after naming each bad one on
// stderr. --help ends the program inside process().
bool parseOptions(const QCoreApplication &app, Options *options)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
            "What keeping copies of unsaved work costs the GUI thread and the show's frames, on a "
            "generated installation in the main window. Run it inside a private network namespace: "
            "unshare -rn sh -c 'ip link set lo up && bench_recovery ...'"));
    parser.addHelpOption();
    const QCommandLineOption fixtures(QStringLiteral("fixtures"), QStringLiteral("Number of fixtures (default 100000)."),
                                      QStringLiteral("N"), QString::number(options->fixtures));
    const QCommandLineOption turns(QStringLiteral("turns"), QStringLiteral("Copies timed one by one (default 10)."),
                                   QStringLiteral("N"), QString::number(options->turns));
    const QCommandLineOption seconds(QStringLiteral("seconds"),
                                     QStringLiteral("Seconds of play without copies, and as many with them (default 20)."),
                                     QStringLiteral("S"), QString::number(options->seconds));
    const QCommandLineOption threads(QStringLiteral("threads"),
                                     QStringLiteral("Threads that share each frame (default: as the program, the "
                                                    "processors up to 8)."),
                                     QStringLiteral("N"), QString::number(options->threads));
    parser.addOptions({fixtures, turns, seconds, threads});
    parser.process(app);
    bool ok = true;
    // Each pair joins an option to the field it fills, so one loop converts and checks all four.
    // It does not stop at the first bad value.
    for (auto [option, value] : {std::pair{&fixtures, &options->fixtures}, std::pair{&turns, &options->turns},
                                 std::pair{&seconds, &options->seconds}, std::pair{&threads, &options->threads}}) {
        bool number = false;
        *value = parser.value(*option).toInt(&number);
        // toInt() gives 0 for text that is no number, so "abc" and "0" are both refused. At least
        // 1 also means that the timed turns below run at least once.
        if (!number || *value < 1) {
            std::fprintf(stderr, "--%s needs a whole number of at least 1\n", qPrintable(option->names().first()));
            ok = false;
        }
    }
    return ok;
}

// Processor time used so far by the calling thread, in milliseconds; only differences between two
// calls on the same thread mean something. 1 s and 500,000,000 ns give 1500.0.
double threadProcessorMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// A source whose snapshots are timed: the time they take, and the GUI
// thread's processor time within it (less where other threads took the
// processor meanwhile).
class TimedSource : public RecoverySource
{
public:
    // Wraps a source without changing what it answers. The source is held by reference, so it has
    // to outlive this object.
    explicit TimedSource(RecoverySource &source) : m_source(source) {}
    bool isModified() const override { return m_source.isModified(); }
    QString filePath() const override { return m_source.filePath(); }
    QString namesFolder() const override { return m_source.namesFolder(); }
    std::unique_ptr<DocumentSnapshot> takeSnapshot() override
    {
        // The processor clock is read outside the wall timer, before it starts and after it is
        // read, so its span is slightly the wider one.
        QElapsedTimer timer;
        const double processorBefore = threadProcessorMs();
        timer.start();
        // Kept in a variable so the times can be noted after the work is done; ownership then
        // passes on to the caller.
        std::unique_ptr<DocumentSnapshot> snapshot = m_source.takeSnapshot();
        takenMs.push_back(timer.nsecsElapsed() / 1e6);
        processorMs.push_back(threadProcessorMs() - processorBefore);
        return snapshot;
    }
    // One entry for each snapshot, in the order taken, and never cleared. Main notes the length
    // after the first phase to tell the later entries apart.
    std::vector<double> takenMs;
    std::vector<double> processorMs;

private:
    RecoverySource &m_source;
};

// Sorts its own copy, so the caller's order stays. With an even count it takes the upper of the
// two in the middle: ten values give index 5.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double largest(const std::vector<double> &values)
{
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

// An edit of both documents, as the undo service hears of one; the
// service is told of it unless copies are left out.
void editBoth(RecoveryService &service, bool copy = true)
{
    {
        // The lock covers only the two notes to the undo framework and is released before the
        // service hears of the edit.
        FrameLocker frame;
        UndoFramework::instance()->noteUnrecordedChange(UndoFramework::MapDocument);
        UndoFramework::instance()->noteUnrecordedChange(UndoFramework::ShowDocument);
    }
    // Both documents are named in one call, so one edit asks for a copy of the map and of the
    // show.
    if (copy)
        service.noteChanged(RecoveryMap | RecoveryShow);
}

// The engine's running total, read under the lock because frames are on their own thread. Callers
// subtract two readings to get the drops of a phase.
qint64 droppedFrames(Lumaweave4 &window)
{
    FrameLocker frame;
    return window.currentShow()->engine()->droppedFrames();
}

} // namespace

int main(int argc, char *argv[])
{
    // The heap as the program has it.
    HugePageHeap::restartWithHugePages(argv);
    // Has to be set before the application object, which picks its platform plugin when it is
    // made; a value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    FrameLockedApplication app(argc, argv);
    Options options;
    // Status 2 marks bad options, while 1 is used below for files that cannot be written or
    // opened.
    if (!parseOptions(app, &options))
        return 2;
    // Set before the window is made, so its show gets frames on their own thread from the start.
    EngineClock::setFramesOnOwnThread(true);
    // The result is not used: the call makes the shared object now, ahead of the parts that are
    // timed.
    FixtureProfileDatabase::instance();
    // Read before the benchmark puts its own load on the machine, then printed beside the load at
    // the end.
    const QString loadAtStart = BenchSetup::loadAverage();

    // Declared ahead of the window and the service, so the folder is removed only after they are
    // gone.
    QTemporaryDir temporary;
    const QString mapPath = temporary.filePath(QStringLiteral("installation.map"));
    const QString showPath = temporary.filePath(QStringLiteral("show.sho"));
    QString error;
    const QByteArray show = ShowScript::showFile(temporary.filePath(QStringLiteral("assets")), true, nullptr, &error);
    if (!BenchSetup::writeInstallation(mapPath, options.fixtures) || show.isEmpty()
        || !BenchSetup::writeFile(showPath, show)) {
        std::fprintf(stderr, "cannot write the installation or its show %s\n", qPrintable(error));
        return 1;
    }

    std::unique_ptr<Lumaweave4> window;
    {
        // Held while the window is built and both files are opened, so no frame meets a
        // half-loaded map or show.
        FrameLocker frame;
        window = std::make_unique<Lumaweave4>();
        // Rendering and network writing get the same number of threads, the one printed as frame
        // threads in the report.
        window->mapModel()->setOutputThreads(options.threads);
        NetworkManager::instance()->setWriteThreads(options.threads);
        window->resize(1600, 1000);
        window->show();
        // The map comes first, and the show is not tried if the map fails to open.
        if (!window->loadMapFile(mapPath)
            || !window->showFileHandler()->openFile(showPath, showPath, true)) {
            std::fprintf(stderr, "cannot open the installation or its show\n");
            return 1;
        }
        window->ui()->actionShow->trigger();
    }

    MapCopySource mapSource(window.get());
    ShowCopySource showSource(window.get());
    // The service is given these wrappers in place of the real sources, so each snapshot it takes
    // is timed without the service taking part.
    TimedSource map(mapSource);
    TimedSource shown(showSource);
    RecoveryService service(RecoveryFolder(temporary.filePath(QStringLiteral("recovery"))), &map, &shown);
    std::vector<double> writtenMs;
    QElapsedTimer sinceEdit;
    // Measures from the last start of sinceEdit, so that timer has to be restarted before each
    // edit. The time covers the edit, the snapshots and the writing.
    QObject::connect(&service, &RecoveryService::copiesWritten, [&] { writtenMs.push_back(sinceEdit.nsecsElapsed() / 1e6); });
    QObject::connect(&service, &RecoveryService::copyFailed,
                     [](const QString &message) { std::fprintf(stderr, "%s\n", qPrintable(message)); });
    // Keeps processing events until the service has nothing left to do. The service works through
    // this thread's event loop, so a plain sleep would hold up the very copies being waited for.
    const auto settle = [&] {
        while (!service.isIdle())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    };

    // The copies one by one, the show stopped; then as long without copies,
    // for a comparison of the event loop's gaps.
    // The window first finishes what the open left it (the trees filled, the
    // first paints): that is the open's work, not the copies'.
    {
        QElapsedTimer calm;
        calm.start();
        while (calm.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // Started only after the calm period, so the gaps it finds are not those of opening the files.
    LoopProbe loop;
    std::vector<double> editMs;
    loop.start();
    // No waiting after an edit, so the time from edit to copy is that of the work and not of a
    // pause meant to collect edits.
    service.setTiming(0, 0);
    for (int turn = 0; turn < options.turns; ++turn) {
        // Restarted before the edit, which makes the edit part of the time noted by copiesWritten.
        sinceEdit.start();
        editBoth(service);
        // Read before settle() runs the event loop, so this is the edit alone and the copy's cost
        // is not in it.
        editMs.push_back(sinceEdit.nsecsElapsed() / 1e6);
        settle();
    }
    // Taken before reset(), which starts the probe afresh for the comparison without copies.
    const double loopWorstMs = loop.worstMs();
    const double loopWorstCpuMs = loop.worstCpuMs();
    loop.reset();
    // The same number of edits, but the service hears of none. Each is followed by 300 ms of event
    // processing, so ten turns take about three seconds; what remains in the gaps is the cost of
    // the edits and the window itself.
    for (int turn = 0; turn < options.turns; ++turn) {
        editBoth(service, false);
        QElapsedTimer idle;
        idle.start();
        while (idle.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    const double idleWorstMs = loop.worstMs();
    const double idleWorstCpuMs = loop.worstCpuMs();
    // Copies, not references: the sources and the signal go on adding entries while the show
    // plays, and the figures for the stopped show must not include those.
    const std::vector<double> mapMs = map.takenMs;
    const std::vector<double> showMs = shown.takenMs;
    const std::vector<double> mapProcessorMs = map.processorMs;
    const std::vector<double> showProcessorMs = shown.processorMs;
    const std::vector<double> turnMs = writtenMs;
    const RecoveryFolder folder(temporary.filePath(QStringLiteral("recovery")));
    // The manifest says which file holds the map's copy. settle() has returned for the last turn,
    // so that copy has been written and its size can be read.
    const qint64 mapCopyBytes = QFileInfo(folder.filePath(folder.manifest()->entry(RecoveryMap)->copy)).size();

    // The show played: first without copies, then with an edit and a copy
    // every 1.5 s, at the program's timing.
    service.setTiming(RecoveryTiming::QuietMs, RecoveryTiming::LongestWaitMs);
    {
        // Locked because play() changes the show that the frame thread works on.
        FrameLocker frame;
        window->currentShow()->play();
    }
    // Runs one phase and returns how many frames were dropped and how many copies were written in
    // it, both as differences from the counts at its start.
    const auto playFor = [&](bool copies) {
        const qint64 before = droppedFrames(*window);
        const std::size_t copiesBefore = writtenMs.size();
        QElapsedTimer clock;
        clock.start();
        qint64 nextEdit = 0;
        while (clock.elapsed() < qint64(options.seconds) * 1000) {
            if (copies && clock.elapsed() >= nextEdit) {
                sinceEdit.start();
                editBoth(service);
                // Moves on by a fixed step rather than from the current time, so a slow edit does
                // not shift the ones after it. Edits fall due at 0, 1500, 3000 ms and so on: 14 of
                // them in 20 seconds.
                nextEdit += 1500;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        // A copy may still be under way when the time is up. Waiting for it here counts it, and
        // the frames dropped meanwhile, in the phase that caused it.
        settle();
        return std::pair{droppedFrames(*window) - before, writtenMs.size() - copiesBefore};
    };
    // The show is not stopped between the two calls, so the second phase goes on from where the
    // first one ended.
    const auto [droppedWithout, none] = playFor(false);
    const auto [droppedWith, copied] = playFor(true);
    Q_UNUSED(none);

    std::printf("bench_recovery: %d fixtures, %d frame threads; load %s at the start, %s at the end\n",
                options.fixtures, options.threads, qPrintable(loadAtStart), qPrintable(BenchSetup::loadAverage()));
    std::printf("copy of the map: %.1f MB\n", mapCopyBytes / 1e6);
    std::printf("GUI thread per copy (%d copies): map snapshot median %.1f ms, max %.1f ms; show snapshot median "
                "%.1f ms, max %.1f ms\n",
                options.turns, median(mapMs), largest(mapMs), median(showMs), largest(showMs));
    std::printf("  of which the GUI thread's processor time: map median %.1f ms, max %.1f ms; show median %.1f ms, "
                "max %.1f ms\n",
                median(mapProcessorMs), largest(mapProcessorMs), median(showProcessorMs), largest(showProcessorMs));
    std::printf("the edits themselves (not the copies): median %.1f ms, max %.1f ms\n", median(editMs),
                largest(editMs));
    std::printf("longest event-loop gap while copying: %.1f ms (the GUI thread's processor time in a gap at most "
                "%.1f ms); as many edits without copies: %.1f ms (%.1f ms)\n",
                loopWorstMs, loopWorstCpuMs, idleWorstMs, idleWorstCpuMs);
    std::printf("from the edit to the copies in place: median %.1f ms, max %.1f ms\n", median(turnMs),
                largest(turnMs));
    // Snapshots taken during play are those after the first mapMs.size() entries: with ten from
    // the first phase, the search starts at index 10. The largest map time and the largest show
    // time are added, which is an upper bound for one copy, as they may come from different ones:
    // 4.0 and 1.5 ms give 5.5.
    std::printf("frames dropped by the show's clock: %lld in %d s without copies, %lld in %d s with %zu copies "
                "(GUI thread per copy while playing: max %.1f ms)\n",
                static_cast<long long>(droppedWithout), options.seconds, static_cast<long long>(droppedWith),
                options.seconds, copied,
                std::max(largest(std::vector<double>(map.takenMs.begin() + long(mapMs.size()), map.takenMs.end())),
                         0.0)
                        + largest(std::vector<double>(shown.takenMs.begin() + long(showMs.size()), shown.takenMs.end())));
    {
        // The window is destroyed under the lock, after the pause, so no frame can be working on
        // the show while it is taken down.
        FrameLocker frame;
        window->currentShow()->pause();
        window.reset();
    }
    return 0;
}
