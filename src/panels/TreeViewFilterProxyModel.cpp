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
    // A pattern being typed is often not yet valid: it matches nothing,
    // quietly (contains() would warn once per row).
    if (!m_search.isValid())
        return false;
    return sourceIndex.data(Qt::DisplayRole).toString().contains(m_search);
}

bool TreeViewFilterProxyModel::acceptsProxyIndex(const QModelIndex &proxyIndex) const
{
    return acceptsSourceIndex(mapToSource(proxyIndex));
}

int TreeViewFilterProxyModel::ownMatchCount() const
{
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
    return count;
}

void TreeViewFilterProxyModel::setSortOrder(int order)
{
    m_sortOrder = order;
    refresh();
}

void TreeViewFilterProxyModel::refresh()
{
    invalidate();
    sort(0, Qt::SortOrder(m_sortOrder));
}

QRegularExpression TreeViewFilterProxyModel::expressionFor(const QString &searchText)
{
    const QString pattern = searchText.contains(QLatin1Char('*'))
            ? QRegularExpression::wildcardToRegularExpression(searchText)
            : searchText;
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
}

void TreeViewFilterProxyModel::setSearchText(const QString &searchText)
{
    m_search = expressionFor(searchText);
    invalidate();
}
