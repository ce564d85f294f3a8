#pragma once

// The frame clock's interval arithmetic: after every frame, the next
// single-shot interval is the nominal one corrected for this frame's
// lateness and for the lateness accumulated so far, within bounds.
class DriftCorrector
{
public:
    explicit DriftCorrector(int intervalMs);

    // New nominal interval (at least 1 ms); bounds follow it, accumulator 0.
    void setInterval(int intervalMs);
    void resetAccumulator() { m_driftAccumulator = 0; }

    // Takes the time the frame took and gives the next interval.
    int next(int elapsedMs);

    int interval() const { return m_interval; }
    int accumulator() const { return m_driftAccumulator; }
    int minInterval() const { return m_minInterval; }
    int maxInterval() const { return m_maxInterval; }
    int driftCap() const { return m_driftCap; }

private:
    int m_interval = 0;
    int m_driftAccumulator = 0;
    int m_minInterval = 0;
    int m_maxInterval = 0;
    int m_driftCap = 0;
};
