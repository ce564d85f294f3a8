#include "model/GroupUndoCommands.h"

#include "model/Group.h"
#include "model/MapModel.h"

#include <QSet>

#include <algorithm>

bool holdsGroups(const Group *group)
{
    return group && (group->type() == Group::Nested || group->type() == Group::Plain);
}

GroupSnapshot snapshotOf(const Group &group)
{
    return {group.uid(), group.getName(), group.type(), group.order(), group.children()};
}

Group *groupFrom(const GroupSnapshot &snapshot)
{
    auto *group = new Group(snapshot.type, snapshot.uid, snapshot.name);
    group->setOrder(snapshot.order);
    group->setChildren(snapshot.children);
    return group;
}

CreateGroupCommand::CreateGroupCommand(MapModel *model, Group *group, bool deleteMode)
    : m_model(model)
    , m_group(group)
    , m_deleteMode(deleteMode)
    , m_uid(group->uid())
{
}

CreateGroupCommand::CreateGroupCommand(MapModel *model, Group *group, const QList<Group *> &nestedGroups)
    : CreateGroupCommand(model, group, false)
{
    m_nested = nestedGroups;
}

CreateGroupCommand::~CreateGroupCommand()
{
    // Groups built for the model but never handed to it are ours.
    if (!m_deleteMode && !m_firstRedoDone) {
        delete m_group;
        qDeleteAll(m_nested);
    }
}

QList<quint64> CreateGroupCommand::groupsRemovedWith(const MapModel *model, quint64 uid)
{
    QList<quint64> removed;
    const Group *group = model->getGroup(uid);
    if (!group)
        return removed;
    // Its own sub-groups go with it, never those deeper down; one that
    // another group also holds stays for that group.
    QSet<quint64> seen;
    for (quint64 child : group->children()) {
        if (child == uid || seen.contains(child) || !holdsGroups(model->getGroup(child)))
            continue;
        seen.insert(child);
        const QList<quint64> holders = model->groupsHolding(child);
        const bool heldElsewhere = std::any_of(holders.cbegin(), holders.cend(),
                                               [uid](quint64 holder) { return holder != uid; });
        if (!heldElsewhere)
            removed.append(child);
    }
    removed.append(uid);
    return removed;
}

void CreateGroupCommand::removeFromModel()
{
    m_removed.clear();
    m_holdersBefore.clear();
    const QList<quint64> uids = groupsRemovedWith(m_model, m_uid);
    QSet<quint64> removed(uids.cbegin(), uids.cend());
    for (quint64 uid : uids)
        m_removed.append(snapshotOf(*m_model->getGroup(uid)));
    // Groups that stay but hold a removed one (those that hold the
    // command's group): their children as they are, for undo.
    for (const GroupSnapshot &snapshot : std::as_const(m_removed)) {
        for (quint64 holder : m_model->groupsHolding(snapshot.uid)) {
            if (!removed.contains(holder) && !m_holdersBefore.contains(holder))
                m_holdersBefore.insert(holder, m_model->getGroup(holder)->children());
        }
    }
    // The command's group first, so no group it held is left pointing
    // at a deleted one while the rest go.
    for (auto it = m_removed.crbegin(); it != m_removed.crend(); ++it)
        m_model->deleteGroup(it->uid);
}

void CreateGroupCommand::restoreFromCopy()
{
    // The command's group first and every group before those it holds, as
    // they were made: whoever follows the model's new groups finds a group's
    // holder already there.
    for (auto it = m_removed.crbegin(); it != m_removed.crend(); ++it) {
        const GroupSnapshot &snapshot = *it;
        if (m_model->getGroup(snapshot.uid))
            continue;
        Group *group = groupFrom(snapshot);
        if (!m_model->addGroup(group))
            delete group;
    }
    m_removed.clear();
    // The groups that held them take them back in their places (the history
    // brings the holders back to the state they had right after the removal).
    for (auto it = m_holdersBefore.cbegin(); it != m_holdersBefore.cend(); ++it) {
        if (Group *holder = m_model->getGroup(it.key())) {
            holder->setChildren(it.value());
            holder->buildSegments();
        }
    }
    m_holdersBefore.clear();
}

void CreateGroupCommand::redo()
{
    if (m_deleteMode) {
        removeFromModel();
    } else if (!m_firstRedoDone) {
        m_firstRedoDone = true;
        const bool added = m_model->addGroup(m_group);
        if (!added) {
            delete m_group;
            m_group = nullptr;
        }
        // Nested groups only under their holder.
        for (Group *nested : std::as_const(m_nested)) {
            if (!added || !m_model->addGroup(nested))
                delete nested;
        }
        m_nested.clear();
    } else {
        restoreFromCopy();
    }
}

void CreateGroupCommand::undo()
{
    if (m_deleteMode)
        restoreFromCopy();
    else
        removeFromModel();
}

ModifyGroupCommand::ModifyGroupCommand(MapModel *model)
    : m_model(model)
{
}

ModifyGroupCommand::State ModifyGroupCommand::takeState(Group *group) const
{
    State state;
    state.name = group->getName();
    state.order = group->order();
    state.children = group->children();
    for (quint64 child : std::as_const(state.children)) {
        Group *sub = m_model->getGroup(child);
        if (holdsGroups(sub))
            state.subGroups.insert(child, snapshotOf(*sub));
    }
    return state;
}

void ModifyGroupCommand::takeBeforeSnapshot(Group *group)
{
    m_uid = group->uid();
    m_before = takeState(group);
}

void ModifyGroupCommand::takeAfterSnapshot(Group *group)
{
    m_after = takeState(group);
    // The edit made the sub-groups only the new state has; it removed those
    // of the old state that are gone from the model. Undo and redo take
    // away only these: every other former sub-group stays a group of its
    // own.
    m_made.clear();
    m_removed.clear();
    for (auto it = m_after.subGroups.cbegin(); it != m_after.subGroups.cend(); ++it) {
        if (!m_before.subGroups.contains(it.key()))
            m_made.insert(it.key());
    }
    for (auto it = m_before.subGroups.cbegin(); it != m_before.subGroups.cend(); ++it) {
        if (!m_model->getGroup(it.key()))
            m_removed.insert(it.key());
    }
}

// Each group's children once, a uid its group holds twice among them once.
template<typename Visit>
static void forEachDistinctChild(const Group &group, Visit visit)
{
    const QList<quint64> &children = group.children();
    if (children.size() < 2) {
        for (quint64 child : children)
            visit(child);
        return;
    }
    QSet<quint64> seen;
    for (quint64 child : children) {
        if (!seen.contains(child)) {
            seen.insert(child);
            visit(child);
        }
    }
}

QHash<quint64, int> ModifyGroupCommand::holdersBesidesThisGroup(const QSet<quint64> &uids) const
{
    QHash<quint64, int> holders;
    if (uids.isEmpty())
        return holders;
    for (quint64 uid : uids)
        holders.insert(uid, 0);
    const QHash<quint64, Group *> groups = m_model->groups();
    for (const Group *group : groups) {
        if (group->uid() == m_uid)
            continue;
        forEachDistinctChild(*group, [&holders](quint64 child) {
            const auto it = holders.find(child);
            if (it != holders.end())
                ++it.value();
        });
    }
    return holders;
}

void ModifyGroupCommand::apply(const State &state, const QSet<quint64> &going)
{
    Group *group = m_model->getGroup(m_uid);
    if (!group)
        return;
    group->setName(state.name);
    group->setOrder(state.order);
    group->setChildren(state.children);
    // Nested groups are updated where they are: other groups may share
    // them, and deleting one would take it from those too.
    for (const GroupSnapshot &snapshot : state.subGroups) {
        if (Group *sub = m_model->getGroup(snapshot.uid)) {
            sub->setName(snapshot.name);
            sub->setOrder(snapshot.order);
            sub->setChildren(snapshot.children);
        } else {
            Group *created = groupFrom(snapshot);
            if (!m_model->addGroup(created))
                delete created;
        }
    }
    // The sub-groups the edit made (or removed) go, unless the group still
    // holds them or another group holds them.
    // Who holds them is gathered once and kept as they go: a deleted group
    // no longer holds its children.
    QSet<quint64> leaving;
    const QSet<quint64> children(state.children.cbegin(), state.children.cend());
    for (quint64 uid : going) {
        if (!state.subGroups.contains(uid) && !children.contains(uid) && uid != m_uid)
            leaving.insert(uid);
    }
    QHash<quint64, int> holders = holdersBesidesThisGroup(leaving);
    for (quint64 uid : std::as_const(leaving)) {
        if (holders.value(uid) > 0)
            continue;
        if (const Group *gone = m_model->getGroup(uid)) {
            forEachDistinctChild(*gone, [&holders](quint64 child) {
                const auto it = holders.find(child);
                if (it != holders.end())
                    --it.value();
            });
        }
        m_model->deleteGroup(uid);
    }
    group->buildSegments();
}

void ModifyGroupCommand::redo()
{
    apply(m_after, m_removed);
}

void ModifyGroupCommand::undo()
{
    apply(m_before, m_made);
}
