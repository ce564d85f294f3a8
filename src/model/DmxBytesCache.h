#pragma once

#include "model/DmxCacheKey.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <memory>

// Least-recently-used store of converted DMX bytes, one per thread that
// writes frames, shared by every fixture that thread writes: lights of one
// layout showing one colour convert it once. (A store of its own per thread
// lets output interfaces be written in parallel without a lock.)
//
// Each entry has a cost of (entries held before it was inserted) / 10, and the
// least recently used entries go while the total would exceed MaxTotalCost:
// the store holds about 450 entries once filled, fewer when late (expensive)
// entries dominate. All memory is taken when the store is made, so lookups
// and inserts on the frame path never allocate.
//
// A lookup and an insert cost about as much as a conversion: the store pays
// only when most lookups hit. When in a window of lookups too few do (a show
// of ever-changing colours), findOrConvert steps aside for a while and
// converts without it, then tries the store again; each window in a row
// that still does not pay doubles the time aside (up to MaxAsideDoublings),
// so a show of ever-changing colours seldom pays for lookups at all.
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

    // Lookups of findOrConvert judged together, the share of them that must
    // hit for the store to pay, and the conversions made without the store
    // when they do not.
    static constexpr int WindowLookups = 4096;
    static constexpr int PayingHitPercent = 60;
    static constexpr int AsideConversions = 8 * WindowLookups;
    static constexpr int MaxAsideDoublings = 3;

    // The calling thread's store, made on first use.
    static DmxBytesCache *instance() { return s_current ? s_current : create(); }
    // The calling thread's store when one exists, else null.
    static DmxBytesCache *existing();
    // Drops the entry of that key from the calling thread's store; the store
    // itself goes when it is empty.
    static void release(const DmxCacheKey &key);

    // The bytes stored under the key (the entry becomes the most recently
    // used), or null. Counts a hit or a miss.
    const Block *find(const DmxCacheKey &key);
    // Stores a copy of the block under the key, replacing an entry of the
    // same key.
    void insert(const DmxCacheKey &key, const Block &bytes);
    // find(key); on a miss, convert() makes the bytes (without using the
    // store), which are stored under the key as insert does, without a
    // second search for the key. Returns the bytes found or made. While the
    // store steps aside, only convert() (no hit or miss counted).
    template <typename Convert>
    const Block &findOrConvert(const DmxCacheKey &key, Convert convert)
    {
        if (m_asideLeft > 0) {
            --m_asideLeft;
            return convert();
        }
        quint32 hash = 0;
        const Block *bytes = find(key, &hash);
        judgeLookup(bytes != nullptr);
        if (bytes)
            return *bytes;
        return insertAbsent(key, hash, convert());
    }
    // True while findOrConvert converts without the store.
    bool steppingAside() const { return m_asideLeft > 0; }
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
    // Counts a lookup of findOrConvert; at the end of a window, steps aside
    // when too few of its lookups hit.
    void judgeLookup(bool hit)
    {
        m_windowHits += hit ? 1 : 0;
        if (++m_windowCount < WindowLookups)
            return;
        if (m_windowHits * 100 < PayingHitPercent * WindowLookups) {
            m_asideLeft = AsideConversions << m_asideDoublings;
            m_asideDoublings = std::min(m_asideDoublings + 1, MaxAsideDoublings);
        } else {
            m_asideDoublings = 0;
        }
        m_windowCount = 0;
        m_windowHits = 0;
    }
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

    // The store that instance() returns on this thread, once made.
    static thread_local std::unique_ptr<DmxBytesCache> s_store;
    // The same store as a plain pointer: every fixture's output asks for
    // it, and a thread-local without construction is read directly, not
    // through the call that constructs thread-locals on first use.
    static thread_local DmxBytesCache *s_current;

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
    int m_windowCount = 0;
    int m_windowHits = 0;
    int m_asideLeft = 0;
    // Windows in a row that did not pay, as far as they lengthen the next
    // time aside.
    int m_asideDoublings = 0;
};
