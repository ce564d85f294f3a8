/*
 * Tests the item model behind the group and effect trees together with its sorting and filtering
 * proxy, without any view. A Tree joins the two as the panels do, and model testers watch both for
 * broken index or signal rules while the tests add, move, rename and remove rows. Changes are made
 * on the source model, and the outcome is mostly read through the proxy as sorted "parent/name"
 * texts. Signal spies then show how a change was announced, which matters because views keep their
 * selection and open rows only if the right kind of signal is sent. Groups are owned outside the
 * model, which is handed plain pointers.
 */
#include "TreeRows.h"

#include "guicommon/EffectDragFormat.h"
#include "model/Group.h"
#include "model/MapModel.h"
#include "panels/GroupHolders.h"
#include "panels/GroupTreeShape.h"
#include "panels/ItemRoles.h"
#include "panels/SearchExpression.h"
#include "panels/TreeViewFilterProxyModel.h"
#include "panels/TreeViewItem.h"
#include "panels/TreeViewModel.h"

#include <QAbstractItemModelTester>
#include <QMimeData>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// The model behind a proxy configured as the trees configure it, both
// checked by QAbstractItemModelTester through every change.
struct Tree
{
    // The order of these members matters: the testers and the proxy look at the model, so it is
    // declared first and destroyed last.
    TreeViewModel model;
    TreeViewFilterProxyModel proxy;
    QAbstractItemModelTester modelTester {&model, QAbstractItemModelTester::FailureReportingMode::QtTest};
    std::unique_ptr<QAbstractItemModelTester> proxyTester;

    Tree()
    {
        // A parent that does not match itself stays visible as long as something beneath it
        // matches. The search tests depend on this.
        proxy.setRecursiveFilteringEnabled(true);
        proxy.setDynamicSortFilter(true);
        proxy.setSortOrder(Qt::AscendingOrder);
        proxy.setSortLocaleAware(true);
        proxy.setSortCaseSensitivity(Qt::CaseInsensitive);
        proxy.setSourceModel(&model);
        // Made only now, when the proxy is configured and has its source, so that the tester
        // starts from the finished state and not from an empty proxy being set up.
        proxyTester = std::make_unique<QAbstractItemModelTester>(
                &proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    }

    void search(const QString &text) { proxy.setSearchText(text); }
};

struct Groups
{
    // Pointers to separately allocated groups stay valid when the vector grows, so the plain
    // pointers returned by make() can be kept for the whole test.
    std::vector<std::unique_ptr<Group>> owned;
    Group *make(quint64 uid, const QString &name, int type = Group::Plain)
    {
        owned.push_back(std::make_unique<Group>(type, uid, name));
        return owned.back().get();
    }
};

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in "_data" is no test itself: it
// fills the table from which the slot of the same name is run once per row.
class TestTreeViewModel : public QObject
{
    Q_OBJECT

private slots:
    void groupsAndSubGroups();
    void addingTwiceKeepsOneRow();
    void subGroupOfAMissingParentOnlyMarksTheChild();
    void removeTakesTheFirstRowInPreOrder();
    void updateAndClearSubGroups();
    void clearModelEmptiesTheViewsAndFreesTheRows();
    void showGroupsIsOneChange();
    void setDataRoles_data();
    void setDataRoles();
    void rowOperationsOutsideTheChildren();
    void search_data();
    void search();
    void sortOrder();
    void effectLibraryRowsAndDragPayload();
    void iconsFromSvg();
};

void TestTreeViewModel::groupsAndSubGroups()
{
    Tree tree;
    Groups g;
    Group *stage = g.make(1, QStringLiteral("Stage"), Group::Nested);
    Group *left = g.make(2, QStringLiteral("left wash"));
    Group *bar = g.make(3, QStringLiteral("Bar"));
    tree.model.addGroup(stage);
    tree.model.addGroup(bar);
    // Subgroups are placed by the parent's uid, so the parent needs a row before this call.
    tree.model.addSubGroup(stage, left);

    // Each new group goes to the top of the model; the views see names in
    // order, case-insensitively.
    QCOMPARE(tree.model.index(0, 0).data().toString(), QStringLiteral("Bar"));
    QCOMPARE(TreeRows::all(tree.proxy), QStringList({"Bar", "Stage", "Stage/left wash"}));

    const QModelIndex stageRow = tree.model.findIndexByUid(1);
    QCOMPARE(stageRow.data(ItemRoles::ItemTypeRole).toInt(), TreeItemType::Group);
    QCOMPARE(stageRow.data(Qt::ToolTipRole).toString(), QStringLiteral("Stage"));
    const QModelIndex leftRow = tree.model.findIndexByUid(2);
    // The model gives equal indexes for the same row, whether it is reached by uid or as another
    // row's parent.
    QCOMPARE(leftRow.parent(), stageRow);
    QCOMPARE(leftRow.data(ItemRoles::ItemTypeRole).toInt(), TreeItemType::SubGroup);
    QCOMPARE(tree.model.itemFromIndex(leftRow)->uid(), quint64(2));
    // The mark is kept on the group itself, as a dynamic property, and not only in the row. Stage
    // was never placed under another group, so its property was never set at all, which is
    // different from being false.
    QCOMPARE(left->property("child").toBool(), true);
    QCOMPARE(stage->property("child").isValid(), false);
    QVERIFY(!tree.model.findIndexByUid(99).isValid());
    // An invalid index stands for the hidden root item. The root index carries the same item
    // pointer, so both ways lead to one object.
    QCOMPARE(tree.model.itemFromIndex(QModelIndex())->data(Qt::DisplayRole, 0).toString(), QStringLiteral("Root"));
    QCOMPARE(tree.model.getRootIndex().internalPointer(), tree.model.itemFromIndex(QModelIndex()));
}

void TestTreeViewModel::addingTwiceKeepsOneRow()
{
    Tree tree;
    Groups g;
    Group *a = g.make(1, QStringLiteral("A"));
    tree.model.addGroup(a);
    tree.model.addGroup(a);
    tree.model.addCategory(QStringLiteral("One Dimensional"), QString());
    tree.model.addCategory(QStringLiteral("One Dimensional"), QString());
    // Four calls leave two rows: one for the group, found again by its uid, and one for the
    // category, found again by its name.
    QCOMPARE(tree.model.rowCount(), 2);

    // A group already shown as a sub-group still gets its top level row.
    Group *b = g.make(2, QStringLiteral("B"));
    tree.model.addSubGroup(a, b);
    tree.model.addGroup(b);
    QCOMPARE(TreeRows::all(tree.proxy), QStringList({"A", "A/B", "B", "One Dimensional"}));
}

void TestTreeViewModel::subGroupOfAMissingParentOnlyMarksTheChild()
{
    Tree tree;
    Groups g;
    Group *child = g.make(2, QStringLiteral("Child"));
    // The parent exists as a Group but was never added, so there is no row to put the child under.
    // The mark is set all the same, which means that a marked group does not prove that it has a
    // row.
    tree.model.addSubGroup(g.make(1, QStringLiteral("Gone")), child);
    QCOMPARE(tree.model.rowCount(), 0);
    QCOMPARE(child->property("child").toBool(), true);
}

void TestTreeViewModel::removeTakesTheFirstRowInPreOrder()
{
    Tree tree;
    Groups g;
    Group *a = g.make(1, QStringLiteral("A"));
    Group *b = g.make(2, QStringLiteral("B"));
    Group *shared = g.make(3, QStringLiteral("Shared"));
    tree.model.addGroup(b);
    tree.model.addGroup(a); // row 0: A, row 1: B
    tree.model.addSubGroup(a, shared);
    tree.model.addSubGroup(b, shared);
    // The group "Shared" has two rows by now. The new row goes under the first one met from the
    // top, parents before their children, and that is the one beneath A.
    tree.model.addSubGroup(shared, g.make(4, QStringLiteral("Deep"))); // under A's Shared
    // "Deep" is missing from this text list, which shows the upper two levels here. Its removal is
    // therefore checked by uid further down.
    QCOMPARE(TreeRows::all(tree.proxy), QStringList({"A", "A/Shared", "B", "B/Shared"}));

    // One call removes one row along with what hangs beneath it: first A's "Shared" with "Deep",
    // then B's "Shared". The third call finds nothing and returns false.
    QVERIFY(tree.model.removeGroup(3));
    QCOMPARE(TreeRows::all(tree.proxy), QStringList({"A", "B", "B/Shared"}));
    QVERIFY(!tree.model.findIndexByUid(4).isValid());
    QVERIFY(tree.model.removeGroup(3));
    QVERIFY(!tree.model.removeGroup(3));
    QCOMPARE(TreeRows::all(tree.proxy), QStringList({"A", "B"}));
}

void TestTreeViewModel::updateAndClearSubGroups()
{
    Tree tree;
    Groups g;
    Group *a = g.make(1, QStringLiteral("A"));
    Group *b = g.make(4, QStringLiteral("B"));
    tree.model.addGroup(a);
    tree.model.addGroup(b);
    tree.model.addSubGroup(a, g.make(2, QStringLiteral("x")));
    tree.model.addSubGroup(a, g.make(3, QStringLiteral("y")));
    // B was added last and stands at row 0, so the A beneath it now comes before the top level A.
    // That copy has no rows of its own: x and y were added while A stood only at the top.
    tree.model.addSubGroup(b, a); // A stands twice: at the top and under B
    tree.model.addSubGroup(b, g.make(5, QStringLiteral("z")));
    QSignalSpy removed(&tree.model, &QAbstractItemModel::rowsAboutToBeRemoved);

    // Every row of a renamed group shows the new name, not only the first.
    a->setName(QStringLiteral("Renamed"));
    tree.model.updateGroup(a);
    QCOMPARE(TreeRows::all(tree.proxy), QStringList({"B", "B/Renamed", "B/z", "Renamed", "Renamed/x", "Renamed/y"}));
    // The lookup by uid gives the first row, the one beneath B, so the tooltip is checked there as
    // well.
    QCOMPARE(tree.model.findIndexByUid(1).data(Qt::ToolTipRole).toString(), QStringLiteral("Renamed"));

    // The first A row has nothing to clear. The call must still reach the second one and take x
    // and y away.
    tree.model.clearSubGroups(1);
    QCOMPARE(TreeRows::all(tree.proxy), QStringList({"B", "B/Renamed", "B/z", "Renamed"}));
    // Both rows go in a single removal. The spy's arguments are parent, first row and last row,
    // here 0 to 1. A removal row by row would give two signals.
    QCOMPARE(removed.size(), 1);
    QCOMPARE(removed.first().at(1).toInt(), 0);
    QCOMPARE(removed.first().at(2).toInt(), 1);
}

void TestTreeViewModel::clearModelEmptiesTheViewsAndFreesTheRows()
{
    Tree tree;
    Groups g;
    Group *a = g.make(1, QStringLiteral("A"));
    tree.model.addGroup(a);
    tree.model.addSubGroup(a, g.make(2, QStringLiteral("B")));
    // A QPointer turns null when its object is destroyed, so these two can tell a row that was
    // deleted from one that was only taken out of the tree.
    QPointer<TreeViewItem> row = tree.model.itemFromIndex(tree.model.findIndexByUid(1));
    QPointer<TreeViewItem> subRow = tree.model.itemFromIndex(tree.model.findIndexByUid(2));

    tree.model.clearModel();
    QVERIFY(!tree.model.findIndexByUid(1).isValid());
    QVERIFY(!tree.model.findIndexByUid(2).isValid());
    QCOMPARE(tree.proxy.rowCount(), 0);
    QCOMPARE(tree.model.rowCount(), 0);
    // The tree lives as long as the panel and is cleared with every map:
    // its old rows must not pile up until then.
    QVERIFY(row.isNull());
    QVERIFY(subRow.isNull());
}

// The rows brought to the map's groups at once: into an empty tree as one
// reset; into a tree with rows as one change of the layout, after which
// what the views held of a row (here a persistent index) follows its group
// wherever it now stands, and goes with a group that went; a rename alone
// is a change of the row's data.
void TestTreeViewModel::showGroupsIsOneChange()
{
    Tree tree;
    MapModel map;
    const auto add = [&map](quint64 uid, const char *name, const QList<quint64> &children) {
        auto *group = new Group(Group::Plain, uid, QLatin1String(name));
        group->setChildren(children);
        map.addGroup(group);
        return group;
    };
    add(1, "Stage", {});
    add(2, "Wing", {});
    add(3, "Floor", {});
    GroupHolders holders;
    // The model does not watch the map. An edit shows up only when the holders have been recorded
    // again and the new shape is handed over, so several edits can arrive as one change.
    const auto show = [&] {
        holders.recordAll(map);
        tree.model.showGroups(GroupTreeShape::of(holders, map));
    };
    // The spies are never cleared, so the counts below are running totals: one reset from the
    // first show, one layout change from the second, one data change from the third.
    QSignalSpy reset(&tree.model, &QAbstractItemModel::modelReset);
    QSignalSpy layout(&tree.model, &QAbstractItemModel::layoutChanged);
    QSignalSpy inserted(&tree.model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&tree.model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy renamed(&tree.model, &QAbstractItemModel::dataChanged);
    show();
    QCOMPARE(reset.size(), 1);
    QCOMPARE(TreeRows::all(tree.proxy), QStringList({"Floor", "Stage", "Wing"}));

    const QPersistentModelIndex wing = tree.model.findIndexByUid(2);
    const QPersistentModelIndex floor = tree.model.findIndexByUid(3);
    // Two edits of different kinds before one show: Wing moves beneath Stage, and Floor
    // disappears.
    map.getGroup(1)->setChildren({2});
    map.deleteGroup(3);
    show();
    QCOMPARE(reset.size(), 1);
    QCOMPARE(layout.size(), 1);
    // Neither the move nor the deletion may appear as removed and inserted rows. A view drops its
    // selection and its open state for a removed row, even if the same group comes back elsewhere.
    QCOMPARE(inserted.size() + removed.size(), 0);
    QCOMPARE(TreeRows::all(tree.proxy), QStringList({"Stage", "Stage/Wing"}));
    QVERIFY(wing.isValid());
    QCOMPARE(wing.data().toString(), QStringLiteral("Wing"));
    // The index held from before has followed Wing from the top level to its new parent, and its
    // row type has changed from group to subgroup with it.
    QCOMPARE(wing.parent(), tree.model.findIndexByUid(1));
    QCOMPARE(wing.data(ItemRoles::ItemTypeRole).toInt(), TreeItemType::SubGroup);
    QVERIFY(!floor.isValid());

    map.getGroup(2)->setName(QStringLiteral("Side"));
    show();
    QCOMPARE(layout.size(), 1);
    // This is the first data change of the whole test, so the move above, including the new row
    // type, was told by the layout change alone.
    QCOMPARE(renamed.size(), 1);
    QCOMPARE(TreeRows::all(tree.proxy), QStringList({"Stage", "Stage/Side"}));
    QCOMPARE(wing.data(Qt::ToolTipRole).toString(), QStringLiteral("Side"));
}

void TestTreeViewModel::setDataRoles_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("value");
    // This column serves twice: it is the expected return value of setData(), and it tells whether
    // dataChanged is sent. "stored" is what the row reports afterwards, which can differ from what
    // was written.
    QTest::addColumn<bool>("result");
    QTest::addColumn<QVariant>("stored");
    // Accepted but without effect: the call returns true and signals a change, and the row still
    // reads "Name". An empty tooltip, by contrast, does replace the old one.
    QTest::newRow("empty name keeps the name") << int(Qt::DisplayRole) << QVariant(QString()) << true
                                               << QVariant(QStringLiteral("Name"));
    QTest::newRow("edit role renames") << int(Qt::EditRole) << QVariant(QStringLiteral("New")) << true
                                       << QVariant(QStringLiteral("New"));
    QTest::newRow("empty tooltip is kept") << int(Qt::ToolTipRole) << QVariant(QString()) << true
                                           << QVariant(QString());
    // The group row has type 1. Writing 5 leaves the 1 in place although the call reports success,
    // whereas writing 2 is taken over.
    QTest::newRow("type 5 keeps the type") << ItemRoles::ItemTypeRole << QVariant(5) << true << QVariant(1);
    QTest::newRow("type 2 is stored") << ItemRoles::ItemTypeRole << QVariant(2) << true << QVariant(2);
    // The value needs more than 32 bits, so a uid cut down to an int on its way through the model
    // would not compare equal.
    QTest::newRow("uid is stored quietly") << ItemRoles::UidRole << QVariant(quint64(0x123456789AULL)) << false
                                           << QVariant(quint64(0x123456789AULL));
    QTest::newRow("highlight is stored quietly") << ItemRoles::HighlightRole << QVariant(true) << false
                                                 << QVariant(true);
    QTest::newRow("other roles are refused") << int(Qt::UserRole + 40) << QVariant(7) << false << QVariant();
}

void TestTreeViewModel::setDataRoles()
{
    QFETCH(int, role);
    QFETCH(QVariant, value);
    QFETCH(bool, result);
    QFETCH(QVariant, stored);
    Tree tree;
    Groups g;
    tree.model.addGroup(g.make(1, QStringLiteral("Name")));
    const QModelIndex row = tree.model.index(0, 0);
    QSignalSpy changed(&tree.model, &QAbstractItemModel::dataChanged);
    QCOMPARE(tree.model.setData(row, value, role), result);
    // Return value and signal go together: true comes with exactly one dataChanged, false with
    // none, even for the roles that do store the value.
    QCOMPARE(changed.size(), result ? 1 : 0);
    // Uids are compared as numbers, and the lookup is tested too: a search by uid must follow the
    // quiet change without any signal to announce it.
    if (role == ItemRoles::UidRole) {
        QCOMPARE(row.data(role).toULongLong(), stored.toULongLong());
        // Found by its new uid, no longer by its old one.
        QCOMPARE(tree.model.findIndexByUid(stored.toULongLong()), row);
        QVERIFY(!tree.model.findIndexByUid(1).isValid());
    } else
        QCOMPARE(row.data(role), stored);
    QVERIFY(!tree.model.setHeaderData(0, Qt::Horizontal, QStringLiteral("x")));
}

void TestTreeViewModel::rowOperationsOutsideTheChildren()
{
    TreeViewModel model;
    // The row count goes from 0 to 2 here. Inserting at 3 would leave a gap, removing at 2 starts
    // past the last row, and a count of zero is refused as well. Removing the row at 1 then leaves
    // one.
    QVERIFY(model.insertRows(0, 2));
    QVERIFY(!model.insertRows(3, 1));
    QVERIFY(!model.removeRows(2, 1));
    QVERIFY(!model.removeRows(0, 0));
    QVERIFY(model.removeRows(1, 1));
    QCOMPARE(model.rowCount(), 1);
    // Rows inserted this way are blank and have no type until someone sets it.
    QCOMPARE(model.index(0, 0).data(ItemRoles::ItemTypeRole).toInt(), TreeItemType::None);
    // One past the last child, with nothing to remove: no row to delete.
    TreeViewItem item;
    item.insertChildren(0, 1);
    QVERIFY(!item.removeChild(1, 0));
    // The item checks its bounds itself, apart from the model's checks: a negative position is
    // refused, and asking for a child past the end gives null.
    QVERIFY(!item.insertChildren(-1, 1));
    QCOMPARE(item.childCount(), 1);
    QCOMPARE(item.child(0)->row(), 0);
    QVERIFY(!item.child(1));
}

void TestTreeViewModel::search_data()
{
    QTest::addColumn<QString>("text");
    // The rows expected to remain, including parents that stay only because of a match beneath
    // them.
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("empty shows all") << QString()
                                     << QStringList({"Left", "Left/Stage front", "Stage", "Stage/Stage back"});
    QTest::newRow("word anywhere, any case") << "STAGE"
                                             << QStringList({"Left", "Left/Stage front", "Stage", "Stage/Stage back"});
    QTest::newRow("word and asterisk: names that begin with it") << "stage*"
                                                                 << QStringList({"Left", "Left/Stage front", "Stage", "Stage/Stage back"});
    // "Left" does not end in "front". It is kept for its subgroup "Stage front".
    QTest::newRow("asterisk and word: names that end with it") << "*front"
                                                               << QStringList({"Left", "Left/Stage front"});
    QTest::newRow("a sub-group keeps its parent") << "back" << QStringList({"Stage", "Stage/Stage back"});
    QTest::newRow("a regular expression") << "^le" << QStringList({"Left"});
    // An unclosed bracket is normal while someone is typing a pattern. It leads to an empty tree,
    // not to the full one.
    QTest::newRow("an invalid pattern matches nothing") << "(" << QStringList();
}

void TestTreeViewModel::search()
{
    QFETCH(QString, text);
    QFETCH(QStringList, shown);
    Tree tree;
    Groups g;
    Group *stage = g.make(1, QStringLiteral("Stage"));
    Group *left = g.make(2, QStringLiteral("Left"));
    tree.model.addGroup(stage);
    tree.model.addGroup(left);
    tree.model.addSubGroup(stage, g.make(3, QStringLiteral("Stage back")));
    tree.model.addSubGroup(left, g.make(4, QStringLiteral("Stage front")));
    tree.search(text);
    QCOMPARE(TreeRows::all(tree.proxy), shown);
    // A wildcard must match the whole name: "stage*" is not in "Left".
    const int ownMatches = text.isEmpty() ? 4 : int(std::count_if(shown.cbegin(), shown.cend(), [&](const QString &row) {
        // The last part of "parent/name" is the row's own name, and only that decides whether the
        // row counts.
        return SearchExpression(text).matches(row.section(QLatin1Char('/'), -1));
    }));
    // The count leaves out parents kept for their children: "back" shows two rows but counts 1,
    // and "stage*" shows four but counts 3. With no search text all four rows count.
    QCOMPARE(tree.proxy.ownMatchCount(), ownMatches);
}

void TestTreeViewModel::sortOrder()
{
    Tree tree;
    Groups g;
    // The uids come from the growing row count: 1, 2 and 3.
    for (const char *name : {"beta", "Alpha", "gamma"})
        tree.model.addGroup(g.make(quint64(tree.model.rowCount() + 1), QLatin1String(name)));
    QCOMPARE(TreeRows::all(tree.proxy), QStringList({"Alpha", "beta", "gamma"}));
    // Setting the order is enough to rearrange the rows. No separate call to sort is needed.
    tree.proxy.setSortOrder(Qt::DescendingOrder);
    QCOMPARE(TreeRows::all(tree.proxy), QStringList({"gamma", "beta", "Alpha"}));
    QVERIFY(!tree.proxy.headerData(0, Qt::Horizontal).isValid());
}

void TestTreeViewModel::effectLibraryRowsAndDragPayload()
{
    Tree tree;
    // The category's name ends in a blank and the effect's does not. Names are compared exactly,
    // otherwise the effect would be taken for its own category.
    tree.model.addCategory(QStringLiteral("Fixed Color "), QString());
    tree.model.addEffect(QStringLiteral("Fixed Color "), QStringLiteral("Fixed Color"), QStringLiteral(":/icons/fixedColor.svg"));
    // No category is called "Missing", so this effect gets no row, and none is created for its
    // category either.
    tree.model.addEffect(QStringLiteral("Missing"), QStringLiteral("Sweep"), QString());
    QCOMPARE(TreeRows::all(tree.proxy), QStringList({"Fixed Color ", "Fixed Color /Fixed Color"}));
    // The effect row, not the category that differs by a trailing blank.
    const QModelIndex effect = tree.model.findIndexByName(QStringLiteral("Fixed Color"));
    QCOMPARE(effect.data(ItemRoles::ItemTypeRole).toInt(), TreeItemType::Effect);
    QCOMPARE(effect.data(ItemRoles::HighlightRole).toBool(), false);
    QVERIFY(tree.model.findIndexByName(QStringLiteral("Fixed Color ")).data(Qt::DecorationRole).value<QPixmap>().isNull());

    QCOMPARE(tree.model.mimeTypes(), QStringList({"data/x-effect-type"}));
    // Qt leaves the returned object to the caller, hence the unique_ptr.
    std::unique_ptr<QMimeData> mime(tree.model.mimeData({effect}));
    QCOMPARE(mime->formats(), QStringList({"data/x-effect-type"}));
    // The format is announced but carries no bytes: the drag's data says that an effect is being
    // dragged, not which one.
    QVERIFY(mime->data(EffectDrag::MimeType).isEmpty());
    // Effects can be dragged away, but nothing can be dropped on them. An invalid index has no
    // flags at all.
    QCOMPARE(int(tree.model.flags(effect)),
             int(Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled));
    QCOMPARE(int(tree.model.flags(QModelIndex())), int(Qt::NoItemFlags));
}

void TestTreeViewModel::iconsFromSvg()
{
    TreeViewItem item;
    // An icon is written as a path and read back as a pixmap, so the conversion happens inside the
    // item.
    item.setData(QStringLiteral(":/icons/sweep.svg"), Qt::DecorationRole);
    const QImage icon = item.data(Qt::DecorationRole, 0).value<QPixmap>().toImage();
    QCOMPARE(icon.size(), QSize(25, 25));
    // The corner lies outside the drawing and must be transparent, so that the colour of the row
    // shows through.
    QCOMPARE(icon.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(icon.pixelColor(4, 12), QColor("#0091FF")); // the sweep's blue bar
    // This has to come before the call that causes the warning. The test also fails if the warning
    // never appears.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Cannot open file"));
    item.setData(QStringLiteral(":/icons/none.svg"), Qt::DecorationRole);
    // A path that cannot be opened gives a pixmap of one pixel, while the category above, with an
    // empty path, had a null one.
    QCOMPARE(item.data(Qt::DecorationRole, 0).value<QPixmap>().size(), QSize(1, 1));
}

// Pixmaps need a running GUI application object, which this main function creates before the first
// test.
QTEST_MAIN(TestTreeViewModel)
#include "tst_treeviewmodel.moc"
