/*
 * Keeps two hash tables that answer which tree items carry a uid. A uid sits alone in m_single or
 * with a list of at least two items in m_shared, and add() and remove() move it across as items
 * come and go. Lookups try m_single first and compare tree positions only for a shared uid.
 */
#include "panels/DeviceUidIndex.h"

#include "panels/DeviceItem.h"

#include <QVarLengthArray>

#include <algorithm>

namespace {

// Row numbers from the top of the tree down to the item.
QVarLengthArray<int, 8> treePath(const DeviceItem *item)
{
    QVarLengthArray<int, 8> path;
    for (const DeviceItem *at = item; at && at->parentItem(); at = at->parentItem())
        path.append(at->row());
    std::reverse(path.begin(), path.end());
    return path;
}

} // namespace

void DeviceUidIndex::addSubtree(DeviceItem *item)
{
    if (!item)
        return;
    add(item, item->uid());
    for (DeviceItem *child : item->children())
        addSubtree(child);
}

// Looks each item up under its present uid, so it must run before that uid changes and while the
// children are still attached.
void DeviceUidIndex::removeSubtree(DeviceItem *item)
{
    if (!item)
        return;
    remove(item, item->uid());
    for (DeviceItem *child : item->children())
        removeSubtree(child);
}

// Call it once the item already returns its new uid; oldUid is the one it is filed under.
void DeviceUidIndex::changeUid(DeviceItem *item, quint64 oldUid)
{
    if (item->uid() == oldUid)
        return;
    remove(item, oldUid);
    add(item, item->uid());
}

void DeviceUidIndex::clear()
{
    m_single.clear();
    m_shared.clear();
}

DeviceItem *DeviceUidIndex::first(quint64 uid) const
{
    if (DeviceItem *item = m_single.value(uid))
        return item;
    const auto shared = m_shared.constFind(uid);
    if (shared == m_shared.constEnd() || shared->isEmpty())
        return nullptr;
    DeviceItem *best = shared->first();
    for (DeviceItem *item : *shared) {
        if (precedes(item, best))
            best = item;
    }
    return best;
}

QList<DeviceItem *> DeviceUidIndex::all(quint64 uid) const
{
    if (DeviceItem *item = m_single.value(uid))
        return {item};
    return m_shared.value(uid);
}

bool DeviceUidIndex::precedes(const DeviceItem *a, const DeviceItem *b)
{
    // Rows 0,2 sort before 0,2,1, and both sort before 1.
    const auto pathA = treePath(a);
    const auto pathB = treePath(b);
    // An ancestor's path is a prefix of its descendants' and comes first.
    return std::lexicographical_compare(pathA.begin(), pathA.end(), pathB.begin(), pathB.end());
}

void DeviceUidIndex::add(DeviceItem *item, quint64 uid)
{
    // One lookup in the large table for the usual case, a uid of its own.
    DeviceItem *&single = m_single[uid];
    if (!single) {
        const auto shared = m_shared.find(uid);
        if (shared == m_shared.end()) {
            single = item;
            return;
        }
        // The lookup above made an empty entry, which must go or the uid would be in both tables.
        m_single.remove(uid);
        shared->append(item);
        return;
    }
    // single refers into m_single, so it is copied to the list before its entry is removed.
    m_shared.insert(uid, {single, item});
    m_single.remove(uid);
}

void DeviceUidIndex::remove(DeviceItem *item, quint64 uid)
{
    const auto single = m_single.find(uid);
    if (single != m_single.end()) {
        if (single.value() == item)
            m_single.erase(single);
        return;
    }
    const auto shared = m_shared.find(uid);
    if (shared == m_shared.end())
        return;
    shared->removeOne(item);
    // With two sharers, removing one leaves one, which goes back to m_single.
    if (shared->size() == 1) {
        m_single.insert(uid, shared->first());
        m_shared.erase(shared);
    } else if (shared->isEmpty()) {
        m_shared.erase(shared);
    }
}
