/*
 * Runs one indexed job at a time on a pool of threads and the calling thread. run() publishes the
 * job under the mutex and raises the generation; each pool thread wakes for the new generation,
 * and all of them draw indices from one shared counter in drain(). The caller then waits until no
 * pool thread is busy, so the context has to live only until run() returns.
 */
#include "model/DataSupplyWorkers.h"

#include "model/DmxBytesCache.h"

DataSupplyWorkers::DataSupplyWorkers(int threads)
{
    // The caller is one of the sharers: 4 threads start 3 here, while 1 or less still starts one.
    const int own = qMax(1, threads - 1);
    m_threads.reserve(size_t(own));
    for (int i = 0; i < own; ++i)
        m_threads.emplace_back(&DataSupplyWorkers::work, this);
}

DataSupplyWorkers::~DataSupplyWorkers()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread &thread : m_threads)
        thread.join();
}

// Calls must not overlap, since the job, its counter and the busy count exist once.
void DataSupplyWorkers::run(size_t count, Job job, void *context)
{
    if (count == 0)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_job = job;
        m_context = context;
        m_count = count;
        m_next = 0;
        // Counts every pool thread, even one that will find no index left, so none can still be in
        // this generation when the next begins.
        m_busy = int(m_threads.size());
        ++m_generation;
    }
    m_wake.notify_all();
    drain();
    std::unique_lock<std::mutex> lock(m_mutex);
    m_done.wait(lock, [this] { return m_busy == 0; });
    m_job = nullptr;
    m_context = nullptr;
}

void DataSupplyWorkers::drain()
{
    for (;;) {
        size_t index = 0;
        Job job = nullptr;
        void *context = nullptr;
        {
            // One supply is thousands of fixtures: taking its index under the
            // lock costs nothing next to writing it.
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_next >= m_count)
                return;
            index = m_next++;
            job = m_job;
            context = m_context;
        }
        job(context, index);
    }
}

void DataSupplyWorkers::work()
{
    // The thread's own store, made before its first frame, not during it.
    DmxBytesCache::instance();
    quint64 seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // Comparing generations catches a job published before this thread began to wait,
            // whose notification it missed.
            m_wake.wait(lock, [&] { return m_stopping || m_generation != seen; });
            if (m_stopping)
                break;
            seen = m_generation;
        }
        drain();
        bool last = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            last = --m_busy == 0;
        }
        if (last)
            m_done.notify_one();
    }
}
