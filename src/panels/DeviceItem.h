#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <array>
#include <memory>

// One row of a device tree: a network (map source or adapter), an output
// interface, a port, a fixture or a show controller. It answers the item
// data roles of the side panels and owns its children, as their object
// parent too, so that destroying a row destroys its subtree.
class DeviceItem : public QObject
{
    Q_OBJECT
public:
    explicit DeviceItem(DeviceItem *parent = nullptr);
    ~DeviceItem() override;

    // The value of a role; the display role only for column 0.
    virtual QVariant data(int role, int column) const;
    // Stores the value by the role's rules; true when the role was handled.
    virtual bool setData(const QVariant &value, int role);

    DeviceItem *child(int row) const;
    int childCount() const { return int(m_children.size()); }
    // Position among the parent's children; 0 for the root, -1 when the
    // parent does not list it.
    int row() const;
    DeviceItem *parentItem() const { return m_parent; }
    int type() const { return m_type; }
    quint64 uid() const { return m_uid; }
    QString ipAddress() const { return m_ipAddress; }

    bool insertChildren(int position, int count);
    bool removeChildren(int position, int count);
    // Takes the item out of the children after emptying its own child list;
    // the item is not destroyed here.
    void removeChild(DeviceItem *item);
    void clearChildren();

    // Read access without a variant, for sorting, filtering and painting
    // trees of many rows.
    const QString &name() const { return m_name; }
    const QString &serialNumber() const { return m_serialNumber; }
    const QString &ipAddressText() const { return m_ipAddress; }
    const QString &secondaryText() const { return m_secondaryText; }
    const QString &firmwareVersion() const { return m_firmwareVersion; }
    const QString &mapName() const { return m_mapName; }
    int dmxAddress() const { return m_dmxAddress; }
    int noExpand() const { return m_noExpand; }
    const QList<DeviceItem *> &children() const { return m_children; }

    // Adds a row built beforehand at the position (0..childCount); the item
    // becomes this row's child.
    void adoptChild(int position, DeviceItem *item);

private:
    // The spare roles no part of the application writes: kept only once set.
    int spareValue(int role) const;
    void setSpareValue(int role, int value);

    QList<DeviceItem *> m_children;
    DeviceItem *m_parent;
    QString m_name;
    QString m_toolTip;
    QString m_serialNumber;
    QString m_ipAddress;
    QString m_secondaryText;
    QString m_firmwareVersion;
    QString m_mapName;
    quint64 m_uid = 0;
    int m_type = 0;
    int m_dmxAddress = 0;
    int m_noExpand = 0;
    bool m_highlight = false;
    std::unique_ptr<std::array<int, 5>> m_spare;
};
