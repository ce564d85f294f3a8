#pragma once

#include "panels/DeviceUidIndex.h"

#include <QAbstractItemModel>
#include <QList>
#include <QString>

class DataSupply;
class DeviceItem;
class MapModel;
class QMimeData;

// The item model behind every device list: in the elements panel a tree of
// map source, output interfaces, their ports and the fixtures patched to
// them, fed by the map model's signals; on the network page flat lists of
// adapters or of show controllers. One column; its rows are DeviceItems.
class DeviceModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit DeviceModel(QObject *parent = nullptr);
    ~DeviceModel() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool insertRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;

    // Follows the map model's output interfaces and fixtures from now on.
    void setMapModel(MapModel *mapModel);
    MapModel *mapModel() const { return m_mapModel; }

    void addNetworkInterface(const QString &name, const QString &ip, const QString &secondaryText);
    void addController(const QString &name, const QString &ip);
    void addDataSupply(const QString &interfaceName, quint64 uid, const QString &name,
                       const QString &serialText, const QString &ip, const QString &firmware);
    // port is 0-based; the fixture goes under its supply's "Port n" row.
    void addFixture(quint64 supplyUid, quint64 lightUid, int port, const QString &name,
                    const QString &serialText, int dmxAddress, const QString &firmware, int location);

    // The first row, depth first, whose uid equals the value (a port row's
    // port number counts as well); invalid when there is none.
    QModelIndex findIndexByUid(quint64 uid) const;
    // The same row, without making its index.
    DeviceItem *itemByUid(quint64 uid) const { return m_uids.first(uid); }
    // The first row, depth first, with that IP address text; else the first
    // top-level row.
    QModelIndex findIndexByIp(const QString &ip) const;
    // The index's row; the root for an invalid index.
    DeviceItem *getItem(const QModelIndex &index) const;
    QModelIndex indexOfItem(DeviceItem *item) const;
    // Takes a top-level row out without announcing it: refresh() follows.
    void removeItem(const QModelIndex &index);
    void clear();
    // A reset without a change, so that views read everything again.
    void refresh();

signals:
    void addedItem(QModelIndex index);

public slots:
    void handleNewDataSupply(qulonglong cid);
    void handleNewLight(qulonglong lid);
    void handleNewLights(const QList<quint64> &uids);
    void handleUpdatedDataSupply(qulonglong cid);
    void handleUpdatedLight(qulonglong lid);
    void handleUpdatedLightProperty(qulonglong uid, QString propertyName, QString propertyValue);

private:
    // Inserts a row prepared with its values; one insertion is announced.
    void insertPreparedRow(DeviceItem *parent, int position, DeviceItem *item);
    DeviceItem *prepareRow(const QString &name, int type) const;
    DeviceItem *prepareFixtureRow(quint64 lightUid, const QString &name, const QString &serialText, int dmxAddress,
                                  const QString &firmware, int location) const;
    // The supply's row for the 0-based port, made where missing; null (and
    // told) when the supply has no row.
    DeviceItem *portRowFor(quint64 supplyUid, int port);
    DeviceItem *findTopLevelByName(const QString &name) const;
    DeviceItem *findSupplyRow(quint64 supplyUid) const;
    DeviceItem *findPortRow(DeviceItem *supplyRow, const QString &caption) const;
    void setRowData(const QModelIndex &index, int role, const QVariant &value);

    DeviceItem *m_root;
    MapModel *m_mapModel = nullptr;
    DeviceUidIndex m_uids;
};
