#pragma once

#include "panels/SearchExpression.h"

#include <QList>
#include <QPair>
#include <QSortFilterProxyModel>
#include <QVariant>

class DeviceItem;

// Between a DeviceModel and its tree view: keeps the rows whose name, serial
// number or IP address contains the search expression (and, filtering
// recursively, their ancestors), and sorts output interfaces and fixtures by
// the role the user picks, IP addresses as dotted quads.
class DeviceSortFilterProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    using Filter = QPair<int, QVariant>;

    explicit DeviceSortFilterProxyModel(QObject *parent = nullptr);

    void setSourceModel(QAbstractItemModel *sourceModel) override;

    bool acceptsSourceIndex(const QModelIndex &sourceIndex) const;
    bool acceptsProxyIndex(const QModelIndex &proxyIndex) const;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Filters and sorts everything again in the stored order.
    virtual void refresh();
    void setSortOrder(Qt::SortOrder order);
    Qt::SortOrder storedSortOrder() const { return m_sortOrder; }
    // Output interfaces (type 2) by name, IP address or serial number;
    // fixtures (type 4) by name, serial number, DMX address or location.
    void setSortRole(int type, int role);
    int supplySortRole() const { return m_supplySortRole; }
    int fixtureSortRole() const { return m_fixtureSortRole; }

    // The search; also the proxy's filter expression.
    void setSearchExpression(const SearchExpression &expression);
    const SearchExpression &searchExpression() const { return m_search; }
    // Extra requirements by role: item type (257) or firmware version (271).
    void setFilters(const QList<Filter> &filters);
    QList<Filter> filters() const { return m_filters; }
    int filterCount() const { return int(m_filters.size()); }
    // Nothing filters: no search and no extra requirement.
    bool isUnfiltered() const { return m_search.isEmpty() && m_filters.isEmpty(); }
    // Filters every row again within one budgeted search pass; rows taken
    // before the search was given up as too complex go as well.
    void refilter();

    // Dotted quads compared part by part; an empty text sorts last.
    static bool ipLessThan(const QString &left, const QString &right);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    // The row of a DeviceModel index, null for another model.
    const DeviceItem *itemOf(const QModelIndex &sourceIndex) const;
    int typeOf(const QModelIndex &sourceIndex) const;
    int dmxOf(const QModelIndex &sourceIndex) const;
    QString textOf(const QModelIndex &sourceIndex, int role) const;

    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    int m_supplySortRole;
    int m_fixtureSortRole;
    QList<Filter> m_filters;
    SearchExpression m_search;
    bool m_deviceSource = false;
};
