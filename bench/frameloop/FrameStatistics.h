#pragma once

#include "show/EngineClock.h"

#include <QString>
#include <QtGlobal>

#include <vector>

// Milliseconds at the median, the 99th percentile and the maximum.
struct Spread
{
    double median = 0.0;
    double p99 = 0.0;
    double max = 0.0;

    // Nearest-rank percentiles of the values (nanoseconds), in ms.
    static Spread ofNs(std::vector<qint64> values);
};

// Heap allocations per frame: the mean, the distribution, and how many
// frames made none.
struct AllocationFigures
{
    double mean = 0.0;
    qint64 median = 0;
    qint64 p99 = 0;
    qint64 max = 0;
    int framesWithout = 0;

    static AllocationFigures of(std::vector<qint64> counts);
};

// Per-frame times: the whole frame, and the part spent sending; and the
// frame's heap allocations, in all and in its output (from the end of the
// effects' work to the datagrams' leaving).
class FrameSeries
{
public:
    // Room for that many frames, so that adding one allocates nothing.
    void reserve(size_t frames)
    {
        m_total.reserve(frames);
        m_compute.reserve(frames);
        m_allocations.reserve(frames);
        m_outputAllocations.reserve(frames);
        m_output.reserve(frames);
    }
    void add(qint64 totalNs, qint64 sendNs, qint64 allocations = 0, qint64 outputAllocations = 0,
             qint64 outputNs = 0)
    {
        m_total.push_back(totalNs);
        m_output.push_back(outputNs);
        m_compute.push_back(totalNs - sendNs);
        m_allocations.push_back(allocations);
        m_outputAllocations.push_back(outputAllocations);
    }
    int size() const { return int(m_total.size()); }
    Spread total() const { return Spread::ofNs(m_total); }
    Spread compute() const { return Spread::ofNs(m_compute); }
    Spread output() const { return Spread::ofNs(m_output); }
    AllocationFigures allocations() const { return AllocationFigures::of(m_allocations); }
    AllocationFigures outputAllocations() const { return AllocationFigures::of(m_outputAllocations); }
    qint64 totalNs(int frame) const { return m_total[size_t(frame)]; }
    // One line per frame: index, compute and total in ms; false when the
    // file cannot be written.
    bool write(const QString &path) const;

private:
    std::vector<qint64> m_total;
    std::vector<qint64> m_compute;
    std::vector<qint64> m_allocations;
    std::vector<qint64> m_outputAllocations;
    std::vector<qint64> m_output;
};

class SchedulerDelay;

// What else happened while a frame ran: the process's page faults, and how
// long the frame's own thread and all of the process's threads waited for a
// processor while they could run.
struct FrameInterference
{
    qint64 faults = 0;
    qint64 frameThreadWaitNs = 0;
    qint64 allThreadsWaitNs = 0;

    // The counts so far, with the frame's thread the one watching.
    static FrameInterference now(const SchedulerDelay &delay);
    FrameInterference operator-(const FrameInterference &o) const
    {
        return {faults - o.faults, frameThreadWaitNs - o.frameThreadWaitNs,
                allThreadsWaitNs - o.allThreadsWaitNs};
    }
};

// How the real frame clock kept time: each frame's start against the
// nominal grid of one interval per frame. The frames of the first WarmUpNs
// after play, while pages fault in and caches fill (and for as long as the
// engine's drift accumulator holds an interval or more, which a clock that
// drops what it cannot catch up never does), are counted apart, and the
// grid starts at the first frame after them.
struct TimerFigures
{
    static constexpr qint64 WarmUpNs = 2'000'000'000;

    int warmUpFrames = 0;
    double warmUpSeconds = 0.0;
    bool settled = false;    // whether the payback ended within the run
    int frames = 0;          // after the warm-up
    double seconds = 0.0;
    // |start - nominal| with the grid anchored at the first frame.
    Spread deviation;
    // The same with the grid's phase at the median offset, so that a
    // constant lag of the whole run does not count.
    Spread jitter;
    double lagMs = 0.0;      // that median offset
    Spread interval;         // from one frame start to the next
    int dropped = 0;         // grid slots between the first and last frame without a frame
    qint64 clockDropped = 0; // frames the engine itself gave up over the whole run
    // Where a frame on the frame thread lost time, over the frames after the
    // warm-up: waking after its deadline, waiting for the frame lock.
    bool frameThread = false;
    Spread wokeLate;
    Spread lockWait;

    // After the warm-up: frames that took longer than their interval;
    // frames in which the process took page faults, and in which its
    // threads waited more than HeldOffNs for a processor, in all and among
    // the long ones; the waits of the frame's thread and of all threads.
    static constexpr qint64 HeldOffNs = 1'000'000;
    bool interferenceRun = false;
    int longFrames = 0;
    int framesWithFaults = 0;
    int longFramesWithFaults = 0;
    int framesHeldOff = 0;
    int longFramesHeldOff = 0;
    Spread frameThreadWait;
    Spread allThreadsWait;

    // The frame thread's timings of every frame, the warm-up's included.
    void addFrameThread(const std::vector<FrameTiming> &timings);
    // Every frame's interference, the warm-up's included.
    void addInterference(const FrameSeries &series, const std::vector<FrameInterference> &interference,
                         int intervalMs);

    // startsNs: every frame's start; accumulators: the engine's drift
    // accumulator at each start.
    static TimerFigures from(std::vector<qint64> startsNs, const std::vector<int> &accumulators,
                             int intervalMs);
};

struct BenchReport
{
    int fixtures = 0;
    int frames = 0;
    Spread compute;
    Spread total;
    Spread output;
    // The frame's held datagrams to the sockets, the part of the output
    // that a slow link can hold up.
    Spread writeOut;
    qint64 datagramsSent = 0;
    // -1 when not counted (the datagrams arrive in another namespace).
    qint64 datagramsReceived = 0;
    qint64 sendFailures = 0;
    double datagramsPerSecond = 0.0;
    double allocationsPerFrame = 0.0;
    AllocationFigures allocations;
    AllocationFigures outputAllocations;
    int threads = 1;
    double peakRssMb = 0.0;
    double rssAfterLoadMb = 0.0;
    double mapLoadS = 0.0;
    double mapSaveS = 0.0;
    // What a save in the window holds up the GUI thread for: the snapshot.
    double mapSnapshotMs = 0.0;
    double showOpenS = 0.0;
    double showSaveS = 0.0;
    qint64 mapBytes = 0;
    qint64 showBytes = 0;
    bool checksummed = false;
    quint64 checksum = 0;
    quint64 displayChecksum = 0;
    bool timerRun = false;
    TimerFigures timer;

    // A table for people, then the same as one JSON line.
    void print() const;
};
