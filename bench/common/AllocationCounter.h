#pragma once

// Counts every heap allocation of the process (glibc): include it in exactly
// one source file of a benchmark program, and read allocationCount() around
// the code measured. A build with a sanitizer, whose own allocator the
// program must use, counts nothing.

#include <atomic>
#include <cstddef>
#include <cstdlib>

namespace AllocationCounter {
inline std::atomic<long long> count {0};
}

inline long long allocationCount()
{
    return AllocationCounter::count.load(std::memory_order_relaxed);
}

#if !defined(__SANITIZE_THREAD__) && !defined(__SANITIZE_ADDRESS__)
// noexcept as the C library declares them (the SIMD headers declare
// posix_memalign again).
extern "C" {
void *__libc_malloc(std::size_t size);
void *__libc_calloc(std::size_t count, std::size_t size);
void *__libc_realloc(void *p, std::size_t size);
void *__libc_memalign(std::size_t alignment, std::size_t size);

void *malloc(std::size_t size) noexcept
{
    AllocationCounter::count.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

void *calloc(std::size_t count, std::size_t size) noexcept
{
    AllocationCounter::count.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

void *realloc(void *p, std::size_t size) noexcept
{
    AllocationCounter::count.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, size);
}

void *memalign(std::size_t alignment, std::size_t size) noexcept
{
    AllocationCounter::count.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(alignment, size);
}

int posix_memalign(void **out, std::size_t alignment, std::size_t size) noexcept
{
    *out = memalign(alignment, size);
    return *out ? 0 : 12; // ENOMEM
}

void *aligned_alloc(std::size_t alignment, std::size_t size) noexcept
{
    return memalign(alignment, size);
}
}
#endif
