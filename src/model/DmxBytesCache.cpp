#include "model/DmxBytesCache.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr quint32 TableMask = quint32(2 * DmxBytesCache::Capacity - 1);

// Words of the key are summed, each times its own odd constant: one multiply
// per word, with no chain between them. The sum's high bits, where every
// word reaches, are folded onto the low bits the table slot uses.
constexpr quint64 WordFactors[] = {
    0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull, 0x94D049BB133111EBull,
    0xBF58476D1CE4E5B9ull,
};
// For the levels of an N-channel colour, two to a word, and of a Yxy colour.
constexpr quint64 ChannelFactors[] = {
    0x27D4EB2F165667C5ull, 0x85EBCA77C2B2AE63ull, 0xA0761D6478BD642Full, 0xE7037ED1A0B428DBull,
};

quint32 finish(quint64 h)
{
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    return quint32(h >> 32);
}

// Of -0.0 as of 0.0, which compare equal.
quint64 bitsOf(double value)
{
    value += 0.0;
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace

thread_local std::unique_ptr<DmxBytesCache> DmxBytesCache::s_store;
thread_local DmxBytesCache *DmxBytesCache::s_current = nullptr;

DmxBytesCache *DmxBytesCache::create()
{
    s_store = std::make_unique<DmxBytesCache>();
    s_current = s_store.get();
    return s_current;
}

DmxBytesCache *DmxBytesCache::existing()
{
    return s_store.get();
}

void DmxBytesCache::release(const DmxCacheKey &key)
{
    if (!s_store)
        return;
    s_store->remove(key);
    if (s_store->size() == 0) {
        s_store.reset();
        s_current = nullptr;
    }
}

DmxBytesCache::DmxBytesCache()
{
    clear();
}

void DmxBytesCache::clear()
{
    m_table.fill(Empty);
    for (int i = 0; i < Capacity; ++i)
        m_free[size_t(i)] = qint16(Capacity - 1 - i);
    m_freeCount = Capacity;
    m_head = m_tail = m_recent = Empty;
    m_count = 0;
    m_totalCost = 0;
}

// The whole key counts, each colour kind by the members its equality reads,
// so lights of different layouts showing one colour rarely share a slot run.
quint32 DmxBytesCache::hashOf(const DmxCacheKey &key)
{
    const VTColor &c = key.color;
    quint64 h = (quint64(c.spec) | quint64(quint32(c.colorType)) << 8 | quint64(c.huelockEnabled) << 16
                 | quint64(quint32(c.profileId)) << 32)
                    * WordFactors[0]
            + quint64(c.alpha) * WordFactors[1]
            // The layout in one word: its members are small numbers, each
            // shifted to its own bits (larger ones still reach the word).
            + (quint64(quint32(key.channels)) ^ quint64(quint32(key.bytes)) << 8
               ^ quint64(quint32(key.curve)) << 12 ^ quint64(quint32(key.inputMode)) << 16
               ^ quint64(quint32(key.chemistry)) << 24 ^ quint64(quint32(key.profile)) << 32
               ^ quint64(quint32(key.reserved)) << 44 ^ quint64(key.huelock) << 61
               ^ quint64(key.halfFull) << 62 ^ quint64(key.profileOutput) << 63)
                    * WordFactors[2];
    switch (c.spec) {
    case VTColor::Rgb:
        h += (quint64(c.ct.rgb.red) << 32 | c.ct.rgb.green) * WordFactors[3]
                + quint64(c.ct.rgb.blue) * WordFactors[4];
        break;
    case VTColor::Hsv:
        h += (quint64(quint32(c.ct.hsv.hue)) << 32 | c.ct.hsv.saturation) * WordFactors[3]
                + quint64(c.ct.hsv.value) * WordFactors[4];
        break;
    case VTColor::Yxy:
        h += bitsOf(c.ct.yxy.luminance) * ChannelFactors[0] + bitsOf(c.ct.yxy.x) * ChannelFactors[1]
                + bitsOf(c.ct.yxy.y) * ChannelFactors[2];
        break;
    case VTColor::Nchannel: {
        const quint32 count = std::min<quint32>(c.ct.nchannel.channelCount, VTColor::MaxChannels);
        h += (quint64(c.ct.nchannel.channelCount) << 32 | c.ct.nchannel.fromChromaticity) * WordFactors[4];
        // The factors are odd, so every channel changes the sum.
        const quint32 *channels = c.ct.nchannel.channels;
        quint32 i = 0;
        for (; i + 1 < count; i += 2)
            h += (quint64(channels[i]) << 32 | channels[i + 1]) * ChannelFactors[i / 2];
        if (i < count)
            h += (quint64(channels[i]) << 32) * ChannelFactors[i / 2];
        break;
    }
    case VTColor::Invalid:
        break;
    }
    return finish(h);
}

int DmxBytesCache::findSlot(const DmxCacheKey &key, quint32 hash) const
{
    for (quint32 slot = hash & TableMask;; slot = (slot + 1) & TableMask) {
        const qint16 index = m_table[slot];
        if (index == Empty)
            return -1;
        const Entry &entry = m_entries[size_t(index)];
        if (entry.hash == hash && entry.key == key)
            return int(slot);
    }
}

const DmxBytesCache::Block *DmxBytesCache::find(const DmxCacheKey &key)
{
    quint32 hash = 0;
    return find(key, &hash);
}

const DmxBytesCache::Block *DmxBytesCache::find(const DmxCacheKey &key, quint32 *hash)
{
    *hash = hashOf(key);
    // Lights showing one colour follow each other: the entry found or stored
    // last, without a search (its hash tells most other keys apart first).
    if (m_recent != Empty && m_entries[size_t(m_recent)].hash == *hash
        && m_entries[size_t(m_recent)].key == key) {
        ++m_hits;
        return &m_entries[size_t(m_recent)].bytes;
    }
    const int slot = findSlot(key, *hash);
    if (slot < 0) {
        ++m_misses;
        return nullptr;
    }
    ++m_hits;
    const qint16 index = m_table[size_t(slot)];
    if (index != m_head) {
        unlink(index);
        pushFront(index);
    }
    m_recent = index;
    return &m_entries[size_t(index)].bytes;
}

void DmxBytesCache::insert(const DmxCacheKey &key, const Block &bytes)
{
    const quint32 hash = hashOf(key);
    const int cost = m_count / CostDivisor;
    const int existingSlot = findSlot(key, hash);
    if (existingSlot >= 0)
        erase(existingSlot);
    store(key, hash, cost, bytes);
}

const DmxBytesCache::Block &DmxBytesCache::insertAbsent(const DmxCacheKey &key, quint32 hash,
                                                        const Block &bytes)
{
    return store(key, hash, m_count / CostDivisor, bytes);
}

const DmxBytesCache::Block &DmxBytesCache::store(const DmxCacheKey &key, quint32 hash, int cost,
                                                 const Block &bytes)
{
    while (m_count > 0 && (m_totalCost + cost > MaxTotalCost || m_freeCount == 0))
        evictOldest();

    const qint16 index = m_free[size_t(--m_freeCount)];
    Entry &entry = m_entries[size_t(index)];
    entry.key = key;
    entry.hash = hash;
    entry.cost = cost;
    entry.bytes = bytes;
    pushFront(index);
    m_recent = index;
    quint32 slot = hash & TableMask;
    while (m_table[slot] != Empty)
        slot = (slot + 1) & TableMask;
    m_table[slot] = index;
    ++m_count;
    m_totalCost += cost;
    return entry.bytes;
}

bool DmxBytesCache::remove(const DmxCacheKey &key)
{
    const int slot = findSlot(key, hashOf(key));
    if (slot < 0)
        return false;
    erase(slot);
    return true;
}

void DmxBytesCache::evictOldest()
{
    // Its slot is the first of its probe run holding its index: no key
    // comparisons needed.
    quint32 slot = m_entries[size_t(m_tail)].hash & TableMask;
    while (m_table[slot] != m_tail)
        slot = (slot + 1) & TableMask;
    erase(int(slot));
}

// Drops the entry in the slot and closes the gap in its probe run, so lookups
// never need tombstones.
void DmxBytesCache::erase(int slot)
{
    const qint16 index = m_table[size_t(slot)];
    if (index == m_recent)
        m_recent = Empty;
    unlink(index);
    m_totalCost -= m_entries[size_t(index)].cost;
    --m_count;
    m_free[size_t(m_freeCount++)] = index;

    quint32 hole = quint32(slot);
    for (quint32 next = (hole + 1) & TableMask; m_table[next] != Empty; next = (next + 1) & TableMask) {
        const quint32 home = m_entries[size_t(m_table[next])].hash & TableMask;
        // The entry may move into the hole only when its home slot does not
        // lie cyclically between the hole and where it sits now.
        const bool homeBetween = hole <= next ? (home > hole && home <= next)
                                              : (home > hole || home <= next);
        if (!homeBetween) {
            m_table[hole] = m_table[next];
            hole = next;
        }
    }
    m_table[hole] = Empty;
}

void DmxBytesCache::unlink(int index)
{
    Entry &entry = m_entries[size_t(index)];
    if (entry.prev != Empty)
        m_entries[size_t(entry.prev)].next = entry.next;
    else
        m_head = entry.next;
    if (entry.next != Empty)
        m_entries[size_t(entry.next)].prev = entry.prev;
    else
        m_tail = entry.prev;
    entry.prev = entry.next = Empty;
}

void DmxBytesCache::pushFront(int index)
{
    Entry &entry = m_entries[size_t(index)];
    entry.prev = Empty;
    entry.next = m_head;
    if (m_head != Empty)
        m_entries[size_t(m_head)].prev = qint16(index);
    m_head = qint16(index);
    if (m_tail == Empty)
        m_tail = qint16(index);
}
