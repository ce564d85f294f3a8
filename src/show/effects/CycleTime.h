#pragma once

#include <QtGlobal>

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

// A value brought into 0 .. below length, from above or from below (a hue
// into the circle, a time into a cycle).
double wrap(double value, double length);

} // namespace CycleTime
