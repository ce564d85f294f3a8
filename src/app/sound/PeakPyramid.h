#pragma once

#include <QtGlobal>

#include <atomic>
#include <memory>
#include <vector>

class MusicSamples;

// The least and greatest sample of every block of the music (over all its
// channels), in levels: the finest of 256 frames, each next one of four
// blocks of the level below. Any span of frames then costs a few blocks,
// whatever its length, so that a column of the waveform strip at any zoom
// is a handful of reads. About 2.7 bytes per 100 frames: 0.8 MB for ten
// minutes at 48 kHz. Made once, read-only afterwards.
class PeakPyramid
{
public:
    static constexpr int BaseBlockFrames = 256;
    static constexpr int LevelFactor = 4;

    struct Peak
    {
        qint16 low = 0;
        qint16 high = 0;
    };

    // Null when the cancel flag was set on the way.
    static std::shared_ptr<const PeakPyramid> build(const MusicSamples &samples,
                                                    const std::atomic<bool> *cancel = nullptr);

    qint64 frames() const { return m_frames; }
    int levels() const { return int(m_levels.size()); }
    qint64 bytes() const;
    // The peak of the frames [first, end), widened to whole blocks of the
    // finest level; false (and out untouched) when the span holds no frame
    // of the music.
    bool peak(qint64 first, qint64 end, Peak *out) const;

private:
    PeakPyramid() = default;

    qint64 m_frames = 0;
    std::vector<std::vector<Peak>> m_levels;
};
