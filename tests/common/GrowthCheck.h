#pragma once

#include <QString>

#include <algorithm>
#include <limits>

#include <time.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

// Work that must grow with its size, not with its square, checked without
// asking how fast the machine is: the same operation at a size and at a
// multiple of it, a few times each, taking turns, each run measured in the
// processor time it took. The fastest run of each size is the one least
// disturbed by other work on the machine, and taking turns spreads a change
// of load over both sizes. The bound, two and a half
// times the factor, leaves linear work (and n log n) a wide margin and stops
// quadratic work: at 16 times the size, linear gives 16, the bound is 40 and
// quadratic gives 256: quadratic work fails the check once it is more than
// a ninth of the linear work at the smaller size.
namespace Growth {

struct Times
{
    int size = 0;
    int factor = 1;
    qint64 smallNs = std::numeric_limits<qint64>::max();
    qint64 largeNs = std::numeric_limits<qint64>::max();

    double ratio() const { return double(largeNs) / double(std::max<qint64>(smallNs, 1)); }
    double bound() const { return 2.5 * factor; }
    bool linear() const { return ratio() < bound(); }
    // The same work at both sizes: only the machine's noise may part them.
    bool flat() const { return ratio() < FlatBound; }
    static constexpr double FlatBound = 4;
    QString describe(double atMost) const
    {
        return QStringLiteral("%1 ms at %2, %3 ms at %4: %5 times as long, against at most %6")
                .arg(double(smallNs) / 1e6, 0, 'f', 2)
                .arg(size)
                .arg(double(largeNs) / 1e6, 0, 'f', 2)
                .arg(qint64(size) * factor)
                .arg(ratio(), 0, 'f', 1)
                .arg(atMost);
    }
};

// The processor time the work takes, in ns: what this process computed,
// not how long it waited for a processor on a busy machine (a short run
// slips between other programs' turns where a long one cannot, and wall
// time would grow with the load as well as with the work).
inline qint64 processorNs()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

template<typename Work>
qint64 timeNs(Work &&work)
{
    const qint64 start = processorNs();
    work();
    return processorNs() - start;
}

// Memory touched for the first time costs a fault for every page, charged
// to this process, and on a busy machine a fault costs far more than the
// work done in the page. The allocator gives a block above its threshold
// fresh pages each time and hands them back when it is freed, while smaller
// blocks reuse pages touched before: left so, the larger size pays for first
// touches that the smaller does not, and the check reads them as growth.
// While this lives, the allocator keeps what it was given and serves blocks
// up to its largest threshold from it.
class KeptMemory
{
public:
    KeptMemory() { set(MostKeptBytes, NeverGiveBack); }
    ~KeptMemory() { set(DefaultBytes, DefaultBytes); }
    KeptMemory(const KeptMemory &) = delete;
    KeptMemory &operator=(const KeptMemory &) = delete;

private:
    static constexpr int MostKeptBytes = 32 * 1024 * 1024;
    static constexpr int DefaultBytes = 128 * 1024;
    static constexpr int NeverGiveBack = -1;

    static void set([[maybe_unused]] int mapAbove, [[maybe_unused]] int giveBackAbove)
    {
#if defined(__GLIBC__)
        mallopt(M_MMAP_THRESHOLD, mapAbove);
        mallopt(M_TRIM_THRESHOLD, giveBackAbove);
#endif
    }
};

// A run shorter than this is too short to time on its own (starting and
// reading the clock, and the caches its input left, weigh as much as its
// work): it is run again, up to MostRunsPerSample times, and the sample is
// the mean of the runs.
inline constexpr qint64 ShortestSampleNs = 2000000;
inline constexpr int MostRunsPerSample = 16;
inline constexpr int MoreRoundsPastBound = 3;

// The mean time of run(size), over enough runs to measure; a negative time
// (a run that failed its own check) is the sample.
template<typename Run>
qint64 sampleNs(int size, Run &run)
{
    qint64 total = 0;
    int runs = 0;
    do {
        const qint64 ns = run(size);
        if (ns < 0)
            return ns;
        total += ns;
        ++runs;
    } while (total < ShortestSampleNs && runs < MostRunsPerSample);
    return total / runs;
}

// run(n) does the work once at size n and returns the ns it took, measured
// with timeNs (so that making its input stays out of the figure). The larger
// size is run once first, untimed, so that the memory every run needs has
// been touched; the last run is always one of the larger size.
template<typename Run>
Times measure(int size, int factor, Run &&run, int repeats = 3)
{
    const KeptMemory kept;
    Times times;
    times.size = size;
    times.factor = factor;
    run(size * factor);
    const auto round = [&] {
        times.smallNs = std::min<qint64>(times.smallNs, sampleNs(size, run));
        times.largeNs = std::min<qint64>(times.largeNs, sampleNs(size * factor, run));
    };
    for (int i = 0; i < repeats; ++i)
        round();
    // A burst of load (page reclaim, a neighbour's cache traffic) can slow
    // every run of one size: past the bound, more turns are taken before the
    // figures count. Work that really grows too fast stays past it, since
    // the fastest run of each size is kept.
    for (int i = 0; i < MoreRoundsPastBound && !times.linear(); ++i)
        round();
    return times;
}

} // namespace Growth

// Fails the test with both figures when the work grew faster than its size.
#define LW_VERIFY_LINEAR_GROWTH(times)                                                              \
    do {                                                                                           \
        const Growth::Times lwGrowth_ = (times);                                                   \
        const QString lwFigures_ = lwGrowth_.describe(lwGrowth_.bound());                          \
        qInfo("%s", qPrintable(lwFigures_));                                                       \
        QVERIFY2(lwGrowth_.linear(), qPrintable(lwFigures_));                                      \
    } while (false)

// Fails the test with both figures when the work grew with the size at all.
#define LW_VERIFY_NO_GROWTH(times)                                                                  \
    do {                                                                                           \
        const Growth::Times lwGrowth_ = (times);                                                   \
        const QString lwFigures_ = lwGrowth_.describe(Growth::Times::FlatBound);                   \
        qInfo("%s", qPrintable(lwFigures_));                                                       \
        QVERIFY2(lwGrowth_.flat(), qPrintable(lwFigures_));                                        \
    } while (false)
