#pragma once

#include <QList>
#include <QSet>

// Light ids in the order they were added, with constant-time membership:
// a rubber band over a whole installation compares a hundred thousand hits
// against these lists on every pointer move.
class SelectionIds
{
public:
    const QList<quint64> &list() const { return m_list; }
    bool contains(quint64 id) const { return m_set.contains(id); }
    bool isEmpty() const { return m_list.isEmpty(); }
    int size() const { return int(m_list.size()); }

    void assign(const QList<quint64> &ids);
    void append(const QList<quint64> &ids);
    // Removes the ids that the predicate picks and returns them, in list order.
    template<typename Pick>
    QList<quint64> takeIf(Pick pick)
    {
        QList<quint64> taken;
        QList<quint64> kept;
        kept.reserve(m_list.size());
        for (quint64 id : std::as_const(m_list)) {
            if (pick(id)) {
                taken.append(id);
                m_set.remove(id);
            } else {
                kept.append(id);
            }
        }
        m_list.swap(kept);
        return taken;
    }
    void clear();

private:
    QList<quint64> m_list;
    QSet<quint64> m_set;
};
