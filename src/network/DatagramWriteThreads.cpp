/*
 * Shares the indices of one job between the calling thread and a set of waiting threads. run()
 * publishes the job under m_mutex and raises m_generation, then the caller and the woken threads
 * draw indices in take() until none is left. There is one job slot, so one run() has to return
 * before the next begins.
 */
#include "network/DatagramWriteThreads.h"

DatagramWriteThreads::DatagramWriteThreads(int threads)
{
    const int own = qMax(1, threads - 1);
    m_threads.reserve(size_t(own));
    for (int i = 0; i < own; ++i)
        m_threads.emplace_back(&DatagramWriteThreads::work, this);
}

DatagramWriteThreads::~DatagramWriteThreads()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread &thread : m_threads)
        thread.join();
}

void DatagramWriteThreads::run(int count, Job job, void *context)
{
    if (count <= 0)
        return;
    std::unique_lock<std::mutex> lock(m_mutex);
    m_job = job;
    m_context = context;
    m_count = count;
    m_next = 0;
    m_pending = count;
    ++m_generation;
    // No more threads than indices beyond the caller's own are woken.
    if (count > 1) {
        if (count - 1 >= int(m_threads.size()))
            m_wake.notify_all();
        else
            for (int i = 0; i < count - 1; ++i)
                m_wake.notify_one();
    }
    take(lock);
    // Waits for finished indices, not merely taken ones: another thread may still be using the
    // context.
    m_done.wait(lock, [this] { return m_pending == 0; });
}

void DatagramWriteThreads::take(std::unique_lock<std::mutex> &lock)
{
    while (m_next < m_count) {
        // Taken under the lock, so no index is run twice; the job itself runs unlocked, side by
        // side with others.
        const int index = m_next++;
        const Job job = m_job;
        void *context = m_context;
        lock.unlock();
        job(context, index);
        lock.lock();
        if (--m_pending == 0)
            m_done.notify_all();
    }
}

void DatagramWriteThreads::work()
{
    quint64 seen = 0;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_stopping || m_generation != seen; });
        if (m_stopping)
            return;
        // A thread that wakes late finds no index left in take() and goes back to waiting.
        seen = m_generation;
        take(lock);
    }
}
