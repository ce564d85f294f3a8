#include "model/LightPool.h"

#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

// The first blocks are small (a map of a few fixtures takes little memory);
// once a map has many fixtures, blocks are as large as a huge page and ask
// for one, so that a frame walking every fixture does not miss the address
// translation cache on every eighth fixture.
constexpr std::size_t SmallBlockSlots = 256;
constexpr std::size_t SmallBlocks = 16;
constexpr std::size_t LargeBlockBytes = std::size_t(2) << 20;

// Slots of one object size; freed slots are reused before new ones are cut.
// Blocks live until the process ends.
class Pool
{
public:
    void *allocate(std::size_t size)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_slotSize == 0)
            m_slotSize = roundUp(size);
        if (size > m_slotSize)
            return ::operator new(size);
        if (m_free) {
            FreeSlot *slot = m_free;
            m_free = slot->next;
            return slot;
        }
        if (m_used == m_blockSlots || m_blocks.empty())
            addBlock();
        return m_blocks.back().get() + m_slotSize * m_used++;
    }

    void release(void *pointer, std::size_t size)
    {
        if (!pointer)
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (size > m_slotSize) {
            ::operator delete(pointer);
            return;
        }
        auto *slot = static_cast<FreeSlot *>(pointer);
        slot->next = m_free;
        m_free = slot;
    }

private:
    static constexpr std::size_t Alignment = 64;
    struct FreeSlot { FreeSlot *next; };
    struct BlockDeleter
    {
        std::size_t alignment = Alignment;
        void operator()(char *block) const { ::operator delete(block, std::align_val_t(alignment)); }
    };

    void addBlock()
    {
        const bool large = m_blocks.size() >= SmallBlocks && m_slotSize <= LargeBlockBytes / 2;
        m_blockSlots = large ? LargeBlockBytes / m_slotSize : SmallBlockSlots;
        const std::size_t alignment = large ? LargeBlockBytes : Alignment;
        const std::size_t bytes = large ? LargeBlockBytes : m_slotSize * m_blockSlots;
        char *block = static_cast<char *>(::operator new(bytes, std::align_val_t(alignment)));
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        if (large)
            madvise(block, bytes, MADV_HUGEPAGE);   // advice only: fine if refused
#endif
        m_blocks.emplace_back(block, BlockDeleter {alignment});
        m_used = 0;
    }

    static std::size_t roundUp(std::size_t size) { return (size + Alignment - 1) / Alignment * Alignment; }

    std::mutex m_mutex;
    std::size_t m_slotSize = 0;
    std::size_t m_used = 0;
    std::size_t m_blockSlots = 0;
    FreeSlot *m_free = nullptr;
    std::vector<std::unique_ptr<char, BlockDeleter>> m_blocks;
};

Pool &pool()
{
    static Pool instance;
    return instance;
}

} // namespace

void *LightPool::allocate(std::size_t size)
{
    return pool().allocate(size);
}

void LightPool::release(void *pointer, std::size_t size)
{
    pool().release(pointer, size);
}
