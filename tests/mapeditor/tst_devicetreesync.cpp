// The device tree and the map view wired as the elements panel wires them:
// a selection made on either side shows on the other, and neither sends it
// back.

#include "DeviceTestMap.h"
#include "DeviceTreeMapWiring.h"

#include "mapeditor/MapView.h"
#include "mapeditor/SimLight.h"
#include "model/MapModel.h"
#include "panels/DeviceModel.h"
#include "panels/DeviceSortFilterProxyModel.h"
#include "panels/DeviceTreeWidget.h"
#include "undo/UndoFramework.h"

#include <QSignalSpy>
#include <QTreeView>
#include <QtTest>

#include <cmath>

using namespace DeviceTestMap;

namespace {

using Uids = QList<quint64>;

// Builds both sides on one loaded map for each test. The model is declared first, so it is
// destroyed last, after the view and the tree that point to it.
struct Wired
{
    MapModel model;
    MapView view;
    DeviceTreeWidget tree;
    // QVERIFY works by returning from the test function, which a constructor cannot do for its
    // caller, so the result is kept here and each test checks it first.
    bool loaded = false;

    Wired()
    {
        // The undo framework is shared by the whole process, so the page is set for every new
        // set-up.
        UndoFramework::instance()->setActivePage(UndoFramework::LayoutPage);
        tree.model()->setMapModel(&model);
        loaded = loadStandard(model);
        view.resize(800, 600);
        view.show();
        view.setMapModel(&model, 40);
        view.handleLoadedLightsMap(model.lights());
        tree.resize(320, 800);
        tree.show();
        // Rows under a closed parent have no rectangle, and clickRow needs one for each row it
        // clicks.
        tree.expandAll();
        // Connected last, so nothing that happens during the set-up passes between the two sides.
        DeviceTreeMapWiring::connect(tree, view);
    }

    void clickRow(quint64 uid)
    {
        QTreeView *rows = tree.getTreeView();
        // The uid is found in the source model, but the view shows the proxy's rows, so the index
        // is mapped before its rectangle is asked for. That rectangle is in viewport coordinates,
        // hence the click on the viewport.
        const QRect rect = rows->visualRect(tree.proxyModel()->mapFromSource(tree.model()->findIndexByUid(uid)));
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(rect.left() + 60, rect.center().y()));
    }
};

} // namespace

class TestDeviceTreeSync : public QObject
{
    Q_OBJECT

private slots:
    void treeRowsSelectFixturesOnTheMap();
    void mapSelectionSelectsTreeRows();
    void rotationAfterTreeSelectionTurnsAboutIt();
};

void TestDeviceTreeSync::treeRowsSelectFixturesOnTheMap()
{
    Wired wired;
    QVERIFY(wired.loaded);
    // These must stay at 0. If the map reported a selection that came from the tree, the two sides
    // would keep answering each other.
    QSignalSpy echo(&wired.view, &MapView::signalSelectFixtures);
    QSignalSpy echoOff(&wired.view, &MapView::signalDeselectFixtures);

    wired.clickRow(NodeB);
    // The node's row selects both of its fixtures. Their order is not part of the check, so the
    // ids are sorted first.
    QCOMPARE(sorted(wired.view.selectedLightIds()), (Uids{0x1004, 0x1005}));
    wired.clickRow(0x1001);
    // A plain click replaces the earlier selection instead of adding to it.
    QCOMPARE(wired.view.selectedLightIds(), (Uids{0x1001}));
    wired.clickRow(0);  // the map source row
    QCOMPARE(wired.view.selectedCount(), 5);
    QCOMPARE(echo.count(), 0);
    QCOMPARE(echoOff.count(), 0);
}

void TestDeviceTreeSync::mapSelectionSelectsTreeRows()
{
    Wired wired;
    QVERIFY(wired.loaded);
    QSignalSpy echo(&wired.tree, &DeviceTreeWidget::signalFixtureSelectionChanged);

    wired.view.handleSelectLights({0x1002, 0x1004}, true);
    QCOMPARE(sorted(wired.tree.selectedFixtureIds()), (Uids{0x1002, 0x1004}));
    wired.view.handleSelectLights({0x1002}, false);
    // With false only the given ids are taken out, so 0x1004 stays selected in the tree.
    QCOMPARE(wired.tree.selectedFixtureIds(), (Uids{0x1004}));
    wired.view.selectAllLights();
    QCOMPARE(sorted(wired.tree.selectedFixtureIds()), sorted(wired.model.lights().keys()));
    wired.view.handleClearToolSelection();
    QVERIFY(wired.tree.selectedFixtureIds().isEmpty());
    QCOMPARE(echo.count(), 0);
    QCOMPARE(wired.view.selectedCount(), 0);
}

void TestDeviceTreeSync::rotationAfterTreeSelectionTurnsAboutIt()
{
    Wired wired;
    QVERIFY(wired.loaded);
    QStringList refused;
    // Collects the titles, so a refused rotation can be counted.
    wired.view.setMessageHandler([&refused](QWidget *, const QString &title, const QString &) {
        refused << title;
    });
    // The pair on the map's top edge cannot turn about its centre.
    wired.clickRow(NodeB);
    wired.view.handleClockwiseRotationAction();
    QCOMPARE(refused.size(), 1);
    // One fixture chosen in the tree turns about its own centre, in place.
    wired.clickRow(0x1001);
    QCOMPARE(wired.view.selectedLightIds(), (Uids{0x1001}));
    const QRectF before = wired.view.lightItem(0x1001)->sceneBoundingRect();
    wired.view.handleClockwiseRotationAction();
    // Still 1: this turn was accepted, so the centre came from the single fixture and not from the
    // pair selected before.
    QCOMPARE(refused.size(), 1);
    QCOMPARE(wired.view.lightItem(0x1001)->rotation(), 90.0);
    const QRectF after = wired.view.lightItem(0x1001)->sceneBoundingRect();
    // Turning goes through floating-point arithmetic, so the corner is compared within a small
    // tolerance.
    QVERIFY(std::abs(after.left() - before.left()) < 1e-6 && std::abs(after.top() - before.top()) < 1e-6);
}

QTEST_MAIN(TestDeviceTreeSync)
#include "tst_devicetreesync.moc"
