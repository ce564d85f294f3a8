#pragma once

#include "undo/UndoFramework.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

class Group;
class MapModel;

// One group's own state, without its fixtures' data.
struct GroupSnapshot
{
    quint64 uid = 0;
    QString name;
    int type = 0;
    int order = 0;
    QList<quint64> children;
};

// Creates (or, in delete mode, deletes) a group with the nested groups it
// holds: those made with it, and on deletion its own sub-groups that no
// other group holds (groupsRemovedWith). Undo and redo bring every group
// back under its own uid, so rows, effects and other groups that name them
// still find them.
class CreateGroupCommand : public MapCommand
{
public:
    CreateGroupCommand(MapModel *model, Group *group, bool deleteMode);
    // Creates the group together with new groups made for it to hold: the
    // first redo hands the group and then them to the model, so one step
    // brings and takes away all of them.
    CreateGroupCommand(MapModel *model, Group *group, const QList<Group *> &nestedGroups);
    ~CreateGroupCommand() override;
    void undo() override;
    void redo() override;

    // The groups that deleting the group removes: its direct sub-groups
    // (types 1 and 2) that no other group holds, then the group itself;
    // none when the model has no such group.
    static QList<quint64> groupsRemovedWith(const MapModel *model, quint64 uid);

private:
    void removeFromModel();
    void restoreFromCopy();

    MapModel *m_model;
    Group *m_group;
    // Held until the first redo hands them to the model.
    QList<Group *> m_nested;
    bool m_deleteMode;
    bool m_firstRedoDone = false;
    quint64 m_uid;
    // The removed groups, sub-groups first, the command's group last.
    QList<GroupSnapshot> m_removed;
    // Groups that stay but held a removed group: their children as they
    // were, so that undo puts the removed groups back where they stood.
    QHash<quint64, QList<quint64>> m_holdersBefore;
};

// The edit of one group: its name, order and children, and the state of
// its nested groups (types 1 and 2), which are updated where they are.
// Undo takes away only the sub-groups the edit made, redo only those it
// removed; sub-groups the group lets go otherwise stay as groups of their
// own.
class ModifyGroupCommand : public MapCommand
{
public:
    explicit ModifyGroupCommand(MapModel *model);
    void takeBeforeSnapshot(Group *group);
    void takeAfterSnapshot(Group *group);
    void undo() override;
    void redo() override;

private:
    struct State
    {
        QString name;
        int order = 0;
        QList<quint64> children;
        QHash<quint64, GroupSnapshot> subGroups;
    };
    State takeState(Group *group) const;
    // The group to the state; the sub-groups of `going` leave the model
    // unless a group still holds them.
    void apply(const State &state, const QSet<quint64> &going);
    // For each of the uids, how many groups other than this command's hold it.
    QHash<quint64, int> holdersBesidesThisGroup(const QSet<quint64> &uids) const;

    quint64 m_uid = 0;
    MapModel *m_model;
    State m_before;
    State m_after;
    QSet<quint64> m_made;
    QSet<quint64> m_removed;
};

// The snapshot of a group, and a new group built from one.
GroupSnapshot snapshotOf(const Group &group);
Group *groupFrom(const GroupSnapshot &snapshot);
// True for the group types that hold other groups.
bool holdsGroups(const Group *group);
