#include "model/FrameWorkers.h"

#include "model/DmxBytesCache.h"
#include "model/ModelConstants.h"

#include <QtDebug>

#include <chrono>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

thread_local FrameWorkers *t_current = nullptr;
std::atomic<FrameWorkers::WaitHook> g_waitHook {nullptr};

void aboutToWait(FrameWorkers::WaitPoint point)
{
    if (const FrameWorkers::WaitHook hook = g_waitHook.load(std::memory_order_relaxed))
        hook(point);
}

// Said once per process: a pool that loses jobs loses them at every frame.
void logOnce(std::atomic<bool> &said, QLatin1String text)
{
    if (!said.exchange(true))
        qWarning().noquote() << text;
}
std::atomic<bool> g_abandonSaid {false};
std::atomic<bool> g_turnSaid {false};
std::atomic<bool> g_stuckSaid {false};

// How long a thread that finished a job waits awake for the next: the jobs
// of one frame follow each other within this; between frames it sleeps.
constexpr std::chrono::microseconds SpinTime(200);

inline void relax()
{
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

} // namespace

FrameWorkers::FrameWorkers(int threads)
{
    const int own = qMax(1, threads - 1);
    m_threads.reserve(size_t(own));
    for (int i = 0; i < own; ++i)
        m_threads.emplace_back(&FrameWorkers::work, this, i + 1);
}

FrameWorkers::~FrameWorkers()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping.store(true);
    }
    m_wake.notify_all();
    for (std::thread &thread : m_threads)
        thread.join();
}

FrameWorkers *FrameWorkers::current()
{
    return t_current;
}

int FrameWorkers::currentThreadCount()
{
    return t_current ? t_current->threadCount() : 1;
}

FrameWorkers::Scope::Scope(FrameWorkers *workers)
    : m_previous(t_current)
{
    t_current = workers;
}

FrameWorkers::Scope::~Scope()
{
    t_current = m_previous;
}

void FrameWorkers::publish(size_t count, Job job, void *context, bool marking)
{
    Q_ASSERT(count <= IndexMask);
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The last job's ticket is closed first. A thread may have read it,
        // every index of that job taken, and read this job's count next: with
        // the ticket still open it would take an index past the last job's
        // end, and run one of this job's indices outside this job's count.
        m_ticket.store((m_generation << IndexBits) | IndexMask);
        m_job = job;
        m_context = context;
        m_marking = marking;
        m_count.store(count, std::memory_order_release);
        m_finished.store(0, std::memory_order_relaxed);
        aboutToWait(WaitPoint::Publish);
        ++m_generation;
        m_ticket.store(m_generation << IndexBits, std::memory_order_release);
        wake = m_sleepers > 0;
    }
    if (wake)
        m_wake.notify_all();
}

template<typename Ready>
bool FrameWorkers::waitUntil(const Ready &ready, std::chrono::steady_clock::time_point deadline)
{
    const auto until = std::chrono::steady_clock::now() + SpinTime;
    while (!ready()) {
        if (std::chrono::steady_clock::now() >= until) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_callerWaits.store(true);
            const bool done = m_done.wait_until(lock, deadline, ready);
            m_callerWaits.store(false);
            return done;
        }
        relax();
    }
    return true;
}

void FrameWorkers::abandon(quint64 generation)
{
    // Closed: the ticket stays in the job's generation, past every index.
    quint64 ticket = m_ticket.load();
    while (generationOf(ticket) == generation
           && !m_ticket.compare_exchange_weak(ticket, (generation << IndexBits) | IndexMask)) {
    }
    ++m_abandonedJobs;
    logOnce(g_abandonSaid, FrameTexts::JobAbandoned);
    // An index being run still reads the job's context: the caller may not
    // return before it is done.
    while (m_inJob.load() > 0) {
        logOnce(g_stuckSaid, FrameTexts::JobStillRunning);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void FrameWorkers::setWaitHookForTesting(WaitHook hook)
{
    g_waitHook.store(hook);
}

void FrameWorkers::runAlone(size_t count, Job job, Done done, void *context)
{
    const Scope inside(nullptr);
    for (size_t i = 0; i < count; ++i) {
        job(context, i, 0);
        if (done)
            done(context, i);
    }
}

bool FrameWorkers::run(size_t count, Job job, void *context)
{
    return runJob(count, job, nullptr, context);
}

bool FrameWorkers::runInOrder(size_t count, Job job, Done done, void *context)
{
    return runJob(count, job, done, context);
}

bool FrameWorkers::runJob(size_t count, Job job, Done done, void *context)
{
    if (count == 0)
        return true;
    const std::thread::id self = std::this_thread::get_id();
    if (m_turnHolder.load() == self) {
        // A job or a done of this thread's own job: the pool is busy with it.
        runAlone(count, job, done, context);
        return true;
    }
    // publish() starts the counts afresh: a second caller's job must not
    // begin while another's indices are still counted.
    const auto start = std::chrono::steady_clock::now();
    if (!takeTurn(deadlineFrom(start))) {
        // The pool's job never ended: this one runs without it.
        logOnce(g_abandonSaid, FrameTexts::JobAbandoned);
        ++m_abandonedJobs;
        runAlone(count, job, done, context);
        return true;
    }
    m_turnHolder.store(self);
    const bool finished = done ? runOrdered(count, job, done, context) : runSplit(count, job, context);
    m_turnHolder.store(std::thread::id());
    giveTurn();
    const auto took = quint64(
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
    quint64 longest = m_longestCallUs.load(std::memory_order_relaxed);
    while (took > longest && !m_longestCallUs.compare_exchange_weak(longest, took)) {
    }
    return finished;
}

bool FrameWorkers::takeTurn(std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock<std::mutex> lock(m_turnMutex);
    if (m_turnTaken) {
        ++m_waitedTurns;
        logOnce(g_turnSaid, FrameTexts::SecondCaller);
        lock.unlock();
        aboutToWait(WaitPoint::Turn);
        lock.lock();
        if (!m_turnFree.wait_until(lock, deadline, [this] { return !m_turnTaken; }))
            return false;
    }
    m_turnTaken = true;
    return true;
}

void FrameWorkers::giveTurn()
{
    {
        const std::lock_guard<std::mutex> lock(m_turnMutex);
        m_turnTaken = false;
    }
    m_turnFree.notify_one();
}

bool FrameWorkers::runSplit(size_t count, Job job, void *context)
{
    const auto deadline = deadlineFrom(std::chrono::steady_clock::now());
    publish(count, job, context, false);
    const quint64 generation = m_generation;
    {
        // A job that splits a loop of its own runs it whole instead: the
        // pool is busy with this one.
        const Scope inside(nullptr);
        drain(0, generation);
    }
    // Only for the indices taken: a thread that has not woken yet is not
    // waited for.
    aboutToWait(WaitPoint::Finished);
    if (waitUntil([this, count] { return m_finished.load() == count; }, deadline))
        return true;
    abandon(generation);
    return false;
}

bool FrameWorkers::runOrdered(size_t count, Job job, Done done, void *context)
{
    const auto deadline = deadlineFrom(std::chrono::steady_clock::now());
    if (count > m_markCapacity) {
        // Zeroed: no generation is 0.
        m_marks.reset(new std::atomic<quint64>[count]());
        m_markCapacity = count;
    }
    publish(count, job, context, true);
    const quint64 generation = m_generation;
    {
        const Scope inside(nullptr);
        const auto nextDone = [this, generation](size_t next) { return m_marks[next].load() == generation; };
        for (size_t next = 0; next < count; ++next) {
            // The caller takes jobs while the next in order is not done; once
            // none is left to take, it waits for that one.
            while (!nextDone(next) && runOne(0, generation)) {
            }
            aboutToWait(WaitPoint::NextIndex);
            if (!waitUntil([&] { return nextDone(next); }, deadline)) {
                abandon(generation);
                return false;
            }
            done(context, next);
        }
    }
    // Every index is marked; their threads may still be counting them.
    aboutToWait(WaitPoint::Finished);
    if (waitUntil([this, count] { return m_finished.load() == count; }, deadline))
        return true;
    abandon(generation);
    return false;
}

bool FrameWorkers::runOne(int slot, quint64 generation)
{
    for (;;) {
        quint64 ticket = m_ticket.load(std::memory_order_acquire);
        if (generationOf(ticket) != generation)
            return false;
        const size_t index = size_t(ticket & IndexMask);
        aboutToWait(WaitPoint::TakeIndex);
        // A count of a later job comes after that job closed this ticket:
        // the exchange below then fails.
        if (index >= m_count.load(std::memory_order_acquire))
            return false;
        // Counted before the index is taken: a caller that closes the job
        // and then sees no thread inside knows that none runs an index.
        m_inJob.fetch_add(1);
        if (!m_ticket.compare_exchange_strong(ticket, ticket + 1, std::memory_order_acq_rel)) {
            m_inJob.fetch_sub(1);
            continue;
        }
        // The job stays until this index is done.
        const size_t count = m_count.load(std::memory_order_relaxed);
        m_job(m_context, index, slot);
        // Marked, then checked for a waiting caller: the caller sets its flag,
        // then checks the mark (both in one order for every thread), so one
        // of the two sees the other.
        if (m_marking) {
            m_marks[index].store(generation);
            if (m_callerWaits.load()) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_done.notify_one();
            }
        }
        if (m_finished.fetch_add(1) + 1 == count && m_callerWaits.load()) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done.notify_one();
        }
        m_inJob.fetch_sub(1);
        return true;
    }
}

void FrameWorkers::drain(int slot, quint64 generation)
{
    while (runOne(slot, generation)) {
    }
}

bool FrameWorkers::spinFor(quint64 seen) const
{
    const auto until = std::chrono::steady_clock::now() + SpinTime;
    for (int i = 0;; ++i) {
        if (generationOf(m_ticket.load(std::memory_order_acquire)) != seen
            || m_stopping.load(std::memory_order_relaxed))
            return true;
        // The clock is read now and then, not on every turn.
        if ((i & 63) == 63 && std::chrono::steady_clock::now() >= until)
            return false;
        relax();
    }
}

void FrameWorkers::work(int slot)
{
    // The thread's own store, made before its first frame, not during it.
    DmxBytesCache::instance();
    quint64 seen = 0;
    for (;;) {
        if (!spinFor(seen)) {
            aboutToWait(WaitPoint::NextJob);
            std::unique_lock<std::mutex> lock(m_mutex);
            ++m_sleepers;
            m_wake.wait(lock, [&] {
                return m_stopping.load(std::memory_order_relaxed)
                        || generationOf(m_ticket.load(std::memory_order_acquire)) != seen;
            });
            --m_sleepers;
        }
        if (m_stopping.load(std::memory_order_relaxed))
            break;
        seen = generationOf(m_ticket.load(std::memory_order_acquire));
        drain(slot, seen);
    }
}
