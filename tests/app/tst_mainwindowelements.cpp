/*
 * Drives the main window by clicks, keys and menu actions, and checks what the group tree, the
 * device tree, the properties panel, the map view and the layout undo history hold afterwards.
 * Each test starts from a new window with a map of nine fixtures loaded by init(), and most call
 * generateAll() next to have groups to work on. The helpers lead from a group's name to its uid,
 * from the uid to its row in the filtered tree, and from the row to the point to click. Dialogs
 * are answered by m_dialogs, so a test has to set the answer or script before the action that
 * opens the dialog.
 */
#include "MainWindowTestSupport.h"
#include "TreeRows.h"

#include "app/Lumaweave4Form.h"
#include "mapeditor/MapView.h"
#include "model/Group.h"
#include "model/GroupUndoCommands.h"
#include "model/MapModel.h"
#include "panels/CreateGroupDialogForm.h"
#include "panels/DeviceModel.h"
#include "panels/DeviceSortFilterProxyModel.h"
#include "panels/DeviceTreeWidget.h"
#include "panels/ElementsWidget.h"
#include "panels/ElementsWidgetForm.h"
#include "panels/PropertiesWidget.h"
#include "panels/PropertySortFilterProxyModel.h"
#include "panels/TreeViewFilterProxyModel.h"
#include "panels/TreeViewModel.h"
#include "panels/TreeViewWidget.h"
#include "show/Effect.h"
#include "show/EffectFactory.h"
#include "show/Show.h"
#include "undo/UndoFramework.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTreeView>
#include <QUndoStack>
#include <QtTest>

namespace {

using Uids = QList<quint64>;

// Raw indexes into the panel's stackedWidget, the page for a map without groups and the page with
// the group tree. They have to follow the page order of the form.
constexpr int GroupsInfoPage = 4;
constexpr int GroupsPage = 1;

// The history comes from the shared framework and not from the window, so steps are counted from
// where init() cleared it.
QUndoStack *mapHistory()
{
    return UndoFramework::instance()->history(UndoFramework::LayoutPage);
}

// Posted events go out first, then whatever else is pending, including what they caused. It
// doesn't wait for timers that aren't due yet.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace

// The elements panel in the main window: a map without groups, its
// generation, the group tree's selection in the properties panel and on the
// map, the fixture selection between the device tree and the map view, and
// the group commands, each one undo step.
class TestMainWindowElements : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void generateGroupsOnAMapWithoutGroups();
    void aSelectedGroupShowsItsPropertiesAndItsFixtures();
    void fixtureSelectionGoesBothWays();
    void groupCommandsAreOneUndoStepEach_data();
    void groupCommandsAreOneUndoStepEach();
    void aGroupRenamedWithControlCharactersSavesAndOpensAgain();
    void deletingAGroupTakesOnlyItsOwnSubgroups();
    void updatingAGroupKeepsItsOldSubgroups();

private:
    ElementsWidget *panel() const { return m_window->elementsWidget(); }
    TreeViewWidget *tree() const { return panel()->groupsTree(); }
    // The view shows the proxy model, while uids are found in the source model, so the index has
    // to be mapped before the view can use it.
    QModelIndex row(quint64 uid) const
    {
        return tree()->getProxyModel()->mapFromSource(tree()->getModel()->findIndexByUid(uid));
    }
    // The click lands in the middle of the row's rectangle. A row under a closed parent has an
    // empty rectangle and would be missed, so its parents must be expanded beforehand.
    void click(quint64 uid, Qt::KeyboardModifiers modifiers = {}) const
    {
        QTreeView *view = tree()->getTreeView();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, view->visualRect(row(uid)).center());
    }
    // Returns 0 when no group has the name, which the tests use as "gone". Names must be unique
    // among the groups looked up, as the hash has no fixed order and the first match wins.
    quint64 uidOf(const QString &name) const
    {
        const QHash<quint64, Group *> groups = m_window->mapModel()->groups();
        for (const Group *group : groups) {
            if (group->getName() == name)
                return group->uid();
        }
        return 0;
    }
    // An action of the Edit menu, found as the menu shows the actions that fit.
    QAction *editAction(const QString &text) const
    {
        // The menu is never opened here, so its signal is sent by hand. It must come before the
        // loop, which relies on the visibility of the actions being up to date.
        emit m_window->ui()->menuEdit->aboutToShow();
        for (QAction *candidate : m_window->ui()->menuEdit->actions()) {
            if (candidate->text() == text && candidate->isVisible())
                return candidate;
        }
        // Null means that the action is absent or hidden for the current selection.
        return nullptr;
    }
    // A group of the children, made as a dialog makes one.
    quint64 addGroup(const QString &name, const Uids &children) const
    {
        // The group goes in through the undo framework, so it is a step in the history too. Call
        // this before counting steps or before the command that a test wants to undo. The uid is
        // read after the push, so the command must keep the group alive.
        MapModel *model = m_window->mapModel();
        auto *group = new Group(Group::Nested, model->newUid(), name);
        group->setChildren(children);
        UndoFramework::instance()->push(new CreateGroupCommand(model, group, false));
        settle();
        return group->uid();
    }
    // Generates the three basic groups through the panel's dialog.
    void generateAll()
    {
        // The script has to be in place before the button is clicked, because the dialog is
        // answered during that click.
        m_dialogs.generateScript = [](GenerateGroupsDialog *dialog) {
            dialog->ui()->checkBoxAllNodes->setChecked(true);
            dialog->ui()->checkBoxAllRows->setChecked(true);
            dialog->ui()->checkBoxAllColumns->setChecked(true);
            dialog->accept();
        };
        panel()->ui()->generateGroupsButton->click();
        settle();
        // The rows must exist before they can be expanded, hence the settle() before. The one
        // after lets the view lay them out, so that click() finds their rectangles.
        tree()->getTreeView()->expandAll();
        settle();
    }

    // Members are destroyed in reverse order: the window goes before the dialogs it holds a
    // pointer to, and both go before the sandbox.
    std::unique_ptr<SettingsSandbox> m_sandbox;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<Lumaweave4> m_window;
};

void TestMainWindowElements::init()
{
    m_sandbox = std::make_unique<SettingsSandbox>();
    // A new object drops the scripts and answers of the previous test. Some of those scripts
    // captured local variables that no longer exist.
    m_dialogs = ScriptedDialogs();
    m_window = std::make_unique<Lumaweave4>(nullptr, &m_dialogs);
    m_window->resize(1400, 900);
    m_window->show();
    // Nine fixtures 40 units apart, three rows of three, and no group of
    // the map's own.
    QString xml = ShowTestMap::mapXml(ShowTestMap::grid(3, 3, 40));
    // The lazy .*? ends each match at the nearest closing tag. A greedy one would run on to the
    // last </g> and take the elements in between with it.
    xml.remove(QRegularExpression(QStringLiteral("<g><t>2</t>.*?</g>")));
    const QString path = m_sandbox->dir.filePath(QStringLiteral("plain.map"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(xml.toUtf8());
    file.close();
    m_dialogs.openAnswer = path;
    m_window->ui()->actionLoad_Map->trigger();
    QCOMPARE(m_window->ui()->MapViewWidget->lightItemCount(), 9);
    // Loading and setting up may leave steps and questions behind. Both records are emptied
    // because tests compare them exactly, such as three steps and one dialog after generating.
    mapHistory()->clear();
    m_dialogs.asked.clear();
    settle();
}

// The window is closed while its settings and files still exist, so the sandbox goes last.
void TestMainWindowElements::cleanup()
{
    m_window.reset();
    m_sandbox.reset();
}

// Goes from the info page to the tree page and back again: generating fills the tree, and undoing
// all the steps must empty it and restore the info page.
void TestMainWindowElements::generateGroupsOnAMapWithoutGroups()
{
    const ElementsWidgetForm *form = panel()->ui();
    QCOMPARE(form->stackedWidget->currentIndex(), GroupsInfoPage);
    QVERIFY(form->groupsButton->property("selected").toBool());
    generateAll();
    QCOMPARE(m_dialogs.asked, QStringList({"Generate Groups"}));
    QCOMPARE(form->stackedWidget->currentIndex(), GroupsPage);
    // Nine groups but three steps: the rows and columns belong to the step of the group that holds
    // them, so 4 + 1 + 4 groups make 3 steps.
    QCOMPARE(mapHistory()->count(), 3);
    // Each entry is the path from the top-level row, in the order the proxy sorts them, which
    // isn't the order of the check boxes.
    QCOMPARE(TreeRows::all(*tree()->getProxyModel()),
             QStringList({"All Columns", "All Columns/Column1", "All Columns/Column2", "All Columns/Column3",
                          "All Nodes", "All Rows", "All Rows/Row 1", "All Rows/Row 2", "All Rows/Row 3"}));
    QVERIFY(!m_window->isMapSaved());

    // The Edit menu's undo takes them back one top-level group at a time.
    QAction *undo = UndoFramework::instance()->actions().first();
    // The test relies on undo being the first of the framework's actions. All Columns was
    // generated last, so it goes first and takes Column1 with it.
    undo->trigger();
    QVERIFY(!uidOf(QStringLiteral("All Columns")) && !uidOf(QStringLiteral("Column1")));
    undo->trigger();
    undo->trigger();
    settle();
    QVERIFY(TreeRows::all(*tree()->getProxyModel()).isEmpty());
    QCOMPARE(form->stackedWidget->currentIndex(), GroupsInfoPage);
}

void TestMainWindowElements::aSelectedGroupShowsItsPropertiesAndItsFixtures()
{
    generateAll();
    MapView *map = m_window->ui()->MapViewWidget;
    PropertiesWidget *properties = m_window->propertiesWidget();
    const quint64 row2 = uidOf(QStringLiteral("Row 2"));
    click(row2);
    QCOMPARE(properties->currentPage(), PropertiesWidget::PropertiesPage);
    // The source model is read so that the panel's own filter and sorting can't move the name. It
    // is expected in the first row, second column.
    const QAbstractItemModel *shown = properties->proxyModel()->sourceModel();
    QVERIFY(shown);
    QCOMPARE(shown->index(0, 1).data().toString(), QStringLiteral("Row 2"));
    // The map promises no order for its selection, so the ids are sorted before the comparison.
    // Fixtures are numbered row by row from 1, which gives 4, 5 and 6 for the second row of three.
    Uids onMap = map->selectedLightIds();
    std::sort(onMap.begin(), onMap.end());
    QCOMPARE(onMap, Uids({4, 5, 6}));

    // Two groups: the info page, and both groups' fixtures on the map.
    click(uidOf(QStringLiteral("Row 3")), Qt::ControlModifier);
    // Two groups have no single set of properties to show. The map adds up their fixtures, 3 + 3 =
    // 6.
    QCOMPARE(properties->currentPage(), PropertiesWidget::InfoPage);
    QCOMPARE(map->selectedCount(), 6);
}

void TestMainWindowElements::fixtureSelectionGoesBothWays()
{
    MapView *map = m_window->ui()->MapViewWidget;
    DeviceTreeWidget *devices = panel()->deviceTree();
    panel()->ui()->devicesButton->click();
    // Fixture 5 is clicked further down, and its row has a rectangle only when its parents are
    // open.
    devices->expandAll();
    settle();

    // From the map to the tree: no click is involved, so the device tree must follow the map's
    // selection by itself.
    map->handleSelectLights({2, 7}, true);
    Uids inTree = devices->selectedFixtureIds();
    std::sort(inTree.begin(), inTree.end());
    QCOMPARE(inTree, Uids({2, 7}));

    const QModelIndex fixture = devices->proxyModel()->mapFromSource(devices->model()->findIndexByUid(5));
    QTest::mouseClick(devices->getTreeView()->viewport(), Qt::LeftButton, {},
                      devices->getTreeView()->visualRect(fixture).center());
    // From the tree to the map: a plain click replaces the selection, so 2 and 7 must be gone and
    // not merely joined by 5.
    QCOMPARE(map->selectedLightIds(), Uids({5}));
}

// "command" is the text of a menu action, or "key" for the Delete key. "gone" names groups that
// must no longer exist, and "renamed" is the name typed in the dialog and expected afterwards;
// when empty, the name is neither typed nor checked.
void TestMainWindowElements::groupCommandsAreOneUndoStepEach_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QStringList>("gone");
    QTest::addColumn<QString>("renamed");

    QTest::newRow("Delete key") << "key" << QStringList({"All Nodes"}) << QStringList({"All Nodes"}) << QString();
    QTest::newRow("Delete group") << "Delete group" << QStringList({"All Rows"})
                                  << QStringList({"All Rows", "Row 1", "Row 2", "Row 3"}) << QString();
    // "gone" needs only a sample: Row 2 stands for the sub-groups that go with All Rows.
    QTest::newRow("Delete multiple groups") << "Delete multiple groups" << QStringList({"All Rows", "All Nodes"})
                                            << QStringList({"All Rows", "Row 2", "All Nodes"}) << QString();
    QTest::newRow("Modify group") << "Modify group" << QStringList({"All Nodes"}) << QStringList() << "Everything";
    QTest::newRow("Update group to selection") << "Update group to selection" << QStringList({"All Rows"})
                                               << QStringList() << "All Rows";
}

void TestMainWindowElements::groupCommandsAreOneUndoStepEach()
{
    QFETCH(QString, command);
    QFETCH(QStringList, selected);
    QFETCH(QStringList, gone);
    QFETCH(QString, renamed);
    generateAll();
    const qsizetype groups = m_window->mapModel()->groups().size();
    // Uids are collected before the command runs, because a renamed or deleted group can't be
    // found by its old name.
    QList<quint64> selectedUids;
    for (const QString &name : selected)
        selectedUids.append(uidOf(name));
    // Runs only for the commands that open the group dialog. It captures locals by reference, so
    // it must not be called after this function returns; init() replaces it for the next test.
    m_dialogs.groupDialogScript = [&](CreateGroupDialog *dialog) {
        if (!renamed.isEmpty())
            dialog->ui()->lineEditGroupName->setText(renamed);
        dialog->ui()->buttonBox->button(QDialogButtonBox::Ok)->click();
    };
    // The plain click starts a new selection, and the Ctrl clicks add to it.
    click(selectedUids.first());
    for (int i = 1; i < selectedUids.size(); ++i)
        click(selectedUids.at(i), Qt::ControlModifier);
    // A group chosen in the tree clears the device tree's selection first.
    if (command == QLatin1String("Update group to selection")) {
        panel()->deviceTree()->clearSelection();
        panel()->deviceTree()->selectLights({1, 5, 9});
    }
    // The map view keeps its selections on the same history.
    const int steps = mapHistory()->count();
    if (command == QLatin1String("key")) {
        QTest::keyClick(tree()->getTreeView(), Qt::Key_Delete);
    } else if (command == QLatin1String("Update group to selection")) {
        // The context menu is answered like a dialog, so the choice is set first. The handler gets
        // the row directly, and no real right click is needed.
        m_dialogs.menuChoice = command;
        panel()->handleTreeItemRightClickReleaseEvent(row(selectedUids.first()), QPoint());
    } else {
        QAction *action = editAction(command);
        QVERIFY(action);
        action->trigger();
    }
    // One step however many groups are touched: deleting All Rows removes four groups, and
    // deleting it together with All Nodes removes five.
    QCOMPARE(mapHistory()->count(), steps + 1);
    for (const QString &name : gone)
        QVERIFY2(!uidOf(name), qPrintable(name));
    if (!renamed.isEmpty())
        QCOMPARE(m_window->mapModel()->getGroup(selectedUids.first())->getName(), renamed);
    if (command == QLatin1String("Update group to selection"))
        QCOMPARE(m_window->mapModel()->getGroup(selectedUids.first())->children(), Uids({1, 5, 9}));

    // A single undo must restore everything. Looking the groups up by their old uids shows that
    // the same groups are back, not new ones with equal names.
    mapHistory()->undo();
    QCOMPARE(m_window->mapModel()->groups().size(), groups);
    for (int i = 0; i < selected.size(); ++i)
        QCOMPARE(m_window->mapModel()->getGroup(selectedUids.at(i))->getName(), selected.at(i));
}

// A name pasted with control characters in it: the field keeps them, the
// group takes the name without those a map file cannot carry (after undo
// and redo too), and the map saved with it opens again.
void TestMainWindowElements::aGroupRenamedWithControlCharactersSavesAndOpensAgain()
{
    generateAll();
    const quint64 uid = uidOf(QStringLiteral("All Nodes"));
    const QString pasted = QStringLiteral("Wash\u0001Left\u000bRow");
    const QString stored = QStringLiteral("WashLeftRow");
    QString field;
    m_dialogs.groupDialogScript = [&](CreateGroupDialog *dialog) {
        QLineEdit *name = dialog->ui()->lineEditGroupName;
        // Goes through the real clipboard, replacing its content. Selecting everything first makes
        // the paste replace the old name instead of adding to it.
        QGuiApplication::clipboard()->setText(pasted);
        name->selectAll();
        name->paste();
        // Read before Ok is clicked, while the dialog is still open.
        field = name->text();
        dialog->ui()->buttonBox->button(QDialogButtonBox::Ok)->click();
    };
    click(uid);
    QAction *modify = editAction(QStringLiteral("Modify group"));
    QVERIFY(modify);
    modify->trigger();
    QCOMPARE(field, pasted);
    QCOMPARE(m_window->mapModel()->getGroup(uid)->getName(), stored);
    mapHistory()->undo();
    QCOMPARE(m_window->mapModel()->getGroup(uid)->getName(), QStringLiteral("All Nodes"));
    // Redo must set the cleaned name again, not the text as it was pasted.
    mapHistory()->redo();
    QCOMPARE(m_window->mapModel()->getGroup(uid)->getName(), stored);

    const QString saved = m_sandbox->dir.filePath(QStringLiteral("renamed.map"));
    m_dialogs.saveAnswer = saved;
    m_window->ui()->actionSave_Map_As->trigger();
    // Writing must be finished before the errors are read and the file is opened again.
    m_window->finishMapWrites();
    QVERIFY2(m_dialogs.errors.isEmpty(), qPrintable(m_dialogs.errors.join('\n')));
    m_dialogs.openAnswer = saved;
    m_window->ui()->actionLoad_Map->trigger();
    settle();
    QVERIFY2(!m_dialogs.asked.contains(QStringLiteral("Invalid File")), qPrintable(m_dialogs.errors.join('\n')));
    QCOMPARE(m_window->mapFilePath(), saved);
    // The uid from before the save still finds the group, so uids have to survive saving and
    // loading.
    QCOMPARE(m_window->mapModel()->getGroup(uid)->getName(), stored);
    QCOMPARE(row(uid).data().toString(), stored);
}

// Deleting a group takes its own sub-groups that no other group holds, and
// nothing deeper; the rows that play on what goes go with it, after the
// question.
void TestMainWindowElements::deletingAGroupTakesOnlyItsOwnSubgroups()
{
    generateAll();
    MapModel *model = m_window->mapModel();
    Show *show = m_window->currentShow();
    const quint64 allRows = uidOf(QStringLiteral("All Rows"));
    const quint64 allColumns = uidOf(QStringLiteral("All Columns"));
    const Uids rows = model->getGroup(allRows)->children();
    const Uids columns = model->getGroup(allColumns)->children();
    QCOMPARE(rows.size(), 3);
    QCOMPARE(columns.size(), 3);
    // Children can mix groups and fixtures: Shared holds Column 2 and fixture 1. That second
    // holder is what must keep Column 2 alive. Outer puts All Rows one level deeper for the second
    // half.
    const quint64 shared = addGroup(QStringLiteral("Shared"), {columns[1], 1});
    const quint64 outer = addGroup(QStringLiteral("Outer"), {allRows});
    const QUuid onColumn = show->handleAddRow(columns[0]);
    Effect *effect = createEffect(QStringLiteral("Fixed Color"), model, nullptr);
    // The effect gets its group before it is added, so that the show counts it for Column 1.
    // Without an effect there, the question about associated effects could not be tested.
    effect->setGroupId(columns[0]);
    effect->setEid(1000);
    show->handleAddEffectFromTimeline(effect, onColumn);
    QVERIFY(show->groupHasEffects(columns[0]));
    const qsizetype groups = model->groups().size();
    m_dialogs.deleteTexts.clear();

    // Of the eleven groups, All Columns, Column 1 and Column 3 go.
    click(allColumns);
    editAction(QStringLiteral("Delete group"))->trigger();
    QVERIFY(!model->getGroup(allColumns));
    QVERIFY(!model->getGroup(columns[0]));
    QVERIFY(!model->getGroup(columns[2]));
    QVERIFY(model->getGroup(columns[1]));
    QCOMPARE(model->getGroup(shared)->children(), Uids({columns[1], 1}));
    QVERIFY(show->getRowIdsForGroup(columns[0]).isEmpty());
    // The row on Column 1 plays on a group that goes: the question says so.
    QCOMPARE(m_dialogs.deleteTexts.size(), 1);
    QVERIFY2(m_dialogs.deleteTexts.first().contains(QStringLiteral("effects associated")),
             qPrintable(m_dialogs.deleteTexts.first()));
    mapHistory()->undo();
    QCOMPARE(model->groups().size(), groups);
    QCOMPARE(model->getGroup(allColumns)->children(), columns);
    // The timeline row must return with its old id, in the same undo step as the groups.
    QCOMPARE(show->getRowIdsForGroup(columns[0]), QList<QUuid>({onColumn}));
    // The restored rows must be laid out before the next click needs their rectangles.
    settle();

    // Outer holds All Rows, which holds the three rows. Only the first level below Outer goes with
    // it, so the rows must remain.
    click(outer);
    editAction(QStringLiteral("Delete group"))->trigger();
    QVERIFY(!model->getGroup(outer));
    QVERIFY(!model->getGroup(allRows));
    for (quint64 row : rows)
        QVERIFY(model->getGroup(row));
    mapHistory()->undo();
    QCOMPARE(model->groups().size(), groups);
    QCOMPARE(model->getGroup(outer)->children(), Uids({allRows}));
    QCOMPARE(model->getGroup(allRows)->children(), rows);
}

// "Update group to selection" refills the group; the sub-groups it held
// stay as groups of their own, with the rows that play on them.
void TestMainWindowElements::updatingAGroupKeepsItsOldSubgroups()
{
    generateAll();
    MapModel *model = m_window->mapModel();
    Show *show = m_window->currentShow();
    const quint64 allRows = uidOf(QStringLiteral("All Rows"));
    const Uids rows = model->getGroup(allRows)->children();
    QCOMPARE(rows.size(), 3);
    // A timeline row on Row 2 shows whether that sub-group is really kept or removed and made
    // anew.
    const QUuid onRow = show->handleAddRow(rows[1]);
    const qsizetype groups = model->groups().size();
    m_dialogs.groupDialogScript = [](CreateGroupDialog *dialog) {
        dialog->ui()->buttonBox->button(QDialogButtonBox::Ok)->click();
    };
    click(allRows);
    // Has to follow the click on the group, which would otherwise clear the fixtures chosen here.
    panel()->deviceTree()->clearSelection();
    panel()->deviceTree()->selectLights({1, 5, 9});
    m_dialogs.menuChoice = QStringLiteral("Update group to selection");
    panel()->handleTreeItemRightClickReleaseEvent(row(allRows), QPoint());
    settle();
    QCOMPARE(model->getGroup(allRows)->children(), Uids({1, 5, 9}));
    // The count alone proves little, as it stays at nine throughout. The lookups by uid below show
    // that the former children are still the same groups.
    QCOMPARE(model->groups().size(), groups);
    for (quint64 uid : rows)
        QVERIFY(model->getGroup(uid));
    QCOMPARE(show->getRowIdsForGroup(rows[1]), QList<QUuid>({onRow}));
    // The former sub-groups show in the tree as groups of their own.
    for (quint64 uid : rows)
        QVERIFY(row(uid).isValid());
    mapHistory()->undo();
    // Undo puts the three rows back under All Rows in their old order.
    QCOMPARE(model->getGroup(allRows)->children(), rows);
    QCOMPARE(model->groups().size(), groups);
    mapHistory()->redo();
    QCOMPARE(model->groups().size(), groups);
}

// Supplies main() with the application object and runs the private slots as tests. The moc include
// below is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestMainWindowElements)
#include "tst_mainwindowelements.moc"
