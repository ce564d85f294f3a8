#include "show/DriftCorrector.h"

#include <QtGlobal>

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
    const qint64 error = qint64(elapsedMs) - m_interval;
    qint64 accumulator = qint64(m_driftAccumulator) + error;
    if (accumulator > 2 * qint64(m_driftCap))
        accumulator = 0;
    accumulator = std::min<qint64>(accumulator, m_driftCap);
    if (accumulator <= 0)
        accumulator = 0;
    m_driftAccumulator = int(accumulator);

    const qint64 next = m_interval - error / 5 - accumulator / 5;
    return int(std::max<qint64>(m_minInterval, std::min<qint64>(next, m_maxInterval)));
}
