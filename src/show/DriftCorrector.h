#pragma once

#include <QtGlobal>

// The frame clock's interval arithmetic: after every frame, the next
// single-shot interval is the nominal one corrected for this frame's
// lateness and for the lateness accumulated so far, within bounds. Lateness
// of a whole interval or more is not paid back: those frames are dropped
// (counted), and only the rest stays to be corrected, so that a late frame
// is never followed by a run of short intervals.
class DriftCorrector
{
public:
    explicit DriftCorrector(int intervalMs);

    // New nominal interval (at least 1 ms); bounds follow it, accumulator 0.
    void setInterval(int intervalMs);
    void resetAccumulator() { m_driftAccumulator = 0; }

    // Takes the time from the previous frame to this one and gives the next
    // interval.
    int next(int elapsedMs);

    int interval() const { return m_interval; }
    int accumulator() const { return m_driftAccumulator; }
    int minInterval() const { return m_minInterval; }
    int maxInterval() const { return m_maxInterval; }
    int driftCap() const { return m_driftCap; }
    // Frames given up since construction because they could not be on time.
    qint64 droppedFrames() const { return m_dropped; }

private:
    int m_interval = 0;
    int m_driftAccumulator = 0;
    int m_minInterval = 0;
    int m_maxInterval = 0;
    int m_driftCap = 0;
    qint64 m_dropped = 0;
};
