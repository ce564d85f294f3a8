#pragma once

#include <QFile>
#include <QString>
#include <QtGlobal>

#include <sndfile.h>

#include <cmath>
#include <vector>

// Music files the tests write with the sound file library: silence with
// clicks at known frames, in any format the library writes.
namespace MusicFixtures {

struct ClickTrack
{
    int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    int sampleRate = 48000;
    int channels = 2;
    qint64 frames = 48000;
    std::vector<qint64> clicks;
    // A click of one frame suits a lossless format; lossy ones are given a
    // short burst of a tone, which they keep in place.
    int clickFrames = 1;
    double amplitude = 0.8;
};

// Writes the track; false when the library cannot write the format.
inline bool write(const QString &path, const ClickTrack &track)
{
    SF_INFO info {};
    info.samplerate = track.sampleRate;
    info.channels = track.channels;
    info.format = track.format;
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file)
        return false;
    std::vector<float> samples(size_t(track.frames * track.channels), 0.0f);
    for (qint64 at : track.clicks) {
        for (int i = 0; i < track.clickFrames && at + i < track.frames; ++i) {
            // A tone of a quarter of the rate, starting at its crest.
            const double v = track.clickFrames == 1 ? track.amplitude
                                                    : track.amplitude * std::cos(M_PI / 2.0 * i);
            for (int c = 0; c < track.channels; ++c)
                samples[size_t((at + i) * track.channels + c)] = float(v);
        }
    }
    const sf_count_t written = sf_writef_float(file, samples.data(), track.frames);
    sf_close(file);
    return written == track.frames;
}

// The frames at which the sound first rises above the threshold after a
// stretch of silence at least gap frames long.
template<typename Sample>
std::vector<qint64> onsets(const Sample *mono, qint64 frames, double threshold, qint64 gap)
{
    std::vector<qint64> found;
    qint64 quietSince = -gap;
    for (qint64 f = 0; f < frames; ++f) {
        if (std::abs(double(mono[f])) >= threshold) {
            if (f - quietSince >= gap)
                found.push_back(f);
            quietSince = f + 1;
        }
    }
    return found;
}

} // namespace MusicFixtures
