/*
 * Carries out edits to the show's effects and rows so that each can be reversed and repeated. A
 * command stores ids and old and new values when it is made, redo applies the new ones through the
 * show, and undo applies the old ones. Because removed effects come back as clones, ids rather
 * than pointers link one step to the next. Where an edit can disturb the order of rows or effects,
 * redo records the order or index first and undo restores it last.
 */
#include "show/ShowUndoCommands.h"

#include "show/ColorEntry.h"
#include "show/Effect.h"
#include "show/MetaEffect.h"
#include "show/RowData.h"
#include "show/Show.h"
#include "show/TimelineRows.h"

// --- Effects -----------------------------------------------------------------

AddEffectCommand::AddEffectCommand(Show *show, Effect *effect, const QUuid &rowId)
    : m_show(show)
    , m_effect(effect)
    , m_copy(show->cloneEffect(effect))
    , m_rowId(rowId)
{
}

// The effect is freed only while the command owns it; the private copy always belongs to the
// command.
AddEffectCommand::~AddEffectCommand()
{
    // Nothing else refers to an effect that the show does not hold.
    if (m_ownsEffect)
        delete m_effect;
    delete m_copy;
}

void AddEffectCommand::redo()
{
    // The clone made by undo can be null, in which case there is nothing to add again.
    if (!m_effect)
        return;
    m_show->addEffectToRow(m_effect, m_rowId);
    m_ownsEffect = false;
    // Read after the add, so undo removes the effect by the id it holds in the show.
    m_eid = m_effect->eid();
}

void AddEffectCommand::undo()
{
    // From here the old pointer is not used again; m_effect is replaced by a fresh clone that the
    // command owns until the next redo.
    m_show->removeEffectById(m_eid);
    // The next redo brings back the effect as it was added, under its eid.
    m_effect = m_show->cloneEffect(m_copy);
    m_ownsEffect = true;
    if (m_effect)
        m_effect->setEid(m_eid);
}

// The copy is taken here, not in redo, so the effect must already be in the state undo should
// bring back. A null effect gets the eid -1.
RemoveEffectCommand::RemoveEffectCommand(Show *show, Effect *effect, const QUuid &rowId)
    : m_show(show)
    , m_copy(show->cloneEffect(effect))
    , m_eid(effect ? effect->eid() : -1)
    , m_rowId(rowId)
{
}

RemoveEffectCommand::~RemoveEffectCommand()
{
    delete m_copy;
}

void RemoveEffectCommand::redo()
{
    const MetaEffect *root = m_show->rootEffect();
    // The position must be looked up before the removal, and anew on each redo; without a root
    // effect it is -1.
    m_index = root ? root->children().indexOf(root->childByEid(m_eid)) : -1;
    m_show->removeEffectById(m_eid);
}

void RemoveEffectCommand::undo()
{
    // Clones the copy instead of handing it over, so undo can run again after another redo.
    Effect *effect = m_show->cloneEffect(m_copy);
    if (!effect)
        return;
    effect->setEid(m_eid);
    m_show->addEffectToRow(effect, m_rowId, m_index);
}

ModifyEffectLocationCommand::ModifyEffectLocationCommand(Show *show, Effect *effect,
                                                         quint32 newBegin, quint32 newEnd,
                                                         const QUuid &newRowId,
                                                         TargetGroupId newGroupId, int newPriority)
    : m_show(show)
    , m_eid(effect->eid())
    , m_newBegin(newBegin)
    , m_oldBegin(effect->beginU())
    , m_newEnd(newEnd)
    , m_oldEnd(effect->endU())
    , m_newRowId(newRowId)
    , m_oldRowId(show->rowIdOfEffect(effect))
    , m_newGroupId(newGroupId)
    , m_oldGroupId(effect->groupId())
    , m_newPriority(newPriority)
    , m_oldPriority(effect->priority())
{
}

void ModifyEffectLocationCommand::redo()
{
    // Must precede the move, or undo would restore the order the move produced.
    m_order = m_show->order();
    m_show->moveEffect(m_eid, m_newBegin, m_newEnd, m_newRowId, m_newGroupId, m_newPriority);
    m_show->selectEffectById(quint64(m_eid));
}

void ModifyEffectLocationCommand::undo()
{
    m_show->moveEffect(m_eid, m_oldBegin, m_oldEnd, m_oldRowId, m_oldGroupId, m_oldPriority);
    m_show->restoreOrder(m_order);
    m_show->selectEffectById(quint64(m_eid));
}

SetEffectPropertyCommand::SetEffectPropertyCommand(Show *show, Effect *effect, const char *name,
                                                   const QVariant &newValue)
    : m_show(show)
    , m_eid(effect->eid())
    , m_name(name)
{
    // Assigned in the body because keep() appends to m_keptEntries, which is declared after both
    // values and so is not yet constructed while they are initialised.
    m_newValue = keep(newValue);
    m_oldValue = keep(effect->property(name));
}

SetEffectPropertyCommand::~SetEffectPropertyCommand()
{
    // Both stored values share these entries by pointer, so they are freed once, through this
    // list.
    qDeleteAll(m_keptEntries);
}

QVariant SetEffectPropertyCommand::keep(const QVariant &value)
{
    // Only a palette holds raw pointers that need copying; other values pass through unchanged.
    if (value.metaType() != QMetaType::fromType<QList<colorEntry *>>())
        return value;
    const QList<colorEntry *> copies = copyColorEntries(value.value<QList<colorEntry *>>());
    m_keptEntries.append(copies);
    return QVariant::fromValue(copies);
}

void SetEffectPropertyCommand::redo()
{
    m_show->setEffectProperty(quint64(m_eid), m_name, m_newValue);
}

void SetEffectPropertyCommand::undo()
{
    m_show->setEffectProperty(quint64(m_eid), m_name, m_oldValue);
}

// --- Rows --------------------------------------------------------------------

AddRowCommand::AddRowCommand(Show *show, const QUuid &rowId, quint64 groupId)
    : m_show(show)
    , m_rowId(rowId)
    , m_groupId(groupId)
{
}

void AddRowCommand::redo()
{
    m_show->addRow(m_rowId, m_groupId, 0);
}

void AddRowCommand::undo()
{
    m_show->emitRemoveRow(m_rowId);
}

RemoveRowCommand::RemoveRowCommand(Show *show, const QUuid &rowId, TargetGroupId groupId, int priority)
    : m_show(show)
    , m_rowId(rowId)
    , m_groupId(groupId)
    , m_priority(priority)
{
}

void RemoveRowCommand::redo()
{
    // The timeline sorts the rows that stay: undo puts them back as well.
    m_order = m_show->order();
    // Reset on each redo, so a row that is not found leaves -1 and not an earlier index. With rows
    // A, B, C, removing B gives 1.
    m_index = -1;
    for (qsizetype i = 0; i < timelineRows.size(); ++i) {
        if (timelineRows.at(i)->getRowId() == m_rowId) {
            m_index = i;
            break;
        }
    }
    m_show->emitRemoveRow(m_rowId);
}

void RemoveRowCommand::undo()
{
    // The row has to be back before the order is restored, since m_order was taken while it was
    // still listed.
    m_show->restoreRow(m_rowId, m_groupId, m_priority, m_index);
    m_show->restoreOrder(m_order);
}

SetRowGroupCommand::SetRowGroupCommand(Show *show, const QUuid &rowId, TargetGroupId oldGroupId,
                                       TargetGroupId newGroupId)
    : m_show(show)
    , m_rowId(rowId)
    , m_oldGroupId(oldGroupId)
    , m_newGroupId(newGroupId)
{
}

void SetRowGroupCommand::redo()
{
    m_show->setRowGroup(m_rowId, m_newGroupId);
}

void SetRowGroupCommand::undo()
{
    m_show->setRowGroup(m_rowId, m_oldGroupId);
}

// The old priority comes from the caller and is not read from the show, so it must be the row's
// value before the change.
SetRowPriorityCommand::SetRowPriorityCommand(Show *show, const QUuid &rowId, int oldPriority,
                                             int newPriority)
    : m_show(show)
    , m_rowId(rowId)
    , m_oldPriority(oldPriority)
    , m_newPriority(newPriority)
{
}

void SetRowPriorityCommand::redo()
{
    m_order = m_show->order();
    m_show->setRowPriority(m_rowId, m_newPriority);
}

void SetRowPriorityCommand::undo()
{
    m_show->setRowPriority(m_rowId, m_oldPriority);
    m_show->restoreOrder(m_order);
}
