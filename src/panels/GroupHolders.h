#pragma once

#include <QHash>
#include <QList>
#include <QMultiHash>
#include <QSet>

#include <optional>

class MapModel;

// The groups of types 1 and 2 of a map (those the group trees show) and,
// for each, the groups of those types that hold it. Brought to the map a few
// groups at a time, each read from the map as it is then: a large map holds
// a hundred thousand groups, most of them a fixture's own, and groups of
// all its fixtures that a walk would read again at every change.
class GroupHolders
{
public:
    void clear();
    // Every group of the map recorded anew.
    void recordAll(const MapModel &model);
    // The records of these uids brought to the map: each is recorded when
    // the map has it as a group of type 1 or 2 and forgotten otherwise, and
    // the groups holding one that came or went are recorded again.
    void refresh(const MapModel &model, const QSet<quint64> &uids);

    bool isTreeGroup(quint64 uid) const { return m_subGroups.contains(uid); }
    QList<quint64> treeGroups() const { return m_subGroups.keys(); }
    int groupCount() const { return int(m_subGroups.size()); }
    // The holder with the lowest uid, a group's holding of itself aside;
    // none when no group holds it (0 is a group's id like any other).
    std::optional<quint64> firstHolder(quint64 uid) const;

private:
    // The groups among the holder's children, as they are now.
    void record(const MapModel &model, quint64 holder);
    void forgetSubGroups(quint64 holder);

    // Every group of types 1 and 2 with the groups of those types among its
    // children.
    QHash<quint64, QList<quint64>> m_subGroups;
    // Sub-group to holder.
    QMultiHash<quint64, quint64> m_holders;
};
