#pragma once

#include <QtGlobal>

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The threads that write output interfaces' frames side by side: a small
// pool made once, whose threads sleep between frames. run() spreads the
// indices of one job over the pool's threads and the calling thread, and
// returns once every index is done. Each thread converts colours through its
// own DMX bytes store (one per thread), so no store is shared. Neither
// run() nor the threads allocate.
class DataSupplyWorkers
{
public:
    // threads: the threads that share a job, the caller's included (at
    // least 2; the pool starts threads - 1 of its own).
    explicit DataSupplyWorkers(int threads);
    // Wakes and joins the threads.
    ~DataSupplyWorkers();
    DataSupplyWorkers(const DataSupplyWorkers &) = delete;
    DataSupplyWorkers &operator=(const DataSupplyWorkers &) = delete;

    int threadCount() const { return int(m_threads.size()) + 1; }

    using Job = void (*)(void *context, size_t index);
    // Calls job(context, i) once for every i in [0, count), on any of the
    // threads, in no set order.
    void run(size_t count, Job job, void *context);

private:
    void work();
    // Takes indices of the current job until none is left.
    void drain();

    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    // The job of the current generation; read by the threads under m_mutex.
    quint64 m_generation = 0;
    Job m_job = nullptr;
    void *m_context = nullptr;
    size_t m_count = 0;
    size_t m_next = 0;       // the next index to take (under m_mutex)
    int m_busy = 0;          // the pool's threads still inside the job
    bool m_stopping = false;
};
