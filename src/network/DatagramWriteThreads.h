#pragma once

#include <QtGlobal>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

// The threads that write a frame's held datagrams side by side, one
// socket's share each. A frame hands them one job of a few indices, so a
// wake-up per job costs little against the writes; made once, no
// allocation per job.
class DatagramWriteThreads
{
public:
    // threads: the threads that share a job, the caller's included (at
    // least 2; it starts threads - 1 of its own).
    explicit DatagramWriteThreads(int threads);
    // Wakes and joins the threads.
    ~DatagramWriteThreads();
    DatagramWriteThreads(const DatagramWriteThreads &) = delete;
    DatagramWriteThreads &operator=(const DatagramWriteThreads &) = delete;

    int threadCount() const { return int(m_threads.size()) + 1; }

    using Job = void (*)(void *context, int index);
    // Calls job(context, i) once for every i in [0, count), on any of the
    // threads, the caller's included; returns once every index is done.
    void run(int count, Job job, void *context);

private:
    void work();
    // Runs indices of the current job until none is left to take; called
    // and returns with the lock held.
    void take(std::unique_lock<std::mutex> &lock);

    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    // The current job, under m_mutex.
    Job m_job = nullptr;
    void *m_context = nullptr;
    int m_count = 0;
    int m_next = 0;
    int m_pending = 0;
    quint64 m_generation = 0;
    bool m_stopping = false;
};
