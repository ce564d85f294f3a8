#pragma once

#include <cstddef>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

// Storage for large arrays that are filled at once (a map's snapshot: a
// record per fixture and group): from a few huge pages onwards it is asked
// for in huge pages, so that filling it takes one page fault per 2 MiB rather
// than one per 4 KiB, each of which costs the thread that fills the array
// (a fault costs tens of microseconds where the machine is virtual). The
// same advice as LightPool's blocks take; advice only, fine if refused.
template<typename T>
struct LargeArrayAllocator
{
    using value_type = T;
    static constexpr std::size_t HugePage = std::size_t(2) << 20;

    LargeArrayAllocator() = default;
    template<typename U>
    LargeArrayAllocator(const LargeArrayAllocator<U> &) {}

    // Below this an array is left to the allocator as it is: a huge page
    // may first have to be made, which costs more than a few faults.
    static constexpr std::size_t Least = 2 * HugePage;

    T *allocate(std::size_t count)
    {
        const std::size_t bytes = count * sizeof(T);
        if (bytes < Least)
            return static_cast<T *>(::operator new(bytes));
        const std::size_t rounded = (bytes + HugePage - 1) / HugePage * HugePage;
        void *storage = ::operator new(rounded, std::align_val_t(HugePage));
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        madvise(storage, rounded, MADV_HUGEPAGE);
#endif
        return static_cast<T *>(storage);
    }
    void deallocate(T *storage, std::size_t count)
    {
        if (count * sizeof(T) < Least)
            ::operator delete(storage);
        else
            ::operator delete(storage, std::align_val_t(HugePage));
    }
    template<typename U>
    bool operator==(const LargeArrayAllocator<U> &) const { return true; }
    template<typename U>
    bool operator!=(const LargeArrayAllocator<U> &) const { return false; }
};
