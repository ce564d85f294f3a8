#pragma once

#include <QtGlobal>

#include <cmath>

// Cycle lengths given in seconds, as the effects that run in cycles use them.
namespace CycleTime {

// Whole milliseconds of a length in seconds: truncated toward zero, 0 for
// negative lengths and for values that are not numbers, held at the top of
// the 32-bit range.
quint32 ms(double seconds);

// How far the current cycle has run at elapsedMs: (elapsed mod cycle) /
// (seconds x 1000), from 0 to just below 1. False, and nothing divided, when
// the cycle is shorter than 1 ms.
bool fraction(quint32 elapsedMs, double seconds, double *f);

// std::fmod(value, length) for a whole length of 1 .. 2^32, bit for bit (the
// sign of a zero included), without the library's loop: below 2^53 the
// whole part's remainder is an integer one, and adding the fraction back is
// exact because the true remainder is a double.
inline double fmodWhole(double value, qint64 length)
{
    if (!(std::fabs(value) < 0x1p53))
        return std::fmod(value, double(length));
    const qint64 whole = qint64(value);
    const double rest = double(whole % length) + (value - double(whole));
    return rest == 0.0 ? std::copysign(0.0, value) : rest;
}

// A value brought into 0 .. below such a whole length, from above or from
// below (a hue into the circle, a time into a cycle): fmodWhole, plus the
// length when below 0.
inline double wrapWhole(double value, qint64 length)
{
    double wrapped = fmodWhole(value, length);
    if (wrapped < 0.0)
        wrapped += double(length);
    return wrapped;
}

} // namespace CycleTime
