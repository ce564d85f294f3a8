#include "panels/TreeViewFilterProxyModel.h"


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
    if (m_search.isEmpty())
        return true;
    return m_search.matches(sourceIndex.data(Qt::DisplayRole).toString());
}

bool TreeViewFilterProxyModel::acceptsProxyIndex(const QModelIndex &proxyIndex) const
{
    return acceptsSourceIndex(mapToSource(proxyIndex));
}

int TreeViewFilterProxyModel::ownMatchCount() const
{
    // Counting matches every row once more: a pass of its own.
    m_search.beginPass();
    int count = 0;
    const int top = rowCount();
    for (int row = 0; row < top; ++row) {
        const QModelIndex parent = index(row, 0);
        if (acceptsProxyIndex(parent))
            ++count;
        const int children = rowCount(parent);
        for (int child = 0; child < children; ++child) {
            if (acceptsProxyIndex(index(child, 0, parent)))
                ++count;
        }
    }
    m_search.endPass();
    return count;
}

void TreeViewFilterProxyModel::setSortOrder(int order)
{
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
    m_search = SearchExpression(searchText);
    m_search.beginPass();
    invalidate();
    m_search.endPass();
    // Rows matched before the pattern was given up go as well.
    if (m_search.isTooComplex())
        invalidate();
}
