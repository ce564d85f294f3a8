/*
 * Converts between frames, milliseconds and floats over one interleaved sample buffer that stays
 * unchanged after construction.
 */
#include "app/sound/MusicSamples.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float FullScale = 32768.0f;
}

// The frame count is read from the vector before it is moved away, which holds because m_frames is
// declared before m_samples. Samples left over from an incomplete last frame are not counted.
MusicSamples::MusicSamples(int sampleRate, int channels, std::vector<qint16> samples)
    : m_sampleRate(sampleRate)
    , m_channels(std::max(1, channels))
    , m_frames(qint64(samples.size()) / std::max(1, channels))
    , m_samples(std::move(samples))
{
}

qint64 MusicSamples::durationMs() const
{
    return m_sampleRate > 0 ? m_frames * 1000 / m_sampleRate : 0;
}

// Output is packed from out[0] even when the range starts before the music: first -10 with count
// 30 writes frames 0 to 19 and returns 20.
qint64 MusicSamples::mono(qint64 first, qint64 count, float *out) const
{
    const qint64 begin = std::clamp<qint64>(first, 0, m_frames);
    const qint64 end = std::clamp<qint64>(first + std::max<qint64>(0, count), 0, m_frames);
    // Sums the channels as integers and divides once, by 32768 times their number, so two channels
    // at -32768 give exactly -1.
    const float scale = 1.0f / (FullScale * float(m_channels));
    const qint16 *p = m_samples.data() + begin * m_channels;
    for (qint64 f = begin; f < end; ++f) {
        int sum = 0;
        for (int c = 0; c < m_channels; ++c)
            sum += *p++;
        *out++ = float(sum) * scale;
    }
    return end - begin;
}

qint64 MusicSamples::channel(int channel, qint64 first, qint64 count, float *out) const
{
    if (channel < 0 || channel >= m_channels)
        return 0;
    const qint64 begin = std::clamp<qint64>(first, 0, m_frames);
    const qint64 end = std::clamp<qint64>(first + std::max<qint64>(0, count), 0, m_frames);
    const qint16 *p = m_samples.data() + begin * m_channels + channel;
    for (qint64 f = begin; f < end; ++f, p += m_channels)
        *out++ = float(*p) / FullScale;
    return end - begin;
}

qint64 MusicSamples::frameAtMs(double ms) const
{
    // Floor, not truncation, keeps times before the start in step: -0.5 ms at 44100 Hz is -22.05
    // and gives frame -23.
    return qint64(std::floor(ms * m_sampleRate / 1000.0));
}

double MusicSamples::msAtFrame(qint64 frame) const
{
    return m_sampleRate > 0 ? double(frame) * 1000.0 / m_sampleRate : 0.0;
}
