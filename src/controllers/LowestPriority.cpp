#include "controllers/LowestPriority.h"

#include <thread>

#if defined(__linux__)
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {
constexpr int LowestNice = 19;
}

void LowestPriority::run(const std::function<void()> &work)
{
    std::thread low([&work] {
#if defined(__linux__)
        // Linux gives each thread a nice value of its own; the thread ends
        // with the work, so nothing needs to be put back.
        setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), LowestNice);
        prctl(PR_SET_NAME, "lw-lowest", 0UL, 0UL, 0UL);
#endif
        work();
    });
    low.join();
}
