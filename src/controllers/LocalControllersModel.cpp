/*
 * Serves the controller list to its view from a list stored in the reverse of the view's order.
 * placeOf() converts between the two, and a hash from address to stored place answers duplicate
 * checks and lookups. Each change to the rows must keep the hash in step with the list, between
 * the model's begin and end calls.
 */
#include "controllers/LocalControllersModel.h"

#include "controllers/ControllerDisplayText.h"
#include "controllers/ControllerWidgetConstants.h"
#include "guicommon/PlainToolTip.h"

LocalControllersModel::LocalControllersModel(QObject *parent) : QAbstractListModel(parent) {}

int LocalControllersModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant LocalControllersModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // checkIndex() has confirmed the row is in range, which placeOf() itself does not test.
    const Row &row = m_rows.at(placeOf(index.row()));
    switch (role) {
    case Qt::DisplayRole:
        return row.name;
    case Qt::ToolTipRole:
        return plainToolTip(row.name);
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
    // The last view row of the range has the lowest place. With 5 rows, removing view rows 1 and 2
    // starts at place 2 and takes places 2 and 3.
    m_rows.remove(placeOf(row + count - 1), count);
    // Places above the removed ones have shifted down, so the stored numbers are out of date.
    rebuildPlaces();
    endRemoveRows();
    return true;
}

void LocalControllersModel::rebuildPlaces()
{
    m_placeOfIp.clear();
    for (int place = 0; place < m_rows.size(); ++place)
        m_placeOfIp.insert(m_rows.at(place).ip, place);
}

void LocalControllersModel::addController(const QString &name, const QString &ip)
{
    if (m_placeOfIp.contains(ip))
        return;
    beginInsertRows(QModelIndex(), 0, 0);
    // Taken before the append, when the size is still the new row's place.
    m_placeOfIp.insert(ip, int(m_rows.size()));
    m_rows.append({name, ip});
    endInsertRows();
}

QModelIndex LocalControllersModel::findIndexByIp(const QString &ip) const
{
    const auto place = m_placeOfIp.constFind(ip);
    return place == m_placeOfIp.constEnd() ? QModelIndex() : index(placeOf(*place), 0);
}

QString LocalControllersModel::ipAddress(const QModelIndex &index) const
{
    return data(index, ControllerItemRoles::IpAddress).toString();
}

void LocalControllersModel::clear()
{
    beginResetModel();
    m_rows.clear();
    m_placeOfIp.clear();
    endResetModel();
}

void LocalControllersModel::refresh()
{
    beginResetModel();
    endResetModel();
}
