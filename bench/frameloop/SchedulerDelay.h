#pragma once

#include <QtGlobal>

#include <vector>

// How long the process's threads waited for a processor while runnable (the
// kernel's scheduler statistics): the time other work held them off. Reading
// allocates nothing, so that it can run inside every frame.
class SchedulerDelay
{
public:
    SchedulerDelay() = default;
    ~SchedulerDelay();
    SchedulerDelay(const SchedulerDelay &) = delete;
    SchedulerDelay &operator=(const SchedulerDelay &) = delete;

    // Watches every thread the process has now, and the calling thread on
    // its own; false where the statistics are missing.
    bool watch();
    // ns waited so far, by all the threads watched, and by the one that
    // called watch().
    qint64 allThreadsNs() const;
    qint64 watchingThreadNs() const;

private:
    static qint64 read(int descriptor);

    std::vector<int> m_descriptors;
    int m_own = -1;
};
