#include "panels/DeviceItem.h"

#include "panels/ItemRoles.h"

#include <algorithm>

namespace {

constexpr int MinimumDmxAddress = 1;
constexpr int MaximumDmxAddress = 512;

// Slot of a spare role in the spare array; -1 for any other role.
int spareSlot(int role)
{
    switch (role) {
    case ItemRoles::SpareRole261: return 0;
    case ItemRoles::SpareRole262: return 1;
    case ItemRoles::SpareRole264: return 2;
    case ItemRoles::SpareRole269: return 3;
    case ItemRoles::SpareRole270: return 4;
    default: return -1;
    }
}

// Texts that the rules keep only when they are not empty.
bool storeText(QString &field, const QVariant &value)
{
    const QString text = value.toString();
    if (!text.isEmpty())
        field = text;
    return true;
}

} // namespace

DeviceItem::DeviceItem(DeviceItem *parent)
    : QObject(parent)
    , m_parent(parent)
{
}

// The children go with the object tree.
DeviceItem::~DeviceItem() = default;

QVariant DeviceItem::data(int role, int column) const
{
    using namespace ItemRoles;
    switch (role) {
    case Qt::DisplayRole:
        return column == 0 ? QVariant(m_name) : QVariant();
    case Qt::EditRole: return m_name;
    case Qt::ToolTipRole: return m_toolTip;
    case ItemTypeRole: return m_type;
    case UidRole: return QVariant::fromValue(m_uid);
    case NoExpandRole: return m_noExpand;
    case HighlightRole: return m_highlight;
    case SecondaryTextRole: return m_secondaryText;
    case IpAddressRole: return m_ipAddress;
    case SerialNumberRole: return m_serialNumber;
    case DmxAddressRole: return m_dmxAddress;
    case FirmwareVersionRole: return m_firmwareVersion;
    case MapNameRole: return m_mapName;
    default:
        if (spareSlot(role) >= 0)
            return spareValue(role);
        return {};
    }
}

bool DeviceItem::setData(const QVariant &value, int role)
{
    using namespace ItemRoles;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return storeText(m_name, value);
    case Qt::ToolTipRole:
        m_toolTip = value.toString();
        return true;
    case ItemTypeRole: {
        const int type = value.toInt();
        if (type >= DeviceItemTypes::NoItem && type <= DeviceItemTypes::LastType)
            m_type = type;
        return true;
    }
    case UidRole:
        // Stored, but not reported as a change.
        m_uid = value.toULongLong();
        return false;
    case NoExpandRole:
        m_noExpand = value.toInt();
        return true;
    case HighlightRole:
        m_highlight = value.toBool();
        return true;
    case SecondaryTextRole: return storeText(m_secondaryText, value);
    case IpAddressRole: return storeText(m_ipAddress, value);
    case SerialNumberRole: return storeText(m_serialNumber, value);
    case DmxAddressRole: {
        const int address = value.toInt();
        if (address >= MinimumDmxAddress && address <= MaximumDmxAddress)
            m_dmxAddress = address;
        return true;
    }
    case FirmwareVersionRole:
        m_firmwareVersion = value.toString();
        return true;
    case MapNameRole:
        m_mapName = value.toString();
        return true;
    default:
        if (spareSlot(role) >= 0) {
            setSpareValue(role, value.toInt());
            return true;
        }
        return false;
    }
}

DeviceItem *DeviceItem::child(int row) const
{
    return row >= 0 && row < m_children.size() ? m_children.at(row) : nullptr;
}

int DeviceItem::row() const
{
    if (!m_parent)
        return 0;
    return int(m_parent->m_children.indexOf(const_cast<DeviceItem *>(this)));
}

bool DeviceItem::insertChildren(int position, int count)
{
    if (position < 0 || position > m_children.size())
        return false;
    for (int i = 0; i < count; ++i)
        m_children.insert(position + i, new DeviceItem(this));
    return true;
}

bool DeviceItem::removeChildren(int position, int count)
{
    if (position < 0 || count < 0 || position + count > m_children.size())
        return false;
    const QList<DeviceItem *> gone = m_children.mid(position, count);
    m_children.remove(position, count);
    qDeleteAll(gone);
    return true;
}

void DeviceItem::removeChild(DeviceItem *item)
{
    if (!item)
        return;
    item->clearChildren();
    m_children.removeOne(item);
}

void DeviceItem::clearChildren()
{
    m_children.clear();
}

void DeviceItem::adoptChild(int position, DeviceItem *item)
{
    item->setParent(this);
    item->m_parent = this;
    m_children.insert(std::clamp(position, 0, int(m_children.size())), item);
}

int DeviceItem::spareValue(int role) const
{
    return m_spare ? (*m_spare)[size_t(spareSlot(role))] : 0;
}

void DeviceItem::setSpareValue(int role, int value)
{
    if (!m_spare)
        m_spare = std::make_unique<std::array<int, 5>>();
    (*m_spare)[size_t(spareSlot(role))] = value;
}
