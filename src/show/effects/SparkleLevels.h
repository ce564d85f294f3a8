#pragma once

#include <QtGlobal>

#include <vector>

// The sparkle levels of the units of a sparkle effect (lights or segments):
// a burst sets random units to full, every frame takes them down by the
// time passed, and the delay before the next burst is drawn at random.
// Random numbers come from the process-wide generator (rand), which a reset
// reseeds with the millisecond of the wall-clock time.
class SparkleLevels
{
public:
    static constexpr int Full = 1000;

    // count zero levels, a fresh seed and a first delay below
    // 1000 / density ms.
    void reset(int count, quint32 density);
    // Follows a change in the number of units: kept units keep their levels,
    // new ones start at 0. Allocates only when the count changes.
    void resize(int count);

    int count() const { return int(m_levels.size()); }
    int level(int unit) const { return m_levels[size_t(unit)]; }
    const std::vector<int> &levels() const { return m_levels; }
    quint32 nextSparkleMs() const { return m_nextSparkleMs; }

    // Sets one unit to full.
    void ignite(int unit) { m_levels[size_t(unit)] = Full; }
    // A burst is due once more than the delay has passed since the last one.
    bool burstDue(quint32 sinceLastBurstMs) const { return m_nextSparkleMs < sinceLastBurstMs; }
    // Sets between 0 and density random units to full (a unit may be drawn
    // twice), then draws the next delay, below 1000 / cycleTime ms.
    void burst(quint32 density, double cycleTimeS);
    // Takes every lit unit down by (frameMs x decayRate) / 10, in unsigned
    // 32-bit arithmetic, stopping at 0.
    void decay(quint32 frameMs, quint32 decayRate);

    // The bounds the delays are drawn below. The values that would divide by
    // zero or leave no bound (density 0 or above 1000; a cycle time of 0,
    // below 0, of 1000 s or more, or not a number) give the bound 1, a delay
    // of 0; a bound never exceeds the generator's range.
    static quint32 firstDelayBound(quint32 density);
    static quint32 delayBound(double cycleTimeS);
    // At most this many draws per unit in one burst: more would light every
    // unit anyway, and a huge density must not stall the frame.
    static constexpr int MaxDrawsPerUnit = 64;

private:
    std::vector<int> m_levels;
    quint32 m_nextSparkleMs = 0;
};
