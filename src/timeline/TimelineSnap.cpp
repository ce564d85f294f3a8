/*
 * Keeps a sorted list of distinct times and finds the one closest to a position; both searches
 * rely on the order setTimes makes, and nearestAmong only checks the range before handing over to
 * nearestWithin.
 */
#include "timeline/TimelineSnap.h"

#include <algorithm>
#include <cmath>
#include <utility>

TimelineSnap::TimelineSnap(QObject *parent) : QObject(parent) {}

void TimelineSnap::setTimes(std::vector<qint64> times)
{
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    if (times == m_times)
        return;
    m_times = std::move(times);
    emit timesChanged();
}

qint64 TimelineSnap::nearestWithin(double ms, double reach) const
{
    const auto after = std::lower_bound(m_times.begin(), m_times.end(), ms,
                                        [](qint64 t, double v) { return double(t) < v; });
    qint64 best = -1;
    double bestDistance = reach;
    // Only the marks either side of ms can be nearest. On a tie the earlier one wins, being tried
    // last: 1500 between 1000 and 2000 gives 1000.
    for (auto it : {after, after == m_times.begin() ? m_times.end() : after - 1}) {
        if (it == m_times.end())
            continue;
        const double distance = std::fabs(double(*it) - ms);
        if (distance <= bestDistance) {
            bestDistance = distance;
            best = *it;
        }
    }
    return best;
}

qint64 TimelineSnap::nearestAmong(double ms) const
{
    // A lone mark gives no step to measure by.
    if (m_times.size() < 2)
        return -1;
    // Marks 500, 1000 and 1600 accept times between 0 and 2200, both ends excluded.
    const double before = double(m_times.front() - (m_times[1] - m_times[0]));
    const std::size_t n = m_times.size();
    const double beyond = double(m_times[n - 1] + (m_times[n - 1] - m_times[n - 2]));
    if (ms <= before || ms >= beyond)
        return -1;
    return nearestWithin(ms, beyond - before);
}
