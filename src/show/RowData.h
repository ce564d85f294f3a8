#pragma once

#include "show/TargetGroupId.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

class Effect;

// One timeline row: bound to one group of fixtures, with the priority that
// its effects take. The effects are not owned (the show's root meta effect
// owns them); the record owns only its list of them. The setters store
// without notifying anyone: the show tells the timeline itself.
class RowData : public QObject
{
    Q_OBJECT
public:
    // A new row with a fresh id and an empty effect list.
    RowData(TargetGroupId groupId, int priority, const QString &label);
    // A row without id: only the timeline's add-row entry uses it.
    RowData();

    // The effects on the row, in the order they were added; callers add and
    // remove effects through it.
    QList<Effect *> *getEffects() { return &m_effects; }
    const QList<Effect *> &effects() const { return m_effects; }
    TargetGroupId getGroupId() const { return m_groupId; }
    QString getName() const { return m_label; }
    int getPriority() const { return m_priority; }
    QUuid getRowId() const { return m_rowId; }

    void setGroupId(TargetGroupId groupId) { m_groupId = groupId; }
    void setName(const QString &label) { m_label = label; }
    void setPriority(int priority) { m_priority = priority; }
    void setRowId(const QUuid &rowId) { m_rowId = rowId; }

private:
    QUuid m_rowId;
    QList<Effect *> m_effects;
    // 64 bits, as every group id of the map, or no group.
    TargetGroupId m_groupId = 0;
    int m_priority = 0;
    QString m_label;
};
