#pragma once

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The threads that share the work of one frame: the effects' loops over
// large fixture lists and the output interfaces' frames. A small pool made
// once, no allocation per job. run() spreads the indices of one job over the
// pool's threads and the calling thread, and returns once every index is
// done. A frame runs many short jobs one after another, so a thread that
// finished a job spins briefly for the next before it sleeps: a job then
// costs microseconds, not a wake-up each. Each thread converts colours
// through its own DMX bytes store (one per thread), so no store is shared.
// One job at a time: a caller on a second thread waits for its turn (the
// pool's counts belong to the job running), and no wait lasts for good.
class FrameWorkers
{
public:
    // The longest a caller waits for its turn or for the indices of its job:
    // past it the job is given up (said once in the log) and the caller goes
    // on, so that a frame never holds the frame lock for good.
    static constexpr int MaxWaitMs = 2000;

    // threads: the threads that share a job, the caller's included (at
    // least 2; the pool starts threads - 1 of its own).
    explicit FrameWorkers(int threads);
    // Wakes and joins the threads.
    ~FrameWorkers();
    FrameWorkers(const FrameWorkers &) = delete;
    FrameWorkers &operator=(const FrameWorkers &) = delete;

    int threadCount() const { return int(m_threads.size()) + 1; }

    // The limit of the waits, MaxWaitMs unless set. Tests on a busy machine
    // widen it, so that only a wait that would last for good gives a job up.
    void setMaxWaitMs(int ms) { m_maxWaitMs.store(qMax(1, ms)); }

    // slot: which thread runs the index, 0 for the caller, 1 .. threadCount()
    // - 1 for the pool's own; a slot runs one index at a time, so per-slot
    // state needs no lock.
    using Job = void (*)(void *context, size_t index, int slot);
    // Calls job(context, i, slot) once for every i in [0, count), on any of
    // the threads, in no set order. A job that runs another on the same pool
    // runs it whole on its own thread. False when the job was given up after
    // the limit of the waits: indices not yet taken then never run.
    bool run(size_t count, Job job, void *context);
    // Called on the calling thread of runInOrder, once per index, in order.
    using Done = void (*)(void *context, size_t index);
    // As run, and done(context, i) on the calling thread for every i in
    // increasing order, each once job i has finished. In between the caller
    // runs jobs itself: what must follow the jobs' order (handing on what
    // they made) goes on while later jobs still run, not after all of them.
    // A job given up hands on no index after the one it waited for.
    bool runInOrder(size_t count, Job job, Done done, void *context);

    // Calls that waited for the job of another thread before their own, and
    // jobs given up: both stay 0 while one thread at a time runs frames.
    quint64 waitedTurns() const { return m_waitedTurns.load(); }
    quint64 abandonedJobs() const { return m_abandonedJobs.load(); }
    // The longest a call of run or runInOrder took from its start (its wait
    // for the turn included) until it returned, in microseconds.
    quint64 longestCallUs() const { return m_longestCallUs.load(); }

    // Where a thread of the pool or a caller is about to wait, for tests that
    // widen the gaps between the steps of a job (null: none, the default).
    // TakeIndex: a thread read which index is next and is about to take it;
    // Publish: a caller set out its job and is about to hand out its first
    // index.
    enum class WaitPoint { Turn, NextIndex, Finished, NextJob, TakeIndex, Publish };
    using WaitHook = void (*)(WaitPoint point);
    static void setWaitHookForTesting(WaitHook hook);

    // The pool of the frame the calling thread is running (set by a Scope),
    // null on any other thread and outside a frame.
    static FrameWorkers *current();
    // Threads of current(), 1 without one.
    static int currentThreadCount();

    // Makes the pool current on the calling thread for its lifetime.
    class Scope
    {
    public:
        explicit Scope(FrameWorkers *workers);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        FrameWorkers *m_previous;
    };

private:
    bool runJob(size_t count, Job job, Done done, void *context);
    // The job itself, once the caller has the turn.
    bool runSplit(size_t count, Job job, void *context);
    bool runOrdered(size_t count, Job job, Done done, void *context);
    // Runs every index on the calling thread, in order.
    static void runAlone(size_t count, Job job, Done done, void *context);
    void work(int slot);
    // Hands out a job of count indices; marking: each index is marked when done.
    void publish(size_t count, Job job, void *context, bool marking);
    // Takes one index of the job of that generation and runs it; false when
    // none is left.
    bool runOne(int slot, quint64 generation);
    // Takes indices of the job of that generation until none is left.
    void drain(int slot, quint64 generation);
    // Returns true once ready() holds: spins a while, then sleeps until a
    // thread that finished an index wakes it; false at the deadline.
    template<typename Ready>
    bool waitUntil(const Ready &ready, std::chrono::steady_clock::time_point deadline);
    // Gives the job of that generation up: no index of it is taken any more,
    // and it returns once no thread runs one.
    void abandon(quint64 generation);
    // Spins a while for a job after the one of generation seen; false when
    // none came (or the pool stops).
    bool spinFor(quint64 seen) const;
    static quint64 generationOf(quint64 ticket) { return ticket >> IndexBits; }

    // A ticket holds the job's generation and the next index to take, so an
    // index is only ever taken for the job it belongs to: a thread that
    // wakes late for a finished job takes nothing of the next one.
    static constexpr int IndexBits = 24;
    static constexpr quint64 IndexMask = (quint64(1) << IndexBits) - 1;

    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::atomic<quint64> m_ticket {0};
    // The current job: written before its ticket is published, and left
    // alone until all its indices are done.
    Job m_job = nullptr;
    void *m_context = nullptr;
    std::atomic<size_t> m_count {0};
    std::atomic<size_t> m_finished {0};   // indices of the job done
    // Threads inside runOne past the check of the ticket: an index a thread
    // may be running; a job is given up only once none is.
    std::atomic<int> m_inJob {0};
    quint64 m_generation = 0;             // the caller's
    int m_sleepers = 0;                   // threads waiting on m_wake (under m_mutex)
    std::atomic<bool> m_callerWaits {false};  // the caller waits on m_done (set under m_mutex)
    // Of a runInOrder job: each index's mark is set to the job's generation
    // once it is done, so marks need no clearing between jobs. Grown with the
    // largest job, never shrunk.
    bool m_marking = false;
    std::unique_ptr<std::atomic<quint64>[]> m_marks;
    size_t m_markCapacity = 0;
    std::atomic<bool> m_stopping {false};
    // One caller's job at a time; the caller holding the turn. A plain
    // mutex and condition rather than a timed mutex: its timed lock is one
    // the thread checker cannot see, so it took every turn for a misuse.
    bool takeTurn(std::chrono::steady_clock::time_point deadline);
    void giveTurn();
    std::mutex m_turnMutex;
    std::condition_variable m_turnFree;
    bool m_turnTaken = false;  // under m_turnMutex
    std::atomic<std::thread::id> m_turnHolder {};
    std::atomic<quint64> m_waitedTurns {0};
    std::atomic<quint64> m_abandonedJobs {0};
    std::atomic<quint64> m_longestCallUs {0};
    std::atomic<int> m_maxWaitMs {MaxWaitMs};
    std::chrono::steady_clock::time_point deadlineFrom(std::chrono::steady_clock::time_point start) const
    {
        return start + std::chrono::milliseconds(m_maxWaitMs.load());
    }
};

// The fewest fixtures a loop must hold before it is split over a frame's
// threads: below that, handing out the work costs more than it saves.
constexpr qsizetype FrameSplitMinimum = 4096;

// Calls fn(begin, end, slot) for consecutive ranges that together cover
// [0, count) once. With several frame threads (FrameWorkers::current()), at
// least FrameSplitMinimum fixtures behind the count entries (fixtures < 0:
// one per entry) and `splittable` (no fixture written through one index is
// written through another), the ranges run side by side on the frame's
// threads; otherwise one call fn(0, count, 0) on the caller.
template<typename Fn>
void forFrameRanges(qsizetype count, bool splittable, const Fn &fn, qsizetype fixtures = -1)
{
    if (fixtures < 0)
        fixtures = count;
    FrameWorkers *workers = FrameWorkers::current();
    if (!workers || !splittable || fixtures < FrameSplitMinimum || count < 2) {
        if (count > 0)
            fn(qsizetype(0), count, 0);
        return;
    }
    // Several ranges per thread even out threads that start late or run
    // slower; a range stays long enough for its prefetching to pay.
    const qsizetype ranges = qMin(qMin<qsizetype>(qsizetype(workers->threadCount()) * 8, fixtures / 1024),
                                  count);
    struct Context
    {
        const Fn *fn;
        qsizetype count;
        qsizetype ranges;
    } context {&fn, count, ranges};
    workers->run(size_t(ranges),
                 [](void *c, size_t index, int slot) {
                     const Context &split = *static_cast<const Context *>(c);
                     const qsizetype i = qsizetype(index);
                     const qsizetype begin = split.count * i / split.ranges;
                     const qsizetype end = split.count * (i + 1) / split.ranges;
                     (*split.fn)(begin, end, slot);
                 },
                 &context);
}
