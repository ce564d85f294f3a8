// The map file at the sizes installations reach: opening a generated
// installation, saving it as the main window saves (the snapshot on the
// calling thread, the text and the file on a thread of its own) and opening
// the saved file (the program's own, fuller form), each in a process of its
// own so that every figure of peak memory is that step's alone; the median
// of --runs runs per size, and how each figure grows from size to size.
//
// --fixtures N,M,... (12500,25000,50000,100000), --runs R (3),
// --map FILE (that map instead of the generated ones: one size).

#include "../common/BenchSetup.h"
#include "../common/ProcessMemory.h"
#include "Installation.h"

#include "app/HugePageHeap.h"
#include "model/MapModel.h"
#include "model/MapSnapshot.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <thread>

#include <sys/resource.h>
#include <time.h>
#include <vector>

namespace {

// One run's figures: seconds, and MiB beyond what was resident before.
struct Figures
{
    int fixtures = 0;
    double openS = 0;
    double openPeakMb = 0;
    double snapshotMs = 0;
    double nextSnapshotMs = 0;
    double writeS = 0;
    double savePeakMb = 0;
    double savedOpenS = 0;
    double mapMb = 0;
    double savedMb = 0;
};

constexpr int FieldCount = 10;

double seconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

// The peak since the last reset, beyond the resident memory before the step.
double peakBeyondMb(qint64 residentBeforeKiB)
{
    return double(ProcessMemory::statusKiB("VmHWM:") - residentBeforeKiB) / 1024.0;
}

// The calling thread's processor time and the process's page faults.
struct Usage
{
    double cpuMs;
    double systemMs;
    long long faults;
};

Usage usage()
{
    timespec cpu {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    rusage thread {};
    getrusage(RUSAGE_THREAD, &thread);
    rusage process {};
    getrusage(RUSAGE_SELF, &process);
    return {double(cpu.tv_sec) * 1e3 + double(cpu.tv_nsec) / 1e6,
            double(thread.ru_stime.tv_sec) * 1e3 + double(thread.ru_stime.tv_usec) / 1e3,
            process.ru_minflt + process.ru_majflt};
}

// One run, in this process: the figures as one line.
int runCase(int fixtures, const QString &givenMap)
{
    QTemporaryDir dir;
    QString mapPath = givenMap;
    if (mapPath.isEmpty()) {
        mapPath = dir.filePath(QStringLiteral("installation.map"));
        if (!BenchSetup::writeInstallation(mapPath, fixtures)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(mapPath));
            return 1;
        }
    }
    const QString savedPath = dir.filePath(QStringLiteral("saved.map"));
    Figures figures;
    QElapsedTimer timer;
    {
        auto model = std::make_unique<MapModel>();
        ProcessMemory::resetPeak();
        qint64 before = ProcessMemory::statusKiB("VmRSS:");
        timer.start();
        const Usage beforeOpen = usage();
        if (!model->loadMap(mapPath, QStringLiteral("installation.map"), QString())) {
            std::fprintf(stderr, "the map did not load\n");
            return 1;
        }
        figures.openS = seconds(timer);
        const Usage afterOpen = usage();
        std::fprintf(stderr, "open: %.1f ms wall, %.1f ms on the thread (%.1f ms in the system), %lld page faults\n",
                     figures.openS * 1e3, afterOpen.cpuMs - beforeOpen.cpuMs, afterOpen.systemMs - beforeOpen.systemMs,
                     afterOpen.faults - beforeOpen.faults);
        figures.openPeakMb = peakBeyondMb(before);
        figures.fixtures = int(model->lights().size());

        ProcessMemory::resetPeak();
        before = ProcessMemory::statusKiB("VmRSS:");
        timer.start();
        const Usage beforeSnapshot = usage();
        const MapSnapshot snapshot = MapSnapshot::take(*model, QFileInfo(savedPath).absolutePath());
        figures.snapshotMs = seconds(timer) * 1e3;
        const Usage afterSnapshot = usage();
        std::fprintf(stderr, "snapshot: %.1f ms wall, %.1f ms on the thread, %lld page faults\n", figures.snapshotMs,
                     afterSnapshot.cpuMs - beforeSnapshot.cpuMs, afterSnapshot.faults - beforeSnapshot.faults);
        bool saved = false;
        QElapsedTimer writing;
        writing.start();
        // The snapshot goes with the thread that wrote it, as in the window.
        std::thread writer([&saved, savedPath, taken = std::move(snapshot)] { saved = taken.save(savedPath); });
        writer.join();
        figures.writeS = seconds(writing);
        figures.savePeakMb = peakBeyondMb(before);
        if (!saved) {
            std::fprintf(stderr, "the map was not saved\n");
            return 1;
        }
        // The next save's snapshot: the memory the first one was given has
        // become the process's own by then.
        timer.start();
        const MapSnapshot next = MapSnapshot::take(*model, QFileInfo(savedPath).absolutePath());
        figures.nextSnapshotMs = seconds(timer) * 1e3;
    }
    {
        MapModel model;
        timer.start();
        if (!model.loadMap(savedPath, QStringLiteral("saved.map"), QString())) {
            std::fprintf(stderr, "the saved map did not load\n");
            return 1;
        }
        figures.savedOpenS = seconds(timer);
    }
    figures.mapMb = double(QFileInfo(mapPath).size()) / 1e6;
    figures.savedMb = double(QFileInfo(savedPath).size()) / 1e6;
    std::printf("CASE %d %.6f %.3f %.3f %.3f %.6f %.3f %.6f %.3f %.3f\n", figures.fixtures, figures.openS,
                figures.openPeakMb, figures.snapshotMs, figures.nextSnapshotMs, figures.writeS, figures.savePeakMb,
                figures.savedOpenS, figures.mapMb, figures.savedMb);
    return 0;
}

bool parseCase(const QByteArray &output, Figures *figures)
{
    for (const QByteArray &line : output.split('\n')) {
        if (!line.startsWith("CASE "))
            continue;
        const QList<QByteArray> fields = line.mid(5).split(' ');
        if (fields.size() != FieldCount)
            return false;
        figures->fixtures = fields[0].toInt();
        double *values[] = {&figures->openS,  &figures->openPeakMb, &figures->snapshotMs, &figures->nextSnapshotMs,
                            &figures->writeS, &figures->savePeakMb, &figures->savedOpenS, &figures->mapMb,
                            &figures->savedMb};
        for (int i = 0; i < FieldCount - 1; ++i)
            *values[i] = fields[i + 1].toDouble();
        return true;
    }
    return false;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The median of each figure over the runs.
Figures medianOf(const std::vector<Figures> &runs)
{
    Figures result = runs.front();
    const auto of = [&runs](double Figures::*field) {
        std::vector<double> values;
        for (const Figures &run : runs)
            values.push_back(run.*field);
        return median(values);
    };
    for (double Figures::*field : {&Figures::openS, &Figures::openPeakMb, &Figures::snapshotMs, &Figures::nextSnapshotMs,
                                   &Figures::writeS, &Figures::savePeakMb, &Figures::savedOpenS, &Figures::mapMb,
                                   &Figures::savedMb})
        result.*field = of(field);
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    // The heap as the program has it.
    HugePageHeap::restartWithHugePages(argv);
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption fixturesOption(QStringLiteral("fixtures"), QStringLiteral("sizes"), QStringLiteral("N,M"),
                                            QStringLiteral("12500,25000,50000,100000"));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("runs per size"), QStringLiteral("R"),
                                        QStringLiteral("3"));
    const QCommandLineOption mapOption(QStringLiteral("map"), QStringLiteral("a map file"), QStringLiteral("FILE"));
    const QCommandLineOption caseOption(QStringLiteral("case"), QStringLiteral("one run"), QStringLiteral("N"));
    parser.addOptions({fixturesOption, runsOption, mapOption, caseOption});
    parser.addHelpOption();
    parser.process(app);
    const QString map = BenchSetup::fromStartFolder(parser.value(mapOption));
    if (parser.isSet(caseOption))
        return runCase(parser.value(caseOption).toInt(), map);

    std::printf("machine load at start %s\n", qPrintable(BenchSetup::loadAverage()));
    QList<int> sizes;
    if (map.isEmpty()) {
        for (const QString &size : parser.value(fixturesOption).split(QLatin1Char(','), Qt::SkipEmptyParts))
            sizes.append(size.toInt());
    } else {
        sizes.append(0);
    }
    const int runs = std::max(1, parser.value(runsOption).toInt());
    std::printf("%9s %8s %9s %9s %8s %8s %8s %9s %9s %9s %5s\n", "fixtures", "file MB", "open s", "open MiB",
                "snap ms", "next ms", "write s", "save MiB", "saved MB", "reopen s", "runs");
    std::vector<Figures> results;
    for (int size : std::as_const(sizes)) {
        std::vector<Figures> done;
        for (int run = 0; run < runs; ++run) {
            QProcess child;
            QStringList arguments{QStringLiteral("--case"), QString::number(size)};
            if (!map.isEmpty())
                arguments << QStringLiteral("--map") << map;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(), arguments);
            Figures figures;
            if (!child.waitForFinished(-1) || child.exitCode() != 0 || !parseCase(child.readAllStandardOutput(), &figures)) {
                std::fprintf(stderr, "the run at %d fixtures failed\n", size);
                return 1;
            }
            done.push_back(figures);
        }
        const Figures m = medianOf(done);
        std::printf("%9d %8.1f %9.3f %9.1f %8.1f %8.1f %8.3f %9.1f %9.1f %9.3f %5d\n", m.fixtures, m.mapMb, m.openS,
                    m.openPeakMb, m.snapshotMs, m.nextSnapshotMs, m.writeS, m.savePeakMb, m.savedMb, m.savedOpenS, runs);
        std::fflush(stdout);
        results.push_back(m);
    }
    // Each step to the next size: how many times the figure grew, beside
    // how many times the map did.
    for (size_t i = 1; i < results.size(); ++i) {
        const Figures &a = results[i - 1];
        const Figures &b = results[i];
        std::printf("%d -> %d fixtures (x%.2f): open x%.2f, open peak x%.2f, snapshot x%.2f, write x%.2f, "
                    "save peak x%.2f, reopen x%.2f\n",
                    a.fixtures, b.fixtures, double(b.fixtures) / a.fixtures, b.openS / a.openS,
                    b.openPeakMb / a.openPeakMb, b.snapshotMs / a.snapshotMs, b.writeS / a.writeS,
                    b.savePeakMb / a.savePeakMb, b.savedOpenS / a.savedOpenS);
    }
    return 0;
}
