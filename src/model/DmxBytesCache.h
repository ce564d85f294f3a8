#pragma once

#include "model/DmxCacheKey.h"

#include <QtGlobal>

#include <array>
#include <memory>

// Process-wide least-recently-used store of converted DMX bytes, shared by
// every fixture: lights of one layout showing one colour convert it once.
//
// Each entry has a cost of (entries held before it was inserted) / 10, and the
// least recently used entries go while the total would exceed MaxTotalCost:
// the store holds about 450 entries once filled, fewer when late (expensive)
// entries dominate. All memory is taken when the store is made, so lookups
// and inserts on the frame path never allocate.
class DmxBytesCache
{
public:
    // Bytes of one entry: the widest layout (five 16-bit channels, both
    // halves of a half/full fixture).
    static constexpr int BlockSize = 20;
    using Block = std::array<quint8, BlockSize>;

    static constexpr int MaxTotalCost = 10000;
    static constexpr int CostDivisor = 10;
    // More entries than the cost rule ever lets in.
    static constexpr int Capacity = 512;

    // The store, made on first use.
    static DmxBytesCache *instance()
    {
        if (t_threadStore)
            return t_threadStore;
        return s_store ? s_store.get() : create();
    }
    // A store of the calling thread's own, which instance() gives on that
    // thread instead of the shared one (null: the shared one again): the
    // threads that write frames side by side each keep one.
    static void setThreadStore(DmxBytesCache *store) { t_threadStore = store; }
    // The store when one exists, else null.
    static DmxBytesCache *existing();
    // Drops the entry of that key; the store itself goes when it is empty.
    static void release(const DmxCacheKey &key);

    // The bytes stored under the key (the entry becomes the most recently
    // used), or null. Counts a hit or a miss.
    const Block *find(const DmxCacheKey &key);
    // Stores a copy of the block under the key, replacing an entry of the
    // same key.
    void insert(const DmxCacheKey &key, const Block &bytes);
    // find(key); on a miss, convert() makes the bytes (without using the
    // store), which are stored under the key as insert does, without a
    // second search for the key. Returns the bytes found or made.
    template <typename Convert>
    const Block &findOrConvert(const DmxCacheKey &key, Convert convert)
    {
        quint32 hash = 0;
        if (const Block *bytes = find(key, &hash))
            return *bytes;
        return insertAbsent(key, hash, convert());
    }
    bool remove(const DmxCacheKey &key);
    void clear();

    int size() const { return m_count; }
    int totalCost() const { return m_totalCost; }
    quint64 hits() const { return m_hits; }
    quint64 misses() const { return m_misses; }

    DmxBytesCache();
    DmxBytesCache(const DmxBytesCache &) = delete;
    DmxBytesCache &operator=(const DmxBytesCache &) = delete;

private:
    static inline thread_local DmxBytesCache *t_threadStore = nullptr;
    static constexpr int TableSize = 2 * Capacity;   // open addressing, power of two
    static constexpr qint16 Empty = -1;

    struct Entry
    {
        DmxCacheKey key;
        quint32 hash = 0;
        qint32 cost = 0;
        qint16 prev = Empty;   // towards the most recently used
        qint16 next = Empty;   // towards the least recently used
        Block bytes {};
    };

    // instance() when there is no store yet.
    static DmxBytesCache *create();
    Q_ALWAYS_INLINE static quint32 hashOf(const DmxCacheKey &key);
    // find, leaving the key's hash in *hash on a miss.
    const Block *find(const DmxCacheKey &key, quint32 *hash);
    // insert of a key that is not stored, with its hash.
    const Block &insertAbsent(const DmxCacheKey &key, quint32 hash, const Block &bytes);
    Q_ALWAYS_INLINE int findSlot(const DmxCacheKey &key, quint32 hash) const;
    Q_ALWAYS_INLINE void unlink(int entry);
    Q_ALWAYS_INLINE void pushFront(int entry);
    Q_ALWAYS_INLINE void erase(int slot);
    Q_ALWAYS_INLINE void evictOldest();
    // Stores a new entry of an absent key, evicting as the cost rule asks.
    Q_ALWAYS_INLINE const Block &store(const DmxCacheKey &key, quint32 hash, int cost,
                                       const Block &bytes);

    // The store that instance() returns, once made.
    static std::unique_ptr<DmxBytesCache> s_store;

    std::array<Entry, Capacity> m_entries;
    std::array<qint16, TableSize> m_table;   // entry index per slot, or Empty
    std::array<qint16, Capacity> m_free;     // stack of unused entry indexes
    int m_freeCount = 0;
    qint16 m_head = Empty;   // most recently used
    qint16 m_tail = Empty;   // least recently used
    // The entry found or stored last (always the most recently used): lights
    // showing one colour follow each other, and skip the search.
    qint16 m_recent = Empty;
    int m_count = 0;
    int m_totalCost = 0;
    quint64 m_hits = 0;
    quint64 m_misses = 0;
};
