#include "model/FrameWorkers.h"

#include "model/DmxBytesCache.h"

#include <chrono>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

thread_local FrameWorkers *t_current = nullptr;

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

void FrameWorkers::run(size_t count, Job job, void *context)
{
    if (count == 0)
        return;
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_job = job;
        m_context = context;
        m_count = count;
        m_next.store(0, std::memory_order_relaxed);
        m_busy.store(int(m_threads.size()), std::memory_order_relaxed);
        m_generation.fetch_add(1, std::memory_order_release);
        wake = m_sleepers > 0;
    }
    if (wake)
        m_wake.notify_all();
    {
        // A job that splits a loop of its own runs it whole instead: the
        // pool is busy with this one.
        const Scope inside(nullptr);
        drain(0);
    }
    // Every thread of the pool checks in for every job, so none is still
    // inside this one when the next begins.
    const auto until = std::chrono::steady_clock::now() + SpinTime;
    while (m_busy.load(std::memory_order_acquire) != 0) {
        if (std::chrono::steady_clock::now() >= until) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_callerWaits = true;
            m_done.wait(lock, [this] { return m_busy.load(std::memory_order_acquire) == 0; });
            m_callerWaits = false;
            break;
        }
        relax();
    }
}

void FrameWorkers::drain(int slot)
{
    const size_t count = m_count;
    const Job job = m_job;
    void *context = m_context;
    for (;;) {
        const size_t index = m_next.fetch_add(1, std::memory_order_relaxed);
        if (index >= count)
            return;
        job(context, index, slot);
    }
}

bool FrameWorkers::spinFor(quint64 seen) const
{
    const auto until = std::chrono::steady_clock::now() + SpinTime;
    for (int i = 0;; ++i) {
        if (m_generation.load(std::memory_order_acquire) != seen || m_stopping.load(std::memory_order_relaxed))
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
            std::unique_lock<std::mutex> lock(m_mutex);
            ++m_sleepers;
            m_wake.wait(lock, [&] {
                return m_stopping.load(std::memory_order_relaxed)
                        || m_generation.load(std::memory_order_acquire) != seen;
            });
            --m_sleepers;
        }
        if (m_stopping.load(std::memory_order_relaxed))
            break;
        // The job's fields were written before the generation moved; they
        // stay until this thread checks out of the job.
        seen = m_generation.load(std::memory_order_acquire);
        drain(slot);
        if (m_busy.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_callerWaits)
                m_done.notify_one();
        }
    }
}
