/*
 * Sorts property rows by looking up both captions in a table of fixed ranks. The table is built on
 * the first comparison that needs it and shared from then on, so a comparison costs two hash
 * lookups. Blank captions go to the base class comparison instead.
 */
#include "panels/PropertySortFilterProxyModel.h"

#include "panels/PropertyCaptions.h"

#include <QHash>

namespace {
// Caption to its place in the fixed order, built once.
const QHash<QString, int> &captionOrder()
{
    static const QHash<QString, int> order = [] {
        QHash<QString, int> positions;
        int position = 0;
        for (const QLatin1String caption : PropertyCaptions::RowOrder)
            positions.insert(QString(caption), position++);
        return positions;
    }();
    return order;
}
} // namespace

PropertySortFilterProxyModel::PropertySortFilterProxyModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

bool PropertySortFilterProxyModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const QString l = left.data(Qt::DisplayRole).toString();
    const QString r = right.data(Qt::DisplayRole).toString();
    if (l.isEmpty() || r.isEmpty())
        return QSortFilterProxyModel::lessThan(left, right);
    const QHash<QString, int> &order = captionOrder();
    const auto i = order.constFind(l);
    const auto j = order.constFind(r);
    // Two listed captions compare by rank, so 2 goes before 5. Equal ranks answer false both ways,
    // as sorting requires.
    if (i != order.cend() && j != order.cend())
        return *i < *j;
    if (i != order.cend())
        return true;
    if (j != order.cend())
        return false;
    return QString::compare(l, r, Qt::CaseSensitive) < 0;
}
