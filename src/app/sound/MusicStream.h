#pragma once

#include <QIODevice>

#include <deque>
#include <memory>

class MusicSamples;

// The sound the sink plays, made from the show's time on: for every show
// time from where playback begins, the music's frame that plays then (none
// before the music starts or after it ends: silence), wrapping to the
// show's start at its end while playback loops. It remembers which show
// time each frame it gave stands for, so that the frame the device plays
// now gives the show time heard now. 16-bit frames of the music's own
// rate and channels. Read on the player's thread only.
class MusicStream : public QIODevice
{
public:
    struct Setup
    {
        std::shared_ptr<const MusicSamples> samples;
        qint64 offsetMs = 0;
        qint64 startShowMs = 0;
        bool loop = false;
        // The show's end, where a loop goes back to 0.
        qint64 loopEndMs = 0;
    };

    MusicStream();

    // From the beginning again: no frame given yet.
    void begin(const Setup &setup);
    // For the frames not yet given.
    void setLoop(bool loop, qint64 loopEndMs);

    // The show time (ms) of the stream's frame, counted from the first one
    // given since begin; what the last frame given was followed by for
    // frames not yet given.
    double showMsAt(qint64 streamFrame) const;
    qint64 framesGiven() const { return m_given; }
    int sampleRate() const;

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    // Where the stream's frames began to stand for show frames counted on
    // from this one (the music's rate).
    struct Segment
    {
        qint64 streamFrame;
        qint64 showFrame;
    };
    qint64 toFrames(qint64 ms) const;

    Setup m_setup;
    qint64 m_offsetFrames = 0;
    qint64 m_loopEndFrames = 0;
    qint64 m_showFrame = 0;
    qint64 m_given = 0;
    std::deque<Segment> m_segments;
};
