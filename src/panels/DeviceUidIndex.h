#pragma once

#include <QHash>
#include <QList>

class DeviceItem;

// The rows of a device tree by uid, so that finding a fixture's row costs
// the same in a tree of 100,000 fixtures as in one of ten. Where several rows
// share a uid (port rows carry their port number there), the first of them
// in depth-first order (each row before its children, children before the
// next sibling) is the one found.
class DeviceUidIndex
{
public:
    // The item and every row below it.
    void addSubtree(DeviceItem *item);
    void removeSubtree(DeviceItem *item);
    void changeUid(DeviceItem *item, quint64 oldUid);
    void clear();
    // Room for that many more rows, ahead of adding them.
    void reserve(qsizetype rows) { m_single.reserve(m_single.size() + rows); }

    DeviceItem *first(quint64 uid) const;
    // Every row carrying the uid, in no particular order.
    QList<DeviceItem *> all(quint64 uid) const;

    // True when a comes before b in depth-first order.
    static bool precedes(const DeviceItem *a, const DeviceItem *b);

private:
    void add(DeviceItem *item, quint64 uid);
    void remove(DeviceItem *item, quint64 uid);

    // Most uids belong to one row; the few shared ones keep a list.
    QHash<quint64, DeviceItem *> m_single;
    QHash<quint64, QList<DeviceItem *>> m_shared;
};
