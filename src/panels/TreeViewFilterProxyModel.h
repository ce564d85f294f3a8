#pragma once

#include <QSortFilterProxyModel>

// What the group trees and the effect library show of their TreeViewModel:
// rows whose own name matches the search expression, with the parents of
// matching rows, sorted by name.
class TreeViewFilterProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit TreeViewFilterProxyModel(QObject *parent = nullptr);

    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The row's own name contains a match of the filter expression (an
    // empty expression matches every name, an invalid one none).
    bool acceptsSourceIndex(const QModelIndex &sourceIndex) const;
    bool acceptsProxyIndex(const QModelIndex &proxyIndex) const;
    // Shown top level rows and their shown children whose own names match:
    // a parent shown only for a matching child is not a result.
    int ownMatchCount() const;
    // Calls the receiver's slot after every change of the shown rows or of
    // their data.
    template<typename Receiver>
    void connectRowChanges(Receiver *receiver, void (Receiver::*slot)())
    {
        connect(this, &QAbstractItemModel::rowsRemoved, receiver, slot);
        connect(this, &QAbstractItemModel::rowsInserted, receiver, slot);
        connect(this, &QAbstractItemModel::modelReset, receiver, slot);
        connect(this, &QAbstractItemModel::layoutChanged, receiver, slot);
        connect(this, &QAbstractItemModel::dataChanged, receiver, slot);
    }

    int sortOrder() const { return m_sortOrder; }
    // Qt::SortOrder as int; sorts again.
    void setSortOrder(int order);
    // Filters and sorts everything again.
    virtual void refresh();

    // The search conventions of the side panels: a text with "*" is a
    // wildcard pattern for the whole name, any other a regular expression
    // found anywhere in it; both ignore letter case.
    static QRegularExpression searchExpression(const QString &searchText);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    int m_sortOrder = Qt::AscendingOrder;
};
