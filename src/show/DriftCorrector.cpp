#include "show/DriftCorrector.h"

#include <algorithm>

namespace {

// A zero or negative interval would spin the timer and leave the bounds at 0;
// an interval this long keeps every product below the int range.
constexpr int MinNominalMs = 1;
constexpr int MaxNominalMs = 1000000;

} // namespace

DriftCorrector::DriftCorrector(int intervalMs)
{
    setInterval(intervalMs);
}

void DriftCorrector::setInterval(int intervalMs)
{
    m_interval = std::clamp(intervalMs, MinNominalMs, MaxNominalMs);
    m_driftAccumulator = 0;
    m_minInterval = m_interval / 4;
    m_maxInterval = m_interval * 2;
    m_driftCap = m_interval * 100;
}

int DriftCorrector::next(int elapsedMs)
{
    // 64-bit arithmetic: a frame late by days must not overflow.
    qint64 error = qint64(elapsedMs) - m_interval;
    qint64 accumulator = qint64(m_driftAccumulator) + error;
    if (accumulator >= m_interval) {
        // Whole intervals behind: those frames are gone, and paying them back
        // would run the next frames back to back. The clock goes on from the
        // present, late only by the rest, and so is this frame's own error.
        m_dropped += accumulator / m_interval;
        accumulator %= m_interval;
        error = std::min(error, accumulator);
    }
    accumulator = std::clamp<qint64>(accumulator, 0, m_driftCap);
    m_driftAccumulator = int(accumulator);

    const qint64 next = m_interval - error / 5 - accumulator / 5;
    return int(std::max<qint64>(m_minInterval, std::min<qint64>(next, m_maxInterval)));
}
