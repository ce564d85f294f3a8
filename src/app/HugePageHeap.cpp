#include "app/HugePageHeap.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace {

constexpr const char *TunablesVariable = "GLIBC_TUNABLES";
constexpr const char *HugePageTunable = "glibc.malloc.hugetlb=1";
constexpr const char *HugePageModes = "/sys/kernel/mm/transparent_hugepage/enabled";

// "always [madvise] never": the mode in brackets. Huge pages on request
// need "always" or "madvise".
bool systemGivesHugePages()
{
    FILE *modes = std::fopen(HugePageModes, "r");
    if (!modes)
        return false;
    char line[128] = {};
    const bool read = std::fgets(line, sizeof line, modes) != nullptr;
    std::fclose(modes);
    return read && std::strstr(line, "[never]") == nullptr;
}

} // namespace

void HugePageHeap::restartWithHugePages(char **argv)
{
#if defined(__linux__) && defined(__GLIBC__)
    // The user's own settings stand, and this also ends the second start.
    if (std::getenv(TunablesVariable) || !systemGivesHugePages())
        return;
    if (setenv(TunablesVariable, HugePageTunable, 1) != 0)
        return;
    execv("/proc/self/exe", argv);
    unsetenv(TunablesVariable);
#else
    (void)argv;
#endif
}
