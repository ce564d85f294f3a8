/*
 * Tests the complete tree panel: search field, sort row, tree view and the painting of its rows. A
 * FollowedTree links a map model to the panel through a follower, so tests edit the map and then
 * look at the view. The follower works in a later turn of the event loop, which is why the
 * fixture's helpers settle before they look up a row or list the rows. Input is simulated on the
 * view's viewport at points worked out from the row rectangles. Colours are read from a grabbed
 * image, with a tolerance for the soft edges of text and icons.
 */
#include "TreeRows.h"

#include "model/Group.h"
#include "model/MapModel.h"
#include "panels/GroupTreeFollower.h"
#include "panels/ItemRoles.h"
#include "panels/SearchWidget.h"
#include "panels/SortWidget.h"
#include "panels/TreeViewDelegate.h"
#include "panels/TreeViewFilterProxyModel.h"
#include "panels/TreeViewItem.h"
#include "panels/TreeViewModel.h"
#include "panels/TreeViewWidget.h"
#include "panels/TreeViewWidgetForm.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpacerItem>
#include <QSignalSpy>
#include <QTreeView>
#include <QtTest>

namespace {

using Uids = QList<quint64>;

// Posted events are delivered first, which includes work that objects have put off for themselves.
// Whatever that sets off, such as repaints, can then be handled by the second call.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The group tree following a map model's groups, as the elements panel has
// it follow them. What the tests read of it, they read after a turn of the
// event loop, when the tree has been brought to the map.
struct FollowedTree
{
    // Each member uses those above it, so the follower is destroyed first and the map last.
    MapModel model;
    TreeViewWidget widget;
    GroupTreeFollower follower {&widget};

    FollowedTree()
    {
        follower.setMapModel(&model);
        // Clearing the map is wired to the panel directly, next to the follower, because it also
        // resets the search and the sort row and not just the tree.
        QObject::connect(&model, &MapModel::clearedMap, &widget, &TreeViewWidget::handleMapCleared);
        // The height leaves plenty of empty space below a few rows, which one of the tests needs
        // for a click beside them.
        widget.resize(300, 500);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
    }

    Group *add(quint64 uid, const QString &name, const Uids &children = {}, int type = Group::Plain)
    {
        auto *group = new Group(type, uid, name);
        // Children are set before the group enters the map. They may name uids that do not exist
        // yet, and the tree sorts itself out when those groups arrive.
        group->setChildren(children);
        model.addGroup(group);
        settle();
        return group;
    }

    QTreeView *view() const { return widget.getTreeView(); }
    QModelIndex row(quint64 uid) const
    {
        // Settling comes first, because an index looked up before the pending update could point
        // to a row that is about to move. A row hidden by the search gives an invalid index.
        settle();
        return widget.getProxyModel()->mapFromSource(widget.getModel()->findIndexByUid(uid));
    }
    QPoint textPoint(quint64 uid) const { return view()->visualRect(row(uid)).center(); }
    QPoint arrowPoint(quint64 uid) const
    {
        const QRect r = view()->visualRect(row(uid));
        // The arrow stands at the right end of the row, not at the left as in a plain tree view,
        // so a click 10 pixels in from the right edge falls into its zone.
        return QPoint(r.right() - 10, r.center().y());
    }
    QStringList shown() const
    {
        settle();
        return TreeRows::shown(view());
    }
    QString resultText() const { return widget.ui()->sortWidget->resultsLabel()->text(); }
    // Setting the text has the same effect as typing it. The new filter applies at once, so tests
    // can read the result without waiting.
    void search(const QString &text) { widget.ui()->searchWidget->lineEdit()->setText(text); }
};

// Colour of the tree's pixels as painted.
QImage painted(QTreeView *view)
{
    // grab() renders the viewport afresh, so the image shows the current state even if no repaint
    // has reached the screen.
    return view->viewport()->grab().toImage();
}

bool near(const QColor &a, const QColor &b, int tolerance = 10)
{
    // The three channels are compared one by one and the limit is included: with a tolerance of
    // 10, a red of 245 still passes for 255, and 244 does not.
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
            && std::abs(a.blue() - b.blue()) <= tolerance;
}

// How many pixels of the rectangle have about this colour.
int countColor(const QImage &image, const QRect &rect, const QColor &color, int tolerance = 10)
{
    int count = 0;
    // Clipping keeps the pixel reads inside the image. If nothing is left, the loops do not run
    // and the count is 0.
    const QRect area = rect.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += near(image.pixelColor(x, y), color, tolerance) ? 1 : 0;
    }
    return count;
}

// The text area of a row: right of its icon, left of its arrow.
QRect textArea(const QRect &row, int iconX)
{
    // For a row 300 wide with its icon at 16, the area starts at 49 and is 300 - 16 - 33 - 32 =
    // 219 wide, which leaves the last 32 pixels to the arrow. The start is counted from the
    // viewport's edge and not from the row's.
    return QRect(iconX + 33, row.top(), row.width() - iconX - 33 - 32, row.height());
}

} // namespace

class TestTreeViewWidget : public QObject
{
    Q_OBJECT

private slots:
    void formAndSortRow();
    void followsTheMapModel();
    void selectionSignals();
    void resetAndSelectGroupAreSilent();
    void aSearchLeavesTheSelectionToTheUser_data();
    void aSearchLeavesTheSelectionToTheUser();
    void arrowZoneOpensAndCloses();
    void rightButtonAndDoubleClick();
    void resultCount_data();
    void resultCount();
    void rowsThatComeLaterAreCounted();
    void searchMatchesArePaintedOrange();
    void darkAndLightThemes();
    void sortWidgetResets();
    void searchFieldFocusAndClear();
    void pathologicalSearchDoesNotFreeze();
};

void TestTreeViewWidget::formAndSortRow()
{
    TreeViewWidget widget;
    TreeViewWidgetForm *form = widget.ui();
    QCOMPARE(widget.objectName(), QStringLiteral("TreeViewWidget"));
    QCOMPARE(widget.windowTitle(), QStringLiteral("Form"));
    QCOMPARE(form->treeView->objectName(), QStringLiteral("treeView"));
    QCOMPARE(form->searchWidget->objectName(), QStringLiteral("searchWidget"));
    QCOMPARE(form->sortWidget->objectName(), QStringLiteral("sortWidget"));
    QCOMPARE(form->labelSortOptions->text(), QStringLiteral("Name"));
    QCOMPARE(form->searchWidget->lineEdit()->placeholderText(), QStringLiteral("Search"));
    QCOMPARE(form->sortWidget->sortMenuButton()->text(), QStringLiteral("Sort by"));
    QCOMPARE(form->sortWidget->sortOrderCheckBox()->toolTip(), QStringLiteral("Sort Ascending"));
    QCOMPARE(form->treeView->selectionMode(), QAbstractItemView::ExtendedSelection);
    // The row height does not depend on content: an empty option and an invalid index already give
    // it.
    QCOMPARE(form->treeView->itemDelegate()->sizeHint(QStyleOptionViewItem(), QModelIndex()).height(), 38);

    // Takes the indent away from the search field and the sort row. The spacer of the sort options
    // keeps its width.
    widget.removeLeftIndent();
    QCOMPARE(form->searchSpacer->sizeHint().width(), 0);
    QCOMPARE(form->sortSpacer->sizeHint().width(), 0);
    QCOMPARE(form->sortOptionsSpacer->sizeHint().width(), 29);
    widget.setSingleSelection(true);
    QCOMPARE(form->treeView->selectionMode(), QAbstractItemView::SingleSelection);

    SortWidget *sort = form->sortWidget;
    QSignalSpy order(sort, &SortWidget::signalSortOrderChanged);
    QSignalSpy role(sort, &SortWidget::signalSortRoleChanged);
    // The box starts ticked, for ascending order, so this click unticks it. The signal carries the
    // state of the box, 0 for unticked and 2 for ticked, and the tooltip changes along with it.
    sort->sortOrderCheckBox()->click();
    QCOMPARE(order.takeFirst().at(0).toInt(), 0);
    QCOMPARE(sort->sortOrderCheckBox()->toolTip(), QStringLiteral("Sort Descending"));
    sort->sortMenu()->actions().first()->trigger();
    QCOMPARE(role.takeFirst().at(0).toInt(), int(Qt::DisplayRole));
    QVERIFY(sort->sortMenu()->windowFlags().testFlag(Qt::NoDropShadowWindowHint));
}

void TestTreeViewWidget::followsTheMapModel()
{
    FollowedTree t;
    t.add(1, QStringLiteral("Stage"));
    t.add(2, QStringLiteral("Bar"));
    // Added without settling and without a row to wait for: a fixture's own group never shows.
    // shown() settles by itself.
    t.model.addGroup(new Group(Group::SingleLight, 3, QStringLiteral("Light 3")));
    QCOMPARE(t.shown(), QStringList({"Bar", "Stage"}));

    // A nested group takes its groups beneath it.
    t.add(4, QStringLiteral("All"), {1, 2}, Group::Nested);
    // The new parent row comes in closed, so its two groups would be missing from the visible
    // rows.
    t.view()->expandAll();
    QCOMPARE(t.shown(), QStringList({"All", "All/Bar", "All/Stage"}));
    QCOMPARE(t.row(4).data(ItemRoles::ItemTypeRole).toInt(), TreeItemType::Group);
    // Row 0 beneath "All" in the proxy is "Bar", the first by name, whatever its place in the
    // source model.
    QCOMPARE(t.widget.getProxyModel()->index(0, 0, t.row(4)).data(ItemRoles::ItemTypeRole).toInt(),
             TreeItemType::SubGroup);
    QVERIFY(t.model.getGroup(1)->property("child").toBool());

    t.model.getGroup(1)->setName(QStringLiteral("Front"));
    QCOMPARE(t.shown(), QStringList({"All", "All/Bar", "All/Front"}));
    // Released groups return to the top level, where the sort order puts them after "All".
    t.model.getGroup(4)->clearChildren();
    QCOMPARE(t.shown(), QStringList({"All", "Bar", "Front"}));
    t.model.deleteGroup(2);
    QCOMPARE(t.shown(), QStringList({"All", "Front"}));

    // Search text and sort order are both changed beforehand, so that the clearing of the map has
    // something to reset. The click leaves the box unticked, and it must be ticked again
    // afterwards.
    t.search(QStringLiteral("al"));
    t.widget.ui()->sortWidget->sortOrderCheckBox()->click();
    t.model.clearMap();
    QVERIFY(t.shown().isEmpty());
    QCOMPARE(t.widget.ui()->searchWidget->lineEdit()->text(), QString());
    QVERIFY(t.widget.ui()->sortWidget->sortOrderCheckBox()->isChecked());
    QCOMPARE(t.resultText(), QString());
}

void TestTreeViewWidget::selectionSignals()
{
    FollowedTree t;
    for (quint64 uid : {1, 2, 3})
        t.add(uid, QStringLiteral("Group %1").arg(uid));
    QSignalSpy selected(&t.widget, &TreeViewWidget::signalSelectedGroups);
    QSignalSpy clicked(&t.widget, &TreeViewWidget::signalTreeItemClicked);

    QTest::mouseClick(t.view()->viewport(), Qt::LeftButton, Qt::NoModifier, t.textPoint(1));
    QCOMPARE(clicked.size(), 1);
    // Drops what the first click sent, so that the counts below belong to the Ctrl+click alone.
    selected.clear();
    QTest::mouseClick(t.view()->viewport(), Qt::LeftButton, Qt::ControlModifier, t.textPoint(2));
    // A change is told as a pair of signals: first the uids deselected, with false, then those
    // selected, with true. The first one is sent even when its list is empty, so a receiver can
    // rely on the pair.
    QCOMPARE(selected.size(), 2);
    QCOMPARE(selected.at(0).at(0).value<Uids>(), Uids());
    QCOMPARE(selected.at(0).at(1).toBool(), false);
    QCOMPARE(selected.at(1).at(0).value<Uids>(), Uids({2}));
    QCOMPARE(selected.at(1).at(1).toBool(), true);
    QCOMPARE(t.widget.getSelectedGroupIds().size(), 2);

    selected.clear();
    QTest::mouseClick(t.view()->viewport(), Qt::LeftButton, Qt::NoModifier, t.textPoint(3));
    QCOMPARE(selected.size(), 2);
    // The order of uids within one signal is left open, so they are sorted before comparing.
    Uids left = selected.at(0).at(0).value<Uids>();
    std::sort(left.begin(), left.end());
    QCOMPARE(left, Uids({1, 2}));
    QCOMPARE(selected.at(1).at(0).value<Uids>(), Uids({3}));
    QCOMPARE(t.widget.getSelectedGroupIds(), Uids({3}));
}

void TestTreeViewWidget::resetAndSelectGroupAreSilent()
{
    FollowedTree t;
    t.add(1, QStringLiteral("A"));
    t.add(2, QStringLiteral("B"));
    QSignalSpy selected(&t.widget, &TreeViewWidget::signalSelectedGroups);
    // A selection made by the program is not reported. Otherwise a receiver that sets the
    // selection in answer to a change would be called again by its own doing.
    t.widget.selectGroup(2);
    QCOMPARE(t.widget.getSelectedGroupIds(), Uids({2}));
    t.widget.resetSelection();
    QVERIFY(t.widget.getSelectedGroupIds().isEmpty());
    QCOMPARE(selected.size(), 0);
}

void TestTreeViewWidget::aSearchLeavesTheSelectionToTheUser_data()
{
    QTest::addColumn<QString>("during");
    QTest::addColumn<Uids>("toldDeselected");
    QTest::addColumn<Uids>("toldSelected");
    QTest::addColumn<Uids>("selectedAfter");
    // Groups 1 and 2 selected, the search "2" hides 1; then, while it is on:
    QTest::newRow("nothing") << QString() << Uids() << Uids() << Uids({1, 2});
    // Group 2 is selected already, so the click selects nothing new. What it changes is the hidden
    // group 1, which has to be reported as deselected although its row is not on view.
    QTest::newRow("a click replaces the hidden part too") << QStringLiteral("click 2") << Uids({1}) << Uids()
                                                          << Uids({2});
    // Ctrl+click switches group 2 off and leaves the hidden group 1 alone, so 1 is the whole
    // selection when the search ends.
    QTest::newRow("a Ctrl+click keeps it") << QStringLiteral("ctrl-click 2") << Uids({2}) << Uids() << Uids({1});
    QTest::newRow("a click beside the rows clears it") << QStringLiteral("click beside") << Uids({1, 2}) << Uids()
                                                       << Uids();
}

void TestTreeViewWidget::aSearchLeavesTheSelectionToTheUser()
{
    QFETCH(QString, during);
    QFETCH(Uids, toldDeselected);
    QFETCH(Uids, toldSelected);
    QFETCH(Uids, selectedAfter);
    FollowedTree t;
    for (quint64 uid : {1, 2, 3})
        t.add(uid, QStringLiteral("Group %1").arg(uid));
    QTest::mouseClick(t.view()->viewport(), Qt::LeftButton, Qt::NoModifier, t.textPoint(1));
    QTest::mouseClick(t.view()->viewport(), Qt::LeftButton, Qt::ControlModifier, t.textPoint(2));
    // The spy starts after the two clicks, so what it holds comes from the search or from the
    // click made during it.
    QSignalSpy told(&t.widget, &TreeViewWidget::signalSelectedGroups);
    const auto sorted = [](Uids uids) {
        std::sort(uids.begin(), uids.end());
        return uids;
    };

    // The hidden group stays selected, and nobody is told of a change.
    t.search(QStringLiteral("2"));
    QCOMPARE(t.shown(), QStringList{QStringLiteral("Group 2")});
    QCOMPARE(sorted(t.widget.getSelectedGroupIds()), Uids({1, 2}));
    QCOMPARE(told.size(), 0);

    // For the row "nothing" the text is empty and no branch is taken.
    if (during == QLatin1String("click 2"))
        QTest::mouseClick(t.view()->viewport(), Qt::LeftButton, Qt::NoModifier, t.textPoint(2));
    else if (during == QLatin1String("ctrl-click 2"))
        QTest::mouseClick(t.view()->viewport(), Qt::LeftButton, Qt::ControlModifier, t.textPoint(2));
    else if (during == QLatin1String("click beside"))
        QTest::mouseClick(t.view()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          t.view()->visualRect(t.row(2)).center() + QPoint(0, 200));
    // What the user's choice changed, all told, in one pair of signals.
    QCOMPARE(told.size(), during.isEmpty() ? 0 : 2);
    Uids deselected;
    Uids selected;
    for (const QList<QVariant> &signal : std::as_const(told))
        (signal.at(1).toBool() ? selected : deselected) += signal.at(0).value<Uids>();
    QCOMPARE(sorted(deselected), toldDeselected);
    QCOMPARE(sorted(selected), toldSelected);

    // Every row back, those selected shown selected, without a word.
    told.clear();
    // Clearing the text brings back the hidden rows. Their selection in the view has to be
    // restored from what the panel remembered, and this must not be reported as a new choice.
    t.search(QString());
    QCOMPARE(t.shown().size(), 3);
    QCOMPARE(sorted(t.widget.getSelectedGroupIds()), selectedAfter);
    // The panel's list of uids and the view's own selection are kept apart while rows are hidden.
    // Comparing both with the same list shows that they have come together again.
    Uids rowsSelected;
    for (const QModelIndex &index : t.view()->selectionModel()->selectedRows())
        rowsSelected.append(index.data(ItemRoles::UidRole).toULongLong());
    QCOMPARE(sorted(rowsSelected), selectedAfter);
    QCOMPARE(told.size(), 0);
}

void TestTreeViewWidget::arrowZoneOpensAndCloses()
{
    FollowedTree t;
    // Three levels: the sub-group's own sub-group beneath it.
    t.add(3, QStringLiteral("C"));
    t.add(2, QStringLiteral("B"), {3});
    t.add(1, QStringLiteral("A"), {2});
    // Persistent, so that it keeps pointing to A while rows open and close.
    const QPersistentModelIndex rowA = t.row(1);
    QSignalSpy selected(&t.widget, &TreeViewWidget::signalSelectedGroups);
    QSignalSpy clicked(&t.widget, &TreeViewWidget::signalTreeItemClicked);
    QWidget *viewport = t.view()->viewport();

    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, t.arrowPoint(1));
    QVERIFY(t.view()->isExpanded(rowA));
    // A plain click on the arrow opens one level. B is visible now but still closed.
    QVERIFY(!t.view()->isExpanded(t.row(2)));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, t.arrowPoint(1));
    QVERIFY(!t.view()->isExpanded(rowA));
    // A click in the arrow zone is used up there: it neither selects the row nor counts as a click
    // on it.
    QCOMPARE(selected.size(), 0);
    QCOMPARE(clicked.size(), 0);

    // With Alt held, the click opens the whole branch, and the next one closes it. B is checked by
    // its own state, as it would be out of sight under a closed A either way.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::AltModifier, t.arrowPoint(1));
    QVERIFY(t.view()->isExpanded(rowA));
    QVERIFY(t.view()->isExpanded(t.row(2)));
    QCOMPARE(t.shown(), QStringList({"A", "A/B", "B/C"}));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::AltModifier, t.arrowPoint(1));
    QVERIFY(!t.view()->isExpanded(rowA));
    QVERIFY(!t.view()->isExpanded(t.row(2)));
    QVERIFY(t.widget.getSelectedGroupIds().isEmpty());
}

void TestTreeViewWidget::rightButtonAndDoubleClick()
{
    FollowedTree t;
    t.add(1, QStringLiteral("A"));
    // The delegate reports the press of the right button and the panel reports its release, so the
    // test needs both senders.
    auto *delegate = qobject_cast<TreeViewDelegate *>(t.view()->itemDelegate());
    QVERIFY(delegate);
    QSignalSpy rightClicked(delegate, &TreeViewDelegate::itemRightClicked);
    QSignalSpy released(&t.widget, &TreeViewWidget::signalItemRightClickReleaseEvent);
    QSignalSpy clicked(&t.widget, &TreeViewWidget::signalTreeItemClicked);
    QSignalSpy doubleClicked(&t.widget, &TreeViewWidget::signalTreeItemDblClicked);
    QWidget *viewport = t.view()->viewport();
    const QPoint at = t.textPoint(1);

    // Press and release are sent apart to show which signal belongs to which. The press already
    // tells the delegate's listeners but must neither select the row nor count as a click.
    QTest::mousePress(viewport, Qt::RightButton, Qt::NoModifier, at);
    QCOMPARE(rightClicked.size(), 1);
    QCOMPARE(clicked.size(), 0);
    QVERIFY(t.widget.getSelectedGroupIds().isEmpty());
    QTest::mouseRelease(viewport, Qt::RightButton, Qt::NoModifier, at);
    QCOMPARE(released.size(), 1);
    QCOMPARE(released.first().at(0).toModelIndex(), t.row(1));
    // The position is given in screen coordinates, as needed to open a menu there.
    QCOMPARE(released.first().at(1).toPoint(), viewport->mapToGlobal(at));

    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
    // Reported once, although an ordinary click comes before it and a release after it.
    QCOMPARE(doubleClicked.size(), 1);
    QCOMPARE(doubleClicked.first().at(0).toModelIndex(), t.row(1));
}

void TestTreeViewWidget::resultCount_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("shown");
    // The rows as listed when everything is open. Two names contain "truss", and "Stage" contains
    // none of the searched words.
    const QStringList all = {"Stage", "Stage/Truss left", "Truss right"};
    QTest::newRow("empty search: no count") << QString() << QString() << all;
    QTest::newRow("nothing found") << "floor" << "No results" << QStringList();
    QTest::newRow("one") << "right" << "1 result" << QStringList({"Truss right"});
    // All three rows are visible, but "Stage" is there only for "Truss left". The label counts the
    // two real matches.
    QTest::newRow("a sub-group shows its parent, which is no result")
            << "truss" << "2 results" << all;
    QTest::newRow("whole-name wildcard") << "*left" << "1 result" << QStringList({"Stage", "Stage/Truss left"});
    // The open bracket makes the pattern invalid for the moment, which is shown as no results and
    // not as an error.
    QTest::newRow("a pattern being typed") << "truss[" << "No results" << QStringList();
}

void TestTreeViewWidget::resultCount()
{
    QFETCH(QString, search);
    QFETCH(QString, label);
    QFETCH(QStringList, shown);
    FollowedTree t;
    // Names group 2 as its child before that group exists. The row moves into place once group 2
    // has been added.
    t.add(1, QStringLiteral("Stage"), {2}, Group::Nested);
    t.add(2, QStringLiteral("Truss left"));
    t.add(3, QStringLiteral("Truss right"));
    // A search that matches nothing comes first, so the label is not blank when the real text is
    // set. Without it the empty search would change nothing, and the test could not show that the
    // label is cleared.
    t.search(QStringLiteral("x"));
    t.search(search);
    // Rows that return after being filtered out may be closed, so they are opened after the last
    // search.
    t.view()->expandAll();
    QCOMPARE(t.shown(), shown);
    QCOMPARE(t.resultText(), label);
}

void TestTreeViewWidget::rowsThatComeLaterAreCounted()
{
    FollowedTree t;
    t.add(1, QStringLiteral("Truss left"));
    t.search(QStringLiteral("truss"));
    QCOMPARE(t.resultText(), QStringLiteral("1 result"));
    // The search is still on while these two arrive. Only "Truss right" matches, so the count goes
    // from 1 to 2 while "Floor" stays hidden.
    t.add(2, QStringLiteral("Truss right"));
    t.add(3, QStringLiteral("Floor"));
    // Once the change is done, however many rows it brought.
    QTRY_COMPARE(t.resultText(), QStringLiteral("2 results"));
}

void TestTreeViewWidget::searchMatchesArePaintedOrange()
{
    FollowedTree t;
    t.add(1, QStringLiteral("Truss"));
    t.add(2, QStringLiteral("Stage"));
    t.add(3, QStringLiteral("Alpha Beta Gamma Delta Epsilon Zeta Eta Theta"));
    // "Stage" contains "ta", and so do "Beta" and "Delta" in the long name.
    t.search(QStringLiteral("ta"));
    const QColor orange("#FF9600");
    const QColor white("#FFFFFF");

    QImage image = painted(t.view());
    // A top level row has its icon 16 pixels from the left.
    const QRect stage = textArea(t.view()->visualRect(t.row(2)), 16);
    QVERIFY(countColor(image, stage, orange) > 10);
    // No white at all means that the whole name is painted orange, not just the two letters that
    // match.
    QCOMPARE(countColor(image, stage, white), 0);

    // Squeezed, the long name loses its middle: "ta" is no longer in the
    // text drawn, which is drawn white. "Truss" never matched.
    t.search(QStringLiteral("delta"));
    t.widget.resize(170, 500);
    // Lets the new size reach the layout. The row rectangle below has to be read after that, or it
    // would have the old width.
    QTest::qWait(1);
    image = painted(t.view());
    const QRect longName = textArea(t.view()->visualRect(t.row(3)), 16);
    // The row itself stays visible, because the filter looks at the full name. Only the colour
    // depends on the shortened text.
    QCOMPARE(countColor(image, longName, orange), 0);
    QVERIFY(countColor(image, longName, white) > 10);
}

void TestTreeViewWidget::darkAndLightThemes()
{
    FollowedTree t;
    t.add(1, QStringLiteral("Aisle"));
    t.add(2, QStringLiteral("Balcony"));
    // One selected and one unselected row are needed, since the themes differ in the second but
    // share the colours of the first.
    t.widget.selectGroup(1);
    // The group icon's top left dot: white in the dark look and on a
    // selected row, dark grey on the light look's white rows.
    auto dot = [&](quint64 uid) {
        const QRect r = t.view()->visualRect(t.row(uid));
        // The icon starts 16 pixels from the left and is 25 high, centred in the row. For a row 38
        // high it begins at (38 - 25) / 2 = 6, so the dot is looked for at 24 across and 16 down.
        return painted(t.view()).pixelColor(r.left() + 16 + 8, r.top() + (r.height() - 25) / 2 + 10);
    };
    auto background = [&](quint64 uid) {
        const QRect r = t.view()->visualRect(t.row(uid));
        // Two pixels in from the corner there is neither icon nor text, just the fill of the row.
        return painted(t.view()).pixelColor(r.left() + 2, r.top() + 2);
    };
    // Taken once for both themes, because the switch changes colours and not positions.
    const QRect balconyText = textArea(t.view()->visualRect(t.row(2)), 16);

    QCOMPARE(background(1), QColor("#1E67AC"));
    QCOMPARE(background(2), QColor("#222222"));
    QVERIFY(near(dot(2), QColor("#FFFFFF"), 30));
    QVERIFY(countColor(painted(t.view()), balconyText, QColor("#FFFFFF")) > 10);

    // The panel is already on view, so the change has to reach the tree, its delegate and the
    // style sheet at run time.
    t.widget.useLightTheme();
    QCOMPARE(t.widget.property("lightTheme").toBool(), true); // for the style sheet
    QCOMPARE(background(1), QColor("#1E67AC"));
    QVERIFY(near(dot(1), QColor("#FFFFFF"), 30));
    QCOMPARE(background(2), QColor("#FFFFFF"));
    QVERIFY(near(dot(2), QColor("#3C3C41"), 30));
    QVERIFY(countColor(painted(t.view()), balconyText, QColor("#000000")) > 10);
}

void TestTreeViewWidget::sortWidgetResets()
{
    SortWidget sort;
    QSignalSpy order(&sort, &SortWidget::signalSortOrderChanged);
    sort.resetSortWidget();
    // The box was ticked already, yet the reset sends the order once, so that listeners are
    // brought in line even when nothing changed here.
    QCOMPARE(order.size(), 1);
    sort.sortOrderCheckBox()->setChecked(false);
    order.clear();
    sort.resetSortWidget();
    // Starting from an unticked box there are two signals, and the last one must carry 2 for
    // ticked, because that is the state a listener ends up with.
    QCOMPARE(order.size(), 2);
    QCOMPARE(order.last().at(0).toInt(), 2);
    QCOMPARE(sort.sortOrderCheckBox()->toolTip(), QStringLiteral("Sort Ascending"));
    sort.setResultCount(2);
    QCOMPARE(sort.resultsLabel()->text(), QStringLiteral("2 results"));
    // -1 means that no search is on and blanks the label. It differs from a count of zero, which
    // reads "No results" in the panel.
    sort.setResultCount(-1);
    QCOMPARE(sort.resultsLabel()->text(), QString());
}

void TestTreeViewWidget::searchFieldFocusAndClear()
{
    QWidget window;
    auto *search = new SearchWidget(&window);
    // A second field is needed to take the focus away again.
    auto *other = new QLineEdit(&window);
    other->move(0, 50);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Focus events go to the active window only, and a test window does not always become active
    // by itself.
    QApplication::setActiveWindow(&window);
    QSignalSpy text(search, &SearchWidget::signalSearchTextChanged);

    search->lineEdit()->setFocus();
    // The focus may arrive in a later turn of the event loop, so the property is polled.
    QTRY_VERIFY(search->property("hasFocus").toBool());
    QTest::keyClicks(search->lineEdit(), QStringLiteral("ab"));
    QCOMPARE(text.last().at(0).toString(), QStringLiteral("ab"));
    other->setFocus();
    QTRY_VERIFY(!search->property("hasFocus").toBool());

    text.clear();
    search->clearSearchWidget();
    // Clearing is told once, with the empty text, so the tree drops its filter through the same
    // signal that typing uses.
    QCOMPARE(text.size(), 1);
    QCOMPARE(text.first().at(0).toString(), QString());
    search->clearSearchWidget(); // already empty: nothing to tell
    QCOMPARE(text.size(), 1);
}

// A pattern that backtracks exponentially against long names must not hold
// the window: matching gives up, and the search shows no results.
void TestTreeViewWidget::pathologicalSearchDoesNotFreeze()
{
    FollowedTree t;
    // Each name is 40 times "a" and then "!". The pattern must end right after the letters, which
    // the "!" prevents, and there are 2 to the power of 39 ways to split the letters into groups
    // before that is certain.
    for (quint64 uid = 1; uid <= 1000; ++uid)
        t.add(uid, QString(40, QLatin1Char('a')) + QLatin1Char('!'));
    settle();

    t.search(QStringLiteral("(a+)+$"));
    t.widget.grab(); // paints the rows' match colours with the same pattern
    // The expression remembers that it gave up. With 1000 such names it is not enough to limit the
    // work for a single one, as the delays would add up.
    QVERIFY(t.widget.getProxyModel()->searchExpression().isTooComplex());
    QCOMPARE(t.widget.getProxyModel()->rowCount(), 0);
    QCOMPARE(t.resultText(), QStringLiteral("No results"));

    // The next keystroke starts afresh.
    t.search(QStringLiteral("a+!"));
    // The new text gives a new expression, and the earlier failure must not stick to it: "a+!"
    // matches all 1000 names.
    QCOMPARE(t.resultText(), QStringLiteral("1000 results"));
}

QTEST_MAIN(TestTreeViewWidget)
#include "tst_treeviewwidget.moc"
