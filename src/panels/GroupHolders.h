#pragma once

#include <QHash>
#include <QList>
#include <QMultiHash>

#include <optional>

class Group;

// Which groups of types 1 and 2 hold a uid among their children, kept up to
// date from the map's group signals. The group tree asks it on every new
// group and every selection, and a large map holds a hundred thousand
// groups, most of them a fixture's own, that a walk would visit each time.
class GroupHolders
{
public:
    void clear();
    // Records the group's children as they are now; a group of another type
    // is forgotten.
    void update(const Group &group);
    void remove(quint64 groupUid);

    bool isHeld(quint64 uid) const { return m_holders.contains(uid); }
    bool isRecorded(quint64 groupUid) const { return m_children.contains(groupUid); }
    // The holder recorded first that still holds the uid; none when none
    // does (0 is a group's id like any other).
    std::optional<quint64> firstHolder(quint64 uid) const;
    // Recorded groups of types 1 and 2.
    int groupCount() const { return int(m_children.size()); }

private:
    void forgetChildren(quint64 groupUid, const QList<quint64> &children);

    // Every recorded group with its children as last seen.
    QHash<quint64, QList<quint64>> m_children;
    // Child uid to holder uid.
    QMultiHash<quint64, quint64> m_holders;
};
