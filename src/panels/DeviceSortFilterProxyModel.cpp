/*
 * Filters and sorts rows by reading DeviceItems directly when the source is a DeviceModel, and
 * through item roles otherwise. The setters store the new search, filters or sort choice first and
 * then make the base class evaluate the rows again through filterAcceptsRow and lessThan, which
 * read that stored state. Refiltering started here is bracketed by beginPass and endPass on the
 * search, apart from the extra run after a search is given up as too complex.
 */
#include "panels/DeviceSortFilterProxyModel.h"

#include "panels/DeviceItem.h"
#include "panels/DeviceModel.h"
#include "panels/ItemRoles.h"

#include <QStringList>

using namespace ItemRoles;

namespace {

constexpr int NameRole = Qt::DisplayRole;
constexpr int DottedQuadParts = 4;

bool isSupplySortRole(int role)
{
    return role == NameRole || role == IpAddressRole || role == SerialNumberRole;
}

bool isFixtureSortRole(int role)
{
    return role == NameRole || role == SerialNumberRole || role == DmxAddressRole || role == LocationRole;
}

} // namespace

DeviceSortFilterProxyModel::DeviceSortFilterProxyModel(QObject *parent)
    : QSortFilterProxyModel(parent)
    , m_supplySortRole(NameRole)
    , m_fixtureSortRole(DmxAddressRole)
{
}

void DeviceSortFilterProxyModel::setSourceModel(QAbstractItemModel *sourceModel)
{
    // Set before the base call, since attaching the model can already lead to rows being read
    // through itemOf, which relies on this flag for its cast.
    m_deviceSource = qobject_cast<DeviceModel *>(sourceModel) != nullptr;
    QSortFilterProxyModel::setSourceModel(sourceModel);
}

const DeviceItem *DeviceSortFilterProxyModel::itemOf(const QModelIndex &sourceIndex) const
{
    if (!m_deviceSource || !sourceIndex.isValid())
        return nullptr;
    return static_cast<const DeviceItem *>(sourceIndex.internalPointer());
}

bool DeviceSortFilterProxyModel::acceptsSourceIndex(const QModelIndex &sourceIndex) const
{
    // Every filter has to hold, while one matching text is enough for the search; a filter with a
    // role other than these two is ignored.
    for (const Filter &filter : m_filters) {
        if (filter.first == ItemTypeRole && typeOf(sourceIndex) != filter.second.toInt())
            return false;
        if (filter.first == FirmwareVersionRole
            && textOf(sourceIndex, FirmwareVersionRole) != filter.second.toString())
            return false;
    }
    if (m_search.isEmpty())
        return true;
    return m_search.matches(textOf(sourceIndex, NameRole)) || m_search.matches(textOf(sourceIndex, SerialNumberRole))
            || m_search.matches(textOf(sourceIndex, IpAddressRole));
}

bool DeviceSortFilterProxyModel::acceptsProxyIndex(const QModelIndex &proxyIndex) const
{
    // Tells a row that matches by itself from an ancestor shown only because of a matching
    // descendant.
    return acceptsSourceIndex(mapToSource(proxyIndex));
}

QVariant DeviceSortFilterProxyModel::headerData(int, Qt::Orientation, int) const
{
    return {};
}

void DeviceSortFilterProxyModel::refresh()
{
    m_search.beginPass();
    invalidate();
    // A proxy starts without a sort column, so it is this call that puts lessThan to work on
    // column 0.
    sort(0, m_sortOrder);
    m_search.endPass();
}

void DeviceSortFilterProxyModel::setSortOrder(Qt::SortOrder order)
{
    m_sortOrder = order;
    refresh();
}

void DeviceSortFilterProxyModel::setSortRole(int type, int role)
{
    // A role that doesn't suit the type leaves the stored choice as it was: DmxAddressRole for an
    // output interface changes nothing, though the refresh still runs.
    if (type == DeviceItemTypes::DataSupplyItem && isSupplySortRole(role))
        m_supplySortRole = role;
    else if (type == DeviceItemTypes::FixtureItem && isFixtureSortRole(role))
        m_fixtureSortRole = role;
    refresh();
}

void DeviceSortFilterProxyModel::setSearchExpression(const SearchExpression &expression)
{
    m_search = expression;
    // Compared before the new expression is set, as the two would be equal afterwards. An
    // unchanged pattern still gets an explicit refilter.
    const bool same = filterRegularExpression() == expression.regularExpression();
    m_search.beginPass();
    if (same)
        invalidateFilter();
    else
        setFilterRegularExpression(expression.regularExpression());
    m_search.endPass();
    // Rows matched before the pattern was given up go as well.
    if (m_search.isTooComplex())
        invalidateFilter();
}

void DeviceSortFilterProxyModel::setFilters(const QList<Filter> &filters)
{
    m_filters = filters;
    refilter();
}

void DeviceSortFilterProxyModel::refilter()
{
    m_search.beginPass();
    invalidateFilter();
    m_search.endPass();
    if (m_search.isTooComplex())
        invalidateFilter();
}

bool DeviceSortFilterProxyModel::ipLessThan(const QString &left, const QString &right)
{
    if (right.isEmpty())
        return true;
    if (left.isEmpty())
        return false;
    const QStringList leftParts = left.split(QLatin1Char('.'));
    const QStringList rightParts = right.split(QLatin1Char('.'));
    // A text without exactly four parts is not less either way round, so it counts as equal to any
    // other non-empty text.
    if (leftParts.size() != DottedQuadParts || rightParts.size() != DottedQuadParts)
        return false;
    // The first differing part decides, as a number: with last parts 9 and 10 the 9 comes first,
    // while a text comparison would put the 10 first.
    for (int i = 0; i < DottedQuadParts; ++i) {
        const int a = leftParts.at(i).toInt();
        const int b = rightParts.at(i).toInt();
        if (a != b)
            return a < b;
    }
    return false;
}

bool DeviceSortFilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    return acceptsSourceIndex(sourceModel()->index(sourceRow, 0, sourceParent));
}

bool DeviceSortFilterProxyModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    // The left row's type alone picks the rule, so siblings are expected to share a type.
    switch (typeOf(left)) {
    case DeviceItemTypes::FixtureItem:
        switch (m_fixtureSortRole) {
        // Plain text order by character code: "Spot 10" comes before "Spot 2", and capitals before
        // small letters.
        case NameRole:
        case SerialNumberRole: return textOf(left, m_fixtureSortRole) < textOf(right, m_fixtureSortRole);
        case DmxAddressRole: return dmxOf(left) < dmxOf(right);
        // The rows keep no location: all equal, in their model order.
        default: return false;
        }
    case DeviceItemTypes::DataSupplyItem:
        switch (m_supplySortRole) {
        case NameRole:
        case SerialNumberRole: return textOf(left, m_supplySortRole) < textOf(right, m_supplySortRole);
        case IpAddressRole: return ipLessThan(textOf(left, IpAddressRole), textOf(right, IpAddressRole));
        default: return false;
        }
    case DeviceItemTypes::NetworkItem: {
        const QString leftIp = textOf(left, IpAddressRole);
        const QString rightIp = textOf(right, IpAddressRole);
        // With no address on either side the names decide; if just one row has an address,
        // ipLessThan puts that one first.
        if (leftIp.isEmpty() && rightIp.isEmpty())
            return textOf(left, NameRole) < textOf(right, NameRole);
        return ipLessThan(leftIp, rightIp);
    }
    default:
        return QSortFilterProxyModel::lessThan(left, right);
    }
}

int DeviceSortFilterProxyModel::typeOf(const QModelIndex &sourceIndex) const
{
    const DeviceItem *item = itemOf(sourceIndex);
    return item ? item->type() : sourceIndex.data(ItemTypeRole).toInt();
}

int DeviceSortFilterProxyModel::dmxOf(const QModelIndex &sourceIndex) const
{
    const DeviceItem *item = itemOf(sourceIndex);
    return item ? item->dmxAddress() : sourceIndex.data(DmxAddressRole).toInt();
}

QString DeviceSortFilterProxyModel::textOf(const QModelIndex &sourceIndex, int role) const
{
    if (const DeviceItem *item = itemOf(sourceIndex)) {
        switch (role) {
        case NameRole: return item->name();
        case SerialNumberRole: return item->serialNumber();
        case IpAddressRole: return item->ipAddressText();
        case FirmwareVersionRole: return item->firmwareVersion();
        default: break;
        }
    }
    // Reached for other source models and for roles the switch doesn't cover.
    return sourceIndex.data(role).toString();
}
