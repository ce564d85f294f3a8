/*
 * Drives the device tree with synthetic mouse, key and hover events and checks the signals,
 * selection, expansion, row texts and pixels that result. Tests on a map build a Tree, which fills
 * a map, shows the widget and opens its rows; the adapter test sets up a bare widget instead. Rows
 * are looked up in the source model and mapped through the proxy, because the view knows proxy
 * indexes only. The signal spies are made after the setup, so their counts start from zero at the
 * step under test.
 */
#include "DeviceTestMap.h"

#include "model/Light.h"
#include "model/MapModel.h"
#include "panels/DeviceItemDelegate.h"
#include "panels/DeviceModel.h"
#include "panels/DeviceSortFilterProxyModel.h"
#include "panels/DeviceTreeWidget.h"
#include "panels/DeviceTreeWidgetForm.h"
#include "panels/ItemRoles.h"
#include "panels/SearchWidget.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTreeView>
#include <QtTest>

using namespace DeviceTestMap;
using namespace ItemRoles;

namespace {

using Uids = QList<quint64>;

// The standard map in a shown tree, every row expanded.
struct Tree
{
    // Declared before the widget so that it is destroyed after it: members go in reverse order,
    // and the widget's model is handed a pointer to this map.
    MapModel map;
    DeviceTreeWidget widget;
    // Kept for the test to check first. A QVERIFY inside the constructor would return from the
    // constructor alone, and the test would run on with a half-filled tree.
    bool loaded = false;

    explicit Tree(const QList<Supply> &supplies = standardSupplies(),
                  const QList<Fixture> &fixtures = standardFixtures())
    {
        // The model is attached before the map is filled, so the rows depend on the model
        // following what load() puts in.
        widget.model()->setMapModel(&map);
        loaded = load(map, supplies, fixtures);
        // Clicks and grabbed pixels need their row inside the viewport. At the 44 pixels a fixture
        // row takes, a height of 900 holds twenty such rows at the very most, so a larger map may
        // need a taller widget.
        widget.resize(320, 900);
        widget.show();
        // Has to follow load(), as it opens the rows that exist by then. A row below a closed
        // parent has an empty visualRect, and a click worked out from that would miss it.
        widget.expandAll();
    }

    QTreeView *view() const { return widget.getTreeView(); }
    // A row that the search hides has no proxy index, so the result is then invalid. The index is
    // a plain one that a change of the filter can outdate: ask again after setting a search text
    // instead of keeping it.
    QModelIndex row(quint64 uid) const
    {
        return widget.proxyModel()->mapFromSource(widget.model()->findIndexByUid(uid));
    }
    // Reaches a port through a fixture it holds, so that fixture must be visible in the proxy.
    QModelIndex portOf(quint64 fixture) const { return row(fixture).parent(); }
    QModelIndex source() const { return widget.proxyModel()->index(0, 0); }

    // A click on the row's text, away from its arrow.
    void click(const QModelIndex &index, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        // visualRect() is in viewport coordinates, which is why the event goes to the viewport and
        // not to the view itself.
        const QRect rect = view()->visualRect(index);
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, modifiers, QPoint(rect.left() + 60, rect.center().y()));
    }
    void clickArrow(const QModelIndex &index, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        // The arrow zone lies at the right end of the row. QRect::right() is the last column
        // inside, so a row from x 0 with a width of 300 ends at 299 and is clicked at 289.
        const QRect rect = view()->visualRect(index);
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, modifiers, QPoint(rect.right() - 10, rect.center().y()));
    }
    bool isSelected(quint64 uid) const { return view()->selectionModel()->isSelected(row(uid)); }
};

// The colour at a point of the tree view's picture.
QColor pixel(const QImage &image, QPoint point)
{
    return image.pixelColor(point);
}

// Looks for an exact match, both edges of the area included. Smoothed glyph edges are blends that
// do not count, but one fully covered pixel is enough. The area must lie inside the image; an
// empty one gives false.
bool hasColour(const QImage &image, const QRect &area, const QColor &colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixelColor(x, y) == colour)
                return true;
        }
    }
    return false;
}

} // namespace

// Qt Test runs the private slots one by one. Each builds its own widget, so a test can be run
// alone or moved without changing the others.
class TestDeviceTreeWidget : public QObject
{
    Q_OBJECT

private slots:
    void clickingAPortSelectsItsFixtures();
    void clickingAFixtureSelectsOnlyIt();
    void controlClickingASelectedPortDeselectsIt();
    void supplyRowWithItsFixtureGivesEachUidOnce();
    void mapSourceRowSelectsEveryFixture();
    void mapSelectionSelectsRowsWithoutEcho();
    void networkPageModeReportsTheAdapter();
    void altArrowsOpenAndCloseWholeBranches();
    void arrowZoneAndDoubleClickToggleRows();
    void rowTextsWithCounts();
    void rowsArePaintedByState();
};

void TestDeviceTreeWidget::clickingAPortSelectsItsFixtures()
{
    Tree tree;
    QVERIFY(tree.loaded);
    // The signal's first argument is the list of uids, the second tells whether they were selected
    // (true) or deselected (false).
    QSignalSpy fixtures(&tree.widget, &DeviceTreeWidget::signalFixtureSelectionChanged);
    QSignalSpy networks(&tree.widget, &DeviceTreeWidget::signalNetworkSelectionChanged);

    tree.click(tree.portOf(0x1002));
    QCOMPARE(fixtures.count(), 1);
    // Compared unsorted, so the order of the uids counts here. The parentheses around the list
    // keep its comma from splitting the macro's arguments.
    QCOMPARE(fixtures.at(0).at(0).value<Uids>(), (Uids{0x1002, 0x1003}));
    QVERIFY(fixtures.at(0).at(1).toBool());
    // The network signal comes with the fixture signal even on a map tree; with no adapter
    // selected its text is empty.
    QCOMPARE(networks.count(), 1);
    QCOMPARE(networks.at(0).at(0).toString(), QString());
    // The port's fixture rows are selected too.
    QVERIFY(tree.isSelected(0x1002) && tree.isSelected(0x1003));
    QCOMPARE(sorted(tree.widget.selectedFixtureIds()), (Uids{0x1002, 0x1003}));
}

void TestDeviceTreeWidget::clickingAFixtureSelectsOnlyIt()
{
    Tree tree;
    QVERIFY(tree.loaded);
    tree.click(tree.portOf(0x1002));
    // Created after the first click, so that entry 0 is the deselection caused by the second click
    // and not the port's own selection.
    QSignalSpy fixtures(&tree.widget, &DeviceTreeWidget::signalFixtureSelectionChanged);
    tree.click(tree.row(0x1004));
    // The port's fixtures leave, the clicked one enters.
    QCOMPARE(fixtures.count(), 2);
    QCOMPARE(sorted(fixtures.at(0).at(0).value<Uids>()), (Uids{0x1002, 0x1003}));
    QVERIFY(!fixtures.at(0).at(1).toBool());
    // The order is part of the check: a receiver that applies the signals one after another ends
    // with 0x1004 alone.
    QCOMPARE(fixtures.at(1).at(0).value<Uids>(), (Uids{0x1004}));
    QVERIFY(fixtures.at(1).at(1).toBool());
    QCOMPARE(tree.widget.selectedFixtureIds(), (Uids{0x1004}));
}

void TestDeviceTreeWidget::controlClickingASelectedPortDeselectsIt()
{
    Tree tree;
    QVERIFY(tree.loaded);
    tree.click(tree.portOf(0x1004));
    QSignalSpy fixtures(&tree.widget, &DeviceTreeWidget::signalFixtureSelectionChanged);
    // The port and its two fixture rows are all selected at this point, and one toggle of the port
    // has to take its fixtures along.
    tree.click(tree.portOf(0x1004), Qt::ControlModifier);
    QCOMPARE(fixtures.count(), 1);
    QCOMPARE(fixtures.at(0).at(0).value<Uids>(), (Uids{0x1004, 0x1005}));
    QVERIFY(!fixtures.at(0).at(1).toBool());
    // Asks the view as well, since a fixture row left selected below the port would not show in
    // the signal.
    QVERIFY(tree.view()->selectionModel()->selection().isEmpty());
}

void TestDeviceTreeWidget::supplyRowWithItsFixtureGivesEachUidOnce()
{
    Tree tree;
    QVERIFY(tree.loaded);
    QSignalSpy fixtures(&tree.widget, &DeviceTreeWidget::signalFixtureSelectionChanged);
    // A selection range spans rows of one parent. The fixture and its supply have different
    // parents, so they need two ranges.
    QItemSelection both(tree.row(0x1004), tree.row(0x1004));
    both.select(tree.row(NodeB), tree.row(NodeB));
    // Both ranges go in with one call to get a single change; two clicks would make two. NodeB
    // already stands for 0x1004 and 0x1005, so simply adding up the rows would give 0x1004 twice.
    tree.view()->selectionModel()->select(both, QItemSelectionModel::Select);
    QCOMPARE(fixtures.count(), 1);
    QCOMPARE(fixtures.at(0).at(0).value<Uids>(), (Uids{0x1004, 0x1005}));
    QVERIFY(tree.isSelected(0x1005));
}

void TestDeviceTreeWidget::mapSourceRowSelectsEveryFixture()
{
    Tree tree;
    QVERIFY(tree.loaded);
    QSignalSpy fixtures(&tree.widget, &DeviceTreeWidget::signalFixtureSelectionChanged);
    tree.click(tree.source());
    QCOMPARE(fixtures.count(), 1);
    // The expected uids come from the map itself, so this holds for whatever the standard map
    // contains. Both sides are sorted because only membership matters.
    QCOMPARE(sorted(fixtures.at(0).at(0).value<Uids>()), sorted(tree.map.lights().keys()));
    QCOMPARE(sorted(tree.widget.selectedFixtureIds()), sorted(tree.map.lights().keys()));
}

void TestDeviceTreeWidget::mapSelectionSelectsRowsWithoutEcho()
{
    Tree tree;
    QVERIFY(tree.loaded);
    QSignalSpy fixtures(&tree.widget, &DeviceTreeWidget::signalFixtureSelectionChanged);
    QSignalSpy networks(&tree.widget, &DeviceTreeWidget::signalNetworkSelectionChanged);

    // 0xDEAD has no row. It must be passed over without keeping the other two from being selected.
    tree.widget.selectLights({0x1002, 0x1005, 0xDEAD});
    QCOMPARE(sorted(tree.widget.selectedFixtureIds()), (Uids{0x1002, 0x1005}));
    // Single calls add to or take from what is selected: {0x1002, 0x1005} plus 0x1001 minus 0x1002
    // leaves {0x1001, 0x1005}.
    tree.widget.selectLight(0x1001);
    tree.widget.deselectLight(0x1002);
    QCOMPARE(sorted(tree.widget.selectedFixtureIds()), (Uids{0x1001, 0x1005}));
    tree.widget.deselectLights({0x1001, 0x1005});
    QVERIFY(tree.widget.selectedFixtureIds().isEmpty());
    tree.widget.handleSelectAll();
    QCOMPARE(sorted(tree.widget.selectedFixtureIds()), sorted(tree.map.lights().keys()));
    tree.widget.clearSelection();
    QVERIFY(tree.view()->selectionModel()->selection().isEmpty());

    // A row the search hides is not selected.
    tree.widget.ui()->searchWidget->lineEdit()->setText(QStringLiteral("Wash"));
    tree.widget.selectLight(0x1005);
    QVERIFY(tree.widget.selectedFixtureIds().isEmpty());
    // Checked last so that it covers all the calls above, select all, clearing and the search
    // included. A signal here would report a programmatic selection as if the user had made it.
    QCOMPARE(fixtures.count(), 0);
    QCOMPARE(networks.count(), 0);
}

void TestDeviceTreeWidget::networkPageModeReportsTheAdapter()
{
    DeviceTreeWidget adapters;
    adapters.setNetworkPageMode(true);
    adapters.hideSearchAndSort();
    adapters.setDragEnabled(false);
    adapters.model()->addNetworkInterface(QStringLiteral("lo"), QStringLiteral("127.0.0.1"), QStringLiteral("255.0.0.0"));
    adapters.model()->addNetworkInterface(QStringLiteral("lo:1"), QStringLiteral("127.0.0.2"), QStringLiteral("255.0.0.0"));
    adapters.resize(300, 400);
    // Shown before any visualRect() is taken, so that the rows are laid out when the click
    // position is worked out.
    adapters.show();
    QVERIFY(adapters.ui()->searchAndSortWidget->isHidden());
    QVERIFY(!adapters.getTreeView()->dragEnabled());
    QSignalSpy fixtures(&adapters, &DeviceTreeWidget::signalFixtureSelectionChanged);
    QSignalSpy networks(&adapters, &DeviceTreeWidget::signalNetworkSelectionChanged);

    // Found by address, and the second of two adapters is used, so a report that took the first
    // row regardless would fail.
    const QModelIndex second = adapters.proxyModel()->mapFromSource(adapters.model()->findIndexByIp("127.0.0.2"));
    const QRect rect = adapters.getTreeView()->visualRect(second);
    QTest::mouseClick(adapters.getTreeView()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(rect.left() + 60, rect.center().y()));
    QCOMPARE(networks.count(), 1);
    QCOMPARE(networks.at(0).at(0).toString(), QStringLiteral("127.0.0.2"));
    // A change that leaves no adapter selected reports the empty text.
    QTest::mouseClick(adapters.getTreeView()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      QPoint(rect.left() + 60, rect.center().y()));
    QCOMPARE(networks.count(), 2);
    QCOMPARE(networks.at(1).at(0).toString(), QString());
    // Holds for both clicks: adapter rows bring no fixture signal.
    QCOMPARE(fixtures.count(), 0);
    // The second line of an adapter is its address, two spaces and its mask.
    QCOMPARE(DeviceItemDelegate::rowTexts(second, false).second, QStringLiteral("127.0.0.2  255.0.0.0"));

    // A map name goes to the first adapter whose name begins with the text;
    // an adapter without an address shows it as its second line.
    adapters.model()->addNetworkInterface(QStringLiteral("USB"), QString(), QString());
    // The match ignores case and needs just the beginning of the name: "us" finds "USB".
    adapters.setNetworkMapName(QStringLiteral("us"), QStringLiteral("show.map"));
    // The adapter added last is at row 0 of the source model. Its index is taken after the
    // insertion, which moved the other rows.
    const QModelIndex usb = adapters.proxyModel()->mapFromSource(adapters.model()->index(0, 0));
    QCOMPARE(usb.data(Qt::DisplayRole).toString(), QStringLiteral("USB"));
    QCOMPARE(usb.data(MapNameRole).toString(), QStringLiteral("show.map"));
    QCOMPARE(usb.data(Qt::ToolTipRole).toString(), QStringLiteral("show.map"));
    QCOMPARE(DeviceItemDelegate::rowTexts(usb, false).second, QStringLiteral("show.map"));
}

void TestDeviceTreeWidget::altArrowsOpenAndCloseWholeBranches()
{
    Tree tree;
    QVERIFY(tree.loaded);
    QTreeView *view = tree.view();
    // The Tree opens all rows, so they are closed first; otherwise the checks after Alt+Right
    // would pass without the key doing anything.
    view->collapseAll();
    const QModelIndex supply = tree.row(NodeA);
    // Only the source is opened: the supply becomes visible while its ports stay closed.
    view->expand(tree.source());
    view->setCurrentIndex(supply);
    view->setFocus();

    QTest::keyClick(view, Qt::Key_Right, Qt::AltModifier);
    QVERIFY(view->isExpanded(supply));
    QVERIFY(view->isExpanded(tree.portOf(0x1001)) && view->isExpanded(tree.portOf(0x1002)));
    QTest::keyClick(view, Qt::Key_Left, Qt::AltModifier);
    QVERIFY(!view->isExpanded(supply));
    // The ports are asked separately because a tree view remembers the state of rows below a
    // closed parent. Closing the supply alone would leave them marked open.
    QVERIFY(!view->isExpanded(tree.portOf(0x1001)) && !view->isExpanded(tree.portOf(0x1002)));
    QCOMPARE(view->currentIndex(), supply);

    // A row marked not to expand stays closed.
    tree.widget.model()->setData(tree.widget.model()->findIndexByUid(NodeA), 1, NoExpandRole);
    QTest::keyClick(view, Qt::Key_Right, Qt::AltModifier);
    QVERIFY(!view->isExpanded(supply));
    QVERIFY(!tree.widget.isExpandable(supply));
}

void TestDeviceTreeWidget::arrowZoneAndDoubleClickToggleRows()
{
    Tree tree;
    QVERIFY(tree.loaded);
    QTreeView *view = tree.view();
    view->collapseAll();
    view->expand(tree.source());
    const QModelIndex supply = tree.row(NodeA);

    tree.clickArrow(supply);
    QVERIFY(view->isExpanded(supply));
    // Without Alt a click on the arrow opens one level, and the next line makes sure that it does
    // not select the row either.
    QVERIFY(!view->isExpanded(tree.portOf(0x1002)));
    QVERIFY(view->selectionModel()->selection().isEmpty());
    tree.clickArrow(supply);
    QVERIFY(!view->isExpanded(supply));
    tree.clickArrow(supply, Qt::AltModifier);
    QVERIFY(view->isExpanded(supply) && view->isExpanded(tree.portOf(0x1002)));

    const QRect rect = view->visualRect(supply);
    // The supply is open here, so a single toggle closes it. If the double click were handled
    // twice, the row would end up open again.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(rect.left() + 60, rect.center().y()));
    QVERIFY(!view->isExpanded(supply));
}

void TestDeviceTreeWidget::rowTextsWithCounts()
{
    QList<Fixture> fixtures;
    // Gives "Beam 0", "Beam 1", "Wash 2", "Wash 3" and "Wash 4", all on port 0 of NodeB, with the
    // last number 0, 3, 6, 9 and 12.
    for (int i = 0; i < 5; ++i)
        fixtures.append({quint64(0x3000 + i), NodeB, 0, 3 * i, QStringLiteral("%1 %2").arg(i < 2 ? "Beam" : "Wash").arg(i)});
    Tree tree({standardSupplies().at(1)}, fixtures);
    QVERIFY(tree.loaded);
    const QModelIndex port = tree.portOf(0x3000);
    using Delegate = DeviceItemDelegate;

    // Ports are numbered from 0 in the data and from 1 in the text. The count follows the port's
    // first line but the supply's second line.
    QCOMPARE(Delegate::rowTexts(port, true).first, QStringLiteral("Port 1 (5)"));
    QCOMPARE(Delegate::rowTexts(tree.row(NodeB), true).second, QStringLiteral("10.0.0.2 (5)"));
    // The source counts its supplies and not its fixtures: one supply with five fixtures gives
    // (1).
    QCOMPARE(Delegate::rowTexts(tree.source(), true).first, QStringLiteral("test.map (1)"));
    QCOMPARE(Delegate::rowTexts(tree.source(), true).second, QString());
    const Delegate::RowTexts fixture = Delegate::rowTexts(tree.row(0x3002), false);
    QCOMPARE(fixture.first, QStringLiteral("Wash 2"));
    QCOMPARE(fixture.second, tree.map.getLight(0x3002)->serialNumberText());
    // Counted from 1 in the text as well: fixture 2 was given 3 * 2 = 6 and shows 7.
    QCOMPARE(fixture.dmx, QStringLiteral("7"));

    tree.widget.ui()->searchWidget->lineEdit()->setText(QStringLiteral("Beam"));
    // Two of the five names match, hence 2/5. The indexes are fetched again after the filter
    // change, through 0x3000 because "Beam 0" is still visible; a hidden Wash fixture would lead
    // to no port.
    QCOMPARE(Delegate::rowTexts(tree.portOf(0x3000), true).first, QStringLiteral("Port 1 (2/5)"));
    QCOMPARE(Delegate::rowTexts(tree.row(NodeB), true).second, QStringLiteral("10.0.0.2 (2/5)"));
    // A first count of 0 gives no text at all, not "(0/5)".
    QCOMPARE(Delegate::countText(0, 5), QString());
}

void TestDeviceTreeWidget::rowsArePaintedByState()
{
    Tree tree;
    QVERIFY(tree.loaded);
    QTreeView *view = tree.view();
    const QModelIndex wash = tree.row(0x1004);
    QCOMPARE(view->visualRect(wash).height(), 44);
    tree.widget.selectLight(0x1004);

    // Grabs the viewport, so visualRect() positions can be used as image positions, provided that
    // one view pixel is one image pixel.
    QImage picture = view->viewport()->grab().toImage();
    const QRect selected = view->visualRect(wash);
    const QRect plain = view->visualRect(tree.row(0x1005));
    // Two pixels in from the corner is plain background: the text starts 80 pixels from the left
    // of the row.
    QCOMPARE(pixel(picture, selected.topLeft() + QPoint(2, 2)), QColor("#1E67AC"));
    QCOMPARE(pixel(picture, plain.topLeft() + QPoint(2, 2)), QColor("#222222"));
    // The pointer over a row: the view hears of it and paints it hovered.
    QVERIFY(view->viewport()->testAttribute(Qt::WA_Hover));
    QHoverEvent hover(QEvent::HoverMove, plain.center(), view->viewport()->mapToGlobal(plain.center()), QPointF());
    QCoreApplication::sendEvent(view->viewport(), &hover);
    // Needs a new grab, as a picture does not follow the view. The older one stays in use below
    // for the row without hover.
    QCOMPARE(pixel(view->viewport()->grab().toImage(), plain.topLeft() + QPoint(2, 2)), QColor("#237DD3"));
    // Ends the hover, so that the later grab does not depend on it.
    QHoverEvent away(QEvent::HoverLeave, QPointF(-1, -1), QPointF(-1, -1), plain.center());
    QCoreApplication::sendEvent(view->viewport(), &away);

    // The DMX box: 36 x 16 at the right of the second line, outlined
    // (the outline's pen runs along its right and bottom edges outside it).
    const int textLeft = plain.left() + 48 + 32;
    // In a row 44 high, bottom() is top + 43, so the box starts at top + 21. Its far corner, 36
    // and 16 further on, lies 8 pixels from the right edge and 6 from the bottom edge.
    const QPoint box(plain.right() - 44, plain.bottom() - 22);
    QCOMPARE(pixel(picture, box), QColor("#D8D8D9"));
    QCOMPARE(pixel(picture, box + QPoint(36, 16)), QColor("#D8D8D9"));
    // One pixel inside the corner the colour differs, so the box is an outline and not a filled
    // block.
    QVERIFY(pixel(picture, box + QPoint(1, 1)) != QColor("#D8D8D9"));

    // Search matches are drawn in orange; without a search nothing is.
    const QRect firstLine(textLeft, plain.top(), 120, plain.height() / 2);
    // The upper half of the row holds the first line. Finding no orange here first shows that a
    // later find comes from the search.
    QVERIFY(!hasColour(picture, firstLine, QColor("#FF9600")));
    tree.widget.ui()->searchWidget->lineEdit()->setText(QStringLiteral("Beam"));
    picture = view->viewport()->grab().toImage();
    // Filtering can move the row, so its rectangle is taken again instead of using the earlier
    // one.
    const QRect beam = view->visualRect(tree.row(0x1005));
    QVERIFY(hasColour(picture, QRect(textLeft, beam.top(), 120, beam.height() / 2), QColor("#FF9600")));

    // The light theme darkens only the rows that are neither selected nor hovered.
    DeviceItemDelegate *delegate = tree.widget.delegate();
    // Held as a value from before the theme change; a look fetched afterwards would be compared
    // with itself.
    const DeviceItemDelegate::RowLook active = delegate->activeLook();
    delegate->useLightTheme();
    QCOMPARE(delegate->normalLook().icons[3], QStringLiteral(":/Lumaweave4/Resources/device-fixture_dark.svg"));
    QCOMPARE(delegate->normalLook().dmxText, QStringLiteral("#3C3C41"));
    QCOMPARE(delegate->activeLook().icons, active.icons);
    QCOMPARE(delegate->activeLook().dmxText, QStringLiteral("#FFFFFF"));
}

// Supplies main() with the application object that widgets need. The class with Q_OBJECT is
// defined in this .cpp, so its moc output has to be included after it.
QTEST_MAIN(TestDeviceTreeWidget)
#include "tst_devicetreewidget.moc"
