/*
 * Stores the values of one tree row and answers for them by item data role, through variants in
 * data and setData or through typed setters with the same rules. Values that few rows carry sit in
 * a block that rare() allocates on the first write; readers test m_rare and fall back to an empty
 * text or 0, so reading does not allocate. Rows taken out by removeChild or clearChildren move to
 * takenOut and are deleted later. Nothing here tells a view about a change: the calling model has
 * to announce it.
 */
#include "panels/DeviceItem.h"

#include "panels/ItemRoles.h"

#include <algorithm>

namespace {

constexpr int MinimumDmxAddress = 1;
constexpr int MaximumDmxAddress = 512;

// Slot of a spare role in the spare array; -1 for any other role.
int spareSlot(int role)
{
    // The slots index Rare::spare without a further check, so they must stay below its size of 5.
    switch (role) {
    case ItemRoles::SpareRole261: return 0;
    case ItemRoles::SpareRole262: return 1;
    case ItemRoles::SpareRole264: return 2;
    case ItemRoles::SpareRole269: return 3;
    case ItemRoles::SpareRole270: return 4;
    default: return -1;
    }
}

const QString &noText()
{
    // The getters return references, so their fallback has to outlive the call; a temporary
    // QString would leave the reference dangling.
    static const QString empty;
    return empty;
}

} // namespace

DeviceItem::~DeviceItem()
{
    qDeleteAll(m_children);
    if (m_rare)
        qDeleteAll(m_rare->takenOut);
}

QVariant DeviceItem::data(int role, int column) const
{
    using namespace ItemRoles;
    switch (role) {
    case Qt::DisplayRole:
        return column == 0 ? QVariant(m_name) : QVariant();
    case Qt::EditRole: return m_name;
    case Qt::ToolTipRole: return toolTip();
    case ItemTypeRole: return int(m_type);
    case UidRole: return QVariant::fromValue(m_uid);
    case NoExpandRole: return m_noExpand;
    case HighlightRole: return m_highlight;
    case SecondaryTextRole: return secondaryText();
    case IpAddressRole: return ipAddressText();
    case SerialNumberRole: return m_serialNumber;
    case DmxAddressRole: return int(m_dmxAddress);
    case FirmwareVersionRole: return m_firmwareVersion;
    case MapNameRole: return mapName();
    default: {
        const int slot = spareSlot(role);
        if (slot >= 0)
            return m_rare ? m_rare->spare[size_t(slot)] : 0;
        return {};
    }
    }
}

bool DeviceItem::setData(const QVariant &value, int role)
{
    using namespace ItemRoles;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        setName(value.toString());
        return true;
    case Qt::ToolTipRole:
        setToolTip(value.toString());
        return true;
    case ItemTypeRole:
        setType(value.toInt());
        return true;
    case UidRole:
        // Stored, but not reported as a change.
        setUid(value.toULongLong());
        return false;
    case NoExpandRole:
        m_noExpand = value.toInt();
        return true;
    case HighlightRole:
        m_highlight = value.toBool();
        return true;
    case SecondaryTextRole:
        setSecondaryText(value.toString());
        return true;
    case IpAddressRole:
        setIpAddress(value.toString());
        return true;
    case SerialNumberRole:
        setSerialNumber(value.toString());
        return true;
    case DmxAddressRole:
        setDmxAddress(value.toInt());
        return true;
    case FirmwareVersionRole:
        setFirmwareVersion(value.toString());
        return true;
    case MapNameRole: {
        const QString name = value.toString();
        // An empty name is written only where the block exists already, to replace an older name.
        // Elsewhere mapName() answers empty anyway, and the write would allocate a block for
        // nothing.
        if (m_rare || !name.isEmpty())
            rare().mapName = name;
        return true;
    }
    default: {
        const int slot = spareSlot(role);
        if (slot < 0)
            return false;
        const int spare = value.toInt();
        // The same saving for 0, which is what data() answers without the block.
        if (m_rare || spare != 0)
            rare().spare[size_t(slot)] = spare;
        return true;
    }
    }
}

void DeviceItem::setName(const QString &name)
{
    if (name.isEmpty())
        return;
    // The tooltip stays what it was.
    if (m_toolTipIsName && name != m_name) {
        // With name and tooltip both "A", setName("B") first copies "A" here and drops the flag,
        // so toolTip() still answers "A". The copy has to come before m_name changes.
        rare().toolTip = m_name;
        m_toolTipIsName = false;
    }
    m_name = name;
}

void DeviceItem::setToolTip(const QString &toolTip)
{
    if (!toolTip.isEmpty() && toolTip == m_name) {
        m_toolTipIsName = true;
        // The separate copy is no longer read once the flag is set, so its text is let go.
        if (m_rare)
            m_rare->toolTip = QString();
        return;
    }
    m_toolTipIsName = false;
    if (m_rare || !toolTip.isEmpty())
        rare().toolTip = toolTip;
}

void DeviceItem::setType(int type)
{
    // Compared as an int before narrowing: cast first, 257 would turn into 1 and pass for a real
    // type.
    if (type >= DeviceItemTypes::NoItem && type <= DeviceItemTypes::LastType)
        m_type = qint8(type);
}

void DeviceItem::setSerialNumber(const QString &serialNumber)
{
    if (!serialNumber.isEmpty())
        m_serialNumber = serialNumber;
}

void DeviceItem::setIpAddress(const QString &ipAddress)
{
    // An address can be replaced through here but not emptied again.
    if (!ipAddress.isEmpty())
        rare().ipAddress = ipAddress;
}

void DeviceItem::setSecondaryText(const QString &text)
{
    if (!text.isEmpty())
        rare().secondaryText = text;
}

void DeviceItem::setDmxAddress(int address)
{
    if (address >= MinimumDmxAddress && address <= MaximumDmxAddress)
        m_dmxAddress = qint16(address);
}

const QString &DeviceItem::toolTip() const
{
    if (m_toolTipIsName)
        return m_name;
    return m_rare ? m_rare->toolTip : noText();
}

const QString &DeviceItem::ipAddressText() const
{
    return m_rare ? m_rare->ipAddress : noText();
}

const QString &DeviceItem::secondaryText() const
{
    return m_rare ? m_rare->secondaryText : noText();
}

const QString &DeviceItem::mapName() const
{
    return m_rare ? m_rare->mapName : noText();
}

DeviceItem *DeviceItem::child(int row) const
{
    return row >= 0 && row < m_children.size() ? m_children.at(row) : nullptr;
}

int DeviceItem::row() const
{
    if (!m_parent)
        return 0;
    // A linear search, so the cost grows with the number of siblings. A row that was taken out
    // keeps its m_parent and gets -1 here.
    return int(m_parent->m_children.indexOf(const_cast<DeviceItem *>(this)));
}

bool DeviceItem::insertChildren(int position, int count)
{
    // A position equal to the child count appends. A count of 0 or less inserts nothing and still
    // returns true.
    if (position < 0 || position > m_children.size())
        return false;
    for (int i = 0; i < count; ++i) {
        auto *item = new DeviceItem();
        item->m_parent = this;
        m_children.insert(position + i, item);
    }
    return true;
}

bool DeviceItem::removeChildren(int position, int count)
{
    if (position < 0 || count < 0 || position + count > m_children.size())
        return false;
    // The rows leave the list before they are deleted, so m_children holds no dangling pointer
    // while destructors run.
    const QList<DeviceItem *> gone = m_children.mid(position, count);
    m_children.remove(position, count);
    qDeleteAll(gone);
    return true;
}

void DeviceItem::removeChild(DeviceItem *item)
{
    if (!item)
        return;
    // The item's children go to the item's own takenOut, not to this row's, so they are deleted
    // together with the item.
    item->clearChildren();
    if (m_children.removeOne(item))
        rare().takenOut.push_back(item);
}

void DeviceItem::clearChildren()
{
    if (m_children.isEmpty())
        return;
    std::vector<DeviceItem *> &takenOut = rare().takenOut;
    // Appended, because rows from earlier removals may still be waiting there.
    takenOut.insert(takenOut.end(), m_children.cbegin(), m_children.cend());
    m_children.clear();
}

void DeviceItem::releaseTakenOut()
{
    if (!m_rare)
        return;
    const std::vector<DeviceItem *> gone = std::move(m_rare->takenOut);
    m_rare->takenOut.clear();
    qDeleteAll(gone);
}

void DeviceItem::adoptChild(int position, DeviceItem *item)
{
    // The item must not be listed under another parent, since both would delete it. The position
    // is clamped: 9 with three children becomes 3, so a caller that announces the row must pass a
    // position in range.
    item->m_parent = this;
    m_children.insert(std::clamp(position, 0, int(m_children.size())), item);
}

void DeviceItem::adoptChildren(const std::vector<DeviceItem *> &items)
{
    m_children.reserve(m_children.size() + qsizetype(items.size()));
    for (DeviceItem *item : items) {
        item->m_parent = this;
        m_children.append(item);
    }
}

DeviceItem::Rare &DeviceItem::rare()
{
    if (!m_rare)
        m_rare = std::make_unique<Rare>();
    return *m_rare;
}
