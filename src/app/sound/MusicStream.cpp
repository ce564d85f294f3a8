#include "app/sound/MusicStream.h"

#include "app/sound/MusicSamples.h"

#include <algorithm>
#include <cstring>

namespace {
// A loop shorter than this is no loop: the device would ask for it many
// times a read.
constexpr qint64 ShortestLoopMs = 50;
// Segments kept for frames given but not yet heard: the device's buffer
// holds far fewer loops than this.
constexpr size_t KeptSegments = 32;
}

MusicStream::MusicStream()
{
    // Unbuffered: what the sink reads is what was made for it, so that a
    // change of the loop holds from the next frame the sink asks for.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

int MusicStream::sampleRate() const
{
    return m_setup.samples ? m_setup.samples->sampleRate() : 0;
}

qint64 MusicStream::toFrames(qint64 ms) const
{
    return ms * sampleRate() / 1000;
}

void MusicStream::begin(const Setup &setup)
{
    m_setup = setup;
    m_offsetFrames = toFrames(setup.offsetMs);
    m_showFrame = toFrames(setup.startShowMs);
    m_given = 0;
    setLoop(setup.loop, setup.loopEndMs);
    m_segments.clear();
    m_segments.push_back({0, m_showFrame});
}

void MusicStream::setLoop(bool loop, qint64 loopEndMs)
{
    m_setup.loop = loop;
    m_setup.loopEndMs = loopEndMs;
    m_loopEndFrames = loop && loopEndMs >= ShortestLoopMs ? toFrames(loopEndMs) : 0;
}

double MusicStream::showMsAt(qint64 streamFrame) const
{
    const int rate = sampleRate();
    if (rate <= 0 || m_segments.empty())
        return 0.0;
    // The last segment that began at or before the frame.
    auto it = std::upper_bound(m_segments.cbegin(), m_segments.cend(), streamFrame,
                               [](qint64 frame, const Segment &s) { return frame < s.streamFrame; });
    const Segment &segment = it == m_segments.cbegin() ? m_segments.front() : *std::prev(it);
    return double(segment.showFrame + (streamFrame - segment.streamFrame)) * 1000.0 / rate;
}

qint64 MusicStream::bytesAvailable() const
{
    // Endless: silence follows the music.
    return (qint64(1) << 30) + QIODevice::bytesAvailable();
}

qint64 MusicStream::readData(char *data, qint64 maxSize)
{
    const MusicSamples *samples = m_setup.samples.get();
    if (!samples)
        return 0;
    const int channels = samples->channels();
    const qint64 frameBytes = qint64(channels) * qint64(sizeof(qint16));
    const qint64 frames = maxSize / frameBytes;
    auto *out = reinterpret_cast<qint16 *>(data);
    qint64 done = 0;
    while (done < frames) {
        if (m_loopEndFrames > 0 && m_showFrame >= m_loopEndFrames) {
            m_showFrame = 0;
            m_segments.push_back({m_given + done, 0});
            if (m_segments.size() > KeptSegments)
                m_segments.pop_front();
        }
        // Up to the loop's end, in one piece of music or of silence.
        qint64 run = frames - done;
        if (m_loopEndFrames > 0)
            run = std::min(run, m_loopEndFrames - m_showFrame);
        const qint64 musicFrame = m_showFrame - m_offsetFrames;
        if (musicFrame < 0) {
            run = std::min(run, -musicFrame);
            std::memset(out + done * channels, 0, size_t(run * frameBytes));
        } else if (musicFrame >= samples->frames()) {
            std::memset(out + done * channels, 0, size_t(run * frameBytes));
        } else {
            run = std::min(run, samples->frames() - musicFrame);
            std::memcpy(out + done * channels, samples->data() + musicFrame * channels, size_t(run * frameBytes));
        }
        done += run;
        m_showFrame += run;
    }
    m_given += done;
    return done * frameBytes;
}

qint64 MusicStream::writeData(const char *, qint64)
{
    return -1;
}
