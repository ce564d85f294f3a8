#include "model/LightPool.h"

#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace {

constexpr std::size_t SlotsPerBlock = 256;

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
        if (m_used == SlotsPerBlock || m_blocks.empty()) {
            m_blocks.emplace_back(static_cast<char *>(::operator new(m_slotSize * SlotsPerBlock,
                                                                      std::align_val_t(Alignment))));
            m_used = 0;
        }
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
        void operator()(char *block) const { ::operator delete(block, std::align_val_t(Alignment)); }
    };

    static std::size_t roundUp(std::size_t size) { return (size + Alignment - 1) / Alignment * Alignment; }

    std::mutex m_mutex;
    std::size_t m_slotSize = 0;
    std::size_t m_used = 0;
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
