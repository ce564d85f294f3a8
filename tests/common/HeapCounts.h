#pragma once

#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <cstddef>

// The heap work of a piece of work, counted by the sanitizer's allocator
// through its hooks: the blocks allocated, their bytes, and the most bytes
// held at once beyond what was held before. Counts, not time: the same on a
// busy machine as on an idle one, so that growth can be checked by them.
// Every thread's allocations count. Only in a build with AddressSanitizer
// or ThreadSanitizer (the test build), as available() says.
namespace HeapCounts {

struct Counts
{
    qint64 blocks = 0;
    qint64 bytes = 0;
    qint64 peakBytes = 0;
};

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void *, std::size_t),
                                             void (*freeHook)(const volatile void *));
std::size_t __sanitizer_get_allocated_size(const volatile void *pointer);
}

namespace Detail {
inline std::atomic<bool> counting {false};
inline std::atomic<qint64> blocks {0};
inline std::atomic<qint64> bytes {0};
inline std::atomic<qint64> held {0};
inline std::atomic<qint64> peak {0};

inline void allocated(const volatile void *, std::size_t size)
{
    if (!counting.load(std::memory_order_relaxed))
        return;
    blocks.fetch_add(1, std::memory_order_relaxed);
    bytes.fetch_add(qint64(size), std::memory_order_relaxed);
    const qint64 now = held.fetch_add(qint64(size), std::memory_order_relaxed) + qint64(size);
    qint64 most = peak.load(std::memory_order_relaxed);
    while (now > most && !peak.compare_exchange_weak(most, now, std::memory_order_relaxed)) {
    }
}

inline void freed(const volatile void *pointer)
{
    if (counting.load(std::memory_order_relaxed))
        held.fetch_sub(qint64(__sanitizer_get_allocated_size(pointer)), std::memory_order_relaxed);
}

inline bool installed()
{
    static const bool done = __sanitizer_install_malloc_and_free_hooks(allocated, freed) != 0;
    return done;
}
} // namespace Detail

inline bool available()
{
    return Detail::installed();
}

template<typename Work>
Counts of(Work &&work)
{
    using namespace Detail;
    installed();
    blocks = 0;
    bytes = 0;
    held = 0;
    peak = 0;
    counting = true;
    work();
    counting = false;
    return {blocks.load(), bytes.load(), peak.load()};
}
#else
inline bool available()
{
    return false;
}

template<typename Work>
Counts of(Work &&work)
{
    work();
    return {};
}
#endif

} // namespace HeapCounts
