/*
 * Keeps list and set in step: an id enters both or neither, so duplicates are dropped and first
 * occurrence sets the order.
 */
#include "mapeditor/SelectionIds.h"

void SelectionIds::assign(const QList<quint64> &ids)
{
    clear();
    append(ids);
}

void SelectionIds::append(const QList<quint64> &ids)
{
    m_set.reserve(m_set.size() + ids.size());
    for (quint64 id : ids) {
        if (!m_set.contains(id)) {
            m_set.insert(id);
            m_list.append(id);
        }
    }
}

void SelectionIds::clear()
{
    m_list.clear();
    m_set.clear();
}
