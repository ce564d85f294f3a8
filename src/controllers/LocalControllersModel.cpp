#include "controllers/LocalControllersModel.h"

#include "controllers/ControllerWidgetConstants.h"

LocalControllersModel::LocalControllersModel(QObject *parent) : QAbstractListModel(parent) {}

int LocalControllersModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant LocalControllersModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return row.name;
    case ControllerItemRoles::ItemType:
        return ControllerItemRoles::ControllerItem;
    case ControllerItemRoles::IpAddress:
        return row.ip;
    default:
        return {};
    }
}

bool LocalControllersModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0 || count <= 0 || row + count > m_rows.size())
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    m_rows.remove(row, count);
    endRemoveRows();
    return true;
}

void LocalControllersModel::addController(const QString &name, const QString &ip)
{
    if (findIndexByIp(ip).isValid())
        return;
    beginInsertRows(QModelIndex(), 0, 0);
    m_rows.prepend({name, ip});
    endInsertRows();
}

QModelIndex LocalControllersModel::findIndexByIp(const QString &ip) const
{
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).ip == ip)
            return index(row, 0);
    }
    return {};
}

QString LocalControllersModel::ipAddress(const QModelIndex &index) const
{
    return data(index, ControllerItemRoles::IpAddress).toString();
}

void LocalControllersModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void LocalControllersModel::refresh()
{
    beginResetModel();
    endResetModel();
}
