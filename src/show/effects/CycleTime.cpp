/*
 * Turns a cycle length in seconds into whole milliseconds and finds how far a running time has got
 * into such a cycle.
 */
#include "show/effects/CycleTime.h"

#include <cmath>

namespace CycleTime {

quint32 ms(double seconds)
{
    const double value = std::trunc(seconds * 1000.0);
    // The negated test also catches NaN, which fails the comparison.
    if (!(value > 0.0))
        return 0;
    return value >= 4294967295.0 ? 0xFFFFFFFFu : quint32(value);
}

bool fraction(quint32 elapsedMs, double seconds, double *f)
{
    const quint32 cycle = ms(seconds);
    if (cycle == 0)
        return false;
    *f = double(elapsedMs % cycle) / (seconds * 1000.0);
    return true;
}

} // namespace CycleTime
