#pragma once

#include <cstddef>
#include <functional>
#include <vector>

// Decoded music as the analysis reads it: frames of interleaved channels
// (one channel is mono), at the sample rate.
struct SampleView
{
    const float *samples = nullptr;
    std::size_t frames = 0;
    int channels = 1;
    int sampleRate = 0;
};

// Bars are counted in fours: the analysis tells no other metre.
inline constexpr int BeatsPerBar = 4;

struct FoundBeat
{
    // From the music's first sample.
    double seconds = 0.0;
    // 1 for the first beat of a bar, up to BeatsPerBar.
    int beatInBar = 1;
};

struct BeatAnalysisResult
{
    std::vector<FoundBeat> beats;
    // The bars follow the music's accents; without a clear accent the first
    // beat starts bar 1.
    bool downbeatFound = false;
    // Beats per minute over the whole music; 0 without beats.
    double bpm = 0.0;
    // Where notes and hits begin, in seconds.
    std::vector<double> onsets;
    double durationSeconds = 0.0;
};

// Called now and then from the analysing thread with the share done (0 to 1);
// an answer of false cancels the analysis.
using AnalysisProgress = std::function<bool(double fraction)>;

// Finds the beats, the tempo and the onsets of the music with aubio. Returns
// false only when cancelled; music that is silent, too short or not music
// at all (no channels, no sample rate) gives an empty result.
bool analyseBeats(const SampleView &music, BeatAnalysisResult *result,
                  const AnalysisProgress &progress = {});
