#pragma once

#include <QString>

#include <algorithm>
#include <limits>

#include <time.h>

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

// run(n) does the work once at size n and returns the ns it took, measured
// with timeNs (so that making its input stays out of the figure).
template<typename Run>
Times measure(int size, int factor, Run &&run, int repeats = 3)
{
    Times times;
    times.size = size;
    times.factor = factor;
    for (int i = 0; i < repeats; ++i) {
        times.smallNs = std::min<qint64>(times.smallNs, run(size));
        times.largeNs = std::min<qint64>(times.largeNs, run(size * factor));
    }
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
