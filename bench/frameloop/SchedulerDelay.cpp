/*
 * Opens one statistics file per thread once, in watch(), and afterwards only re-reads the open
 * descriptors. Threads started after watch() are not in the sum, and watch() has to run on the
 * thread whose own wait is wanted.
 */
#include "SchedulerDelay.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

SchedulerDelay::~SchedulerDelay()
{
    for (int descriptor : m_descriptors)
        ::close(descriptor);
    if (m_own >= 0)
        ::close(m_own);
}

bool SchedulerDelay::watch()
{
    DIR *tasks = ::opendir("/proc/self/task");
    if (!tasks)
        return false;
    while (const dirent *entry = ::readdir(tasks)) {
        if (entry->d_name[0] == '.')
            continue;
        char path[64];
        std::snprintf(path, sizeof(path), "/proc/self/task/%s/schedstat", entry->d_name);
        const int descriptor = ::open(path, O_RDONLY | O_CLOEXEC);
        // A thread can end between the listing and the open; it is left out.
        if (descriptor >= 0)
            m_descriptors.push_back(descriptor);
    }
    ::closedir(tasks);
    m_own = ::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
    return m_own >= 0 && !m_descriptors.empty();
}

// Reading at offset 0 gives fresh figures without a seek. The second number counts: "5000 700 12"
// gives 700. A failed read gives 0.
qint64 SchedulerDelay::read(int descriptor)
{
    // "time on the processor, time waiting for it (ns), time slices"
    char text[128];
    const ssize_t size = ::pread(descriptor, text, sizeof(text) - 1, 0);
    if (size <= 0)
        return 0;
    text[size] = '\0';
    char *rest = nullptr;
    std::strtoll(text, &rest, 10);
    return std::strtoll(rest, nullptr, 10);
}

qint64 SchedulerDelay::allThreadsNs() const
{
    qint64 sum = 0;
    for (int descriptor : m_descriptors)
        sum += read(descriptor);
    return sum;
}

qint64 SchedulerDelay::watchingThreadNs() const
{
    return m_own >= 0 ? read(m_own) : 0;
}
