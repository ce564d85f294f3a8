#pragma once

#include <QHash>
#include <QList>
#include <QString>

class GroupHolders;
class MapModel;

// Where each group of types 1 and 2 stands in the group trees, worked out
// from the map alone: a group that no such group holds at the top level, a
// held group beneath its holder with the lowest uid, each group once. Groups
// that hold each other in a ring would have no place: the lowest uid of the
// ring stands at the top level. Siblings come by uid (the views sort them).
class GroupTreeShape
{
public:
    struct Row
    {
        quint64 uid = 0;
        QString name;
        // 0 at the top level.
        int depth = 0;
    };

    static GroupTreeShape of(const GroupHolders &holders, const MapModel &model);

    // Every row, each before the rows beneath it.
    const QList<Row> &rows() const { return m_rows; }
    bool standsBeneathAHolder(quint64 uid) const { return m_holderOf.contains(uid); }
    int groupCount() const { return int(m_rows.size()); }

private:
    QList<Row> m_rows;
    QHash<quint64, quint64> m_holderOf;
};
