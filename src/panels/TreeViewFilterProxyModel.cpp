/*
 * Filters a tree by a search expression, sorts it by its first column and counts the rows that
 * match. Filtering and counting share acceptsSourceIndex, so they agree on what a match is. Work
 * that tests many rows is bracketed by beginPass and endPass on the shared expression; new code
 * that does so should keep the pair.
 */
#include "panels/TreeViewFilterProxyModel.h"

#include "panels/ItemRoles.h"

TreeViewFilterProxyModel::TreeViewFilterProxyModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

QVariant TreeViewFilterProxyModel::headerData(int, Qt::Orientation, int) const
{
    return {};
}

bool TreeViewFilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    return acceptsSourceIndex(sourceModel()->index(sourceRow, 0, sourceParent));
}

bool TreeViewFilterProxyModel::acceptsSourceIndex(const QModelIndex &sourceIndex) const
{
    // With no search text each row is accepted, so ownMatchCount() then returns the number of rows
    // in the proxy.
    if (m_search.isEmpty())
        return true;
    return m_search.matches(sourceIndex.data(Qt::DisplayRole).toString());
}

bool TreeViewFilterProxyModel::acceptsProxyIndex(const QModelIndex &proxyIndex) const
{
    return acceptsSourceIndex(mapToSource(proxyIndex));
}

bool TreeViewFilterProxyModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    if (QSortFilterProxyModel::lessThan(left, right))
        return true;
    // Neither row being less than the other means equal sort keys; the uid then decides, which
    // gives equal names a fixed order. Two rows "Wash" with uids 7 and 12 come in that order
    // ascending and reversed descending.
    if (QSortFilterProxyModel::lessThan(right, left))
        return false;
    return left.data(ItemRoles::UidRole).toULongLong() < right.data(ItemRoles::UidRole).toULongLong();
}

int TreeViewFilterProxyModel::ownMatchCount() const
{
    // Counting matches every row once more: a pass of its own.
    m_search.beginPass();
    const int count = ownMatchesBelow(QModelIndex());
    m_search.endPass();
    return count;
}

int TreeViewFilterProxyModel::ownMatchesBelow(const QModelIndex &parent) const
{
    int count = 0;
    const int rows = rowCount(parent);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = this->index(row, 0, parent);
        if (acceptsProxyIndex(index))
            ++count;
        // Asked of the source first: the proxy would map every leaf.
        if (sourceModel()->hasChildren(mapToSource(index)))
            count += ownMatchesBelow(index);
    }
    return count;
}

void TreeViewFilterProxyModel::setSortOrder(int order)
{
    // Expects a Qt::SortOrder value, 0 ascending or 1 descending. The sort box's check state, 2 or
    // 0, has to be converted first.
    m_sortOrder = order;
    refresh();
}

void TreeViewFilterProxyModel::refresh()
{
    m_search.beginPass();
    invalidate();
    sort(0, Qt::SortOrder(m_sortOrder));
    m_search.endPass();
}

void TreeViewFilterProxyModel::setSearchText(const QString &searchText)
{
    // Replaced before the pass begins, so that the pass belongs to the new expression.
    m_search = SearchExpression(searchText);
    m_search.beginPass();
    invalidate();
    m_search.endPass();
    // Rows matched before the pattern was given up go as well.
    if (m_search.isTooComplex())
        invalidate();
}
