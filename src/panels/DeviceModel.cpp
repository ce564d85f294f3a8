/*
 * Presents DeviceItem rows as a one-column tree model and fills it from a MapModel: networks and
 * controllers at the top, then supplies, ports and fixtures. An index carries its DeviceItem as
 * internal pointer, and an invalid index stands for the invisible root. Beside the tree, m_uids
 * finds rows by uid and has to follow each change: rows enter it once attached and leave it before
 * they are deleted. New rows are filled in first and then attached, while later updates go through
 * setRowData. A supply's row must exist before its fixtures arrive, since they look it up by uid.
 */
#include "panels/DeviceModel.h"

#include "model/DataSupply.h"
#include "model/Light.h"
#include "model/MapModel.h"
#include "model/ModelConstants.h"
#include "network/UidText.h"
#include "panels/DeviceItem.h"
#include "panels/DeviceTreeConstants.h"
#include "panels/ItemRoles.h"

#include <QDataStream>
#include <QMimeData>
#include <QtDebug>

using namespace ItemRoles;

namespace {

constexpr int MinimumDmxAddress = 1;
constexpr int MaximumDmxAddress = 512;

QString firmwareOf(const Light &light)
{
    // Made once: every fixture row asks.
    static const QString firmwareName(PropertyNames::FirmwareVersion);
    static const QString sftName(SupplyProperties::SftVersion);
    // The property under firmwareName wins; the other one is read only when that is empty.
    const QString firmware = light.property(firmwareName);
    return firmware.isEmpty() ? light.property(sftName) : firmware;
}

} // namespace

DeviceModel::DeviceModel(QObject *parent)
    : QAbstractItemModel(parent)
    , m_root(new DeviceItem())
{
    m_root->setName(QString(DeviceTreeTexts::RootName));
}

DeviceModel::~DeviceModel()
{
    // The root's destructor deletes the whole tree, together with rows that were taken out and not
    // yet released.
    delete m_root;
}

QModelIndex DeviceModel::index(int row, int column, const QModelIndex &parent) const
{
    // One column; child() answers for the row's range. The proxy's sort asks
    // for two indexes per comparison, so no hasIndex() round of virtual calls.
    if (column != 0)
        return {};
    DeviceItem *child = getItem(parent)->child(row);
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex DeviceModel::parent(const QModelIndex &index) const
{
    if (!index.isValid())
        return {};
    DeviceItem *parentItem = getItem(index)->parentItem();
    // Top-level rows answer with an invalid index, which is how Qt names the root. For deeper
    // rows, row() searches the parent's siblings, so the cost grows with their number.
    if (!parentItem || parentItem == m_root)
        return {};
    return createIndex(parentItem->row(), 0, parentItem);
}

int DeviceModel::rowCount(const QModelIndex &parent) const
{
    return getItem(parent)->childCount();
}

int DeviceModel::columnCount(const QModelIndex &) const
{
    return 1;
}

bool DeviceModel::hasChildren(const QModelIndex &parent) const
{
    return getItem(parent)->childCount() > 0;
}

QVariant DeviceModel::data(const QModelIndex &index, int role) const
{
    // An invalid index answers with the root's own values, not with an empty variant.
    return getItem(index)->data(role, 0);
}

bool DeviceModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // The invisible root has no index to announce a change with.
    if (!index.isValid())
        return false;
    DeviceItem *item = getItem(index);
    // The old uid has to be read before the write overwrites it. changeUid then runs even when the
    // item answers false, because a write to UidRole stores the uid and still reports false.
    const quint64 oldUid = item->uid();
    const bool handled = item->setData(value, role);
    m_uids.changeUid(item, oldUid);
    if (!handled)
        return false;
    // An empty role list tells views that any role may have changed. A new name, for example, can
    // change what the edit role answers as well.
    emit dataChanged(index, index, {});
    return true;
}

bool DeviceModel::setHeaderData(int, Qt::Orientation, const QVariant &, int)
{
    return false;
}

Qt::ItemFlags DeviceModel::flags(const QModelIndex &index) const
{
    // The invisible root is no row to select or drag.
    if (!index.isValid())
        return QAbstractItemModel::flags(index);
    return QAbstractItemModel::flags(index) | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled
            | Qt::ItemIsEnabled;
}

bool DeviceModel::insertRows(int row, int count, const QModelIndex &parent)
{
    DeviceItem *parentItem = getItem(parent);
    // Checked before beginInsertRows, since a refusal after it would leave views waiting for rows
    // that do not come. A row equal to the child count appends. Qt wants the last row inclusive: 3
    // rows at 2 are announced as 2 to 4.
    if (row < 0 || row > parentItem->childCount() || count < 1)
        return false;
    beginInsertRows(parent, row, row + count - 1);
    parentItem->insertChildren(row, count);
    for (int i = row; i < row + count; ++i)
        m_uids.addSubtree(parentItem->child(i));
    endInsertRows();
    return true;
}

bool DeviceModel::removeRows(int row, int count, const QModelIndex &parent)
{
    DeviceItem *parentItem = getItem(parent);
    if (row < 0 || count < 1 || row + count > parentItem->childCount())
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    // The rows leave the uid index while they still exist; removeChildren deletes them right
    // after.
    for (int i = row; i < row + count; ++i)
        m_uids.removeSubtree(parentItem->child(i));
    parentItem->removeChildren(row, count);
    endRemoveRows();
    return true;
}

QStringList DeviceModel::mimeTypes() const
{
    return {DeviceTreeTexts::FixtureMimeType};
}

// Per fixture its serial number and channel count, and a text line beside.
QMimeData *DeviceModel::mimeData(const QModelIndexList &indexes) const
{
    QByteArray fixtures;
    QDataStream stream(&fixtures, QIODevice::WriteOnly);
    QString text;
    for (const QModelIndex &index : indexes) {
        if (index.row() < 0 || index.column() < 0 || !index.model())
            continue;
        // Rows other than fixtures are skipped, as are fixtures the map does not know, and without
        // a map model nothing is packed. The result is then a mime object with empty data, not
        // null.
        const DeviceItem *item = getItem(index);
        const Light *light = m_mapModel && item->type() == DeviceItemTypes::FixtureItem
                ? m_mapModel->getLight(item->uid())
                : nullptr;
        if (!light)
            continue;
        // The explicit widths fix the layout at 8 bytes of serial number and 4 of channel count,
        // so three fixtures take 36 bytes. No count goes in front: a reader has to take pairs in
        // this order until the data ends.
        stream << qint64(light->serialNumber()) << qint32(light->dmxChannelCount());
        text += DeviceTreeTexts::DragLine.arg(light->name(), light->serialNumberText(),
                                              QString::number(light->dmxChannel()));
    }
    auto *mime = new QMimeData;
    mime->setData(DeviceTreeTexts::FixtureMimeType, fixtures);
    mime->setData(DeviceTreeTexts::PlainTextMimeType, text.toLatin1());
    return mime;
}

void DeviceModel::setMapModel(MapModel *mapModel)
{
    if (!mapModel)
        return;
    m_mapModel = mapModel;
    // Unique: a second call with the same model must not add every row twice.
    connect(mapModel, SIGNAL(newDataSupply(qulonglong)), this, SLOT(handleNewDataSupply(qulonglong)),
            Qt::UniqueConnection);
    connect(mapModel, &MapModel::newLights, this, &DeviceModel::handleNewLights, Qt::UniqueConnection);
    connect(mapModel, SIGNAL(updatedDataSupply(qulonglong)), this,
            SLOT(handleUpdatedDataSupply(qulonglong)), Qt::UniqueConnection);
    // SIGNAL and SLOT texts are matched at run time. Changing a signature on either side still
    // compiles, but the connection then fails with no more than a warning.
    connect(mapModel, SIGNAL(updatedLight(qulonglong)), this, SLOT(handleUpdatedLight(qulonglong)),
            Qt::UniqueConnection);
    connect(mapModel, SIGNAL(updatedLightProperty(qulonglong, QString, QString)), this,
            SLOT(handleUpdatedLightProperty(qulonglong, QString, QString)), Qt::UniqueConnection);
}

void DeviceModel::addNetworkInterface(const QString &name, const QString &ip, const QString &secondaryText)
{
    // The name is the key of a network row: a second call with the same name changes nothing, even
    // with another address. handleNewDataSupply relies on this, as it calls here for each new
    // supply.
    if (findTopLevelByName(name))
        return;
    DeviceItem *row = prepareRow(name, DeviceItemTypes::NetworkItem);
    row->setIpAddress(ip);
    row->setSecondaryText(secondaryText);
    insertPreparedRow(m_root, 0, row);
}

void DeviceModel::addController(const QString &name, const QString &ip)
{
    // Controllers are told apart by address instead, and the comparison covers every top-level
    // row, so a network row with the same address also keeps the controller out.
    for (const DeviceItem *row : m_root->children()) {
        if (row->ipAddressText() == ip)
            return;
    }
    DeviceItem *row = prepareRow(name, DeviceItemTypes::ControllerItem);
    row->setIpAddress(ip);
    insertPreparedRow(m_root, 0, row);
}

void DeviceModel::addDataSupply(const QString &interfaceName, quint64 uid, const QString &name,
                                const QString &serialText, const QString &ip, const QString &firmware)
{
    // The network row has to be there already; a supply for an unknown interface name is dropped
    // without a message.
    DeviceItem *network = findTopLevelByName(interfaceName);
    if (!network)
        return;
    DeviceItem *row = prepareRow(name, DeviceItemTypes::DataSupplyItem);
    // Set before the row is inserted, because setUid on the item does not tell m_uids:
    // insertPreparedRow registers the row under the uid it has at that moment.
    row->setUid(uid);
    row->setSerialNumber(serialText);
    row->setIpAddress(ip);
    row->setFirmwareVersion(firmware);
    insertPreparedRow(network, network->childCount(), row);
    emit addedItem(indexOfItem(network));
}

void DeviceModel::addFixture(quint64 supplyUid, quint64 lightUid, int port, const QString &name,
                             const QString &serialText, int dmxAddress, const QString &firmware,
                             int location)
{
    DeviceItem *portRow = portRowFor(supplyUid, port);
    if (!portRow)
        return;
    insertPreparedRow(portRow, portRow->childCount(),
                      prepareFixtureRow(lightUid, name, serialText, dmxAddress, firmware, location));
    emit addedItem(indexOfItem(portRow));
}

DeviceItem *DeviceModel::portRowFor(quint64 supplyUid, int port)
{
    // Ports count from 0 and captions from 1, so port 0 is captioned with 1. The caption is also
    // the key by which findPortRow finds the row again, so a renamed port row would get a second
    // one beside it.
    const QString caption = QString(DeviceTreeTexts::PortCaption).arg(port + 1);
    DeviceItem *supply = findSupplyRow(supplyUid);
    if (!supply) {
        qInfo() << DeviceTreeTexts::SupplyNotFound;
        return nullptr;
    }
    DeviceItem *portRow = findPortRow(supply, caption);
    if (!portRow) {
        portRow = prepareRow(caption, DeviceItemTypes::PortItem);
        // The uid is just the port number, so port 0 of two supplies has the same uid twice. A uid
        // is therefore not unique in the tree, which findSupplyRow has to allow for.
        portRow->setUid(quint64(port));
        insertPreparedRow(supply, supply->childCount(), portRow);
        emit addedItem(indexOfItem(supply));
    }
    return portRow;
}

DeviceItem *DeviceModel::prepareFixtureRow(quint64 lightUid, const QString &name, const QString &serialText,
                                           int dmxAddress, const QString &firmware, int location) const
{
    // The location is no role the tree keeps.
    Q_UNUSED(location)
    DeviceItem *row = prepareRow(name, DeviceItemTypes::FixtureItem);
    row->setUid(lightUid);
    row->setSerialNumber(serialText);
    row->setDmxAddress(dmxAddress);
    row->setFirmwareVersion(firmware);
    return row;
}

QModelIndex DeviceModel::findIndexByUid(quint64 uid) const
{
    return indexOfItem(m_uids.first(uid));
}

QModelIndex DeviceModel::findIndexByIp(const QString &ip) const
{
    // Depth first: each row before its children.
    QList<DeviceItem *> pending(m_root->children().crbegin(), m_root->children().crend());
    while (!pending.isEmpty()) {
        DeviceItem *item = pending.takeLast();
        if (item->ipAddressText() == ip)
            return indexOfItem(item);
        const QList<DeviceItem *> &children = item->children();
        // Pushed in reverse, because takeLast takes from the end. With A holding a1 and a2, and B
        // after A, the list starts as B, A; taking A leaves B, a2, a1, and the visit goes on with
        // a1, a2, B.
        for (auto it = children.crbegin(); it != children.crend(); ++it)
            pending.append(*it);
    }
    // Without a match the answer is the first top-level row, and an invalid index only when the
    // tree is empty. A valid result is therefore no proof that the address was found.
    return index(0, 0);
}

DeviceItem *DeviceModel::getItem(const QModelIndex &index) const
{
    // The index must come from this model, since its pointer is cast without a check. A proxy's
    // index has to be mapped to the source first.
    if (index.isValid()) {
        if (auto *item = static_cast<DeviceItem *>(index.internalPointer()))
            return item;
    }
    return m_root;
}

QModelIndex DeviceModel::indexOfItem(DeviceItem *item) const
{
    if (!item || item == m_root)
        return {};
    // A row that was taken out is no longer listed by its parent and gets -1, which becomes an
    // invalid index here.
    const int row = item->row();
    return row < 0 ? QModelIndex() : createIndex(row, 0, item);
}

void DeviceModel::removeItem(const QModelIndex &index)
{
    DeviceItem *item = getItem(index);
    if (item == m_root)
        return;
    // Done while the subtree is whole: removeChild empties the item's child list, and the rows
    // below could then no longer be reached from it.
    m_uids.removeSubtree(item);
    // Kept by the root: views may still hold indexes of it until the
    // caller's refresh().
    m_root->removeChild(item);
}

void DeviceModel::clear()
{
    beginResetModel();
    // Within a reset views give up their indexes, so attached rows and rows taken out earlier can
    // be deleted in one go. The uid index is emptied before the rows it points to are gone.
    m_uids.clear();
    m_root->removeChildren(0, m_root->childCount());
    m_root->releaseTakenOut();
    endResetModel();
}

void DeviceModel::refresh()
{
    // The empty pair changes no data. It makes views and proxies drop their indexes and read the
    // tree anew, which is how they learn of rows that removeItem took out unannounced.
    beginResetModel();
    endResetModel();
    // No view holds an index of a row removeItem took out any more.
    m_root->releaseTakenOut();
}

void DeviceModel::handleNewDataSupply(qulonglong cid)
{
    const DataSupply *supply = m_mapModel ? m_mapModel->getDataSupply(cid) : nullptr;
    if (!supply)
        return;
    // Adds the network row for the first supply of a source and does nothing for later ones. It
    // has to come first, because addDataSupply looks that row up by the same name.
    addNetworkInterface(supply->sourceName(), supply->sourceAddress(), QString());
    addDataSupply(supply->sourceName(), cid, supply->name(), formatUid(supply->serialNumber()),
                  supply->ipAddressString(), supply->sftVersionText());
}

void DeviceModel::handleNewLight(qulonglong lid)
{
    const Light *light = m_mapModel ? m_mapModel->getLight(lid) : nullptr;
    if (!light || !m_mapModel->getDataSupply(light->dataSupplyUid()))
        return;
    // Channels count from 0 and addresses from 1: channel 0 becomes address 1 and channel 511
    // becomes 512. setDmxAddress ignores results beyond that, and the row keeps 0.
    addFixture(light->dataSupplyUid(), lid, light->portNumber(), light->name(), light->serialNumberText(),
               light->dmxChannel() + 1, firmwareOf(*light), light->location());
}

// The rows of a map's fixtures, as handleNewLight adds them one by one, in
// one insertion per port: views and proxies take in a port's rows at once
// rather than a hundred thousand single rows.
void DeviceModel::handleNewLights(const QList<quint64> &uids)
{
    if (!m_mapModel)
        return;
    struct PortRows
    {
        DeviceItem *port;
        std::vector<DeviceItem *> rows;
    };
    std::vector<PortRows> ports;
    QHash<QPair<quint64, int>, size_t> portPlaces;   // (supply, port) -> place in ports
    // A map lists a port's fixtures mostly one after another.
    QPair<quint64, int> lastKey;
    size_t lastPlace = 0;
    // False until a first key has been resolved. Comparing with lastKey alone would not do, since
    // its starting value of supply 0 and port 0 could pass for a real key.
    bool last = false;
    // The lights looked up in a pass of their own: their places in the map's
    // table are scattered, and a loop that does nothing else in between lets
    // the processor wait for several of them at once.
    std::vector<const Light *> lights;
    lights.reserve(size_t(uids.size()));
    for (quint64 uid : uids)
        lights.push_back(m_mapModel->getLight(uid));
    // Unknown uids left a null in lights instead of being skipped, so both lists share the index
    // i.
    for (qsizetype i = 0; i < uids.size(); ++i) {
        const quint64 uid = uids.at(i);
        const Light *light = lights[size_t(i)];
        if (!light || !m_mapModel->getDataSupply(light->dataSupplyUid()))
            continue;
        const QPair<quint64, int> key(light->dataSupplyUid(), light->portNumber());
        if (!last || key != lastKey) {
            auto place = portPlaces.constFind(key);
            if (place == portPlaces.constEnd()) {
                // Inserts a missing port row at once, with its own announcement, while the
                // fixtures wait for the loop below. A failed lookup is not remembered, so the next
                // fixture of that port asks again.
                DeviceItem *port = portRowFor(key.first, key.second);
                if (!port)
                    continue;
                // Another supply number may name the same row (findSupplyRow).
                const auto same = std::find_if(ports.cbegin(), ports.cend(),
                                               [port](const PortRows &rows) { return rows.port == port; });
                // With two entries in ports, a new port row gets index 2 and is appended, while a
                // row already listed reuses 0 or 1. This keeps it at one insertion per port row
                // even when two keys lead to the same row.
                const size_t index = same != ports.cend() ? size_t(same - ports.cbegin()) : ports.size();
                if (index == ports.size())
                    ports.push_back({port, {}});
                // constFind ended at constEnd, which must not be read; insert hands back an
                // iterator that the value() call below can use.
                place = portPlaces.insert(key, index);
            }
            lastKey = key;
            lastPlace = place.value();
            last = true;
        }
        ports[lastPlace].rows.push_back(prepareFixtureRow(uid, light->name(), light->serialNumberText(),
                                                          light->dmxChannel() + 1, firmwareOf(*light),
                                                          light->location()));
    }
    m_uids.reserve(uids.size());
    for (const PortRows &port : ports) {
        // Read only now, when the port's earlier children are in place: 4 children and 3 new rows
        // announce 4 to 6. The range is not empty, since each entry in ports received a fixture in
        // the pass that created it.
        const int first = port.port->childCount();
        beginInsertRows(indexOfItem(port.port), first, first + int(port.rows.size()) - 1);
        port.port->adoptChildren(port.rows);
        // After adoptChildren and still before endInsertRows, so whoever reacts to the inserted
        // rows can already find them by uid.
        for (DeviceItem *row : port.rows)
            m_uids.addSubtree(row);
        endInsertRows();
        emit addedItem(indexOfItem(port.port));
    }
}

void DeviceModel::handleUpdatedDataSupply(qulonglong cid)
{
    const QModelIndex row = findIndexByUid(cid);
    const DataSupply *supply = m_mapModel ? m_mapModel->getDataSupply(cid) : nullptr;
    if (!row.isValid() || !supply)
        return;
    setRowData(row, Qt::DisplayRole, supply->name());
    // Needed beside the name: DeviceItem::setName keeps the old name as the tooltip when the two
    // were the same, so a rename alone would leave the former name showing there.
    setRowData(row, Qt::ToolTipRole, supply->name());
    setRowData(row, IpAddressRole, supply->ipAddressString());
    setRowData(row, SerialNumberRole, formatUid(supply->serialNumber()));
    setRowData(row, FirmwareVersionRole, supply->sftVersionText());
}

void DeviceModel::handleUpdatedLight(qulonglong lid)
{
    const QModelIndex row = findIndexByUid(lid);
    const Light *light = m_mapModel ? m_mapModel->getLight(lid) : nullptr;
    if (!row.isValid() || !light)
        return;
    // Only the name is taken over here; address and firmware changes arrive through
    // handleUpdatedLightProperty.
    const QString name = light->name();
    setRowData(row, Qt::DisplayRole, name);
    setRowData(row, Qt::ToolTipRole, name);
}

void DeviceModel::handleUpdatedLightProperty(qulonglong uid, QString propertyName, QString propertyValue)
{
    // Every fixture of a loading map reports its address before its row exists.
    const QModelIndex row = findIndexByUid(uid);
    if (!row.isValid())
        return;
    if (propertyName == PropertyNames::DmxAddress) {
        // The text is already an address from 1 to 512, so nothing is added to it. Checked here
        // although DeviceItem checks too: the item would ignore a bad value, but setData would
        // still announce a change. Text that is no number is dropped as well.
        bool number = false;
        const int address = propertyValue.toInt(&number);
        if (number && address >= MinimumDmxAddress && address <= MaximumDmxAddress)
            setRowData(row, DmxAddressRole, address);
    } else if (propertyName == PropertyNames::FirmwareVersion || propertyName == SupplyProperties::SftVersion) {
        setRowData(row, FirmwareVersionRole, propertyValue);
    }
}

void DeviceModel::insertPreparedRow(DeviceItem *parent, int position, DeviceItem *item)
{
    // The position must lie within 0 and the child count. adoptChild would clamp another value,
    // and the row would then sit elsewhere than announced. For the root, indexOfItem gives the
    // invalid index Qt expects.
    beginInsertRows(indexOfItem(parent), position, position);
    parent->adoptChild(position, item);
    m_uids.addSubtree(item);
    endInsertRows();
}

DeviceItem *DeviceModel::prepareRow(const QString &name, int type) const
{
    // The row belongs to no parent yet. The caller has to attach it, or nothing will delete it.
    auto *row = new DeviceItem();
    row->setName(name);
    // Must follow setName: a tooltip equal to the name sets a flag and stores nothing. The other
    // way round, each row would allocate its Rare block and keep the text twice.
    row->setToolTip(name);
    row->setType(type);
    return row;
}

DeviceItem *DeviceModel::findTopLevelByName(const QString &name) const
{
    for (DeviceItem *row : m_root->children()) {
        if (row->name() == name)
            return row;
    }
    return nullptr;
}

// The first top-level row's child with the uid, in row order.
DeviceItem *DeviceModel::findSupplyRow(quint64 supplyUid) const
{
    DeviceItem *found = nullptr;
    for (DeviceItem *item : m_uids.all(supplyUid)) {
        const DeviceItem *parent = item->parentItem();
        // The uid may also belong to a port or a fixture, so only rows whose parent is a top-level
        // row count. Among several of those the one earliest in the tree is kept, whatever order
        // all() lists them in.
        if (parent && parent->parentItem() == m_root && (!found || DeviceUidIndex::precedes(item, found)))
            found = item;
    }
    return found;
}

DeviceItem *DeviceModel::findPortRow(DeviceItem *supplyRow, const QString &caption) const
{
    for (DeviceItem *port : supplyRow->children()) {
        if (port->name() == caption)
            return port;
    }
    return nullptr;
}

// Changes a value through setData, so that views and proxies hear of it;
// an unchanged value is left alone.
void DeviceModel::setRowData(const QModelIndex &index, int role, const QVariant &value)
{
    if (data(index, role) != value)
        setData(index, value, role);
}
