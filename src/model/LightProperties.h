#pragma once

#include <QHash>
#include <QString>

#include <atomic>
#include <utility>

// The device properties of one fixture, display name to display value. A
// fixture holds a handful, and a map holds hundreds of thousands of
// fixtures: a short list costs a few dozen bytes per property where a hash's
// first block alone costs kilobytes. Names compare exactly, as hash keys do.
// One pointer wide, so that it fits the fixture's fixed size: the list and
// its length share one block, made by the first property. Copies share the
// block until one of them changes (as Qt's containers do, with an atomic
// count): a snapshot of every fixture's properties costs a count each, and
// may be read on another thread while the fixture changes its own.
class LightProperties
{
public:
    using Entry = std::pair<QString, QString>;
    using const_iterator = const Entry *;

    LightProperties() = default;
    LightProperties(const LightProperties &other) { *this = other; }
    LightProperties &operator=(const LightProperties &other);
    ~LightProperties() { release(); }

    // The value stored under the name; empty when absent. Names are asked
    // for as constants too, without making a string of each.
    template<typename Name>
    QString value(const Name &name) const
    {
        const Entry *entry = entryOf(name);
        return entry ? entry->second : QString();
    }
    template<typename Name>
    bool contains(const Name &name) const
    {
        return entryOf(name) != nullptr;
    }
    // The stored value, to change in place; null when absent.
    template<typename Name>
    QString *find(const Name &name)
    {
        if (!entryOf(name))
            return nullptr;
        detach();
        return &const_cast<Entry *>(entryOf(name))->second;
    }
    // Replaces the value of a name already held, else appends the property.
    void insert(const QString &name, const QString &value);
    void remove(const QString &name);
    void clear();
    // Room for that many properties in all, made at once.
    void reserve(qsizetype count)
    {
        if (count > (m_block ? qsizetype(m_block->capacity) : 0))
            reallocate(quint32(count));
    }
    // Gives back room left over from growing, once a fixture is read.
    void squeeze()
    {
        if (m_block && m_block->capacity > m_block->size)
            reallocate(m_block->size);
    }
    // The block's place, for a prefetch; null without properties.
    const void *block() const { return m_block; }
    // True when both share one block (a copy that neither has changed).
    bool sharesWith(const LightProperties &other) const { return m_block && m_block == other.m_block; }
    qsizetype size() const { return m_block ? qsizetype(m_block->size) : 0; }
    // In the order the properties were first stored.
    const_iterator begin() const { return m_block ? entries() : nullptr; }
    const_iterator end() const { return m_block ? entries() + m_block->size : nullptr; }
    QHash<QString, QString> toHash() const;

private:
    // The block: this header, then room for `capacity` entries.
    struct Header
    {
        std::atomic<quint32> references;
        quint32 size;
        quint32 capacity;
        quint32 unused;
    };
    static_assert(sizeof(Header) % alignof(Entry) == 0, "the entries follow the header aligned");

    Entry *entries() const { return reinterpret_cast<Entry *>(m_block + 1); }
    template<typename Name>
    const Entry *entryOf(const Name &name) const
    {
        for (const Entry &entry : *this) {
            if (entry.first == name)
                return &entry;
        }
        return nullptr;
    }
    // Moves the entries into a block of that capacity (none for 0); a
    // shared block's entries are copied, and the block left to the others.
    void reallocate(quint32 capacity);
    // Before a change: a block of its own.
    void detach()
    {
        if (m_block && m_block->references.load(std::memory_order_acquire) > 1)
            reallocate(m_block->capacity);
    }
    // Lets go of the block, freeing it when no copy holds it.
    void release();

    Header *m_block = nullptr;
};
