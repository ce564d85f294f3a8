/*
 * Converts a time per colour, a fade time and a colour count into milliseconds, then answers for a
 * time which colour shows and how far its fade has run. at() needs a set() that returned true,
 * because it divides by the stored values. drawHues() uses none of that state and draws from the
 * process-wide std::rand() sequence.
 */
#include "show/effects/RandomColorTiming.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr double TimeLimitMs = 4294967295.0;
constexpr int FirstStep = 60;
constexpr int StepRange = 240;
constexpr int FullCircle = 360;

} // namespace

bool RandomColorTiming::set(double timePerColorS, double fadeTimeS, quint32 cycleCount)
{
    m_colorMs = timePerColorS * 1000.0;
    const double sequenceMs = std::trunc(double(cycleCount) * m_colorMs);
    // The negated comparisons also refuse NaN, and a colour of at least 1 ms keeps the
    // whole-number divisor in at() above zero.
    if (cycleCount == 0 || !(m_colorMs >= 1.0) || m_colorMs >= TimeLimitMs
        || !(sequenceMs >= 1.0))
        return false;
    m_colorMsInt = quint32(m_colorMs);
    m_sequenceMs = quint64(sequenceMs);
    m_fadeMs = fadeTimeS * 1000.0;
    const double hold = std::trunc((timePerColorS - fadeTimeS) * 1000.0);
    // A fade longer than the colour never starts.
    m_holdMs = std::isfinite(hold) ? qint64(std::clamp(hold, -1.0, TimeLimitMs)) : -1;
    m_count = cycleCount;
    return true;
}

void RandomColorTiming::at(quint32 g, quint32 *index, double *r) const
{
    // With 2.5 s per colour, a 1 s fade and 4 colours, g = 7200 gives index 2, pos 2200 and, past
    // the hold of 1500, r = (2500 - 2200) / 1000 = 0.3.
    const quint32 pos = g % m_colorMsInt;
    *index = std::min(quint32(double(g % m_sequenceMs) / m_colorMs), m_count - 1);
    *r = 1.0;
    if (m_holdMs >= 0 && qint64(pos) > m_holdMs && m_fadeMs > 0.0)
        *r = std::clamp((m_colorMs - pos) / m_fadeMs, 0.0, 1.0);
}

QList<int> RandomColorTiming::drawHues(int startHue, quint32 count)
{
    QList<int> hues;
    if (count == 0)
        return hues;
    hues.reserve(qsizetype(count));
    hues.append(startHue);
    // From hue 350 a random part of 100 gives 510, stored as 150. After a start of -1 the next hue
    // lies between 59 and 298, so a drawn hue is never negative.
    for (quint32 i = 1; i < count; ++i)
        hues.append((hues.last() + FirstStep + std::rand() % StepRange) % FullCircle);
    return hues;
}
