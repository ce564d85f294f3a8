/*
 * Checks the device tree model and its items: which rows a loaded map produces, which roles they
 * carry and how they follow later changes. In the map tests a DeviceModel is attached to a
 * MapModel, the map is loaded, and the rows that arise are read back by uid, by position or as an
 * indented outline. One test also replays the recorded announcements by hand and compares the two
 * trees. The remaining tests call the item or the model directly, without a map, to pin down
 * refused values, row operations and the flat lists of adapters and controllers.
 */
#include "DeviceTestMap.h"

#include "model/Light.h"
#include "model/MapModel.h"
#include "panels/DeviceItem.h"
#include "panels/DeviceModel.h"
#include "panels/ItemRoles.h"

#include <QAbstractItemModelTester>
#include <QDataStream>
#include <QMimeData>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace ItemRoles;
using namespace DeviceTestMap;

namespace {

// An index without a match is invalid and its data() is an empty QVariant, so a missing row ends
// in a failed comparison, not a crash. The index is not persistent: look it up again after rows
// are inserted or removed.
QModelIndex rowOf(const DeviceModel &model, quint64 uid)
{
    return model.findIndexByUid(uid);
}

} // namespace

// Each slot builds its own objects, so the order of the slots does not matter. Where a map and a
// model are both used, the map is declared first and therefore destroyed after the model attached
// to it.
class TestDeviceModel : public QObject
{
    Q_OBJECT

private slots:
    void itemStoresRolesByItsRules_data();
    void itemStoresRolesByItsRules();
    void itemKeepsItsTooltipThroughRenames();
    void itemChildren();
    void mapBuildsSourceSupplyPortFixtureTree();
    void aLoadAddsEachPortsFixturesAtOnce();
    void testerPassesWhileMapLoadsClearsAndReloads();
    void rowsCarryTheirRoles();
    void oneNetworkRowPerSource();
    void firmwareAndAddressFollowProperties();
    void updatedSupplyAndLightRenameRows();
    void findByUidAndIp();
    void fixtureWithoutSupplyRowIsLogged();
    void dragPayloadOfFixtureRows();
    void modelOperations();
    void networkPageLists();
};

// Each row describes one setData call: the role, the value, the result it must return and what
// data() must read afterwards. The last two are independent: a refused type returns true and
// changes nothing, while a uid returns false and is stored.
void TestDeviceModel::itemStoresRolesByItsRules_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("handled");
    QTest::addColumn<QVariant>("stored");

    // The item starts as name "Old", type 2, DMX 7, texts "old".
    QTest::newRow("name") << int(Qt::DisplayRole) << QVariant("New") << true << QVariant("New");
    // An empty name is ignored, as are an empty secondary text and serial number; an empty
    // tooltip, firmware version or map name replaces the old text.
    QTest::newRow("empty name kept") << int(Qt::EditRole) << QVariant("") << true << QVariant("Old");
    QTest::newRow("tooltip empty") << int(Qt::ToolTipRole) << QVariant("") << true << QVariant("");
    // The edges of the type range: 5 is stored, while 6 and -1 leave the starting 2.
    QTest::newRow("type 5") << ItemTypeRole << QVariant(5) << true << QVariant(5);
    QTest::newRow("type 6 refused") << ItemTypeRole << QVariant(6) << true << QVariant(2);
    QTest::newRow("type -1 refused") << ItemTypeRole << QVariant(-1) << true << QVariant(2);
    // The int 42 comes back as a quint64. The false result does not mean failure, so callers
    // cannot use it to tell whether the uid was stored.
    QTest::newRow("uid unannounced") << UidRole << QVariant(42) << false << QVariant::fromValue(quint64(42));
    QTest::newRow("no expand") << NoExpandRole << QVariant(1) << true << QVariant(1);
    QTest::newRow("highlight") << HighlightRole << QVariant(true) << true << QVariant(true);
    QTest::newRow("spare 261") << SpareRole261 << QVariant(7) << true << QVariant(7);
    QTest::newRow("spare 270") << SpareRole270 << QVariant(-3) << true << QVariant(-3);
    QTest::newRow("secondary empty kept") << SecondaryTextRole << QVariant("") << true << QVariant("old");
    QTest::newRow("ip") << IpAddressRole << QVariant("10.1.1.1") << true << QVariant("10.1.1.1");
    QTest::newRow("serial empty kept") << SerialNumberRole << QVariant("") << true << QVariant("old");
    // DMX addresses run from 1 to 512 with both ends included; 0 and 513 leave the starting 7.
    QTest::newRow("dmx 1") << DmxAddressRole << QVariant(1) << true << QVariant(1);
    QTest::newRow("dmx 512") << DmxAddressRole << QVariant(512) << true << QVariant(512);
    QTest::newRow("dmx 0 refused") << DmxAddressRole << QVariant(0) << true << QVariant(7);
    QTest::newRow("dmx 513 refused") << DmxAddressRole << QVariant(513) << true << QVariant(7);
    // A location is not kept: the call returns false and reading the role gives an invalid
    // QVariant, just as for an unknown role.
    QTest::newRow("location never") << LocationRole << QVariant(3) << false << QVariant();
    QTest::newRow("firmware empty stored") << FirmwareVersionRole << QVariant("") << true << QVariant("");
    QTest::newRow("map name empty stored") << MapNameRole << QVariant("") << true << QVariant("");
    QTest::newRow("unknown role") << int(Qt::UserRole + 40) << QVariant(1) << false << QVariant();
}

void TestDeviceModel::itemStoresRolesByItsRules()
{
    QFETCH(int, role);
    QFETCH(QVariant, value);
    QFETCH(bool, handled);
    QFETCH(QVariant, stored);

    DeviceItem item;
    item.setData(QStringLiteral("Old"), Qt::DisplayRole);
    item.setData(QStringLiteral("old"), Qt::ToolTipRole);
    item.setData(2, ItemTypeRole);
    item.setData(7, DmxAddressRole);
    // These texts differ from the name "Old" in case, so a role that wrongly answered with the
    // name would fail the comparison.
    for (int textRole : {SecondaryTextRole, IpAddressRole, SerialNumberRole, FirmwareVersionRole, MapNameRole})
        item.setData(QStringLiteral("old"), textRole);

    QCOMPARE(item.setData(value, role), handled);
    QCOMPARE(item.data(role, 0), stored);
}

// Rows whose tooltip is their name: a rename alone leaves the tooltip as it was.
void TestDeviceModel::itemKeepsItsTooltipThroughRenames()
{
    DeviceItem item;
    item.setData(QStringLiteral("Wash"), Qt::DisplayRole);
    item.setData(QStringLiteral("Wash"), Qt::ToolTipRole);
    item.setData(QStringLiteral("Beam"), Qt::DisplayRole);
    QCOMPARE(item.data(Qt::ToolTipRole, 0).toString(), QStringLiteral("Wash"));
    item.setData(QStringLiteral("Beam"), Qt::ToolTipRole);
    // The empty name is ignored and EditRole renames just as DisplayRole does, so the name ends as
    // "Spot" while the tooltip stays "Beam".
    item.setData(QString(), Qt::DisplayRole);
    item.setData(QStringLiteral("Spot"), Qt::EditRole);
    QCOMPARE(item.data(Qt::ToolTipRole, 0).toString(), QStringLiteral("Beam"));
    // An empty tooltip is a value of its own; reading it does not fall back to the name.
    item.setData(QString(), Qt::ToolTipRole);
    QCOMPARE(item.data(Qt::ToolTipRole, 0).toString(), QString());
    QCOMPARE(item.name(), QStringLiteral("Spot"));
}

void TestDeviceModel::itemChildren()
{
    DeviceItem root;
    // The position must lie between 0 and the number of children. With no children yet, 1 is
    // already past the end.
    QVERIFY(!root.insertChildren(-1, 1));
    QVERIFY(!root.insertChildren(1, 1));
    QVERIFY(root.insertChildren(0, 5));
    for (int i = 0; i < 5; ++i)
        root.child(i)->setData(QString::number(i), Qt::DisplayRole);
    // An item without a parent reports row 0.
    QCOMPARE(root.row(), 0);
    QCOMPARE(root.child(3)->row(), 3);
    QCOMPARE(root.child(3)->parentItem(), &root);
    QCOMPARE(root.child(5), nullptr);

    // Rows 3 to 5 would be needed but the last is 4, so the whole call is refused and rows 3 and 4
    // stay.
    QVERIFY(!root.removeChildren(3, 3));
    // Takes out rows 1, 2 and 3, which leaves "0" and "4" as neighbours.
    QVERIFY(root.removeChildren(1, 3));
    QCOMPARE(root.childCount(), 2);
    QCOMPARE(root.child(0)->name(), QStringLiteral("0"));
    QCOMPARE(root.child(1)->name(), QStringLiteral("4"));

    // Taken out, the row no longer knows its place; its children are let go.
    DeviceItem *last = root.child(1);
    last->insertChildren(0, 2);
    // The item is read after its removal, so removeChild has to leave it alive while dropping its
    // two children.
    root.removeChild(last);
    QCOMPARE(root.childCount(), 1);
    QCOMPARE(last->row(), -1);
    QCOMPARE(last->childCount(), 0);
    // The display role answers for column 0 only.
    QCOMPARE(root.child(0)->data(Qt::DisplayRole, 1), QVariant());
}

// The whole tree is compared as text with two spaces per level, so a missing, doubled or misplaced
// row fails. Node C shows that an interface without fixtures gets a row but no ports.
void TestDeviceModel::mapBuildsSourceSupplyPortFixtureTree()
{
    MapModel map;
    DeviceModel model;
    model.setMapModel(&map);
    model.setMapModel(&map); // a second call must not add every row twice
    QVERIFY(loadStandard(map));

    // Interfaces in their order of arrival; port rows as their first
    // fixture arrives (Port 10 before Port 1); fixtures in arrival order.
    QCOMPARE(outline(model), QStringLiteral("test.map\n"
                                            "  Node A\n"
                                            "    Port 10\n"
                                            "      Cove left\n"
                                            "    Port 1\n"
                                            "      Fixture 2\n"
                                            "      fixture 3\n"
                                            "  Node B\n"
                                            "    Port 1\n"
                                            "      Wash\n"
                                            "      Beam\n"
                                            "  Node C\n"));
}

namespace {

// Every row with the roles the tree shows, depth first.
QString rowsWithRoles(const QAbstractItemModel &model, const QModelIndex &parent = QModelIndex())
{
    // Nesting is not indented here; the type column tells which level a row belongs to.
    QString text;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        QStringList values;
        // The Qt roles are cast because a braced list in a range-for needs elements of one type,
        // here int.
        for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole), ItemTypeRole, UidRole, SerialNumberRole,
                         DmxAddressRole, FirmwareVersionRole, IpAddressRole})
            values << index.data(role).toString();
        // An empty role still leaves its separator, so a missing value cannot be hidden by the
        // next one moving into its place.
        text += values.join(QLatin1Char('|')) + QLatin1Char('\n') + rowsWithRoles(model, index);
    }
    return text;
}

} // namespace

// A map's load adds each port's fixtures in one insertion, not one per
// fixture, and gives the rows that adding the fixtures one by one gives.
void TestDeviceModel::aLoadAddsEachPortsFixturesAtOnce()
{
    MapModel map;
    DeviceModel loaded;
    // The tester checks the model's consistency at each change signal and reports a violation as a
    // test failure.
    QAbstractItemModelTester tester(&loaded, QAbstractItemModelTester::FailureReportingMode::QtTest);
    loaded.setMapModel(&map);
    QSignalSpy inserted(&loaded, &QAbstractItemModel::rowsInserted);
    // The spies record the announced uids in order, for the replay into the second model.
    QSignalSpy supplies(&map, &MapModel::newDataSupply);
    QSignalSpy lights(&map, &MapModel::newLight);
    QVERIFY(loadStandard(map));
    int fixtureInsertions = 0;
    for (const QList<QVariant> &insertion : std::as_const(inserted)) {
        // The first argument of rowsInserted is the parent. A port as parent means that fixtures
        // were inserted; interface and port rows arrive under other types.
        const QModelIndex parent = insertion.at(0).value<QModelIndex>();
        if (parent.data(ItemTypeRole).toInt() == DeviceItemTypes::PortItem)
            ++fixtureInsertions;
    }
    // The ports hold 1, 2 and 2 fixtures, so inserting them singly would count 5.
    QCOMPARE(fixtureInsertions, 3);   // Port 10 and Port 1 of Node A, Port 1 of Node B

    // Attached after the load, this model did not hear the load's signals; its handlers are called
    // with the recorded uids instead.
    DeviceModel oneByOne;
    oneByOne.setMapModel(&map);
    // Interfaces go first, because a fixture whose interface has no row is not added.
    for (const QList<QVariant> &supply : std::as_const(supplies))
        oneByOne.handleNewDataSupply(supply.at(0).toULongLong());
    for (const QList<QVariant> &light : std::as_const(lights))
        oneByOne.handleNewLight(light.at(0).toULongLong());
    QCOMPARE(rowsWithRoles(loaded), rowsWithRoles(oneByOne));
    // Makes sure that the comparison above was not between two empty trees.
    QCOMPARE(lights.size(), 5);
}

void TestDeviceModel::testerPassesWhileMapLoadsClearsAndReloads()
{
    MapModel map;
    DeviceModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setMapModel(&map);
    // The test makes this connection itself, so that clearing the map empties the tree through
    // clear().
    QObject::connect(&map, &MapModel::clearedMap, &model, &DeviceModel::clear);
    QVERIFY(loadStandard(map));
    QCOMPARE(model.rowCount(), 1);
    QVERIFY(map.clearMap());
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(loadStandard(map));
    // Two ports under Node A and one fixture beside 0x1001 are the counts of a single load, so
    // nothing was left over from the first.
    QCOMPARE(model.rowCount(rowOf(model, NodeA)), 2);
    QCOMPARE(model.rowCount(rowOf(model, 0x1001).parent()), 1);
}

void TestDeviceModel::rowsCarryTheirRoles()
{
    MapModel map;
    DeviceModel model;
    model.setMapModel(&map);
    QVERIFY(loadStandard(map));

    const QModelIndex source = model.index(0, 0);
    QCOMPARE(source.data(ItemTypeRole).toInt(), int(DeviceItemTypes::NetworkItem));
    QCOMPARE(source.data(Qt::ToolTipRole).toString(), SourceName);
    // The map source row has an empty address here, which findByUidAndIp depends on when it looks
    // up an unknown address.
    QCOMPARE(source.data(IpAddressRole).toString(), QString());

    const QModelIndex supply = rowOf(model, NodeA);
    QCOMPARE(supply.parent(), source);
    QCOMPARE(supply.data(ItemTypeRole).toInt(), int(DeviceItemTypes::DataSupplyItem));
    QCOMPARE(supply.data(Qt::ToolTipRole).toString(), QStringLiteral("Node A"));
    QCOMPARE(supply.data(SerialNumberRole).toString(), QStringLiteral("1234ABCD"));
    QCOMPARE(supply.data(IpAddressRole).toString(), QStringLiteral("10.0.0.10"));
    QCOMPARE(supply.data(UidRole).value<quint64>(), NodeA);

    const QModelIndex port10 = model.index(0, 0, supply);
    QCOMPARE(port10.data().toString(), QStringLiteral("Port 10"));
    QCOMPARE(port10.data(Qt::ToolTipRole).toString(), QStringLiteral("Port 10"));
    QCOMPARE(port10.data(ItemTypeRole).toInt(), int(DeviceItemTypes::PortItem));
    // The uid of a port row is its zero-based port number, one less than the number in its name.
    // These small values share the lookup with interface and fixture uids.
    QCOMPARE(port10.data(UidRole).value<quint64>(), quint64(9));

    const QModelIndex fixture = rowOf(model, 0x1002);
    QCOMPARE(fixture.data(ItemTypeRole).toInt(), int(DeviceItemTypes::FixtureItem));
    QCOMPARE(fixture.data(Qt::ToolTipRole).toString(), QStringLiteral("Fixture 2"));
    QCOMPARE(fixture.data(DmxAddressRole).toInt(), 4);
    QCOMPARE(fixture.data(SerialNumberRole).toString(), map.getLight(0x1002)->serialNumberText());
    QVERIFY(!fixture.data(LocationRole).isValid());
    // Neither editable nor a drop target: a view can select the row and drag it out, while code
    // can still rename it through setData.
    QCOMPARE(model.flags(fixture),
             Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled);
}

void TestDeviceModel::oneNetworkRowPerSource()
{
    MapModel map;
    DeviceModel model;
    model.setMapModel(&map);
    QVERIFY(loadStandard(map));
    // Created after the load, so it counts only insertions made from here on.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    // Interfaces are matched by name. The differing address neither adds a row nor counts as a new
    // source.
    model.addNetworkInterface(SourceName, QStringLiteral("1.2.3.4"), QString());
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(model.rowCount(), 1);

    // A second map source gets a row of its own, at the top.
    QDomDocument document;
    QVERIFY(document.setContent(mapXml({{0xB1, QStringLiteral("Other node"), QStringLiteral("10.0.0.3"), 1}},
                                       {{0x2001, 0xB1, 0, 0, QStringLiteral("Other")}})));
    QVERIFY(map.loadMapNode(document.documentElement(), QStringLiteral("other.map"), QStringLiteral("5.6.7.8")));
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("other.map"));
    QCOMPARE(model.index(0, 0).data(IpAddressRole).toString(), QStringLiteral("5.6.7.8"));
    // The new supply must hang below the new source, although the older one is still in the tree
    // at row 1.
    QCOMPARE(rowOf(model, 0xB1).parent(), model.index(0, 0));
}

void TestDeviceModel::firmwareAndAddressFollowProperties()
{
    MapModel map;
    DeviceModel model;
    model.setMapModel(&map);
    QList<Fixture> fixtures = standardFixtures();
    fixtures[0].properties = QStringLiteral("<SFT_VERSION>2.1</SFT_VERSION>");
    // The firmware version comes first in the text, so simply letting the last property win would
    // show 2.2 instead of the expected 1.5.
    fixtures[1].properties = QStringLiteral("<FIRMWARE_VERSION>1.5</FIRMWARE_VERSION><SFT_VERSION>2.2</SFT_VERSION>");
    QVERIFY(load(map, standardSupplies(), fixtures));

    // Without a firmware version the SFT version shows.
    QCOMPARE(rowOf(model, 0x1001).data(FirmwareVersionRole).toString(), QStringLiteral("2.1"));
    QCOMPARE(rowOf(model, 0x1002).data(FirmwareVersionRole).toString(), QStringLiteral("1.5"));
    // A later SFT version wins even over a firmware version.
    map.getLight(0x1002)->setProperty(QStringLiteral("SFT Version"), QStringLiteral("3.0"));
    // No model handler was called here: setting the property on the light was enough to update the
    // row.
    QCOMPARE(rowOf(model, 0x1002).data(FirmwareVersionRole).toString(), QStringLiteral("3.0"));

    Light *light = map.getLight(0x1003);
    // Two values just outside 1 to 512 and one that is not a number; each must leave the address
    // at 1.
    for (const char *refused : {"0", "513", "x1"}) {
        // Calls the handler directly, so the light itself keeps its address and only the model's
        // check is tested.
        model.handleUpdatedLightProperty(0x1003, QStringLiteral("DMX Address"), QLatin1String(refused));
        QCOMPARE(rowOf(model, 0x1003).data(DmxAddressRole).toInt(), 1);
    }
    light->setProperty(QStringLiteral("DMX Address"), QStringLiteral("20"));
    QCOMPARE(rowOf(model, 0x1003).data(DmxAddressRole).toInt(), 20);
    // Names compare case-sensitively; other properties change nothing.
    model.handleUpdatedLightProperty(0x1003, QStringLiteral("dmx address"), QStringLiteral("30"));
    // 40 would be a valid address, so it is the property's name that keeps the row at 20.
    model.handleUpdatedLightProperty(0x1003, QStringLiteral("Resolution"), QStringLiteral("40"));
    QCOMPARE(rowOf(model, 0x1003).data(DmxAddressRole).toInt(), 20);
}

void TestDeviceModel::updatedSupplyAndLightRenameRows()
{
    MapModel map;
    DeviceModel model;
    model.setMapModel(&map);
    QVERIFY(loadStandard(map));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    // The handler takes the name from the light again. As the row already shows it, no dataChanged
    // may be sent, which spares views a needless repaint.
    model.handleUpdatedLight(0x1004);
    QCOMPARE(changed.count(), 0); // unchanged name, nothing announced

    // A renamed row through the model: announced, empty names refused.
    QVERIFY(model.setData(rowOf(model, 0x1004), QStringLiteral("Wash 2")));
    QCOMPARE(changed.count(), 1);
    // The result is true although the empty name is refused, following the item's own rule.
    QVERIFY(model.setData(rowOf(model, 0x1004), QString()));
    QCOMPARE(rowOf(model, 0x1004).data().toString(), QStringLiteral("Wash 2"));
    // Renaming the row did not rename the light in the map, so this update brings "Wash" back.
    model.handleUpdatedLight(0x1004);
    QCOMPARE(rowOf(model, 0x1004).data().toString(), QStringLiteral("Wash"));
    QCOMPARE(rowOf(model, 0x1004).data(Qt::ToolTipRole).toString(), QStringLiteral("Wash"));

    // Unknown uids and a model without a map are ignored.
    model.handleUpdatedDataSupply(0xFFFF);
    model.handleUpdatedLight(0xFFFF);
    DeviceModel empty;
    empty.handleNewLight(0x1004);
    empty.handleNewDataSupply(NodeA);
    QCOMPARE(empty.rowCount(), 0);
}

void TestDeviceModel::findByUidAndIp()
{
    MapModel map;
    DeviceModel model;
    // With no rows at all the lookup by address gives an invalid index; once there are rows, an
    // unknown address behaves differently, as shown below.
    QVERIFY(!model.findIndexByIp(QStringLiteral("10.0.0.2")).isValid());
    model.setMapModel(&map);
    QVERIFY(loadStandard(map));

    QVERIFY(!model.findIndexByUid(0xDEAD).isValid());
    // Port rows count with their port number: uid 9 is Port 10.
    QCOMPARE(model.findIndexByUid(9).data().toString(), QStringLiteral("Port 10"));
    // Uid 0: the map source row (never given a uid) comes first, depth first.
    QCOMPARE(model.findIndexByUid(0), model.index(0, 0));
    QCOMPARE(model.findIndexByIp(QStringLiteral("10.0.0.2")), rowOf(model, NodeB));
    // No row has this address, so the first top-level row is returned. A valid index is therefore
    // no proof of a match.
    QCOMPARE(model.findIndexByIp(QStringLiteral("1.1.1.1")), model.index(0, 0));

    // A uid given to a row through the model is found; the old one is not.
    const QModelIndex wash = rowOf(model, 0x1004);
    // Setting a uid returns false even though it is stored; the next two lines show that it took
    // effect.
    QVERIFY(!model.setData(wash, QVariant::fromValue(quint64(0x7777)), UidRole));
    QCOMPARE(model.findIndexByUid(0x7777), wash);
    QVERIFY(!model.findIndexByUid(0x1004).isValid());
    // Two rows with one uid: the first depth first wins.
    QVERIFY(!model.setData(rowOf(model, 0x1001), QVariant::fromValue(quint64(0x1005)), UidRole));
    QCOMPARE(model.findIndexByUid(0x1005).data().toString(), QStringLiteral("Cove left"));
}

void TestDeviceModel::fixtureWithoutSupplyRowIsLogged()
{
    DeviceModel model;
    // Must stand before the call that logs. The test also fails if this exact message does not
    // arrive.
    QTest::ignoreMessage(QtInfoMsg, "DeviceModel::addFixture() DataSupply not found");
    model.addFixture(0xA1, 0x1001, 0, QStringLiteral("Lost"), QString(), 1, QString(), 0);
    // The fixture is dropped; it is not put at the top level instead.
    QCOMPARE(model.rowCount(), 0);

    // A port beyond the interface's ports still gets its row.
    model.addNetworkInterface(QStringLiteral("net"), QString(), QString());
    model.addDataSupply(QStringLiteral("net"), 0xA1, QStringLiteral("Node"), QString(), QString(), QString());
    // The port is counted from zero, so 200 becomes "Port 201". The interface was added before,
    // which is what lets this call succeed.
    model.addFixture(0xA1, 0x1001, 200, QStringLiteral("Far"), QString(), 1, QString(), 0);
    QCOMPARE(model.findIndexByUid(0x1001).parent().data().toString(), QStringLiteral("Port 201"));
}

void TestDeviceModel::dragPayloadOfFixtureRows()
{
    MapModel map;
    DeviceModel model;
    model.setMapModel(&map);
    QList<Fixture> fixtures = standardFixtures();
    // All eight bytes differ, so a wrong byte order or a serial number cut to 32 bits would show
    // in the payload.
    fixtures[3].serial = 0x0102030405060708;
    QVERIFY(load(map, standardSupplies(), fixtures));

    const QModelIndex wash = rowOf(model, 0x1004);
    const QModelIndex beam = rowOf(model, 0x1005);
    // The port row in the selection must add nothing to the payload. The caller owns the returned
    // object, hence the unique_ptr.
    const std::unique_ptr<QMimeData> mime(model.mimeData({wash.parent(), wash, beam}));
    QCOMPARE(model.mimeTypes(), QStringList{QStringLiteral("fixture/x-fixture")});
    // Big-endian: 64-bit serial number, 32-bit channel count, per fixture.
    const QByteArray expected = QByteArray::fromHex("0102030405060708" "00000003"
                                                    "0000000010000005" "00000003");
    // Each fixture takes 8 + 4 = 12 bytes, so the two make 24 with no count or separator around
    // them.
    QCOMPARE(mime->data(QStringLiteral("fixture/x-fixture")), expected);
    const QString lines = QStringLiteral("Wash\t%1\t6\nBeam\t%2\t0\n")
                                  .arg(map.getLight(0x1004)->serialNumberText(),
                                       map.getLight(0x1005)->serialNumberText());
    QCOMPARE(mime->data(QStringLiteral("text/plain")), lines.toLatin1());

    const std::unique_ptr<QMimeData> none(model.mimeData({wash.parent()}));
    // Without a fixture in the selection both formats are empty but the fixture format is still
    // offered, so a receiver has to look at the data and not only at the format.
    QVERIFY(none->hasFormat(QStringLiteral("fixture/x-fixture")));
    QVERIFY(none->data(QStringLiteral("fixture/x-fixture")).isEmpty());
    QVERIFY(none->data(QStringLiteral("text/plain")).isEmpty());
}

void TestDeviceModel::modelOperations()
{
    DeviceModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // At the top level the limits are those of the item: the position must lie between 0 and the
    // current number of rows.
    QVERIFY(!model.insertRows(-1, 1));
    QVERIFY(!model.insertRows(1, 1));
    QVERIFY(model.insertRows(0, 5));
    for (int i = 0; i < 5; ++i)
        QVERIFY(model.setData(model.index(i, 0), QString::number(i)));
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QVERIFY(!model.removeRows(3, 3));
    // The range is checked before the removal is announced, so a refused call leaves the views
    // undisturbed.
    QCOMPARE(removed.count(), 0);
    QVERIFY(model.removeRows(1, 3));
    QCOMPARE(outline(model), QStringLiteral("0\n4\n"));
    QVERIFY(!model.setHeaderData(0, Qt::Horizontal, QStringLiteral("x")));
    // The invalid index stands for the hidden root item, which has a name of its own but no row in
    // a view.
    QCOMPARE(model.data(QModelIndex()).toString(), QStringLiteral("Root"));
    // The model has a single column, so column 1 gives no index; row 2 is just past the two rows
    // left.
    QVERIFY(!model.index(0, 1).isValid());
    QVERIFY(!model.index(2, 0).isValid());

    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // A refresh resets the model, which makes views drop their indexes, but keeps the rows;
    // clear() below removes them.
    model.refresh();
    QCOMPARE(reset.count(), 1);
    QCOMPARE(model.rowCount(), 2);
    model.clear();
    QCOMPARE(model.rowCount(), 0);
    // Uid 0 would match a row without a uid, yet the hidden root is not found by it.
    QVERIFY(!model.findIndexByUid(0).isValid());
}

void TestDeviceModel::networkPageLists()
{
    DeviceModel adapters;
    QAbstractItemModelTester tester(&adapters, QAbstractItemModelTester::FailureReportingMode::QtTest);
    adapters.addNetworkInterface(QStringLiteral("eth0"), QStringLiteral("127.0.0.1"), QStringLiteral("255.0.0.0"));
    adapters.addNetworkInterface(QStringLiteral("eth1"), QStringLiteral("127.0.0.2"), QStringLiteral("255.0.0.0"));
    // The name "eth0" is already there, so neither the address nor the empty mask of this call
    // replaces anything.
    adapters.addNetworkInterface(QStringLiteral("eth0"), QStringLiteral("127.0.0.9"), QString());
    // New rows go in at the top, so the adapter added last is listed first.
    QCOMPARE(outline(adapters), QStringLiteral("eth1\neth0\n"));
    QCOMPARE(adapters.index(1, 0).data(SecondaryTextRole).toString(), QStringLiteral("255.0.0.0"));

    DeviceModel controllers;
    controllers.addController(QStringLiteral("Halvo 1"), QStringLiteral("127.0.0.5"));
    controllers.addController(QStringLiteral("Halvo 2"), QStringLiteral("127.0.0.6"));
    controllers.addController(QStringLiteral("Again"), QStringLiteral("127.0.0.5"));
    QCOMPARE(outline(controllers), QStringLiteral("Halvo 2\nHalvo 1\n"));
    QCOMPARE(controllers.index(0, 0).data(ItemTypeRole).toInt(), int(DeviceItemTypes::ControllerItem));

    // Row 0 is "Halvo 2", the one added last.
    controllers.removeItem(controllers.index(0, 0));
    controllers.refresh();
    QCOMPARE(outline(controllers), QStringLiteral("Halvo 1\n"));
    // The address went with the removed row, so the lookup falls back to the first row, now "Halvo
    // 1".
    QCOMPARE(controllers.findIndexByIp(QStringLiteral("127.0.0.6")), controllers.index(0, 0));
}

QTEST_MAIN(TestDeviceModel)
#include "tst_devicemodel.moc"
