/*
 * Constructs rows, with a fresh random id or a null one.
 */
#include "show/RowData.h"

RowData::RowData(TargetGroupId groupId, int priority, const QString &label)
    : m_rowId(QUuid::createUuid())
    , m_groupId(groupId)
    , m_priority(priority)
    , m_label(label)
{
}

RowData::RowData() = default;
