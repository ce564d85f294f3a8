// The whole frame path at scale: a synthetic installation and show, played
// frame by frame from the effects to datagrams on loopback. Not a test: run
// it by hand on an optimised build, inside a private network namespace
// (README, "Benchmark"). --help lists the options.

#include "../common/AllocationCounter.h"
#include "../common/BenchSetup.h"
#include "../common/FrameStartProbe.h"
#include "DatagramCounter.h"
#include "FixtureChecksums.h"
#include "FrameStatistics.h"
#include "Installation.h"
#include "LoopbackNetwork.h"
#include "LoopbackOutput.h"
#include "SchedulerDelay.h"
#include "ShowScript.h"

#include "app/FrameLockedApplication.h"
#include "app/HugePageHeap.h"

#include "color/FixtureProfileDatabase.h"
#include "model/Light.h"
#include "model/MapModel.h"
#include "model/MapSnapshot.h"
#include "network/SocketConstants.h"
#include "show/Effect.h"
#include "show/EffectEngine.h"
#include "show/EngineClock.h"
#include "show/FrameLock.h"
#include "show/MetaEffect.h"
#include "show/Show.h"
#include "show/ShowFileDialogs.h"
#include "show/ShowFileHandler.h"
#include "show/TimelineRows.h"
#include "show/effects/FlashEffect.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int FrameIntervalMs = 25;

// Log lines written while the frames run (a failing network must not flood it).
std::atomic<int> s_logLines {0};
QtMessageHandler s_previousHandler = nullptr;
void countLogLine(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    ++s_logLines;
    s_previousHandler(type, context, text);
}

struct Options
{
    int fixtures = 10000;
    int frames = 2000;
    bool timer = false;
    int seconds = 10;
    QString outputDir;
    QString frameTimes;
    bool checksum = false;
    // With a file name, every fixture's bytes are also summed on their own
    // and written there, a line per fixture with its layout.
    QString fixtureChecksums;
    int receiverCpu = -1;
    // The map view repaints on every fifth frame: only those frames work out
    // display colours (with --checksum, every frame).
    int displayEvery = 5;
    // Threads that write the output interfaces' frames (the model's setting).
    int threads = 1;
    // The adapter's address and prefix on a shaped link (shaped-link.sh);
    // loopback when empty.
    QNetworkAddressEntry link;
};

// With --checksum the effects that use chance draw the same numbers in every
// run: the seed they take from the clock is replaced by a fixed one.
bool s_pinnedSeed = false;

bool parseOptions(const QCoreApplication &app, Options *options)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
            "Frame-path benchmark: generates an installation of N fixtures over Dravo, sACN and "
            "Art-Net interfaces and a show with every effect type, writes them as map and show "
            "files and times their loading and saving, then plays the show and sends every frame "
            "through the network manager to a loopback adapter, where a receiver counts the "
            "datagrams. Sends only to 127.0.0.0/8; run it inside a private network namespace: "
            "unshare -rn sh -c 'ip link set lo up && bench_frameloop ...'"));
    parser.addHelpOption();
    const QCommandLineOption fixtures(QStringLiteral("fixtures"),
                                      QStringLiteral("Number of fixtures (default 10000)."),
                                      QStringLiteral("N"), QStringLiteral("10000"));
    const QCommandLineOption frames(QStringLiteral("frames"),
                                    QStringLiteral("Frames to tick the engine directly (default 2000)."),
                                    QStringLiteral("F"), QStringLiteral("2000"));
    const QCommandLineOption timer(QStringLiteral("timer"),
                                   QStringLiteral("Run the real frame clock at 40 fps instead of ticking "
                                                  "directly, as the application does (frames on the "
                                                  "clock's own thread under the frame lock), and report "
                                                  "each frame's deviation from its nominal time and "
                                                  "where late frames lost their time."));
    const QCommandLineOption seconds(QStringLiteral("seconds"),
                                     QStringLiteral("Duration of the --timer run (default 10)."),
                                     QStringLiteral("S"), QStringLiteral("10"));
    const QCommandLineOption output(QStringLiteral("output-dir"),
                                    QStringLiteral("Keep the generated map, show and pictures in this "
                                                   "folder (default: a temporary folder, removed)."),
                                    QStringLiteral("DIR"));
    const QCommandLineOption checksum(QStringLiteral("checksum"),
                                      QStringLiteral("Sum every frame's address and payload into a checksum, "
                                                     "so that two builds can be compared byte for byte (same "
                                                     "options): the chance effects' seed is pinned and the "
                                                     "show leaves out Sparkle Group, which runs on the wall "
                                                     "clock."));
    const QCommandLineOption fixtureChecksums(QStringLiteral("fixture-checksums"),
                                              QStringLiteral("With --checksum: also sum the bytes every "
                                                             "fixture is sent, fixture by fixture, and "
                                                             "write them to this file with each fixture's "
                                                             "uid, whether it holds output levels and its "
                                                             "layout, so that two builds' changes can be "
                                                             "told apart by fixture."),
                                              QStringLiteral("FILE"));
    const QCommandLineOption frameTimes(QStringLiteral("frame-times"),
                                        QStringLiteral("Write every frame's compute and total time to "
                                                       "this CSV file."),
                                        QStringLiteral("FILE"));
    const QCommandLineOption receiverCpu(QStringLiteral("receiver-cpu"),
                                         QStringLiteral("Run the receiver that counts the datagrams on "
                                                        "this processor (default: wherever the system "
                                                        "puts it, which under taskset is the frames' "
                                                        "own processor)."),
                                         QStringLiteral("CPU"));
    const QCommandLineOption displayEvery(QStringLiteral("display-every"),
                                          QStringLiteral("Work out the display colours, as the map view "
                                                         "asks for them, in every Nth frame (default 5, "
                                                         "as the view repaints; 1 with --checksum, which "
                                                         "reads them in every frame)."),
                                          QStringLiteral("N"), QStringLiteral("5"));
    const QCommandLineOption threads(QStringLiteral("threads"),
                                     QStringLiteral("Share each frame over N threads, the frame's own "
                                                    "included: the effects' loops over large fixture "
                                                    "lists and the output interfaces' frames (default "
                                                    "1: all on the frame's thread). Under taskset, "
                                                    "give as many processors."),
                                     QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption link(QStringLiteral("link"),
                                  QStringLiteral("Send over the link whose near end has this address "
                                                 "(ADDRESS/PREFIX, prefix 8 to 16) instead of "
                                                 "loopback; the supplies get addresses of its subnet. "
                                                 "Given by shaped-link.sh, which makes the link into "
                                                 "a network namespace of its own; refused while any "
                                                 "other adapter has an address."),
                                  QStringLiteral("ADDRESS/PREFIX"));
    parser.addOptions({fixtures, frames, timer, seconds, output, checksum, fixtureChecksums, frameTimes,
                       receiverCpu, displayEvery, threads, link});
    parser.process(app);

    bool ok = true;
    bool all = true;
    options->fixtures = parser.value(fixtures).toInt(&ok);
    all &= ok && options->fixtures > 0;
    options->frames = parser.value(frames).toInt(&ok);
    all &= ok && options->frames > 0;
    options->seconds = parser.value(seconds).toInt(&ok);
    all &= ok && options->seconds > 0;
    options->timer = parser.isSet(timer);
    options->outputDir = parser.value(output);
    options->checksum = parser.isSet(checksum);
    // Read before the show is opened, which changes the current folder.
    options->fixtureChecksums = BenchSetup::fromStartFolder(parser.value(fixtureChecksums));
    all &= options->fixtureChecksums.isEmpty() || options->checksum;
    options->displayEvery = options->checksum ? 1 : parser.value(displayEvery).toInt(&ok);
    all &= ok && options->displayEvery > 0;
    options->threads = parser.value(threads).toInt(&ok);
    all &= ok && options->threads > 0 && options->threads <= MapModel::MaxOutputThreads;
    options->frameTimes = BenchSetup::fromStartFolder(parser.value(frameTimes));
    if (parser.isSet(receiverCpu)) {
        options->receiverCpu = parser.value(receiverCpu).toInt(&ok);
        all &= ok && options->receiverCpu >= 0;
    }
    if (parser.isSet(link)) {
        const QStringList parts = parser.value(link).split(QLatin1Char('/'));
        const QHostAddress address(parts.value(0));
        const int prefix = parts.value(1).toInt(&ok);
        all &= parts.size() == 2 && ok && prefix >= 8 && prefix <= 16
                && address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback();
        options->link.setIp(address);
        options->link.setPrefixLength(prefix);
    }
    if (!all)
        std::fprintf(stderr, "fixtures, frames, seconds, display-every and threads (at most %d) must "
                             "be positive whole numbers, the receiver's processor a processor "
                             "number, the link an IPv4 ADDRESS/PREFIX (8 to 16) off loopback; "
                             "fixture checksums need --checksum\n",
                     MapModel::MaxOutputThreads);
    return all;
}

// Frames at the times the benchmark sets: the engine is ticked directly.
class SteppedClock : public EngineClock
{
public:
    QDateTime now() const override { return m_now; }
    void start(int intervalMs) override
    {
        m_interval = intervalMs;
        m_active = true;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    int interval() const override { return m_interval; }
    void setNow(const QDateTime &now) { m_now = now; }

private:
    QDateTime m_now = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    int m_interval = 0;
    bool m_active = false;
};

// The file dialogs answer with the benchmark's own file names.
class FixedDialogs : public ShowFileDialogs
{
public:
    QString getOpenFileName(const QString &, const QString &, const QString &) override { return next; }
    QString getSaveFileName(const QString &, const QString &, const QString &) override { return next; }
    bool askYesNo(const QString &, const QString &) override { return true; }
    // The benchmark's own show is written before it is opened again.
    UnsavedAnswer askUnsavedChanges(const QString &, const QString &) override { return DiscardChanges; }
    void showError(const QString &title, const QString &text) override
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
    }
    QString next;
};

double seconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

double peakRssMb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Resident memory now (0 where /proc is missing).
double rssMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0.0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? double(fields[1].toLongLong()) * double(getpagesize()) / 1048576.0 : 0.0;
}

// Whether the command line asks for the real clock, before the application
// (whose kind depends on it) parses it.
bool asksForRealClock(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--timer") == 0)
            return true;
    }
    return false;
}

// The frame-start probe that also notes the interference at the frame's
// start; it starts watching the threads in the first frame, on the frame's
// thread.
class InterferenceProbe : public FrameStartProbe
{
public:
    using FrameStartProbe::FrameStartProbe;
    void render() override
    {
        FrameStartProbe::render();
        if (!m_watching) {
            // Without the statistics the waits read as 0.
            delay.watch();
            m_watching = true;
        }
        atStart = FrameInterference::now(delay);
    }
    SchedulerDelay delay;
    FrameInterference atStart;

private:
    bool m_watching = false;
};

// Whether every adapter address of this network namespace but loopback lies
// in the link's subnet, and its own address is among them: the namespace is
// the private one that shaped-link.sh made, with nothing else to send to.
bool onlyTheLink(const QNetworkAddressEntry &link)
{
    const QPair<QHostAddress, int> subnet {link.ip(), link.prefixLength()};
    bool found = false;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        if (interface.flags().testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            if (entry.ip().isLinkLocal())
                continue;
            if (!entry.ip().isInSubnet(subnet))
                return false;
            found |= entry.ip() == link.ip();
        }
    }
    return found;
}

} // namespace

extern "C" void srand(unsigned int seed) noexcept
{
    srandom(s_pinnedSeed ? 1u : seed);
}

int main(int argc, char *argv[])
{
    // The heap as the program has it.
    HugePageHeap::restartWithHugePages(argv);
    // The text effect draws with fonts, which needs a GUI application, but
    // never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Before anything can look at the network: loopback only (what
    // restricts the link comes once the options are read, below).
    LoopbackOutput::restrictProcessToLoopback();
    // The real clock runs as in the program: frames on the frame clock's own
    // thread under the frame lock, which this thread's events take too.
    std::unique_ptr<QGuiApplication> application;
    if (asksForRealClock(argc, argv))
        application = std::make_unique<FrameLockedApplication>(argc, argv);
    else
        application = std::make_unique<QGuiApplication>(argc, argv);
    QGuiApplication &app = *application;
    Options options;
    if (!parseOptions(app, &options))
        return 2;
    EngineClock::setFramesOnOwnThread(options.timer);
    s_pinnedSeed = options.checksum;
    const bool onLink = !options.link.ip().isNull();
    if (onLink) {
        if (!onlyTheLink(options.link)) {
            std::fprintf(stderr, "the link's address is missing, or another adapter has an address: "
                                 "run it through bench/frameloop/shaped-link.sh\n");
            return 2;
        }
        LoopbackOutput::restrictProcessToLoopback(options.link);
    } else if (!LoopbackNetwork::isIsolated())
        std::fprintf(stderr, "warning: not in a private network namespace; frames still go to "
                             "127.0.0.0/8 only\n");

    QTemporaryDir temporary;
    const QString dir = BenchSetup::workFolder(options.outputDir, temporary);
    if (dir.isEmpty())
        return 1;
    const QString mapPath = QDir(dir).filePath(QStringLiteral("installation.map"));
    const QString savedMapPath = QDir(dir).filePath(QStringLiteral("installation-saved.map"));
    const QString showPath = QDir(dir).filePath(QStringLiteral("show.sho"));
    const QString savedShowPath = QDir(dir).filePath(QStringLiteral("show-saved.sho"));

    FixtureProfileDatabase::instance();
    BenchReport report;
    report.fixtures = options.fixtures;

    // --- Installation: written as a map file, read as the application reads it.
    Installation::Summary installation;
    // On the link, the supplies from the subnet's second block of 256 addresses.
    const quint32 firstSupply =
            onLink ? (options.link.ip().toIPv4Address() & options.link.netmask().toIPv4Address()) + 257
                   : Installation::FirstLoopbackSupply;
    if (!BenchSetup::writeFile(mapPath, Installation::mapFile(options.fixtures, &installation, firstSupply))) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(mapPath));
        return 1;
    }
    if (onLink) {
        const QHostAddress last(Installation::supplyAddress(installation.supplies - 1, firstSupply));
        if (!last.isInSubnet(options.link.ip(), options.link.prefixLength())
            || last.toIPv4Address() >= options.link.broadcast().toIPv4Address() - 1) {
            std::fprintf(stderr, "the link's subnet is too small for %d supplies\n", installation.supplies);
            return 2;
        }
    }
    MapModel model;
    QElapsedTimer timer;
    timer.start();
    if (!model.loadMap(mapPath, QStringLiteral("installation.map"), QString())) {
        std::fprintf(stderr, "the map did not load\n");
        return 1;
    }
    report.mapLoadS = seconds(timer);
    // As the application does after every map load.
    model.setProfileOutput(true);
    model.setOutputThreads(options.threads);
    report.threads = model.outputThreads();
    report.rssAfterLoadMb = rssMb();

    // --- Show: written as a show file, opened through the show file handler.
    ShowScript::Summary script;
    QString error;
    const QByteArray showText = ShowScript::showFile(QDir(dir).filePath(QStringLiteral("assets")),
                                                     !options.checksum, &script, &error);
    if (showText.isEmpty() || !BenchSetup::writeFile(showPath, showText)) {
        std::fprintf(stderr, "cannot write the show: %s\n", qPrintable(error));
        return 1;
    }

    LoopbackOutput output(options.link);
    output.setChecksumming(options.checksum);
    output.setWriteThreads(options.threads);
    if (!output.isReady()) {
        std::fprintf(stderr, "the loopback adapter could not be set up\n");
        return 1;
    }
    // On the link the datagrams arrive in the link's own namespace, whose
    // counts the script reports; here nothing would arrive.
    std::unique_ptr<DatagramCounter> counter;
    if (!onLink)
        counter = std::make_unique<DatagramCounter>(QList<quint16> {SocketConstants::DravoPort,
                                                                    SocketConstants::SacnPort,
                                                                    SocketConstants::ArtNetPort});
    if (counter && !counter->isListening()) {
        std::fprintf(stderr, "cannot listen on the lighting ports (run in a private network "
                             "namespace)\n");
        return 1;
    }
    if (counter && options.receiverCpu >= 0 && !counter->pinTo(options.receiverCpu)) {
        std::fprintf(stderr, "cannot move the receiver to processor %d\n", options.receiverCpu);
        return 1;
    }

    Show show(&output);
    if (!options.timer)
        show.setEngineClockFactory([] { return std::make_unique<SteppedClock>(); });
    show.setMapModel(&model);
    FixedDialogs dialogs;
    ShowFileHandler handler(&show, &dialogs);
    // The main window's and timeline's part of the wiring.
    QObject::connect(&handler, &ShowFileHandler::signalClearTimeline, &handler, [&] {
        clearTimelineRows();
        show.setMapModel(&model);
    });
    QObject::connect(&handler, &ShowFileHandler::signalShowLoaded, &show, &Show::processEffectPriorities);
    QObject::connect(&show, &Show::sortRows, &show, [] { sortTimelineRows(); });

    dialogs.next = showPath;
    timer.start();
    if (!handler.handleOpenShowAction()) {
        std::fprintf(stderr, "the show did not open\n");
        return 1;
    }
    report.showOpenS = seconds(timer);
    const int loadedEffects = int(show.rootEffect()->children().size());
    // As the window does when its show page comes up: every effect resolves
    // its targets again (an opened show's Animation loads its frames, and its
    // nested meta effect's children play, only after that).
    show.refreshEffectTargets();
    // A show opens with its Animations decoding frames from disk while
    // playing; at an installation's scale the designer asks for preloading,
    // which samples every frame now and plays from tables that touch no file.
    for (Effect *effect : show.rootEffect()->children()) {
        if (auto *animation = qobject_cast<FlashEffect *>(effect))
            animation->setPreload(true);
    }

    timer.start();
    const bool mapSaved = model.saveMap(savedMapPath);
    report.mapSaveS = seconds(timer);
    timer.start();
    const MapSnapshot snapshot = MapSnapshot::take(model, QFileInfo(savedMapPath).absolutePath());
    report.mapSnapshotMs = seconds(timer) * 1e3;
    dialogs.next = savedShowPath;
    timer.start();
    const bool showSaved = handler.handleSaveAsShowAction();
    report.showSaveS = seconds(timer);
    if (!mapSaved || !showSaved) {
        std::fprintf(stderr, "saving failed\n");
        return 1;
    }
    report.mapBytes = QFileInfo(mapPath).size();
    report.showBytes = QFileInfo(showPath).size();

    std::printf("installation: %d fixtures, %d universes (%d Dravo, %d sACN, %d Art-Net) on %d "
                "interfaces, %d groups + %d single-light groups\n",
                installation.fixtures, installation.universes, installation.dravoUniverses,
                installation.sacnUniverses, installation.artNetUniverses, installation.supplies,
                installation.groups, installation.fixtures);
    std::printf("layouts:");
    for (int i = 0; i < Installation::layoutCount(); ++i)
        std::printf("%s %s %d", i ? "," : "", Installation::layoutName(i), installation.layoutFixtures[i]);
    std::printf("\nshow: %d effects of %d types on %d rows, %d s, looping; %d effects after opening\n",
                script.effects, int(script.types.size()), script.rows, ShowScript::LengthMs / 1000,
                loadedEffects);
    std::printf("files in %s%s\n", qPrintable(dir), options.outputDir.isEmpty() ? " (removed at exit)" : "");
    // The frames start now: a script that takes the network down for a while
    // (bench/frameloop/link-down.sh) waits for this line.
    std::printf("frames start\n");
    std::fflush(stdout);
    s_previousHandler = qInstallMessageHandler(countLogLine);

    // --- Frames.
    show.handleLoopButtonPressed(true);
    EffectEngine *engine = show.engine();
    QElapsedTimer clock;
    clock.start();
    FrameSeries frames;
    // Made before the frames, so that recording one allocates nothing.
    const size_t frameCapacity =
            size_t(options.timer ? options.seconds * 2 * (1000 / FrameIntervalMs) + 1000 : options.frames);
    frames.reserve(frameCapacity);
    output.reserveFrames(frameCapacity);
    const qint64 allocationsBefore = allocationCount();
    const qint64 sentBefore = output.sent();
    const qint64 receivedBefore = counter ? counter->count() : 0;
    const qint64 loopStart = clock.nsecsElapsed();

    // The colours painted on the map, read after the effects and before the
    // frame's output resets them: speedups must leave them unchanged too.
    quint64 displayChecksum = 0;
    // As the map view: display colours on demand, asked for ahead of the
    // frames whose colours are read (the first frame's too).
    model.requestDisplayColors();
    model.setDisplayColorsOnDemand(true);
    int compiledFrames = 0;
    // Every handler of the frame's signals runs inside the frame, on its thread.
    QObject::connect(engine, &EffectEngine::propertiesCompiled, engine, [&] {
        if (++compiledFrames % options.displayEvery == 0)
            model.requestDisplayColors();
    }, Qt::DirectConnection);
    if (options.checksum) {
        QObject::connect(engine, &EffectEngine::propertiesCompiled, engine, [&] {
            for (const Light *light : model.lights()) {
                const QRgba64 c = light->displayColor().rgba64();
                quint64 h = light->uid() * 0x9E3779B97F4A7C15ull;
                h ^= quint64(c) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
                h ^= quint64(light->displayColor().spec()) << 61;
                displayChecksum += h * 0xBF58476D1CE4E5B9ull;
            }
        }, Qt::DirectConnection);
    }
    std::unique_ptr<FixtureChecksums> fixtureSums;
    if (!options.fixtureChecksums.isEmpty()) {
        fixtureSums = std::make_unique<FixtureChecksums>(model);
        QObject::connect(engine, &EffectEngine::propertiesCompiled, engine,
                         [&] { fixtureSums->addFrame(); }, Qt::DirectConnection);
    }

    // The output's allocations: from the last of the effects' work (the
    // handlers above ran) to the end of the frame's sending, whose handler
    // the show connected first.
    qint64 outputStart = 0;
    qint64 outputAllocations = 0;
    qint64 outputStartNs = 0;
    qint64 outputNs = 0;
    QObject::connect(engine, &EffectEngine::propertiesCompiled, engine, [&] {
        outputStart = allocationCount();
        outputStartNs = clock.nsecsElapsed();
    }, Qt::DirectConnection);
    QObject::connect(engine, &EffectEngine::EngineTick, engine, [&] {
        outputAllocations = allocationCount() - outputStart;
        outputNs = clock.nsecsElapsed() - outputStartNs;
    }, Qt::DirectConnection);

    if (!options.timer) {
        auto *stepped = static_cast<SteppedClock *>(engine->clock());
        show.play();
        QDateTime now = stepped->now();
        for (int i = 0; i < options.frames; ++i) {
            now = now.addMSecs(FrameIntervalMs);
            stepped->setNow(now);
            const qint64 sendBefore = output.sendNs();
            const qint64 allocations = allocationCount();
            const qint64 start = clock.nsecsElapsed();
            engine->tick(now);
            const qint64 elapsed = clock.nsecsElapsed() - start;
            frames.add(elapsed, output.sendNs() - sendBefore, allocationCount() - allocations,
                       outputAllocations, outputNs);
        }
    } else {
        // The probe runs first in every frame: the root re-joins behind it.
        InterferenceProbe probe(clock, engine->drift());
        const size_t capacity = size_t(options.seconds * 2 * (1000 / FrameIntervalMs) + 1000);
        probe.starts.reserve(capacity);
        probe.accumulators.reserve(capacity);
        std::vector<FrameInterference> interference;
        interference.reserve(capacity);
        // When each frame was due, woke, got the frame lock and ended.
        std::vector<FrameTiming> timings;
        timings.reserve(capacity);
        qint64 droppedBefore = 0;
        qint64 droppedAfter = 0;
        qint64 sendBefore = 0;
        // On the real clock a frame's allocations are all since the last
        // frame's end, the event loop's and the other threads' included.
        qint64 allocationsAtLastFrame = allocationCount();
        QObject::connect(&show, &Show::signalPropertiesCompiled, engine,
                         [&] { sendBefore = output.sendNs(); }, Qt::DirectConnection);
        QObject::connect(engine, &EffectEngine::EngineTick, engine, [&] {
            const qint64 allocations = allocationCount();
            frames.add(clock.nsecsElapsed() - probe.starts.back(), output.sendNs() - sendBefore,
                       allocations - allocationsAtLastFrame, outputAllocations, outputNs);
            allocationsAtLastFrame = allocations;
            interference.push_back(FrameInterference::now(probe.delay) - probe.atStart);
        }, Qt::DirectConnection);
        {
            // As a click on play: an edit, under the frame lock.
            FrameLocker frame;
            MetaEffect *root = show.rootEffect();
            engine->removeEffect(root);
            engine->addEffect(&probe);
            engine->addEffect(root);
            if (auto *frameClock = dynamic_cast<FrameThreadEngineClock *>(engine->clock()))
                frameClock->setTimingObserver([&](const FrameTiming &t) { timings.push_back(t); });
            allocationsAtLastFrame = allocationCount();
            show.play();
            droppedBefore = engine->droppedFrames();
        }
        QTimer::singleShot(options.seconds * 1000, &app, &QCoreApplication::quit);
        app.exec();
        {
            FrameLocker frame;
            show.pause();
            droppedAfter = engine->droppedFrames();
            engine->removeEffect(&probe);
            if (auto *frameClock = dynamic_cast<FrameThreadEngineClock *>(engine->clock()))
                frameClock->setTimingObserver(nullptr);
        }
        report.timer = TimerFigures::from(probe.starts, probe.accumulators, FrameIntervalMs);
        report.timer.addFrameThread(timings);
        report.timer.addInterference(frames, interference, FrameIntervalMs);
        report.timer.clockDropped = droppedAfter - droppedBefore;
        report.timerRun = true;
    }

    const qint64 loopNs = clock.nsecsElapsed() - loopStart;
    const qint64 sent = output.sent() - sentBefore;
    const qint64 received = counter ? counter->settle(receivedBefore + sent) - receivedBefore : -1;
    report.frames = frames.size();
    report.compute = frames.compute();
    report.total = frames.total();
    report.output = frames.output();
    report.writeOut = Spread::ofNs(output.writeOutNs());
    report.datagramsSent = sent;
    report.datagramsReceived = received;
    report.sendFailures = output.failed();
    report.datagramsPerSecond = double(sent) / (double(loopNs) / 1e9);
    report.allocationsPerFrame = frames.size() ? double(allocationCount() - allocationsBefore) / frames.size() : 0.0;
    report.allocations = frames.allocations();
    report.outputAllocations = frames.outputAllocations();
    report.peakRssMb = peakRssMb();
    report.checksummed = options.checksum;
    report.checksum = output.checksum();
    report.displayChecksum = displayChecksum;

    qInstallMessageHandler(s_previousHandler);
    report.print();
    const NetworkManager::AdapterOutput adapter = output.adapterOutput();
    std::printf("network: %d log lines while the frames ran; adapter %s sent %llu, failed %llu "
                "datagrams, %d changes between clean and failing signalled\n",
                s_logLines.load(), qPrintable(output.adapterAddress()),
                static_cast<unsigned long long>(adapter.sent),
                static_cast<unsigned long long>(adapter.failed), output.outputChanges());
    // A file asked for and not written fails the run.
    bool written = true;
    if (fixtureSums && !fixtureSums->write(options.fixtureChecksums)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(options.fixtureChecksums));
        written = false;
    }
    if (!options.frameTimes.isEmpty() && !frames.write(options.frameTimes)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(options.frameTimes));
        written = false;
    }
    clearTimelineRows();
    return written ? 0 : 1;
}
