#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <array>
#include <memory>
#include <vector>

// One row of a device tree: a network (map source or adapter), an output
// interface, a port, a fixture or a show controller. It answers the item
// data roles of the side panels and owns its children, so that destroying a
// row destroys its subtree. A plain object rather than a QObject: a map of
// 100,000 fixtures has as many rows, and each QObject would cost its private
// half and a child event besides.
class DeviceItem
{
public:
    DeviceItem() = default;
    ~DeviceItem();
    DeviceItem(const DeviceItem &) = delete;
    DeviceItem &operator=(const DeviceItem &) = delete;

    // The value of a role; the display role only for column 0.
    QVariant data(int role, int column) const;
    // Stores the value by the role's rules; true when the role was handled.
    bool setData(const QVariant &value, int role);

    // The same rules without a variant, for filling many rows.
    // An empty name, serial number, IP address or secondary text is not kept.
    void setName(const QString &name);
    void setToolTip(const QString &toolTip);
    // A type outside the device item types is not kept.
    void setType(int type);
    void setUid(quint64 uid) { m_uid = uid; }
    void setSerialNumber(const QString &serialNumber);
    void setIpAddress(const QString &ipAddress);
    void setSecondaryText(const QString &text);
    // An address outside 1..512 is not kept.
    void setDmxAddress(int address);
    void setFirmwareVersion(const QString &firmwareVersion) { m_firmwareVersion = firmwareVersion; }

    DeviceItem *child(int row) const;
    int childCount() const { return int(m_children.size()); }
    // Position among the parent's children; 0 for the root, -1 when the
    // parent does not list it.
    int row() const;
    DeviceItem *parentItem() const { return m_parent; }
    int type() const { return m_type; }
    quint64 uid() const { return m_uid; }
    QString ipAddress() const { return ipAddressText(); }

    bool insertChildren(int position, int count);
    bool removeChildren(int position, int count);
    // Takes the item out of the children after emptying its own child list;
    // the item is not destroyed here: it and the rows let go stay this
    // row's until it goes, or until releaseTakenOut().
    void removeChild(DeviceItem *item);
    // Lets every child go, kept as removeChild keeps them.
    void clearChildren();
    // Destroys the rows taken out of this row.
    void releaseTakenOut();

    // Read access without a variant, for sorting, filtering and painting
    // trees of many rows.
    const QString &name() const { return m_name; }
    const QString &toolTip() const;
    const QString &serialNumber() const { return m_serialNumber; }
    const QString &ipAddressText() const;
    const QString &secondaryText() const;
    const QString &firmwareVersion() const { return m_firmwareVersion; }
    const QString &mapName() const;
    int dmxAddress() const { return m_dmxAddress; }
    int noExpand() const { return m_noExpand; }
    const QList<DeviceItem *> &children() const { return m_children; }

    // Adds a row built beforehand at the position (0..childCount); the item
    // becomes this row's child.
    void adoptChild(int position, DeviceItem *item);
    // Adds rows built beforehand after the last child, in their order.
    void adoptChildren(const std::vector<DeviceItem *> &items);

private:
    // What only adapters, controllers and the root carry, or no part of the
    // application writes: kept apart, so that a fixture row does not pay
    // for it.
    struct Rare
    {
        // The tooltip where it is not the name.
        QString toolTip;
        QString ipAddress;
        QString secondaryText;
        QString mapName;
        std::array<int, 5> spare {};
        // Rows taken out of the children, owned until this row goes.
        std::vector<DeviceItem *> takenOut;
    };
    Rare &rare();

    QList<DeviceItem *> m_children;
    DeviceItem *m_parent = nullptr;
    QString m_name;
    QString m_serialNumber;
    QString m_firmwareVersion;
    quint64 m_uid = 0;
    int m_noExpand = 0;
    qint16 m_dmxAddress = 0;
    qint8 m_type = 0;
    bool m_highlight = false;
    // Most rows show their name as their tooltip: then it is not kept twice.
    bool m_toolTipIsName = false;
    std::unique_ptr<Rare> m_rare;
};
