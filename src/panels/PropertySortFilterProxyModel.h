#pragma once

#include <QSortFilterProxyModel>

// Shows the property rows in one fixed caption order, the same for every
// effect type; captions outside that order follow in code-unit order.
class PropertySortFilterProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit PropertySortFilterProxyModel(QObject *parent = nullptr);

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
};
