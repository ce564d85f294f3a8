/*
 * Turns beats and onsets found in seconds into millisecond times on the show's timeline. The found
 * data and the two corrections are stored apart, so setFound() and clearFound() leave the shift
 * and the tempo standing. marks() chooses between the found beats and an even grid, and
 * snapTimes() follows that choice, while onsetTimes() applies the offset alone.
 */
#include "app/beats/BeatGrid.h"

#include <cmath>

namespace {

qint64 toMs(double seconds)
{
    return qint64(std::llround(seconds * 1000.0));
}

} // namespace

void BeatGrid::setFound(const BeatAnalysisResult &analysis)
{
    m_beats = analysis.beats;
    m_onsets = analysis.onsets;
    m_foundBpm = m_beats.empty() ? 0.0 : analysis.bpm;
    m_durationSeconds = analysis.durationSeconds;
}

void BeatGrid::clearFound()
{
    m_beats.clear();
    m_onsets.clear();
    m_foundBpm = 0.0;
    m_durationSeconds = 0.0;
}

bool BeatGrid::setShiftMs(qint64 shift)
{
    if (shift == m_shiftMs)
        return false;
    m_shiftMs = shift;
    return true;
}

bool BeatGrid::setTempoBpm(double bpm)
{
    // Comparisons with NaN are false, so the negated range test turns it away.
    if (!(bpm == 0 || (bpm >= MinBpm && bpm <= MaxBpm)) || bpm == m_tempoBpm)
        return false;
    m_tempoBpm = bpm;
    return true;
}

double BeatGrid::bpm() const
{
    return m_tempoBpm != 0 ? m_tempoBpm : m_foundBpm;
}

qint64 BeatGrid::foundFirstBeatMs() const
{
    return m_beats.empty() ? 0 : toMs(m_beats.front().seconds);
}

qint64 BeatGrid::firstBeatMs() const
{
    if (m_beats.empty() && m_tempoBpm == 0)
        return -1;
    return foundFirstBeatMs() + m_shiftMs;
}

std::vector<BeatMark> BeatGrid::marks(qint64 offsetMs) const
{
    std::vector<BeatMark> result;
    const auto add = [&](qint64 musicMs, int beatInBar) {
        const qint64 t = musicMs + offsetMs;
        if (t >= 0)
            result.push_back({t, beatInBar == 1});
    };
    if (m_tempoBpm == 0) {
        result.reserve(m_beats.size());
        for (const FoundBeat &beat : m_beats)
            add(toMs(beat.seconds) + m_shiftMs, beat.beatInBar);
        return result;
    }
    // An even grid to the music's end, from its start when no beat was found.
    const double first = (m_beats.empty() ? 0.0 : m_beats.front().seconds) + m_shiftMs / 1000.0;
    const int firstInBar = m_beats.empty() ? 1 : m_beats.front().beatInBar;
    const double step = 60.0 / m_tempoBpm;
    // The 1 counts the first beat itself: 10 s of music, a first beat at 0.5 s and 120 BPM give 19
    // steps and 20 marks, the last at 10 s. A first beat past the end gives 0 or less, and no
    // marks.
    const auto count = qint64(std::floor((m_durationSeconds - first) / step)) + 1;
    if (count > 0)
        result.reserve(std::size_t(count));
    // Times are reckoned from the first beat, so rounding does not add up: at 130 BPM from 0, beat
    // 13 falls on 6000 ms, where steps of 462 ms would reach 6006. Bars count on likewise: 3, 4,
    // 1, 2.
    for (qint64 i = 0; i < count; ++i)
        add(toMs(first + double(i) * step), int((firstInBar - 1 + i) % BeatsPerBar) + 1);
    return result;
}

std::vector<qint64> BeatGrid::snapTimes(qint64 offsetMs) const
{
    std::vector<qint64> times;
    const std::vector<BeatMark> all = marks(offsetMs);
    times.reserve(all.size());
    for (const BeatMark &mark : all)
        times.push_back(mark.ms);
    return times;
}

std::vector<qint64> BeatGrid::onsetTimes(qint64 offsetMs) const
{
    std::vector<qint64> times;
    times.reserve(m_onsets.size());
    for (double onset : m_onsets) {
        const qint64 t = toMs(onset) + offsetMs;
        if (t >= 0)
            times.push_back(t);
    }
    return times;
}
