/*
 * Lights random units and fades them with time, using rand for units and delays alike. The caller
 * asks burstDue, then calls burst, which also draws the delay to the following one, and gives
 * decay the milliseconds since its last call.
 */
#include "show/effects/SparkleLevels.h"

#include <QTime>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr double MsPerSecond = 1000.0;

// rand() % bound, for a bound of at least 1.
quint32 draw(quint32 bound)
{
    return quint32(std::rand()) % bound;
}

} // namespace

quint32 SparkleLevels::firstDelayBound(quint32 density)
{
    if (density == 0)
        return 1;
    return std::max<quint32>(1, 1000 / density);
}

quint32 SparkleLevels::delayBound(double cycleTimeS)
{
    // Written as a negation so that not-a-number ends up here too.
    if (!(cycleTimeS > 0.0))
        return 1;
    const double bound = std::trunc(MsPerSecond / cycleTimeS);
    if (!(bound >= 1.0))
        return 1;
    return bound >= double(RAND_MAX) ? quint32(RAND_MAX) : quint32(bound);
}

void SparkleLevels::reset(int count, quint32 density)
{
    m_levels.assign(size_t(std::max(count, 0)), 0);
    std::srand(unsigned(QTime::currentTime().msec()));
    m_nextSparkleMs = draw(firstDelayBound(density));
}

void SparkleLevels::resize(int count)
{
    if (count != int(m_levels.size()))
        m_levels.resize(size_t(std::max(count, 0)), 0);
}

void SparkleLevels::burst(quint32 density, double cycleTimeS)
{
    const quint64 units = m_levels.size();
    // Added in 64 bits: in 32 the largest density plus one would wrap to 0, and the modulo would
    // divide by zero.
    quint64 draws = quint64(std::rand()) % (quint64(density) + 1);
    if (units > 0) {
        draws = std::min<quint64>(draws, units * MaxDrawsPerUnit);
        for (quint64 i = 0; i < draws; ++i)
            ignite(int(quint64(std::rand()) % units));
    }
    m_nextSparkleMs = draw(delayBound(cycleTimeS));
}

void SparkleLevels::decay(quint32 frameMs, quint32 decayRate)
{
    // 25 ms at rate 10 gives a step of 25, so a full unit is dark after 40 such frames.
    const quint32 step = quint32(frameMs * decayRate) / 10;
    if (step == 0)
        return;
    for (int &level : m_levels) {
        if (level > 0)
            level = quint32(level) <= step ? 0 : level - int(step);
    }
}
