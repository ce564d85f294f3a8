#pragma once

#include "panels/SearchExpression.h"

#include <QSortFilterProxyModel>
#include <QTimer>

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

    // The search conventions of the side panels (SearchExpression): a text
    // with "*" is a wildcard pattern for the whole name, any other a regular
    // expression found anywhere in it; both ignore letter case, and a
    // pattern too complex to match within its steps matches nothing. The
    // new filter is applied as one change of the layout, not range of rows
    // by range of rows, which with thousands of groups is the difference
    // between a pause and none.
    void setSearchText(const QString &searchText);
    const SearchExpression &searchExpression() const { return m_search; }

    // The row's own name contains a match of the search expression (an
    // empty expression matches every name, an invalid one none).
    bool acceptsSourceIndex(const QModelIndex &sourceIndex) const;
    bool acceptsProxyIndex(const QModelIndex &proxyIndex) const;
    // Shown rows, at any depth, whose own names match: a parent shown only
    // for a matching row beneath it is not a result.
    int ownMatchCount() const;
    // Calls the receiver's slot after the shown rows or their data changed:
    // once, when control returns to the event loop, however many changes
    // came (a new filter removes and inserts rows range by range).
    template<typename Receiver>
    void connectRowChanges(Receiver *receiver, void (Receiver::*slot)())
    {
        auto *later = new QTimer(receiver);
        later->setSingleShot(true);
        later->setInterval(0);
        connect(later, &QTimer::timeout, receiver, slot);
        const auto schedule = [later] { later->start(); };
        connect(this, &QAbstractItemModel::rowsRemoved, later, schedule);
        connect(this, &QAbstractItemModel::rowsInserted, later, schedule);
        connect(this, &QAbstractItemModel::modelReset, later, schedule);
        connect(this, &QAbstractItemModel::layoutChanged, later, schedule);
        connect(this, &QAbstractItemModel::dataChanged, later, schedule);
    }

    int sortOrder() const { return m_sortOrder; }
    // Qt::SortOrder as int; sorts again.
    void setSortOrder(int order);
    // Filters and sorts everything again.
    virtual void refresh();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    // Rows of equal names by uid: their order is the same whatever order
    // they came in.
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    int ownMatchesBelow(const QModelIndex &parent) const;

    int m_sortOrder = Qt::AscendingOrder;
    SearchExpression m_search;
};
