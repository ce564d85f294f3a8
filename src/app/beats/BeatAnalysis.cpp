#include "app/beats/BeatAnalysis.h"

#include <aubio/aubio.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// aubio's beat tracker looks back over a window of 5.8 s, rounded up to a
// power of two of steps, and its liking for tempos near 108 BPM is counted
// in steps of that window. The step is chosen so that the window is exactly
// 1,024 steps (about 5.7 ms each) at every sample rate: the tracker then
// behaves alike whatever the music's rate.
constexpr double TrackerWindowSeconds = 5.8;
constexpr double TrackerWindowSteps = 1024.0;
// The music is averaged down by a whole factor to at least this rate:
// beats and onsets need no more, and it halves the work at 44.1 and 48 kHz.
constexpr int AnalysisRateFloor = 22050;
// Calls of the progress callback: one every this many steps (about 6 s).
constexpr std::size_t ProgressSteps = 1024;

// Quieter than this (RMS, -60 dBFS) is silence: no onset or beat there.
constexpr double SilenceLevel = 0.001;
// Frames of zeros get a dither far below hearing: aubio counts such frames
// as silent at any threshold and drops the onsets it confirms in them, and
// a click in digital silence is confirmed two steps later, in silence.
constexpr float DitherAmplitude = 1e-7f;
// aubio's own silence gate checks the step in which a detection is
// confirmed, not where it lies; the gate of SilenceLevel replaces it.
constexpr smpl_t AubioSilenceOff = -1000;

// Onsets: the energy detector finds the attack of a hit within a few ms in
// music and under a noise bed. Its detections are confirmed 3.2 steps after
// the attack rather than aubio's general 4.3.
constexpr const char *OnsetMethod = "energy";
constexpr double OnsetDelaySteps = 3.2;
// Onsets closer than aubio's 50 ms are kept apart down to 20 ms: a soft
// note just before a beat would otherwise hide the beat's own hit.
constexpr smpl_t OnsetMinimumGap = 0.020f;
// The level of a sound at an onset is measured over LevelSpan after it; its
// rise as the level from RiseAfterFrom before it to RiseAfterTo after it
// less that from RiseBeforeFrom to RiseBeforeTo before it. The spans reach
// past the few ms by which a detection may miss the attack.
constexpr double LevelSpan = 0.020;
constexpr double RiseAfterFrom = 0.005;
constexpr double RiseAfterTo = 0.025;
constexpr double RiseBeforeFrom = 0.045;
constexpr double RiseBeforeTo = 0.010;

// Beats: aubio's tracker holds a coarse period (120 BPM read as 120.9) and
// can drift off the music for tens of seconds before it corrects itself;
// each beat is therefore moved by the drift its neighbours share (the
// median offset to their nearest onsets within DriftReach periods, over
// DriftNeighbours on each side) and then onto its own onset within
// SnapReach periods.
constexpr double DriftReach = 0.45;
constexpr int DriftNeighbours = 4;
constexpr double SnapReach = 0.125;
// The tracker may count every other beat of an even pulse: when at least
// this share of its beat intervals has an onset in the middle that is at
// least MiddleStrength times as strong as the beats' own, the middles are
// beats too.
constexpr double MiddleShare = 0.75;
constexpr double MiddleStrength = 0.7;
constexpr int MiddleMinIntervals = 8;
// A beat position whose bars stand out: its mean rise at least this many
// times any other position's, over at least two bars.
constexpr double AccentRatio = 1.3;

struct AubioRun
{
    aubio_tempo_t *tempo = nullptr;
    aubio_onset_t *onset = nullptr;
    fvec_t *input = nullptr;
    fvec_t *tempoOut = nullptr;
    fvec_t *onsetOut = nullptr;

    ~AubioRun()
    {
        if (tempo)
            del_aubio_tempo(tempo);
        if (onset)
            del_aubio_onset(onset);
        for (fvec_t *v : {input, tempoOut, onsetOut}) {
            if (v)
                del_fvec(v);
        }
    }
};

uint_t nearestPowerOfTwo(double n)
{
    return uint_t(1) << uint_t(std::max(0.0, std::round(std::log2(n))));
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// RMS of the music, its channels averaged, over [from, to) seconds.
double level(const SampleView &music, double from, double to)
{
    const auto first = std::size_t(std::clamp(from * music.sampleRate, 0.0, double(music.frames)));
    const auto last = std::size_t(std::clamp(to * music.sampleRate, 0.0, double(music.frames)));
    if (last <= first)
        return 0.0;
    double sum = 0.0;
    for (std::size_t f = first; f < last; ++f) {
        double v = 0.0;
        for (int c = 0; c < music.channels; ++c)
            v += music.samples[f * std::size_t(music.channels) + std::size_t(c)];
        v /= music.channels;
        sum += v * v;
    }
    return std::sqrt(sum / double(last - first));
}

// How much louder the music gets at t: the weight of an onset or a beat.
double rise(const SampleView &music, double t)
{
    return std::max(0.0, level(music, t - RiseAfterFrom, t + RiseAfterTo)
                             - level(music, t - RiseBeforeFrom, t - RiseBeforeTo));
}

// The onset nearest to t within reach, or -1.
std::ptrdiff_t nearestOnset(const std::vector<double> &onsets, double t, double reach)
{
    const auto after = std::lower_bound(onsets.begin(), onsets.end(), t);
    std::ptrdiff_t best = -1;
    double bestDistance = reach;
    for (auto it : {after, after == onsets.begin() ? onsets.end() : after - 1}) {
        if (it == onsets.end())
            continue;
        const double distance = std::fabs(*it - t);
        if (distance <= bestDistance) {
            bestDistance = distance;
            best = it - onsets.begin();
        }
    }
    return best;
}

// Runs aubio over the music, averaged to one channel at the analysis rate.
bool track(const SampleView &music, std::vector<double> *beats, std::vector<double> *onsets,
           const AnalysisProgress &progress)
{
    const int factor = std::max(1, music.sampleRate / AnalysisRateFloor);
    const double rate = double(music.sampleRate) / factor;
    const auto hop = uint_t(std::ceil(rate * TrackerWindowSeconds / TrackerWindowSteps));
    const auto aubioRate = uint_t(std::lround(rate));
    AubioRun run;
    run.tempo = new_aubio_tempo("default", nearestPowerOfTwo(4.0 * hop), hop, aubioRate);
    run.onset = new_aubio_onset(OnsetMethod, nearestPowerOfTwo(2.0 * hop), hop, aubioRate);
    run.input = new_fvec(hop);
    run.tempoOut = new_fvec(2);
    run.onsetOut = new_fvec(1);
    if (!run.tempo || !run.onset || !run.input || !run.tempoOut || !run.onsetOut)
        return true;
    aubio_tempo_set_silence(run.tempo, AubioSilenceOff);
    aubio_onset_set_silence(run.onset, AubioSilenceOff);
    aubio_onset_set_minioi_s(run.onset, OnsetMinimumGap);
    aubio_onset_set_delay(run.onset, uint_t(std::lround(OnsetDelaySteps * hop)));

    const std::size_t framesPerStep = std::size_t(hop) * std::size_t(factor);
    const std::size_t steps = (music.frames + framesPerStep - 1) / framesPerStep;
    const std::size_t channels = std::size_t(music.channels);
    const float scale = 1.0f / float(factor * music.channels);
    std::uint32_t dither = 1;
    uint_t lastBeat = aubio_tempo_get_last(run.tempo);
    for (std::size_t step = 0; step < steps; ++step) {
        if (progress && step % ProgressSteps == 0 && !progress(double(step) / double(steps)))
            return false;
        std::size_t frame = step * framesPerStep;
        for (uint_t i = 0; i < hop; ++i) {
            float v = 0.0f;
            for (int k = 0; k < factor; ++k, ++frame) {
                if (frame >= music.frames)
                    continue;
                const float *at = music.samples + frame * channels;
                for (std::size_t c = 0; c < channels; ++c)
                    v += at[c];
            }
            dither = dither * 1664525u + 1013904223u;
            run.input->data[i] = v * scale + DitherAmplitude * (float(dither >> 8) / 16777216.0f - 0.5f);
        }
        aubio_tempo_do(run.tempo, run.input, run.tempoOut);
        // A beat that falls on a whole step is reported with an offset of
        // 0, as if there were none: a new last beat is what tells it.
        const uint_t beat = aubio_tempo_get_last(run.tempo);
        if (beat != lastBeat) {
            beats->push_back(beat / rate);
            lastBeat = beat;
        }
        aubio_onset_do(run.onset, run.input, run.onsetOut);
        if (run.onsetOut->data[0] != 0)
            onsets->push_back(aubio_onset_get_last(run.onset) / rate);
    }
    return !progress || progress(1.0);
}

// The onsets where the music sounds, in order and apart.
std::vector<double> keptOnsets(const SampleView &music, std::vector<double> onsets)
{
    std::sort(onsets.begin(), onsets.end());
    std::vector<double> kept;
    for (double t : onsets) {
        if ((kept.empty() || t > kept.back()) && level(music, t, t + LevelSpan) >= SilenceLevel)
            kept.push_back(t);
    }
    return kept;
}

// The median rise at the onsets the beats lie on (within SnapReach periods).
double medianRise(const SampleView &music, const std::vector<double> &onsets,
                  const std::vector<double> &beats, double period)
{
    std::vector<double> rises;
    for (double b : beats) {
        const std::ptrdiff_t at = nearestOnset(onsets, b, SnapReach * period);
        if (at >= 0)
            rises.push_back(rise(music, onsets[std::size_t(at)]));
    }
    return median(rises);
}

// Inserts a beat in the middle of every beat interval when the tracker
// counted every other beat of an even pulse; answers whether it did.
bool doubleWhenHalved(const SampleView &music, const std::vector<double> &onsets, double period,
                      std::vector<double> *beats)
{
    const double strong = MiddleStrength * medianRise(music, onsets, *beats, period);
    std::vector<double> middles;
    int intervals = 0;
    for (std::size_t i = 1; i < beats->size(); ++i) {
        const double length = (*beats)[i] - (*beats)[i - 1];
        if (std::fabs(length - period) > 0.25 * period)
            continue;
        ++intervals;
        const double middle = (*beats)[i - 1] + length / 2;
        const std::ptrdiff_t at = nearestOnset(onsets, middle, SnapReach * period);
        if (at >= 0 && rise(music, onsets[std::size_t(at)]) >= strong)
            middles.push_back(middle);
    }
    if (intervals < MiddleMinIntervals || double(middles.size()) < MiddleShare * intervals)
        return false;
    for (std::size_t i = 1, n = beats->size(); i < n; ++i) {
        const double length = (*beats)[i] - (*beats)[i - 1];
        if (std::fabs(length - period) <= 0.25 * period)
            beats->push_back((*beats)[i - 1] + length / 2);
    }
    std::sort(beats->begin(), beats->end());
    return true;
}

// Each beat moved by the drift it shares with its neighbours, then onto its
// own onset; beats closer than half a period to the one before are dropped.
std::vector<double> placedOnOnsets(const std::vector<double> &beats,
                                   const std::vector<double> &onsets, double period)
{
    std::vector<double> offsets(beats.size(), std::numeric_limits<double>::quiet_NaN());
    for (std::size_t i = 0; i < beats.size(); ++i) {
        const std::ptrdiff_t at = nearestOnset(onsets, beats[i], DriftReach * period);
        if (at >= 0)
            offsets[i] = onsets[std::size_t(at)] - beats[i];
    }
    std::vector<double> placed;
    for (std::size_t i = 0; i < beats.size(); ++i) {
        std::vector<double> around;
        const std::size_t from = i >= std::size_t(DriftNeighbours) ? i - DriftNeighbours : 0;
        const std::size_t to = std::min(beats.size(), i + DriftNeighbours + 1);
        for (std::size_t j = from; j < to; ++j) {
            if (!std::isnan(offsets[j]))
                around.push_back(offsets[j]);
        }
        double t = beats[i] + median(around);
        const std::ptrdiff_t at = nearestOnset(onsets, t, SnapReach * period);
        if (at >= 0)
            t = onsets[std::size_t(at)];
        if (placed.empty() || t - placed.back() >= period / 2)
            placed.push_back(t);
    }
    return placed;
}

// Before the tracker's first beat and after its last, the onsets that keep
// the beat's step, and are about as strong as the beats' own, are beats
// too: the tracker needs a few seconds to lock on.
void extendAlongOnsets(const SampleView &music, const std::vector<double> &onsets, double period,
                       std::vector<double> *beats)
{
    const double strong = MiddleStrength * medianRise(music, onsets, *beats, period);
    const auto next = [&](double t) {
        const std::ptrdiff_t at = nearestOnset(onsets, t, SnapReach * period);
        return at >= 0 && rise(music, onsets[std::size_t(at)]) >= strong ? at : -1;
    };
    std::vector<double> before;
    for (std::ptrdiff_t at = next(beats->front() - period); at >= 0;
         at = next(before.back() - period))
        before.push_back(onsets[std::size_t(at)]);
    const double duration = double(music.frames) / music.sampleRate;
    for (std::ptrdiff_t at = next(beats->back() + period);
         at >= 0 && onsets[std::size_t(at)] < duration; at = next(beats->back() + period))
        beats->push_back(onsets[std::size_t(at)]);
    beats->insert(beats->begin(), before.rbegin(), before.rend());
}

// A beat needs an onset of its own or among its neighbours, and most beats
// need one of their own: the tracker goes on through noise and held notes,
// where the music shows no beat.
void dropUnsupported(const std::vector<double> &onsets, std::vector<double> *beats)
{
    std::vector<bool> onOnset(beats->size());
    std::size_t supported = 0;
    for (std::size_t i = 0; i < beats->size(); ++i) {
        onOnset[i] = std::binary_search(onsets.begin(), onsets.end(), (*beats)[i]);
        supported += onOnset[i] ? 1 : 0;
    }
    std::vector<double> kept;
    if (2 * supported < beats->size()) {
        beats->clear();
        return;
    }
    for (std::size_t i = 0; i < beats->size(); ++i) {
        const std::size_t from = i >= std::size_t(DriftNeighbours) ? i - DriftNeighbours : 0;
        const std::size_t to = std::min(beats->size(), i + DriftNeighbours + 1);
        if (std::find(onOnset.begin() + std::ptrdiff_t(from), onOnset.begin() + std::ptrdiff_t(to), true)
            != onOnset.begin() + std::ptrdiff_t(to))
            kept.push_back((*beats)[i]);
    }
    beats->swap(kept);
}

// Numbers the beats by the periods between them (a gap counts its missing
// beats), fits the tempo to them and places the bars.
void countBeats(const SampleView &music, const std::vector<double> &beats, double period,
                BeatAnalysisResult *result)
{
    std::vector<long> index(beats.size(), 0);
    for (std::size_t i = 1; i < beats.size(); ++i)
        index[i] = index[i - 1] + std::max(1L, std::lround((beats[i] - beats[i - 1]) / period));

    // Least squares over all beats: the tempo of the whole music.
    double meanIndex = 0.0;
    double meanTime = 0.0;
    for (std::size_t i = 0; i < beats.size(); ++i) {
        meanIndex += double(index[i]);
        meanTime += beats[i];
    }
    meanIndex /= double(beats.size());
    meanTime /= double(beats.size());
    double covariance = 0.0;
    double variance = 0.0;
    for (std::size_t i = 0; i < beats.size(); ++i) {
        covariance += (double(index[i]) - meanIndex) * (beats[i] - meanTime);
        variance += (double(index[i]) - meanIndex) * (double(index[i]) - meanIndex);
    }
    const double fitted = variance > 0 ? covariance / variance : period;
    result->bpm = 60.0 / (fitted > 0 ? fitted : period);

    // The bar starts where the beats are loudest, when one position is.
    double rises[BeatsPerBar] = {};
    int counts[BeatsPerBar] = {};
    for (std::size_t i = 0; i < beats.size(); ++i) {
        rises[index[i] % BeatsPerBar] += rise(music, beats[i]);
        ++counts[index[i] % BeatsPerBar];
    }
    int loudest = 0;
    for (int p = 0; p < BeatsPerBar; ++p) {
        rises[p] = counts[p] > 0 ? rises[p] / counts[p] : 0.0;
        if (rises[p] > rises[loudest])
            loudest = p;
    }
    bool accented = rises[loudest] > 0;
    for (int p = 0; p < BeatsPerBar; ++p) {
        if (counts[p] < 2 || (p != loudest && rises[loudest] < AccentRatio * rises[p]))
            accented = false;
    }
    const long first = accented ? loudest : 0;
    result->downbeatFound = accented;
    for (std::size_t i = 0; i < beats.size(); ++i) {
        const long inBar = ((index[i] - first) % BeatsPerBar + BeatsPerBar) % BeatsPerBar;
        result->beats.push_back({beats[i], int(inBar) + 1});
    }
}

} // namespace

bool analyseBeats(const SampleView &music, BeatAnalysisResult *result,
                  const AnalysisProgress &progress)
{
    *result = BeatAnalysisResult();
    if (!music.samples || music.frames == 0 || music.channels < 1 || music.sampleRate < 1)
        return !progress || progress(1.0);
    result->durationSeconds = double(music.frames) / music.sampleRate;

    std::vector<double> beats;
    std::vector<double> onsets;
    if (!track(music, &beats, &onsets, progress))
        return false;
    result->onsets = keptOnsets(music, std::move(onsets));
    if (beats.size() < 2)
        return true;

    std::vector<double> intervals;
    for (std::size_t i = 1; i < beats.size(); ++i)
        intervals.push_back(beats[i] - beats[i - 1]);
    double period = median(intervals);
    if (period <= 0)
        return true;
    if (doubleWhenHalved(music, result->onsets, period, &beats))
        period /= 2;
    beats = placedOnOnsets(beats, result->onsets, period);
    extendAlongOnsets(music, result->onsets, period, &beats);
    dropUnsupported(result->onsets, &beats);
    // Nor is there a beat where the music is silent or over.
    beats.erase(std::remove_if(beats.begin(), beats.end(),
                               [&](double t) {
                                   return t >= result->durationSeconds
                                       || level(music, t - period / 4, t + period / 4) < SilenceLevel;
                               }),
                beats.end());
    if (beats.size() < 2)
        return true;
    countBeats(music, beats, period, result);
    return true;
}
