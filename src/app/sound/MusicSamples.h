#pragma once

#include <QtGlobal>

#include <vector>

// The music decoded: 16-bit samples, interleaved, one or two channels, at
// the file's own rate. Made once by a decoder and never changed, so that the
// GUI thread, the peak worker, the player's thread and an analysis worker
// read it together without a lock.
class MusicSamples
{
public:
    MusicSamples(int sampleRate, int channels, std::vector<qint16> samples);

    int sampleRate() const { return m_sampleRate; }
    int channels() const { return m_channels; }
    qint64 frames() const { return m_frames; }
    // Whole milliseconds, rounded down.
    qint64 durationMs() const;
    const qint16 *data() const { return m_samples.data(); }
    qint16 sample(qint64 frame, int channel) const
    {
        return m_samples[size_t(frame * m_channels + channel)];
    }

    // The frames [first, first + count) as one channel of floats in
    // [-1, 1], the mean of the channels; frames outside the music are not
    // written. Returns how many were.
    qint64 mono(qint64 first, qint64 count, float *out) const;
    // The frames of one channel as floats in [-1, 1]; as mono.
    qint64 channel(int channel, qint64 first, qint64 count, float *out) const;

    // Frame of a time in ms from the music's start, and back (rounded down).
    qint64 frameAtMs(double ms) const;
    double msAtFrame(qint64 frame) const;

    qint64 bytes() const { return qint64(m_samples.size() * sizeof(qint16)); }

private:
    int m_sampleRate;
    int m_channels;
    qint64 m_frames;
    std::vector<qint16> m_samples;
};
