#pragma once

#include "show/Show.h"
#include "show/TargetGroupId.h"
#include "undo/UndoFramework.h"

#include <QList>
#include <QUuid>
#include <QVariant>

class Effect;
struct colorEntry;

// The undo commands of the show. Each names effects by eid and rows by row
// id and does its work through the show's editing operations, in history
// order; none has a text and none merges. Pushing runs redo at once.

// Adds a new effect to the show. The command owns the effect whenever the
// show does not hold it: before the first redo and after an undo.
class AddEffectCommand : public ShowCommand
{
public:
    AddEffectCommand(Show *show, Effect *effect, const QUuid &rowId);
    ~AddEffectCommand() override;
    void undo() override;
    void redo() override;

private:
    Show *m_show;
    Effect *m_effect;
    Effect *m_copy;
    int m_eid = -1;
    QUuid m_rowId;
    bool m_ownsEffect = true;
};

// Removes an effect of the show; undo brings back a copy under its eid.
class RemoveEffectCommand : public ShowCommand
{
public:
    RemoveEffectCommand(Show *show, Effect *effect, const QUuid &rowId);
    ~RemoveEffectCommand() override;
    void undo() override;
    void redo() override;

private:
    Show *m_show;
    Effect *m_copy;
    int m_eid;
    QUuid m_rowId;
    // Where the effect stood among the show's effects: an undo puts it back
    // there, in its old turn among the effects of its priority.
    qsizetype m_index = -1;
};

// Moves an effect in time, to another row, group or priority; the old
// values are read from the effect when the command is made.
class ModifyEffectLocationCommand : public ShowCommand
{
public:
    ModifyEffectLocationCommand(Show *show, Effect *effect, quint32 newBegin, quint32 newEnd,
                                const QUuid &newRowId, TargetGroupId newGroupId, int newPriority);
    void undo() override;
    void redo() override;

private:
    Show *m_show;
    int m_eid;
    quint32 m_newBegin;
    quint32 m_oldBegin;
    quint32 m_newEnd;
    quint32 m_oldEnd;
    QUuid m_newRowId;
    QUuid m_oldRowId;
    TargetGroupId m_newGroupId;
    TargetGroupId m_oldGroupId;
    int m_newPriority;
    int m_oldPriority;
    // Taken by redo: undo puts the effect back in its turn in its row and
    // among the show's effects.
    ShowOrder m_order;
};

// Sets one property of an effect; the old value is read from the effect
// when the command is made. A palette value is kept as copies owned by the
// command, so that neither the effect nor the caller can free its entries.
class SetEffectPropertyCommand : public ShowCommand
{
public:
    // name: one of the effect's meta-property names, kept, not copied.
    SetEffectPropertyCommand(Show *show, Effect *effect, const char *name,
                             const QVariant &newValue);
    ~SetEffectPropertyCommand() override;
    void undo() override;
    void redo() override;

private:
    QVariant keep(const QVariant &value);

    Show *m_show;
    int m_eid;
    const char *m_name;
    QVariant m_newValue;
    QVariant m_oldValue;
    QList<colorEntry *> m_keptEntries;
};

class AddRowCommand : public ShowCommand
{
public:
    AddRowCommand(Show *show, const QUuid &rowId, quint64 groupId);
    void undo() override;
    void redo() override;

private:
    Show *m_show;
    QUuid m_rowId;
    quint64 m_groupId;
};

class RemoveRowCommand : public ShowCommand
{
public:
    RemoveRowCommand(Show *show, const QUuid &rowId, TargetGroupId groupId, int priority);
    void undo() override;
    void redo() override;

private:
    Show *m_show;
    QUuid m_rowId;
    TargetGroupId m_groupId;
    int m_priority;
    // Where the row stood in the rows list: an undo puts it back there, not
    // behind the rows of its priority, and the other rows in their turns.
    qsizetype m_index = -1;
    ShowOrder m_order;
};

// Group ids are the map's 64-bit ids, kept whole, or no group.
class SetRowGroupCommand : public ShowCommand
{
public:
    SetRowGroupCommand(Show *show, const QUuid &rowId, TargetGroupId oldGroupId,
                       TargetGroupId newGroupId);
    void undo() override;
    void redo() override;

private:
    Show *m_show;
    QUuid m_rowId;
    TargetGroupId m_oldGroupId;
    TargetGroupId m_newGroupId;
};

class SetRowPriorityCommand : public ShowCommand
{
public:
    SetRowPriorityCommand(Show *show, const QUuid &rowId, int oldPriority, int newPriority);
    void undo() override;
    void redo() override;

private:
    Show *m_show;
    QUuid m_rowId;
    int m_oldPriority;
    int m_newPriority;
    // Taken by redo: undo puts rows and effects back in their old turns.
    ShowOrder m_order;
};
