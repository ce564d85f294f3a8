#include "show/RowData.h"

RowData::RowData(quint64 groupId, int priority, const QString &label)
    : m_rowId(QUuid::createUuid())
    , m_groupId(groupId)
    , m_priority(priority)
    , m_label(label)
{
}

RowData::RowData() = default;
