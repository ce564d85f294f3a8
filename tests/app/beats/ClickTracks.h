#pragma once

// Music made for the beat analysis: clicks of 5 ms (a decaying 1 kHz tone)
// at known sample positions, alone or over a quiet noise bed; evenly at a
// tempo or at irregular times. The benchmark makes its long track with them
// too.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

struct ClickTrack
{
    int sampleRate = 44100;
    int channels = 1;
    // Interleaved frames.
    std::vector<float> samples;
    // Where each click starts, in seconds (at its sample).
    std::vector<double> clicks;

    std::size_t frames() const { return samples.size() / std::size_t(channels); }
};

namespace ClickTracks {

inline constexpr double ClickSeconds = 0.005;
inline constexpr double ClickHz = 1000.0;
inline constexpr float ClickPeak = 0.8f;
// White noise of this RMS: about -50 dBFS, under clicks at -2 dBFS.
inline constexpr float QuietNoise = 0.003f;

inline ClickTrack silence(double seconds, int sampleRate = 44100, int channels = 1,
                          float noise = 0.0f, unsigned seed = 7)
{
    ClickTrack track;
    track.sampleRate = sampleRate;
    track.channels = channels;
    track.samples.assign(std::size_t(seconds * sampleRate) * std::size_t(channels), 0.0f);
    if (noise > 0) {
        std::mt19937 random(seed);
        std::normal_distribution<float> normal(0.0f, noise);
        for (float &s : track.samples)
            s = normal(random);
    }
    return track;
}

// A click at t (moved to the nearest sample) on every channel.
inline void addClick(ClickTrack &track, double t, float peak = ClickPeak)
{
    const auto first = std::size_t(std::llround(t * track.sampleRate));
    const auto length = std::size_t(ClickSeconds * track.sampleRate);
    if (first >= track.frames())
        return;
    track.clicks.push_back(double(first) / track.sampleRate);
    const double pi = std::acos(-1.0);
    for (std::size_t i = 0; i < length && first + i < track.frames(); ++i) {
        const float v = peak * float(std::sin(2 * pi * ClickHz * double(i) / track.sampleRate))
            * (1.0f - float(i) / float(length));
        for (int c = 0; c < track.channels; ++c)
            track.samples[(first + i) * std::size_t(track.channels) + std::size_t(c)] += v;
    }
}

// Clicks every 60/bpm seconds from `first`; with accent, every fourth click
// (from the given one) louder, as a metronome marks its bars.
inline ClickTrack atTempo(double bpm, double seconds, float noise = 0.0f, double first = 0.25,
                          int sampleRate = 44100, int channels = 1, int accentFrom = -1)
{
    ClickTrack track = silence(seconds, sampleRate, channels, noise);
    int n = 0;
    for (double t = first; t < seconds - ClickSeconds; t = first + (++n) * 60.0 / bpm) {
        const bool accented = accentFrom >= 0 && n >= accentFrom && (n - accentFrom) % 4 == 0;
        addClick(track, t, accentFrom < 0 || accented ? ClickPeak : ClickPeak / 2);
    }
    return track;
}

// Clicks 120 to 900 ms apart, of varied loudness (-10 to -1 dBFS).
inline ClickTrack irregular(double seconds, float noise = 0.0f, unsigned seed = 11,
                            int sampleRate = 44100)
{
    ClickTrack track = silence(seconds, sampleRate, 1, noise, seed + 1);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> gap(0.12, 0.9);
    std::uniform_real_distribution<float> peak(0.3f, 0.9f);
    for (double t = 0.3; t < seconds - 0.05; t += gap(random))
        addClick(track, t, peak(random));
    return track;
}

// The share of `found` that lies within `tolerance` seconds of some time of
// `reference` (both in order).
inline double shareWithin(const std::vector<double> &found, const std::vector<double> &reference,
                          double tolerance)
{
    if (found.empty())
        return 0.0;
    std::size_t near = 0;
    for (double t : found) {
        const auto after = std::lower_bound(reference.begin(), reference.end(), t);
        double best = 1e9;
        if (after != reference.end())
            best = *after - t;
        if (after != reference.begin())
            best = std::min(best, t - *(after - 1));
        if (best <= tolerance)
            ++near;
    }
    return double(near) / double(found.size());
}

// The largest distance from a time of `found` to the nearest of `reference`.
inline double largestMiss(const std::vector<double> &found, const std::vector<double> &reference)
{
    double largest = 0.0;
    for (double t : found) {
        double best = 1e9;
        for (double r : reference)
            best = std::min(best, std::fabs(r - t));
        largest = std::max(largest, best);
    }
    return largest;
}

} // namespace ClickTracks
