/*
 * Keeps two tables in step, one from each tree group to its sub-groups and one back from a
 * sub-group to its holders. record enters a holding in both, and forgetSubGroups takes it out of
 * both. A child counts only if it is already a key of the first table, so recordAll and refresh
 * settle the keys before they record any children.
 */
#include "panels/GroupHolders.h"

#include "model/Group.h"
#include "model/GroupUndoCommands.h"
#include "model/MapModel.h"

void GroupHolders::clear()
{
    m_subGroups.clear();
    m_holders.clear();
}

void GroupHolders::recordAll(const MapModel &model)
{
    clear();
    const QHash<quint64, Group *> groups = model.groups();
    for (const Group *group : groups) {
        if (holdsGroups(group))
            m_subGroups.insert(group->uid(), {});
    }
    // A copy of the keys, since record writes to the hash during the loop.
    const QList<quint64> holders = m_subGroups.keys();
    for (quint64 holder : holders)
        record(model, holder);
}

void GroupHolders::refresh(const MapModel &model, const QSet<quint64> &uids)
{
    // Which groups are tree groups first, then what each holds: a holder
    // recorded before one of its children joined would miss it.
    QSet<quint64> again;
    for (quint64 uid : uids) {
        const bool tree = holdsGroups(model.getGroup(uid));
        const bool known = m_subGroups.contains(uid);
        if (tree) {
            again.insert(uid);
            // A group known before is still listed by its holders, so only its own children are
            // read again.
            if (known)
                continue;
            m_subGroups.insert(uid, {});
            for (quint64 holder : model.groupsHolding(uid))
                again.insert(holder);
        } else if (known) {
            forgetSubGroups(uid);
            m_subGroups.remove(uid);
            // Read before the entry is removed below, as these holders still list the uid.
            const QList<quint64> holders = m_holders.values(uid);
            for (quint64 holder : holders)
                again.insert(holder);
            m_holders.remove(uid);
        }
    }
    // A uid queued as a holder may have been forgotten later in the loop above; the test keeps
    // record from entering it again.
    for (quint64 holder : std::as_const(again)) {
        if (m_subGroups.contains(holder))
            record(model, holder);
    }
}

void GroupHolders::forgetSubGroups(quint64 holder)
{
    const auto known = m_subGroups.find(holder);
    if (known == m_subGroups.end())
        return;
    for (quint64 child : std::as_const(known.value()))
        m_holders.remove(child, holder);
    known.value().clear();
}

void GroupHolders::record(const MapModel &model, quint64 holder)
{
    forgetSubGroups(holder);
    const Group *group = model.getGroup(holder);
    if (!group)
        return;
    // Most children are fixtures: only groups of the tree are kept.
    QList<quint64> &subGroups = m_subGroups[holder];
    for (quint64 child : group->children()) {
        if (child == holder || !m_subGroups.contains(child))
            continue;
        subGroups.append(child);
        m_holders.insert(child, holder);
    }
}

std::optional<quint64> GroupHolders::firstHolder(quint64 uid) const
{
    std::optional<quint64> first;
    // Entries of one key lie together but not sorted by value, so each is looked at.
    for (auto it = m_holders.constFind(uid); it != m_holders.cend() && it.key() == uid; ++it) {
        if (!first || it.value() < *first)
            first = it.value();
    }
    return first;
}
