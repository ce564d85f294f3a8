/*
 * Keeps name and value pairs in one heap block, a header followed directly by the entries, which
 * copies share through a reference count. Assignment just takes another reference, while adding or
 * removing an entry works on an unshared block. A null block stands for an empty set.
 */
#include "model/LightProperties.h"

#include <algorithm>
#include <new>
#include <utility>

namespace {

// Room of the first block: what a fixture read from a map holds, most often.
constexpr quint32 FirstCapacity = 4;

} // namespace

LightProperties &LightProperties::operator=(const LightProperties &other)
{
    if (m_block == other.m_block)
        return *this;
    if (other.m_block)
        other.m_block->references.fetch_add(1, std::memory_order_relaxed);
    release();
    m_block = other.m_block;
    return *this;
}

void LightProperties::release()
{
    Header *block = std::exchange(m_block, nullptr);
    // fetch_sub returns the count before the decrement, so 1 means the last owner, which destroys
    // the entries and frees the block.
    if (!block || block->references.fetch_sub(1, std::memory_order_acq_rel) > 1)
        return;
    Entry *held = reinterpret_cast<Entry *>(block + 1);
    for (quint32 i = 0; i < block->size; ++i)
        held[i].~Entry();
    block->~Header();
    ::operator delete(block);
}

void LightProperties::reallocate(quint32 capacity)
{
    const quint32 size = m_block ? std::min(m_block->size, capacity) : 0;
    const bool shared = m_block && m_block->references.load(std::memory_order_acquire) > 1;
    Header *block = nullptr;
    if (capacity > 0) {
        block = new (::operator new(sizeof(Header) + sizeof(Entry) * capacity)) Header;
        block->references.store(1, std::memory_order_relaxed);
        block->size = size;
        block->capacity = capacity;
        Entry *target = reinterpret_cast<Entry *>(block + 1);
        for (quint32 i = 0; i < size; ++i) {
            // Other owners still read a shared block, so its entries are copied; a sole owner's
            // are moved, and release() then destroys the moved-from originals.
            if (shared)
                new (target + i) Entry(entries()[i]);
            else
                new (target + i) Entry(std::move(entries()[i]));
        }
    }
    release();
    m_block = block;
}

void LightProperties::insert(const QString &name, const QString &value)
{
    if (QString *held = find(name)) {
        *held = value;
        return;
    }
    // A full block doubles, from 4 to 8 to 16 entries; reallocate() also leaves it unshared, so
    // detach() is needed only when there is room.
    if (!m_block || m_block->size == m_block->capacity)
        reallocate(m_block ? 2 * m_block->capacity : FirstCapacity);
    else
        detach();
    new (entries() + m_block->size) Entry(name, value);
    ++m_block->size;
}

void LightProperties::remove(const QString &name)
{
    // Looking first spares a shared block the copy when the name is absent.
    if (!m_block || !entryOf(name))
        return;
    detach();
    Entry *first = entries();
    Entry *last = first + m_block->size;
    // The tail left behind still holds constructed entries, so they are destroyed before the size
    // drops; the capacity stays.
    Entry *kept = std::remove_if(first, last, [&name](const Entry &entry) { return entry.first == name; });
    for (Entry *entry = kept; entry != last; ++entry)
        entry->~Entry();
    m_block->size = quint32(kept - first);
}

void LightProperties::clear()
{
    release();
}

QHash<QString, QString> LightProperties::toHash() const
{
    QHash<QString, QString> hash;
    hash.reserve(size());
    for (const Entry &entry : *this)
        hash.insert(entry.first, entry.second);
    return hash;
}
