#include "model/LightProperties.h"

#include <algorithm>
#include <new>

namespace {

// Room of the first block: what a fixture read from a map holds, most often.
constexpr quint32 FirstCapacity = 4;

} // namespace

LightProperties &LightProperties::operator=(const LightProperties &other)
{
    if (this == &other)
        return *this;
    clear();
    if (other.size() > 0) {
        reallocate(quint32(other.size()));
        for (const Entry &entry : other)
            new (entries() + m_block->size++) Entry(entry);
    }
    return *this;
}

void LightProperties::reallocate(quint32 capacity)
{
    const quint32 size = m_block ? m_block->size : 0;
    Header *block = nullptr;
    if (capacity > 0) {
        block = static_cast<Header *>(::operator new(sizeof(Header) + sizeof(Entry) * capacity));
        block->size = size;
        block->capacity = capacity;
        Entry *target = reinterpret_cast<Entry *>(block + 1);
        for (quint32 i = 0; i < size; ++i) {
            new (target + i) Entry(std::move(entries()[i]));
            entries()[i].~Entry();
        }
    }
    ::operator delete(m_block);
    m_block = block;
}

void LightProperties::insert(const QString &name, const QString &value)
{
    if (QString *held = find(name)) {
        *held = value;
        return;
    }
    if (!m_block || m_block->size == m_block->capacity)
        reallocate(m_block ? 2 * m_block->capacity : FirstCapacity);
    new (entries() + m_block->size) Entry(name, value);
    ++m_block->size;
}

void LightProperties::remove(const QString &name)
{
    if (!m_block)
        return;
    Entry *first = entries();
    Entry *last = first + m_block->size;
    Entry *kept = std::remove_if(first, last, [&name](const Entry &entry) { return entry.first == name; });
    for (Entry *entry = kept; entry != last; ++entry)
        entry->~Entry();
    m_block->size = quint32(kept - first);
}

void LightProperties::clear()
{
    if (!m_block)
        return;
    for (quint32 i = 0; i < m_block->size; ++i)
        entries()[i].~Entry();
    ::operator delete(m_block);
    m_block = nullptr;
}

QHash<QString, QString> LightProperties::toHash() const
{
    QHash<QString, QString> hash;
    hash.reserve(size());
    for (const Entry &entry : *this)
        hash.insert(entry.first, entry.second);
    return hash;
}
