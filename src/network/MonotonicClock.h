#pragma once

#include <QtGlobal>

#include <chrono>

// Milliseconds of the monotonic clock, which never jumps: for durations and
// deadlines only. The frames run by the same clock.
inline qint64 monotonicMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
}

// Nanoseconds of the same clock: for deadlines that whole milliseconds would
// blur by up to one.
inline qint64 monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
}
