/*
 * Tests the elements panel, with its group tree, device tree and effect library, against a real
 * map model. Panel loads generated map XML and gives access to the pages, rows and selections;
 * dialogs and menus are answered by scripts and recorded in its windows member. A change made in
 * the model reaches the tree after a turn of the event loop, so the reading helpers call settle()
 * first. Undo steps go to one history shared by the whole process, which init() and cleanup()
 * empty around each test.
 */
#include "ShowTestMap.h"
#include "TreeRows.h"
#include "WiredElementsPanel.h"

#include "model/Group.h"
#include "model/GroupUndoCommands.h"
#include "model/MapModel.h"
#include "panels/CreateGroupDialog.h"
#include "panels/CreateGroupDialogForm.h"
#include "panels/DeviceModel.h"
#include "panels/DeviceSortFilterProxyModel.h"
#include "panels/DeviceTreeWidget.h"
#include "panels/ElementsWidget.h"
#include "panels/ElementsWidgetDialogs.h"
#include "panels/ElementsWidgetForm.h"
#include "panels/GenerateGroupsDialog.h"
#include "panels/GroupPropertyModel.h"
#include "panels/TreeViewConstants.h"
#include "panels/TreeViewFilterProxyModel.h"
#include "panels/TreeViewModel.h"
#include "panels/TreeViewWidget.h"
#include "undo/UndoFramework.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <QUndoStack>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

using Uids = QList<quint64>;

// The values are the indexes of the pages in the form's stacked widget, so their order has to
// follow the form.
enum Page { DevicesPage = 0, GroupsPage = 1, EffectsPage = 2, FirstPage = 3, GroupsInfoPage = 4 };

// The framework is a single instance, so this is the same stack for every test and outlives each
// Panel.
QUndoStack *mapHistory()
{
    return UndoFramework::instance()->history(UndoFramework::LayoutPage);
}

// The boxes to tick, then OK or Cancel.
std::function<void(GenerateGroupsDialog *)> generate(bool nodes, bool rows, bool columns, bool accept = true)
{
    // Captures by value, because the returned function runs after generate() has returned. The
    // boxes are set before the click, since the click ends the dialog and its state is read then.
    return [=](GenerateGroupsDialog *dialog) {
        dialog->ui()->checkBoxAllNodes->setChecked(nodes);
        dialog->ui()->checkBoxAllRows->setChecked(rows);
        dialog->ui()->checkBoxAllColumns->setChecked(columns);
        dialog->ui()->buttonBox->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    };
}

// A map of fixtures at the positions without any group of its own (only
// the fixtures' single-light groups); fixture i has uid i + 1.
QString groupLessMap(const QList<QPointF> &positions)
{
    // The non-greedy match ends at the nearest closing tag. A greedy one would run on to the last
    // group and take whatever stands between with it.
    QString xml = ShowTestMap::mapXml(positions);
    xml.remove(QRegularExpression(QStringLiteral("<g><t>2</t>.*?</g>")));
    return xml;
}

// Layouts and deferred work done, as after a turn of the event loop.
void settle()
{
    // Delivers what is already posted, such as queued calls and layout requests, and then lets the
    // event loop handle what that work has brought about.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The panel over a map, wired to it as the main window wires them. What
// the tests read of it, they read after a turn of the event loop, when the
// panel has brought its tree to the map.
struct Panel : WiredElementsPanel
{

    // Loads the map as the main window does: cleared, filled, announced.
    bool load(const QList<QPointF> &positions, bool withGroup = false)
    {
        // Emptied first, so that groups and undisplayed leftovers of an earlier map cannot mix
        // with the new one; uids repeat from map to map.
        model.clearMap();
        QDomDocument document;
        // Returns false for malformed XML, and below for a map the model refuses, before the panel
        // has been told of a map.
        if (!document.setContent(withGroup ? ShowTestMap::mapXml(positions) : groupLessMap(positions)))
            return false;
        if (!model.loadMapNode(document.documentElement(), QStringLiteral("test.map"), QString()))
            return false;
        // The panel is told after the model is filled, so it picks its page from the groups that
        // are there. An empty name would mean that no map is open.
        panel.onLayout(QStringLiteral("test.map"));
        panel.setElementsButtonsEnabled(true);
        return true;
    }

    int page() const
    {
        settle();
        return panel.ui()->stackedWidget->currentIndex();
    }
    TreeViewWidget *tree() const { return panel.groupsTree(); }
    // Every row of the group tree, as "name" or "parent/name", by name.
    QStringList rows() const
    {
        settle();
        return TreeRows::all(*tree()->getProxyModel());
    }
    // Returns a proxy index that is good until the tree next changes, so the tests ask again after
    // each change and do not keep it.
    QModelIndex row(quint64 uid) const
    {
        settle();
        return tree()->getProxyModel()->mapFromSource(tree()->getModel()->findIndexByUid(uid));
    }
    // Selects all rows in one call, so the view reports a single change, and replaces what was
    // selected. An empty list therefore clears the selection.
    void select(const Uids &uids) const
    {
        QItemSelection selection;
        for (quint64 uid : uids)
            selection.select(row(uid), row(uid));
        tree()->getTreeView()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    }
    Group *add(quint64 uid, const QString &name, const Uids &children, int type = Group::Plain)
    {
        // The children are set before the group is added, so the model announces it complete. They
        // need not exist yet: a nested group may name uids that are added later.
        auto *group = new Group(type, uid, name);
        group->setChildren(children);
        model.addGroup(group);
        return group;
    }
    // The groups of the model named so, by uid.
    QList<Group *> named(const QString &name) const
    {
        QList<Group *> found;
        const QHash<quint64, Group *> groups = model.groups();
        for (Group *group : groups) {
            if (group->getName() == name)
                found.append(group);
        }
        return found;
    }
    // Null both when no group has the name and when several have, so a QVERIFY on the result also
    // catches a group that was made twice.
    Group *only(const QString &name) const
    {
        const QList<Group *> found = named(name);
        return found.size() == 1 ? found.first() : nullptr;
    }
    // A group's children as their names.
    QStringList childNames(const Group &group) const
    {
        QStringList names;
        for (quint64 uid : group.children()) {
            const Group *child = model.getGroup(uid);
            // A uid without a group shows as "?", so a dangling child appears as a mismatch in the
            // comparison instead of a null pointer being followed.
            names.append(child ? child->getName() : QStringLiteral("?"));
        }
        return names;
    }
    // A property that was not set reads as an invalid variant, which converts to false, so an
    // untouched tab counts as not selected.
    bool tabSelected(QPushButton *button) const { return button->property("selected").toBool(); }
};

// The fixtures' uids at grid places: fixture uid i + 1 stands at positions[i].
Uids uidsAt(const QList<int> &indexes)
{
    // Keeps the order of the indexes, because the order of a group's children is itself under
    // test: {8, 7, 6} gives FirstLight + 8, + 7, + 6.
    Uids uids;
    for (int i : indexes)
        uids.append(ShowTestMap::FirstLight + quint64(i));
    return uids;
}

// A 3 x 3 grid handed to the map backwards: the fixture with the lowest uid
// stands bottom right, so neither uid order nor load order is reading order.
QList<QPointF> backwardsGrid()
{
    QList<QPointF> positions = ShowTestMap::grid(3, 3, 12);
    std::reverse(positions.begin(), positions.end());
    return positions;
}

} // namespace

// The test framework calls init() and cleanup() around each test function, and for data-driven
// ones around each data row. The tests make their own Panel, so the undo history is what they
// would otherwise share.
class TestElementsWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void formAndStartPage();
    void pagesAndTabsFollowTheMapAndThePages();
    void treeFollowsTheModel();
    void subGroupsStandBeneathTheirHolderWhateverTheOrder();
    void generatedGroups_data();
    void generatedGroups();
    void generationDialog_data();
    void generationDialog();
    void undoAndRedoOfAGeneration();
    void groupSelectionGoesToPropertiesAndMap();
    void fixtureSelectionsAreRelayedBothWays();
    void contextMenu_data();
    void contextMenu();
    void modifyAndUpdateThroughTheGroupDialog();
    void deleteKeyAndEditMenuActions();
};

void TestElementsWidget::init()
{
    // The layout page's history, the one mapHistory() returns, has to be the active one and empty,
    // because the tests count its steps from zero.
    UndoFramework::instance()->setActivePage(UndoFramework::LayoutPage);
    mapHistory()->clear();
}

void TestElementsWidget::cleanup()
{
    // The test's Panel is gone by now, while the history lives on; commands made for its model
    // must not be left for the next test to undo.
    mapHistory()->clear();
}

void TestElementsWidget::formAndStartPage()
{
    Panel p;
    const ElementsWidgetForm *form = p.panel.ui();
    QCOMPARE(p.panel.objectName(), QStringLiteral("ElementsWidget"));
    QCOMPARE(form->groupsButton->text(), QStringLiteral("Groups"));
    QCOMPARE(form->devicesButton->text(), QStringLiteral("Devices"));
    QCOMPARE(form->effectsButton->text(), QStringLiteral("Effects"));
    QCOMPARE(form->label->text(),
             QStringLiteral("To begin, click open map above. \n\nFrom there you'll be able to make selections, "
                            "create groups and adjust group properties."));
    QCOMPARE(form->labelTextPart1->text(),
             QString::fromUtf8("This map doesn\u2019t have groups created yet. Would you like us to create some "
                               "basic groups for you?"));
    QCOMPARE(form->generateGroupsButton->text(), QStringLiteral("Generate Groups"));
    QCOMPARE(form->labelTextPart2->text(),
             QStringLiteral("Highlight fixtures on the map to the right to create groups of fixtures that can be "
                            "used for creating shows."));
    // The order matters beyond the texts: deleteKeyAndEditMenuActions() picks the actions by
    // position, 1 for deleting one group and 2 for deleting several.
    QStringList actions;
    for (QAction *action : p.panel.getGroupActions()) {
        actions.append(action->text());
        QVERIFY(!action->isVisible());
    }
    QCOMPARE(actions, QStringList({"Modify group", "Delete group", "Delete multiple groups"}));

    // No map yet: the start page, the tabs off, the effects tab hidden.
    QCOMPARE(p.page(), int(FirstPage));
    QVERIFY(!form->groupsButton->isEnabled());
    QVERIFY(!form->devicesButton->isEnabled());
    // isHidden() tells the button's own state, whereas isVisible() would also depend on whether
    // the windows around it are shown.
    QVERIFY(form->effectsButton->isHidden());
    QVERIFY(!p.tabSelected(form->groupsButton) && !p.tabSelected(form->devicesButton));
    QCOMPARE(p.panel.deviceTree()->isNetworkPageMode(), false);
}

void TestElementsWidget::pagesAndTabsFollowTheMapAndThePages()
{
    Panel p;
    const ElementsWidgetForm *form = p.panel.ui();
    QSignalSpy infoPage(&p.panel, &ElementsWidget::signalSetPropertiesInfoPage);
    QSignalSpy hideProperties(&p.panel, &ElementsWidget::signalHideElementsPropertiesWidget);

    // A map without groups opens on the Groups tab with the invitation.
    QVERIFY(p.load(ShowTestMap::grid(3, 3, 12)));
    QCOMPARE(p.page(), int(GroupsInfoPage));
    QVERIFY(form->groupsButton->isEnabled());
    QVERIFY(p.tabSelected(form->groupsButton));
    QVERIFY(!p.tabSelected(form->devicesButton));

    // The first group shows the tree; the last one gone brings the
    // invitation back.
    p.add(500, QStringLiteral("Stage"), uidsAt({0, 1}));
    QCOMPARE(p.page(), int(GroupsPage));
    QCOMPARE(p.rows(), QStringList({"Stage"}));
    p.model.deleteGroup(500);
    QCOMPARE(p.page(), int(GroupsInfoPage));
    QVERIFY(p.rows().isEmpty());

    // From here the Devices tab is the chosen one, which the return from the Show page below
    // depends on.
    form->devicesButton->click();
    QCOMPARE(p.page(), int(DevicesPage));
    QVERIFY(p.tabSelected(form->devicesButton));
    QVERIFY(!p.tabSelected(form->groupsButton));
    QCOMPARE(hideProperties.size(), 2);
    QVERIFY(!infoPage.isEmpty());

    // The Show page shows the effect library alone.
    p.panel.onShow();
    QCOMPARE(p.page(), int(EffectsPage));
    QVERIFY(form->groupsButton->isHidden() && form->devicesButton->isHidden() && form->effectsButton->isHidden());

    // Back on the Layout page: the chosen tab's page; with the groups tab
    // chosen, its page.
    p.panel.onLayout(QStringLiteral("test.map"));
    QCOMPARE(p.page(), int(DevicesPage));
    QVERIFY(!form->groupsButton->isHidden() && !form->devicesButton->isHidden());
    QVERIFY(form->effectsButton->isHidden());
    // The same round trip with the other tab. It ends on the invitation and not on the tree
    // because the map's one group was deleted above.
    form->groupsButton->click();
    p.panel.onShow();
    p.panel.onLayout(QStringLiteral("test.map"));
    QCOMPARE(p.page(), int(GroupsInfoPage));

    // No map: the start page again, every tab off.
    p.panel.onLayout(QString());
    // The start page wins over the chosen Groups tab, which also loses its selected look, so no
    // tab seems active without a map.
    QCOMPARE(p.page(), int(FirstPage));
    QVERIFY(!form->groupsButton->isEnabled());
    QVERIFY(!p.tabSelected(form->groupsButton));
    p.panel.setElementsButtonsEnabled(false);
    QCOMPARE(p.page(), int(FirstPage));
}

void TestElementsWidget::treeFollowsTheModel()
{
    Panel p;
    QVERIFY(p.load(ShowTestMap::grid(3, 3, 12)));
    p.add(500, QStringLiteral("Top"), uidsAt({0, 1, 2}));
    QCOMPARE(p.rows(), QStringList({"Top"}));

    // New groups that a nested group names are shown beneath it only;
    // fixtures (their single-light groups) get no rows.
    Group *all = p.add(502, QStringLiteral("All"), {501, 503, ShowTestMap::FirstLight}, Group::Nested);
    Group *stage = p.add(501, QStringLiteral("Stage"), uidsAt({3, 4, 5}));
    p.add(503, QStringLiteral("Floor"), uidsAt({6, 7, 8}));
    QCOMPARE(p.rows(), QStringList({"All", "All/Floor", "All/Stage", "Top"}));
    QVERIFY(p.panel.isSubgroup(501));
    QVERIFY(!p.panel.isSubgroup(502));
    QVERIFY(!p.panel.isSubgroup(500));
    // The group itself carries the mark as a property, which has to agree with what isSubgroup()
    // says.
    QCOMPARE(stage->property(GroupTreeProperties::Child).toBool(), true);

    // Renamed: every row of the group follows.
    stage->setName(QStringLiteral("Middle"));
    QCOMPARE(p.rows(), QStringList({"All", "All/Floor", "All/Middle", "Top"}));
    // Deleted: no row of it is left anywhere.
    p.model.deleteGroup(501);
    QCOMPARE(p.rows(), QStringList({"All", "All/Floor", "Top"}));
    // Deleting a group also takes its uid out of the list of the group that held it, so no child
    // is left that points nowhere.
    QVERIFY(!all->hasChild(501));
    // Emptied: its sub-groups stand on their own.
    all->clearChildren();
    QCOMPARE(p.rows(), QStringList({"All", "Floor", "Top"}));
    QVERIFY(!p.panel.isSubgroup(503));

    // A cleared map leaves nothing; the next one comes as one change.
    QSignalSpy resets(p.tree()->getProxyModel(), &QAbstractItemModel::modelReset);
    // Rows inserted one by one would be counted here. The count has to stay 0 while the reset spy
    // fills, so a large map costs one rebuild of the view.
    QSignalSpy inserts(p.tree()->getProxyModel(), &QAbstractItemModel::rowsInserted);
    QDomDocument document;
    QVERIFY(document.setContent(ShowTestMap::mapXml(ShowTestMap::grid(2, 2, 12))));
    p.model.clearMap();
    // Reading the rows turns the event loop, so the panel handles the emptied map on its own
    // before the next one is loaded.
    QVERIFY(p.rows().isEmpty());
    QVERIFY(p.model.loadMapNode(document.documentElement(), QStringLiteral("test.map"), QString()));
    p.panel.setElementsButtonsEnabled(true);
    // This map was taken with its own group left in, and "All" is the single row it gives.
    QCOMPARE(p.rows(), QStringList({"All"}));
    QCOMPARE(inserts.size(), 0);
    QVERIFY(!resets.isEmpty());
}

// A map may list a nested group after the groups it holds (a saved map lists
// them in the model's hash order): the tree's shape is the same either way,
// whether the groups come one by one or with a whole map.
void TestElementsWidget::subGroupsStandBeneathTheirHolderWhateverTheOrder()
{
    const QStringList expected({"Sides", "Sides/Left", "Sides/Right", "Top"});
    Panel p;
    QVERIFY(p.load(ShowTestMap::grid(3, 3, 12)));
    p.add(500, QStringLiteral("Top"), uidsAt({0, 1, 2}));
    p.add(501, QStringLiteral("Left"), uidsAt({3, 4}));
    p.add(502, QStringLiteral("Right"), uidsAt({5, 6}));
    // The holder comes last, when "Left" and "Right" already stand at the top level, so its
    // arrival has to move them beneath it.
    p.add(503, QStringLiteral("Sides"), {501, 502}, Group::Nested);
    settle();
    QCOMPARE(p.rows(), expected);
    QVERIFY(p.panel.isSubgroup(501));

    // The same groups in the same order, read with a map.
    QString xml = groupLessMap(ShowTestMap::grid(3, 3, 12));
    // Builds a group as the map's XML has it: type in t, uid in s, name in n and one c for each
    // child, with uids in upper-case hexadecimal. Group 503 is written as 1F7 and its children 501
    // and 502 as 1F5 and 1F6.
    const auto group = [](quint64 uid, int type, const char *name, const Uids &children) {
        QString text = QStringLiteral("<g><t>%1</t><s>%2</s><n>%3</n><o>40</o>")
                               .arg(type).arg(QString::number(uid, 16).toUpper(), QLatin1String(name));
        for (quint64 child : children)
            text += QStringLiteral("<c>%1</c>").arg(QString::number(child, 16).toUpper());
        return text + QStringLiteral("</g>");
    };
    // Put in just before the closing tag, with the nested group after the two it names, so the
    // loader meets the children first.
    xml.replace(QStringLiteral("</map>"),
                group(500, Group::Plain, "Top", uidsAt({0, 1, 2})) + group(501, Group::Plain, "Left", uidsAt({3, 4}))
                        + group(502, Group::Plain, "Right", uidsAt({5, 6}))
                        + group(503, Group::Nested, "Sides", {501, 502}) + QStringLiteral("</map>"));
    QDomDocument document;
    QVERIFY(document.setContent(xml));
    // The groups added by hand above have the same uids as those in the XML, so they must be gone
    // before it is loaded.
    p.model.clearMap();
    QVERIFY(p.model.loadMapNode(document.documentElement(), QStringLiteral("test.map"), QString()));
    p.panel.setElementsButtonsEnabled(true);
    settle();
    QCOMPARE(p.rows(), expected);
}

// Names and members of the generated groups, members as indexes into the
// positions (fixture uid = index + 1).
void TestElementsWidget::generatedGroups_data()
{
    QTest::addColumn<QList<QPointF>>("positions");
    QTest::addColumn<QString>("generation");
    QTest::addColumn<QStringList>("subGroups");
    // With sub-group names given, members.at(k) belongs to subGroups.at(k). Without them, the one
    // list in members holds the top group's own children.
    QTest::addColumn<QList<QList<int>>>("members");

    // The grid handed over backwards: index 8 is top left, 0 bottom right.
    QTest::newRow("All Nodes: every fixture in reading order") << backwardsGrid() << "All Nodes" << QStringList()
                                                               << QList<QList<int>>({{8, 7, 6, 5, 4, 3, 2, 1, 0}});
    // Each list runs from left to right and the rows from top to bottom. Index 8 has the lowest
    // uid-independent place, top left, so "Row 1" is {8, 7, 6}.
    QTest::newRow("All Rows: 3 x 3, top to bottom") << backwardsGrid() << "All Rows"
                                                    << QStringList({"Row 1", "Row 2", "Row 3"})
                                                    << QList<QList<int>>({{8, 7, 6}, {5, 4, 3}, {2, 1, 0}});
    // Each list runs from top to bottom: the left column is {8, 5, 2}. The names have no space
    // before the number, unlike those of the rows.
    QTest::newRow("All Columns: 3 x 3, left to right") << backwardsGrid() << "All Columns"
                                                       << QStringList({"Column1", "Column2", "Column3"})
                                                       << QList<QList<int>>({{8, 5, 2}, {7, 4, 1}, {6, 3, 0}});
    // Positions are not rounded together: index 1 at y 100.0 is a row of its own above indexes 0
    // and 2 at 100.5, which follow by x, 0 before 24.
    QTest::newRow("y 100.0 and 100.5 are two rows")
            << QList<QPointF>({{0, 100.5}, {12, 100.0}, {24, 100.5}}) << "All Rows"
            << QStringList({"Row 1", "Row 2"}) << QList<QList<int>>({{1}, {0, 2}});
    QList<QPointF> twelve;
    QStringList columnNames;
    QList<QList<int>> columnMembers;
    for (int i = 0; i < 12; ++i) {
        // Placed from right to left: index 0 is at x 132 and index 11 at x 0. The first column
        // therefore holds index 11 and the last one index 0.
        twelve.append(QPointF(12 * (11 - i), 0));
        // Twelve columns get two digits, while three get one. The padding keeps the order by name
        // the same as the order from left to right, where "Column10" would otherwise sort before
        // "Column2".
        columnNames.append(QStringLiteral("Column%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        columnMembers.append(QList<int>({11 - i}));
    }
    QTest::newRow("twelve columns: Column01 ... Column12") << twelve << "All Columns" << columnNames << columnMembers;
    // Without fixtures the top group is still made, as a nested group with no children, and it
    // still takes one undo step.
    QTest::newRow("no fixture: empty groups") << QList<QPointF>() << "All Rows" << QStringList()
                                              << QList<QList<int>>();
}

void TestElementsWidget::generatedGroups()
{
    QFETCH(QList<QPointF>, positions);
    QFETCH(QString, generation);
    QFETCH(QStringList, subGroups);
    QFETCH(QList<QList<int>>, members);
    Panel p;
    QVERIFY(p.load(positions));
    if (generation == QLatin1String("All Nodes"))
        p.panel.generateAllNodesGroup();
    else if (generation == QLatin1String("All Rows"))
        p.panel.generateAllRowsGroup();
    else
        p.panel.generateAllColumnsGroup();
    // The top group and all its sub-groups come as a single step, so one undo takes the whole
    // generation back.
    QCOMPARE(mapHistory()->count(), 1);

    Group *top = p.only(generation);
    QVERIFY(top);
    // Nested holds for "All Nodes" too, although its children are fixtures and not groups.
    QCOMPARE(top->type(), int(Group::Nested));
    if (subGroups.isEmpty()) {
        if (!members.isEmpty())
            QCOMPARE(top->children(), uidsAt(members.first()));
        else
            QVERIFY(top->children().isEmpty());
        return;
    }
    QCOMPARE(p.childNames(*top), subGroups);
    for (int k = 0; k < subGroups.size(); ++k) {
        // Fetched by position, so this checks that the order of the children is the order of the
        // names, and not just that the sub-groups exist.
        const Group *sub = p.model.getGroup(top->children().at(k));
        QCOMPARE(sub->type(), int(Group::Plain));
        QCOMPARE(sub->children(), uidsAt(members.at(k)));
        QVERIFY(p.panel.isSubgroup(sub->uid()));
    }
    // The tree shows the sub-groups beneath their group only.
    QStringList expected({generation});
    for (const QString &name : subGroups)
        expected.append(generation + QLatin1Char('/') + name);
    QCOMPARE(p.rows(), expected);
}

void TestElementsWidget::generationDialog_data()
{
    QTest::addColumn<bool>("nodes");
    QTest::addColumn<bool>("rows");
    QTest::addColumn<bool>("columns");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QStringList>("made");

    QTest::newRow("all three, in order") << true << true << true << true
                                         << QStringList({"All Nodes", "All Rows", "All Columns"});
    QTest::newRow("rows alone") << false << true << false << true << QStringList({"All Rows"});
    // Accepting without a tick makes nothing and leaves no undo step, the same result as
    // cancelling.
    QTest::newRow("none checked") << false << false << false << true << QStringList();
    QTest::newRow("cancelled") << true << true << true << false << QStringList();
}

void TestElementsWidget::generationDialog()
{
    QFETCH(bool, nodes);
    QFETCH(bool, rows);
    QFETCH(bool, columns);
    QFETCH(bool, accept);
    QFETCH(QStringList, made);
    Panel p;
    QVERIFY(p.load(ShowTestMap::grid(3, 3, 12)));
    QCOMPARE(p.page(), int(GroupsInfoPage));
    QString title;
    QString instructions;
    // Runs inside the click on the generate button below, before click() returns. That is why it
    // may hold the local variables by reference and why title and instructions are filled when
    // they are compared.
    p.windows.generateScript = [&](GenerateGroupsDialog *dialog) {
        title = dialog->windowTitle();
        instructions = dialog->ui()->labelInstructions->text();
        QVERIFY(!dialog->allNodesChecked() && !dialog->allRowsChecked() && !dialog->allColumnsChecked());
        // The dialog belongs to the widget around the panel and not to the panel itself.
        QCOMPARE(dialog->parentWidget(), p.panel.parentWidget());
        generate(nodes, rows, columns, accept)(dialog);
    };
    // Everything the dialog leads to has happened when this returns, so the history and the model
    // can be checked straight away.
    p.panel.ui()->generateGroupsButton->click();
    QCOMPARE(title, QStringLiteral("Generate Groups"));
    QCOMPARE(instructions,
             QString::fromUtf8("We can generate some basic groups automatically for you. Select as many of these as "
                               "you\u2019d like us to create for you. \n\nDon\u2019t worry, you can still create "
                               "groups if you\u2019d like after this."));

    // One undo step per top-level group, made in the dialog's order (uids
    // are handed out in ascending order).
    QCOMPARE(mapHistory()->count(), made.size());
    // Zero lies below the uids in use, so the first group passes the comparison. After that a
    // higher uid means made later: "All Nodes", then "All Rows", then "All Columns".
    quint64 previous = 0;
    for (const QString &name : made) {
        const Group *group = p.only(name);
        QVERIFY2(group, qPrintable(name));
        QVERIFY(group->uid() > previous);
        previous = group->uid();
        QVERIFY(p.rows().contains(name));
    }
    QCOMPARE(p.page(), int(made.isEmpty() ? GroupsInfoPage : GroupsPage));
    // One undo for each name in made has to empty the tree; a step too few or too many in the
    // history would show here or in the count above.
    for (int step = 0; step < made.size(); ++step)
        mapHistory()->undo();
    QVERIFY(p.rows().isEmpty());
}

// Undoing a generation takes away everything it made, sub-groups included,
// from the model and from the saved map; redoing it brings the same tree.
void TestElementsWidget::undoAndRedoOfAGeneration()
{
    Panel p;
    QVERIFY(p.load(ShowTestMap::grid(3, 3, 12)));
    p.panel.generateAllRowsGroup();
    const QStringList generated({"All Rows", "All Rows/Row 1", "All Rows/Row 2", "All Rows/Row 3"});
    QCOMPARE(p.rows(), generated);
    // The four are "All Rows" and its three rows. What remains are the single-light groups of the
    // fixtures, which undo must leave alone.
    const qsizetype withFixturesOnly = p.model.groups().size() - 4;

    mapHistory()->undo();
    QCOMPARE(p.model.groups().size(), withFixturesOnly);
    QVERIFY(p.named(QStringLiteral("Row 1")).isEmpty());
    QVERIFY(p.rows().isEmpty());
    QCOMPARE(p.page(), int(GroupsInfoPage));
    // The saved file is searched as well, since a group that is gone from the tree could still be
    // written out. The directory is removed when the test ends.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("undone.map"));
    QVERIFY(p.model.saveMap(path));
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray text = saved.readAll();
    QVERIFY(!text.contains("Row 1") && !text.contains("All Rows"));

    mapHistory()->redo();
    QCOMPARE(p.model.groups().size(), withFixturesOnly + 4);
    QCOMPARE(p.rows(), generated);
    QCOMPARE(p.page(), int(GroupsPage));
    // A second undo shows that redo restored the groups in a state from which they can be taken
    // away again.
    mapHistory()->undo();
    QVERIFY(p.rows().isEmpty());
}

void TestElementsWidget::groupSelectionGoesToPropertiesAndMap()
{
    Panel p;
    QVERIFY(p.load(ShowTestMap::grid(3, 3, 12)));
    p.panel.generateAllRowsGroup();
    p.add(600, QStringLiteral("Corners"), uidsAt({0, 2, 6, 8}));
    const quint64 allRows = p.only(QStringLiteral("All Rows"))->uid();
    const quint64 row1 = p.only(QStringLiteral("Row 1"))->uid();
    // Rows beneath a closed group have no rectangle, so the tree is opened and laid out before the
    // clicks are aimed.
    p.tree()->getTreeView()->expandAll();
    settle();

    QSignalSpy models(&p.panel, &ElementsWidget::sendGroupModel);
    QSignalSpy info(&p.panel, &ElementsWidget::signalSetPropertiesInfoPage);
    QSignalSpy toMap(&p.panel, &ElementsWidget::signalGroupSelectionChanged);
    QTest::mouseClick(p.tree()->getTreeView()->viewport(), Qt::LeftButton, {},
                      p.tree()->getTreeView()->visualRect(p.row(600)).center());
    QVERIFY(!models.isEmpty());
    auto *model = qobject_cast<GroupPropertyModel *>(models.last().at(0).value<QAbstractItemModel *>());
    QVERIFY(model);
    // The qualified call means the owning QObject, not the parent(index) of item models. Owned by
    // its group, the property model is destroyed together with it.
    QCOMPARE(model->QObject::parent(), p.model.getGroup(600));
    QCOMPARE(toMap.last().at(0).value<Uids>(), Uids({600}));
    // Column 1 of the first row is the group's name, which can be edited here because "Corners"
    // stands at the top level.
    QVERIFY(model->flags(model->index(0, 1)).testFlag(Qt::ItemIsEditable));

    // A second group as well: the info page, and both to the map.
    models.clear();
    info.clear();
    // Control adds to the selection instead of replacing it. The spies were cleared just before,
    // so they show what this second click alone sends.
    QTest::mouseClick(p.tree()->getTreeView()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      p.tree()->getTreeView()->visualRect(p.row(allRows)).center());
    // Properties belong to one group, so with two selected no property model is sent and the info
    // page takes its place.
    QVERIFY(models.isEmpty());
    QVERIFY(!info.isEmpty());
    QCOMPARE(p.panel.getSelectedGroupIds().size(), 2);
    QCOMPARE(toMap.last().at(0).value<Uids>().size(), 2);

    // A sub-group's name is locked in its properties.
    p.select({row1});
    auto *subModel = qobject_cast<GroupPropertyModel *>(models.last().at(0).value<QAbstractItemModel *>());
    QVERIFY(subModel);
    QVERIFY(!subModel->flags(subModel->index(0, 1)).testFlag(Qt::ItemIsEditable));

    // The map view's clearing of the tree is silent, then the info page.
    toMap.clear();
    info.clear();
    p.panel.handleClearGroupTreeSelection();
    QVERIFY(p.panel.getSelectedGroupIds().isEmpty());
    // The request came from the map view. Reporting the cleared selection back to it would make
    // the two views answer each other.
    QVERIFY(toMap.isEmpty());
    QCOMPARE(info.size(), 1);
}

void TestElementsWidget::fixtureSelectionsAreRelayedBothWays()
{
    Panel p;
    QVERIFY(p.load(ShowTestMap::grid(3, 3, 12)));
    DeviceTreeWidget *devices = p.panel.deviceTree();
    // Brings up the page with the device tree; its rows are then opened and laid out, so that the
    // click further down has a rectangle to hit.
    p.panel.ui()->devicesButton->click();
    devices->expandAll();
    settle();

    // The map's selection selects the fixture rows, and tells nobody.
    QSignalSpy toMap(&p.panel, &ElementsWidget::signalLightSelectionChanged);
    // These are the panel's own signals, emitted here in the place of the map view, so what is
    // under test is their relay to the device tree.
    emit p.panel.signalSelectFixtures(uidsAt({0, 4}));
    // A single fixture joins those already selected and does not replace them: {0, 4} becomes {0,
    // 4, 8}.
    emit p.panel.signalSelectFixture(ShowTestMap::FirstLight + 8);
    Uids selected = devices->selectedFixtureIds();
    // Sorted because the tree reports the fixtures in an order that the test does not want to
    // depend on.
    std::sort(selected.begin(), selected.end());
    QCOMPARE(selected, uidsAt({0, 4, 8}));
    emit p.panel.signalDeselectFixture(ShowTestMap::FirstLight + 4);
    emit p.panel.signalDeselectFixtures(uidsAt({0}));
    QCOMPARE(devices->selectedFixtureIds(), uidsAt({8}));
    emit p.panel.signalSelectAll();
    QCOMPARE(devices->selectedFixtureIds().size(), 9);
    // None of the five changes above was sent back to the map, neither the selecting nor the
    // deselecting ones.
    QVERIFY(toMap.isEmpty());
    p.panel.handleClearDeviceTreeSelection();
    QVERIFY(devices->selectedFixtureIds().isEmpty());

    // A click in the tree goes to the map.
    const QModelIndex fixture = devices->proxyModel()->mapFromSource(devices->model()->findIndexByUid(
            ShowTestMap::FirstLight + 3));
    QTest::mouseClick(devices->getTreeView()->viewport(), Qt::LeftButton, {},
                      devices->getTreeView()->visualRect(fixture).center());
    // One click gives one signal, so the map does not handle the same selection twice.
    QCOMPARE(toMap.size(), 1);
    QCOMPARE(toMap.first().at(0).value<Uids>(), uidsAt({3}));
    QCOMPARE(toMap.first().at(1).toBool(), true);

    // Clearing through the panel clears both trees.
    QSignalSpy cleared(&p.panel, &ElementsWidget::signalClearSelection);
    p.panel.clearSelectionAndInfoPage();
    QCOMPARE(cleared.size(), 1);
    QVERIFY(devices->selectedFixtureIds().isEmpty());
}

void TestElementsWidget::contextMenu_data()
{
    QTest::addColumn<Uids>("selected");
    // A 0 stands for the sub-group "Row 2", whose uid is not known until the test has generated
    // the rows.
    QTest::addColumn<quint64>("clicked");
    QTest::addColumn<Uids>("deviceSelection");
    QTest::addColumn<QStringList>("menu");
    QTest::addColumn<Uids>("selectedAfter");

    // Groups: 600 Corners (0 2 6 8), 601 Middle (4), All Rows (nested) with Row 1...
    QTest::newRow("several selected, one of them clicked") << Uids({600, 601}) << quint64(600) << Uids()
                                                           << QStringList({"Delete multiple groups"})
                                                           << Uids({600, 601});
    QTest::newRow("another one clicked") << Uids({600}) << quint64(601) << Uids()
                                         << QStringList({"Modify group", "Delete group"}) << Uids({601});
    // "Middle" holds index 4 and the device tree has {3, 5}, so an update would change the group
    // and is offered. With no device selected, as in the row before, it is not.
    QTest::newRow("device selection differs: update offered")
            << Uids() << quint64(601) << uidsAt({3, 5}) << QStringList({"Modify group", "Delete group",
                                                                        "Update group to selection"})
            << Uids({601});
    // Index 4 is what the group holds already, so updating to it would change nothing and the
    // entry is left out.
    QTest::newRow("device selection is the group: no update") << Uids() << quint64(601) << uidsAt({4})
                                                              << QStringList({"Modify group", "Delete group"})
                                                              << Uids({601});
    QTest::newRow("a sub-group: no menu") << Uids() << quint64(0) << Uids() << QStringList() << Uids();
}

void TestElementsWidget::contextMenu()
{
    QFETCH(Uids, selected);
    QFETCH(quint64, clicked);
    QFETCH(Uids, deviceSelection);
    QFETCH(QStringList, menu);
    QFETCH(Uids, selectedAfter);
    Panel p;
    QVERIFY(p.load(ShowTestMap::grid(3, 3, 12)));
    p.add(600, QStringLiteral("Corners"), uidsAt({0, 2, 6, 8}));
    p.add(601, QStringLiteral("Middle"), uidsAt({4}));
    p.panel.generateAllRowsGroup();
    if (!clicked)
        clicked = p.only(QStringLiteral("Row 2"))->uid();
    p.tree()->getTreeView()->expandAll();
    p.select(selected);
    p.panel.deviceTree()->selectLights(deviceSelection);

    // Created after the selections are set up, so it records only what the right click itself
    // sends.
    QSignalSpy selections(p.tree(), &TreeViewWidget::signalSelectedGroups);
    p.panel.handleTreeItemRightClickReleaseEvent(p.row(clicked), QPoint(10, 10));
    // The stub records one list of entries for each menu opened; with none recorded, an empty list
    // stands in, since first() needs an element.
    QCOMPARE(p.windows.menus.isEmpty() ? QStringList() : p.windows.menus.first(), menu);
    QCOMPARE(p.windows.menus.size(), menu.isEmpty() ? 0 : 1);
    // For a sub-group the test ends at the missing menu and makes no statement about the
    // selection.
    if (menu.isEmpty())
        return;
    QCOMPARE(p.panel.getSelectedGroupIds(), selectedAfter);
    // The right click may move the selection to the clicked group, as from 600 to 601, but it does
    // so without announcing it.
    QVERIFY(selections.isEmpty());
}

void TestElementsWidget::modifyAndUpdateThroughTheGroupDialog()
{
    Panel p;
    QVERIFY(p.load(ShowTestMap::grid(3, 3, 12)));
    p.panel.generateAllRowsGroup();
    Group *allRows = p.only(QStringLiteral("All Rows"));
    // A copy, taken now because the update below replaces the group's children while the former
    // ones are still to be looked up.
    const Uids rowUids = allRows->children();
    // Drops the step of the generation, so the counts below begin with the first modification.
    mapHistory()->clear();
    p.tree()->getTreeView()->expandAll();

    // A double click on a sub-group is refused with a message.
    p.select({rowUids.first()});
    p.panel.handleGroupDoubleClicked(p.row(rowUids.first()));
    // The message box is titled "Modify group", with a small g, while the dialog is "Modify
    // Group"; the case tells which of the two was opened.
    QCOMPARE(p.windows.asked, QStringList({"Modify group"}));
    QCOMPARE(p.windows.messages,
             QStringList({"You cannot modify subgroups. Please modify parent group in order to make changes."}));

    // On a group: the modify dialog, one undo step.
    p.select({allRows->uid()});
    // Stays installed until it is replaced, and answers each group dialog opened meanwhile.
    p.windows.groupDialogScript = [](CreateGroupDialog *dialog) {
        dialog->ui()->lineEditGroupName->setText(QStringLiteral("Lines"));
        dialog->ui()->buttonBox->button(QDialogButtonBox::Ok)->click();
    };
    p.panel.handleGroupDoubleClicked(p.row(allRows->uid()));
    QCOMPARE(p.windows.asked.last(), QStringLiteral("Modify Group"));
    QCOMPARE(mapHistory()->count(), 1);
    // The new name shows with the rows still beneath it, so renaming through the dialog has kept
    // the children.
    QVERIFY(p.rows().contains(QStringLiteral("Lines/Row 1")));

    // Update to the device tree's selection: one undo step; the sub-groups
    // it held stay as groups of their own, and its undo takes them back.
    p.panel.deviceTree()->selectLights(uidsAt({0, 4, 8}));
    // Accepts the dialog as it opens, so the name "Lines" stays and only the members change.
    p.windows.groupDialogScript = [](CreateGroupDialog *dialog) {
        dialog->ui()->buttonBox->button(QDialogButtonBox::Ok)->click();
    };
    // Stays set as well, so the right click near the end of this test picks the same entry without
    // asking for it again.
    p.windows.menuChoice = QStringLiteral("Update group to selection");
    p.panel.handleTreeItemRightClickReleaseEvent(p.row(allRows->uid()), QPoint());
    QCOMPARE(p.windows.asked.last(), QStringLiteral("Update Group"));
    // One step for the renaming and one for the update. The undo below therefore takes back the
    // members and leaves the name "Lines".
    QCOMPARE(mapHistory()->count(), 2);
    QCOMPARE(allRows->children(), uidsAt({0, 4, 8}));
    QStringList standing = p.rows();
    standing.sort();
    QCOMPARE(standing, QStringList({"Lines", "Row 1", "Row 2", "Row 3"}));
    for (quint64 uid : rowUids)
        QVERIFY(p.model.getGroup(uid));
    mapHistory()->undo();
    QCOMPARE(p.rows(), QStringList({"Lines", "Lines/Row 1", "Lines/Row 2", "Lines/Row 3"}));

    // A former sub-group that another group holds as well stays, beneath
    // that group, still marked as a sub-group.
    Group *shared = p.add(700, QStringLiteral("Shared"), {rowUids.first()}, Group::Nested);
    Q_UNUSED(shared);
    p.select({allRows->uid()});
    // Drops the earlier {0, 4, 8}, so that the update takes index 1 alone.
    p.panel.deviceTree()->clearSelection();
    p.panel.deviceTree()->selectLights(uidsAt({1}));
    p.panel.handleTreeItemRightClickReleaseEvent(p.row(allRows->uid()), QPoint());
    QCOMPARE(allRows->children(), uidsAt({1}));
    QVERIFY(p.model.getGroup(rowUids.first()));
    standing = p.rows();
    standing.sort();
    QCOMPARE(standing, QStringList({"Lines", "Row 2", "Row 3", "Shared", "Shared/Row 1"}));
    // The mark depends on whether some group still holds the sub-group: the first row is kept by
    // "Shared", while the second has no holder left and loses it.
    QCOMPARE(p.model.getGroup(rowUids.first())->property(GroupTreeProperties::Child).toBool(), true);
    QCOMPARE(p.model.getGroup(rowUids.at(1))->property(GroupTreeProperties::Child).toBool(), false);
}

void TestElementsWidget::deleteKeyAndEditMenuActions()
{
    Panel p;
    QVERIFY(p.load(ShowTestMap::grid(3, 3, 12)));
    p.add(600, QStringLiteral("Corners"), uidsAt({0, 2, 6, 8}));
    p.add(601, QStringLiteral("Middle"), uidsAt({4}));
    p.panel.generateAllRowsGroup();
    const quint64 row1 = p.only(QStringLiteral("Row 1"))->uid();
    p.tree()->getTreeView()->expandAll();
    QSignalSpy deletes(&p.panel, &ElementsWidget::signalDeleteGroups);
    const QList<QAction *> actions = p.panel.getGroupActions();
    // Reads the state that the last updateGroupActions() left behind, which is why each new
    // selection below is followed by that call before it is read.
    auto visible = [&actions] {
        QList<bool> shown;
        for (QAction *action : actions)
            shown.append(action->isVisible());
        return shown;
    };

    // Nothing selected: the keys do nothing, no action shows.
    QTest::keyClick(&p.panel, Qt::Key_Delete);
    QCOMPARE(deletes.size(), 0);
    p.panel.updateGroupActions();
    QCOMPARE(visible(), QList<bool>({false, false, false}));

    p.select({600});
    // Backspace asks for the deletion just as Delete does. The panel only sends the request here;
    // group 600 is still there for the steps that follow.
    QTest::keyClick(&p.panel, Qt::Key_Backspace);
    QCOMPARE(deletes.size(), 1);
    p.panel.updateGroupActions();
    QCOMPARE(visible(), QList<bool>({true, true, false}));
    actions[1]->trigger();
    QCOMPARE(deletes.size(), 2);

    p.select({600, 601});
    p.panel.updateGroupActions();
    // The list follows the order modify, delete, delete multiple. With two groups selected the two
    // single-group actions give way to the third.
    QCOMPARE(visible(), QList<bool>({false, false, true}));
    actions[2]->trigger();
    QCOMPARE(deletes.size(), 3);

    // A sub-group among the selection: no group action at all.
    p.select({600, row1});
    p.panel.updateGroupActions();
    // One sub-group is enough to hide all three, even though "Corners" by itself would allow the
    // first two.
    QCOMPARE(visible(), QList<bool>({false, false, false}));
}

QTEST_MAIN(TestElementsWidget)
#include "tst_elementswidget.moc"
