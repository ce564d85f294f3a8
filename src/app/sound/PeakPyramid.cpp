/*
 * Reduces the music to pairs of lowest and highest sample in a stack of levels, and answers the
 * peak of a span from a few of them. build reads the samples once for the finest level, then folds
 * that level again and again until one block is left. peak walks over the span in the largest
 * blocks that fit.
 */
#include "app/sound/PeakPyramid.h"

#include "app/sound/MusicSamples.h"

#include <algorithm>

namespace {
void widen(PeakPyramid::Peak *into, const PeakPyramid::Peak &by)
{
    into->low = std::min(into->low, by.low);
    into->high = std::max(into->high, by.high);
}
}

std::shared_ptr<const PeakPyramid> PeakPyramid::build(const MusicSamples &samples,
                                                      const std::atomic<bool> *cancel)
{
    std::shared_ptr<PeakPyramid> pyramid(new PeakPyramid);
    pyramid->m_frames = samples.frames();
    const int channels = samples.channels();
    const qint64 blocks = (samples.frames() + BaseBlockFrames - 1) / BaseBlockFrames;
    std::vector<Peak> base(static_cast<size_t>(blocks));
    const qint16 *p = samples.data();
    for (qint64 b = 0; b < blocks; ++b) {
        // Looked at before block 0 and then once every 4096 blocks, about a million frames.
        if ((b & 0xFFF) == 0 && cancel && cancel->load(std::memory_order_relaxed))
            return nullptr;
        // Counted in samples, as the channels lie interleaved. The last block is cut to the frames
        // left, so p stays inside the data.
        const qint64 count = std::min<qint64>(BaseBlockFrames, samples.frames() - b * BaseBlockFrames)
                * channels;
        qint16 low = *p;
        qint16 high = *p;
        for (qint64 i = 0; i < count; ++i, ++p) {
            low = std::min(low, *p);
            high = std::max(high, *p);
        }
        base[size_t(b)] = {low, high};
    }
    pyramid->m_levels.push_back(std::move(base));
    while (pyramid->m_levels.back().size() > 1) {
        // A reference into m_levels: it must not be used after the push_back below, which may move
        // the vectors.
        const std::vector<Peak> &below = pyramid->m_levels.back();
        std::vector<Peak> level((below.size() + LevelFactor - 1) / LevelFactor);
        for (size_t i = 0; i < level.size(); ++i) {
            Peak peak = below[i * LevelFactor];
            for (size_t j = i * LevelFactor + 1; j < std::min(below.size(), (i + 1) * LevelFactor); ++j)
                widen(&peak, below[j]);
            level[i] = peak;
        }
        pyramid->m_levels.push_back(std::move(level));
    }
    return pyramid;
}

qint64 PeakPyramid::bytes() const
{
    qint64 total = 0;
    for (const std::vector<Peak> &level : m_levels)
        total += qint64(level.capacity() * sizeof(Peak));
    return total;
}

bool PeakPyramid::peak(qint64 first, qint64 end, Peak *out) const
{
    first = std::max<qint64>(first, 0);
    end = std::min(end, m_frames);
    if (first >= end || m_levels.empty())
        return false;
    // Blocks of the finest level; from the left, each step takes the
    // coarsest block that starts there and stays inside the span.
    qint64 block = first / BaseBlockFrames;
    // Rounded up while the start is rounded down: frames 300 to 600 become blocks 1 and 2, which
    // are frames 256 to 768.
    const qint64 endBlock = (end + BaseBlockFrames - 1) / BaseBlockFrames;
    // Starts from a block of the span, as a default Peak would pull zero into the result.
    Peak result = m_levels[0][size_t(block)];
    while (block < endBlock) {
        int level = 0;
        qint64 size = 1;
        // Blocks 3 to 20 take six reads when the levels reach that far: 3 alone, then 4-7, 8-11,
        // 12-15 and 16-19 from the second level, then 20 alone.
        while (level + 1 < int(m_levels.size()) && block % (size * LevelFactor) == 0
               && block + size * LevelFactor <= endBlock) {
            size *= LevelFactor;
            ++level;
        }
        widen(&result, m_levels[size_t(level)][size_t(block / size)]);
        block += size;
    }
    *out = result;
    return true;
}
