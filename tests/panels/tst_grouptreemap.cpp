#include "GrowthCheck.h"
#include "ShowTestMap.h"
#include "WiredElementsPanel.h"

#include "model/Group.h"
#include "model/GroupUndoCommands.h"
#include "model/MapModel.h"
#include "panels/CreateGroupDialog.h"
#include "panels/CreateGroupDialogForm.h"
#include "panels/DeviceTreeWidget.h"
#include "panels/ElementsWidget.h"
#include "panels/ElementsWidgetDialogs.h"
#include "panels/ItemRoles.h"
#include "panels/SearchWidget.h"
#include "panels/SelectGroupDialog.h"
#include "panels/SortWidget.h"
#include "panels/TreeViewConstants.h"
#include "panels/TreeViewFilterProxyModel.h"
#include "panels/TreeViewModel.h"
#include "panels/TreeViewWidget.h"
#include "panels/TreeViewWidgetForm.h"
#include "undo/UndoFramework.h"

#include <QDialogButtonBox>
#include <QDomDocument>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeView>
#include <QUndoStack>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

// The Groups tree of the elements panel and the group chooser against the
// map they show. Seeded runs of the edits a designer makes (groups made of
// fixtures and of groups, generated, updated to a selection, renamed and
// deleted, undone and redone, the map saved and opened again, also with its
// groups listed in another order as other writers list them), and after
// every step the tree's rows, their nesting and order, the groups' "child"
// mark and the search's count are those the map calls for: a group that no
// group holds at the top level, a held group beneath the holder with the
// lowest uid, each group once.

namespace {

using Uids = QList<quint64>;

QUndoStack *mapHistory()
{
    return UndoFramework::instance()->history(UndoFramework::LayoutPage);
}

void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The groups of the tree (types 1 and 2), by uid.
Uids treeGroups(const MapModel &model)
{
    Uids uids;
    const QHash<quint64, Group *> groups = model.groups();
    for (const Group *group : groups) {
        if (holdsGroups(group))
            uids.append(group->uid());
    }
    std::sort(uids.begin(), uids.end());
    return uids;
}

// The group each group stands beneath, worked out the plain way: the
// holder with the lowest uid; in a ring of groups holding each other the
// lowest uid of the ring stands at the top level.
std::map<quint64, quint64> holders(const MapModel &model)
{
    const Uids groups = treeGroups(model);
    std::map<quint64, quint64> holder;
    for (quint64 uid : groups) {
        for (quint64 candidate : groups) {
            if (candidate != uid && model.getGroup(candidate)->hasChild(uid)) {
                holder[uid] = candidate;
                break;
            }
        }
    }
    Uids cut;
    for (quint64 uid : groups) {
        // Does the way up from the group come back to it?
        Uids ring;
        quint64 at = uid;
        for (int step = 0; step <= groups.size() && holder.count(at); ++step) {
            at = holder[at];
            ring.append(at);
            if (at == uid) {
                cut.append(*std::min_element(ring.cbegin(), ring.cend()));
                break;
            }
        }
    }
    for (quint64 uid : cut)
        holder.erase(uid);
    return holder;
}

QString rowLine(int depth, const QString &name, quint64 uid, int type)
{
    return QString(depth * 2, QLatin1Char(' ')) + name + QStringLiteral(" #") + QString::number(uid, 16)
            + (type == TreeItemType::SubGroup ? QStringLiteral(" (sub-group)") : QString());
}

// The rows the map calls for, top to bottom with every row open: siblings
// by name, equal names by uid.
QStringList expectedRows(const MapModel &model)
{
    const std::map<quint64, quint64> holder = holders(model);
    std::map<quint64, Uids> beneath;
    Uids top;
    for (quint64 uid : treeGroups(model)) {
        const auto it = holder.find(uid);
        (it == holder.end() ? top : beneath[it->second]).append(uid);
    }
    const auto byName = [&model](quint64 a, quint64 b) {
        const int order = model.getGroup(a)->getName().localeAwareCompare(model.getGroup(b)->getName());
        return order != 0 ? order < 0 : a < b;
    };
    QStringList rows;
    std::function<void(Uids, int)> add = [&](Uids uids, int depth) {
        std::sort(uids.begin(), uids.end(), byName);
        for (quint64 uid : uids) {
            rows.append(rowLine(depth, model.getGroup(uid)->getName(), uid,
                                depth == 0 ? TreeItemType::Group : TreeItemType::SubGroup));
            add(beneath[uid], depth + 1);
        }
    };
    add(top, 0);
    return rows;
}

// The rows a groups tree has, top to bottom as its view lists them.
QStringList shownRows(const QAbstractItemModel &model, const QModelIndex &parent = QModelIndex(), int depth = 0)
{
    QStringList rows;
    for (int r = 0; r < model.rowCount(parent); ++r) {
        const QModelIndex index = model.index(r, 0, parent);
        rows.append(rowLine(depth, index.data().toString(), index.data(ItemRoles::UidRole).toULongLong(),
                            index.data(ItemRoles::ItemTypeRole).toInt()));
        rows += shownRows(model, index, depth + 1);
    }
    return rows;
}

// The groups whose "child" mark, or what the panel says of them, is not
// what their place in the tree says: a sub-group or not.
QStringList wrongMarks(const MapModel &model, const ElementsWidget &panel)
{
    const std::map<quint64, quint64> holder = holders(model);
    QStringList wrong;
    for (quint64 uid : treeGroups(model)) {
        const bool beneath = holder.count(uid) > 0;
        const QString name = model.getGroup(uid)->getName();
        if (model.getGroup(uid)->property(GroupTreeProperties::Child).toBool() != beneath)
            wrong.append(name + (beneath ? QStringLiteral(" unmarked") : QStringLiteral(" marked")));
        if (panel.isSubgroup(uid) != beneath)
            wrong.append(name + (beneath ? QStringLiteral(" no sub-group") : QStringLiteral(" a sub-group")));
    }
    return wrong;
}

// The result count the sort row shows: -1 when it shows none.
int shownCount(const TreeViewWidget &tree)
{
    const QString text = tree.ui()->sortWidget->findChild<QLabel *>(QStringLiteral("searchResultsLabel"))->text();
    if (text.isEmpty())
        return -1;
    if (text == QLatin1String("No results"))
        return 0;
    return text.section(QLatin1Char(' '), 0, 0).toInt();
}

// A grid of fixtures with the test map's group of all of them.
QString startMap()
{
    return ShowTestMap::mapXml(ShowTestMap::grid(4, 3, 12));
}

// Groups whose fixtures are ring holders of each other, as a hand-edited
// file may have them: Ring A holds Ring B, which holds Ring C, which holds
// Ring A; Tail hangs beneath Ring B and holds nothing.
QString ringMap()
{
    QString xml = ShowTestMap::mapXml(ShowTestMap::grid(2, 2, 12));
    xml.replace(QStringLiteral("</map>"),
                QStringLiteral("<g><t>1</t><s>A00</s><n>Ring A</n><c>B00</c><c>1</c></g>"
                               "<g><t>1</t><s>B00</s><n>Ring B</n><c>C00</c><c>D00</c></g>"
                               "<g><t>2</t><s>C00</s><n>Ring C</n><c>A00</c><c>2</c></g>"
                               "<g><t>2</t><s>D00</s><n>Tail</n><c>3</c></g></map>"));
    return xml;
}

// One step of a run. Fixed rows name their groups; random runs leave the
// names empty and pick among the map's groups.
struct Step
{
    enum Kind {
        Create,        // a group of fixtures through the group dialog
        CreateOfGroups, // a nested group of groups, as the dialogs push it
        Generate,      // All Nodes, All Rows or All Columns (variant 0, 1, 2)
        Update,        // a group updated to the device tree's selection
        Rename,        // through the modify dialog
        Delete,
        Undo,
        Redo,
        Reopen,        // saved and opened again: as saved, reversed, shuffled (variant 0, 1, 2)
        Open,          // the map of `text`, or with `target` a file
    };
    Kind kind;
    QString target;
    QStringList members;
    QList<int> fixtures;
    int variant = 0;
    QString text;

    QString describe() const
    {
        static const char *const names[] = {"create", "create of groups", "generate", "update to selection",
                                            "rename", "delete", "undo", "redo", "save and reopen", "open"};
        QString d = QLatin1String(names[kind]);
        if (!target.isEmpty())
            d += QStringLiteral(" \"%1\"").arg(target);
        if (!members.isEmpty())
            d += QStringLiteral(" of {%1}").arg(members.join(QStringLiteral(", ")));
        if (!fixtures.isEmpty()) {
            QStringList f;
            for (int i : fixtures)
                f.append(QString::number(i));
            d += QStringLiteral(" fixtures {%1}").arg(f.join(QLatin1Char(',')));
        }
        if (kind == Generate || kind == Reopen)
            d += QStringLiteral(" (%1)").arg(variant);
        if (kind == Rename || (kind == Create && !text.isEmpty()))
            d += QStringLiteral(" as \"%1\"").arg(text);
        return d;
    }
};
using Script = QList<Step>;

Step step(Step::Kind kind, const QString &target = QString(), const QStringList &members = {},
          const QList<int> &fixtures = {}, int variant = 0, const QString &text = QString())
{
    return Step {kind, target, members, fixtures, variant, text};
}

// The panel over a map, wired to it as the main window wires them, and the
// steps of a run worked on them.
class Session : public WiredElementsPanel
{
public:
    QTemporaryDir dir;
    QString error;

    TreeViewWidget *tree() const { return panel.groupsTree(); }

    // Opens the map file as the main window does: read whole, the map
    // replaced, then announced.
    bool open(const QString &path)
    {
        if (!model.replaceMap(path, QFileInfo(path).fileName(), QString(), [] {}, &error))
            return false;
        panel.onLayout(QFileInfo(path).fileName());
        panel.setElementsButtonsEnabled(true);
        return true;
    }
    bool openText(const QString &xml)
    {
        const QString path = dir.filePath(QStringLiteral("opened.map"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(xml.toUtf8()) < 0)
            return false;
        file.close();
        return open(path);
    }

    quint64 uidNamed(const QString &name) const
    {
        for (quint64 uid : treeGroups(model)) {
            if (model.getGroup(uid)->getName() == name)
                return uid;
        }
        return 0;
    }
    // Groups that no group holds: those the panel offers its commands on.
    Uids standingAlone() const
    {
        Uids alone;
        const std::map<quint64, quint64> holder = holders(model);
        for (quint64 uid : treeGroups(model)) {
            if (!holder.count(uid))
                alone.append(uid);
        }
        return alone;
    }
    Uids fixtureUids(const QList<int> &indexes) const
    {
        Uids uids;
        for (int i : indexes)
            uids.append(ShowTestMap::FirstLight + quint64(i));
        return uids;
    }
    void selectInTree(quint64 uid)
    {
        const QModelIndex row =
                tree()->getProxyModel()->mapFromSource(tree()->getModel()->findIndexByUid(uid));
        tree()->getTreeView()->selectionModel()->select(row, QItemSelectionModel::ClearAndSelect
                                                                     | QItemSelectionModel::Rows);
    }

    bool run(const Step &s)
    {
        switch (s.kind) {
        case Step::Create: {
            CreateGroupDialog dialog(&model, fixtureUids(s.fixtures));
            dialog.ui()->lineEditGroupName->setText(s.text);
            // Variant 1: re-ordered by rows, each row a group of its own.
            if (s.variant == 1) {
                dialog.ui()->reorderRadioButton->click();
                dialog.ui()->synchronizedRadioButton->click();
            }
            dialog.ui()->buttonBox->button(QDialogButtonBox::Ok)->click();
            return true;
        }
        case Step::CreateOfGroups: {
            auto *group = new Group(Group::Nested, model.newUid(), s.text);
            Uids children;
            for (const QString &member : s.members)
                children.append(uidNamed(member));
            group->setChildren(children);
            UndoFramework::instance()->push(new CreateGroupCommand(&model, group, false));
            return true;
        }
        case Step::Generate:
            if (s.variant == 0)
                panel.generateAllNodesGroup();
            else if (s.variant == 1)
                panel.generateAllRowsGroup();
            else
                panel.generateAllColumnsGroup();
            return true;
        case Step::Update: {
            DeviceTreeWidget *devices = panel.deviceTree();
            devices->clearSelection();
            devices->selectLights(fixtureUids(s.fixtures));
            windows.groupDialogScript = [](CreateGroupDialog *dialog) {
                dialog->ui()->buttonBox->button(QDialogButtonBox::Ok)->click();
            };
            panel.updateGroupToSelection(uidNamed(s.target));
            return true;
        }
        case Step::Rename: {
            selectInTree(uidNamed(s.target));
            const QString name = s.text;
            windows.groupDialogScript = [name](CreateGroupDialog *dialog) {
                dialog->ui()->lineEditGroupName->setText(name);
                dialog->ui()->buttonBox->button(QDialogButtonBox::Ok)->click();
            };
            panel.handleModifyGroup();
            return true;
        }
        case Step::Delete: {
            const quint64 uid = uidNamed(s.target);
            if (Group *group = model.getGroup(uid))
                UndoFramework::instance()->push(new CreateGroupCommand(&model, group, true));
            return true;
        }
        case Step::Undo:
            mapHistory()->undo();
            return true;
        case Step::Redo:
            mapHistory()->redo();
            return true;
        case Step::Reopen:
            return reopen(s.variant);
        case Step::Open:
            return s.target.isEmpty() ? openText(s.text) : open(s.target);
        }
        return false;
    }

    // Saves the map, lists the file's groups as saved, backwards or
    // shuffled, and opens it again.
    bool reopen(int order)
    {
        const QString path = dir.filePath(QStringLiteral("saved.map"));
        if (!model.saveMap(path, &error))
            return false;
        if (order != 0) {
            QFile file(path);
            QDomDocument document;
            if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file))
                return false;
            file.close();
            QDomElement root = document.documentElement();
            QList<QDomElement> groups;
            for (QDomElement g = root.firstChildElement(QStringLiteral("g")); !g.isNull();
                 g = g.nextSiblingElement(QStringLiteral("g")))
                groups.append(g);
            for (QDomElement &g : groups)
                root.removeChild(g);
            if (order == 1) {
                std::reverse(groups.begin(), groups.end());
            } else {
                QRandomGenerator shuffle(quint32(groups.size()));
                std::shuffle(groups.begin(), groups.end(), shuffle);
            }
            for (QDomElement &g : groups)
                root.appendChild(g);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(document.toByteArray()) < 0)
                return false;
        }
        return open(path);
    }

    // What is wrong with the trees; empty when they show what the map
    // calls for. With withChooser, the group chooser as it opens is checked
    // as well.
    QString check(const QString &search, bool withChooser)
    {
        settle();
        const QStringList expected = expectedRows(model);
        QString wrong;
        const QStringList shown = shownRows(*tree()->getProxyModel());
        if (shown != expected)
            wrong += QStringLiteral("groups tree:\n%1\nexpected:\n%2\n").arg(shown.join('\n'), expected.join('\n'));
        const QStringList marks = wrongMarks(model, panel);
        if (!marks.isEmpty())
            wrong += QStringLiteral("\"child\" marks and the panel's word: %1\n").arg(marks.join(QStringLiteral(", ")));
        if (withChooser) {
            SelectGroupDialog chooser(&model);
            const QStringList offered = shownRows(*chooser.ui()->treeViewWidget->getProxyModel());
            if (offered != expected)
                wrong += QStringLiteral("group chooser:\n%1\n").arg(offered.join('\n'));
        }
        if (!search.isEmpty()) {
            int matching = 0;
            for (quint64 uid : treeGroups(model))
                matching += model.getGroup(uid)->getName().contains(search, Qt::CaseInsensitive) ? 1 : 0;
            QLineEdit *field = tree()->ui()->searchWidget->lineEdit();
            field->setText(search);
            settle();
            const int count = shownCount(*tree());
            // Cleared for the next step, the tree brought to it then.
            field->clear();
            if (count != matching)
                wrong += QStringLiteral("search \"%1\" counts %2, the map has %3\n").arg(search).arg(count).arg(matching);
        }
        return wrong;
    }
};

// A random step that fits the map as it is now.
Step randomStep(const Session &session, QRandomGenerator &random, int &names)
{
    const Uids groups = treeGroups(session.model);
    const Uids alone = session.standingAlone();
    const bool crowded = groups.size() > 30;
    const auto nameOf = [&session](quint64 uid) { return session.model.getGroup(uid)->getName(); };
    const auto someFixtures = [&random] {
        QList<int> fixtures;
        const int count = 1 + int(random.bounded(4));
        for (int i = 0; i < count; ++i) {
            const int f = int(random.bounded(12));
            if (!fixtures.contains(f))
                fixtures.append(f);
        }
        return fixtures;
    };
    // Weights of the kinds, in the order of Step::Kind.
    const int weights[] = {crowded ? 1 : 4, crowded ? 1 : 4, crowded ? 0 : 1, 2, 2, crowded ? 6 : 3, 4, 3, 1, 0};
    int total = 0;
    for (int w : weights)
        total += w;
    int pick = int(random.bounded(total));
    int kind = 0;
    while (pick >= weights[kind])
        pick -= weights[kind++];
    // A few names only, so that rows of equal names meet.
    const auto newName = [&names, &random] {
        static const char *const words[] = {"Set", "Wall", "Row 1", "Truss", "Set"};
        return QStringLiteral("%1 %2").arg(QLatin1String(words[random.bounded(5)])).arg(++names % 7);
    };
    switch (Step::Kind(kind)) {
    case Step::Create:
        return step(Step::Create, {}, {}, someFixtures(), int(random.bounded(3)) == 0 ? 1 : 0, newName());
    case Step::CreateOfGroups: {
        QStringList members;
        const int count = groups.isEmpty() ? 0 : 1 + int(random.bounded(3));
        for (int i = 0; i < count; ++i)
            members.append(nameOf(groups.at(int(random.bounded(groups.size())))));
        if (members.isEmpty())
            break;
        return step(Step::CreateOfGroups, {}, members, {}, 0, newName());
    }
    case Step::Generate:
        return step(Step::Generate, {}, {}, {}, int(random.bounded(3)));
    case Step::Update:
        if (alone.isEmpty())
            break;
        return step(Step::Update, nameOf(alone.at(int(random.bounded(alone.size())))), {}, someFixtures());
    case Step::Rename:
        if (alone.isEmpty())
            break;
        return step(Step::Rename, nameOf(alone.at(int(random.bounded(alone.size())))), {}, {}, 0, newName());
    case Step::Delete:
        if (alone.isEmpty())
            break;
        return step(Step::Delete, nameOf(alone.at(int(random.bounded(alone.size())))));
    case Step::Undo:
        return step(Step::Undo);
    case Step::Redo:
        return step(Step::Redo);
    case Step::Reopen:
        return step(Step::Reopen, {}, {}, {}, int(random.bounded(3)));
    case Step::Open:
        break;
    }
    return step(Step::Undo);
}

} // namespace

class TestGroupTreeMap : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void treeShowsTheMap_data();
    void treeShowsTheMap();
    void openRowsSelectionAndScrollStayWhereTheirRowsRemain();
    void changesOfOneTurnComeInAsOneChange();
    void bringingRowsInGrowsWithTheGroups();
};

void TestGroupTreeMap::init()
{
    UndoFramework::instance()->setActivePage(UndoFramework::LayoutPage);
    mapHistory()->clear();
}

void TestGroupTreeMap::cleanup()
{
    mapHistory()->clear();
}

// Fixed rows: the runs the tree once went wrong on. Random rows: a seed and
// a number of steps.
void TestGroupTreeMap::treeShowsTheMap_data()
{
    QTest::addColumn<Script>("script");
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("steps");

    const QString stage = QStringLiteral(LW_EXAMPLES_DIR "/stage/stage.map");
    QTest::newRow("the stage example saved and opened again")
            << Script({step(Step::Open, stage), step(Step::Reopen), step(Step::Reopen, {}, {}, {}, 1),
                       step(Step::Reopen, {}, {}, {}, 2)})
            << quint32(0) << 0;
    QTest::newRow("All Rows saved and opened again")
            << Script({step(Step::Generate, {}, {}, {}, 1), step(Step::Reopen), step(Step::Reopen, {}, {}, {}, 1)})
            << quint32(0) << 0;
    QTest::newRow("update to selection, undo, redo")
            << Script({step(Step::Generate, {}, {}, {}, 1), step(Step::Update, QStringLiteral("All Rows"), {}, {0}),
                       step(Step::Undo), step(Step::Redo), step(Step::Undo)})
            << quint32(0) << 0;
    QTest::newRow("a sub-group two groups hold, the one it stands beneath deleted")
            << Script({step(Step::Create, {}, {}, {0, 1}, 0, QStringLiteral("Wing")),
                       step(Step::CreateOfGroups, {}, {QStringLiteral("Wing")}, {}, 0, QStringLiteral("Left")),
                       step(Step::CreateOfGroups, {}, {QStringLiteral("Wing")}, {}, 0, QStringLiteral("Right")),
                       step(Step::Delete, QStringLiteral("Left")), step(Step::Undo), step(Step::Redo),
                       step(Step::Reopen, {}, {}, {}, 1)})
            << quint32(0) << 0;
    QTest::newRow("groups that hold each other in a ring")
            << Script({step(Step::Open, {}, {}, {}, 0, ringMap()), step(Step::Reopen, {}, {}, {}, 1),
                       step(Step::Delete, QStringLiteral("Ring A"))})
            << quint32(0) << 0;
    for (quint32 seed = 1; seed <= 5; ++seed)
        QTest::addRow("random run %u", seed) << Script() << seed << 420;
}

void TestGroupTreeMap::treeShowsTheMap()
{
    QFETCH(Script, script);
    QFETCH(quint32, seed);
    QFETCH(int, steps);
    Session session;
    QVERIFY2(session.openText(startMap()), qPrintable(session.error));
    QRandomGenerator random(seed);
    static const char *const searches[] = {"Row", "set 3", "All", "Wall", "Column1"};
    QStringList done;
    QString wrong = session.check(QString(), true);
    QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("on opening:\n") + wrong));
    int names = 0;
    qsizetype mostGroups = 0;
    const int count = script.isEmpty() ? steps : int(script.size());
    for (int i = 0; i < count; ++i) {
        const Step s = script.isEmpty() ? randomStep(session, random, names) : script.at(i);
        done.append(s.describe());
        QVERIFY2(session.run(s), qPrintable(s.describe() + QStringLiteral(": ") + session.error));
        mostGroups = std::max(mostGroups, treeGroups(session.model).size());
        // The chooser after every step of the fixed rows, every few of the
        // random ones, and after every reopen.
        const bool chooser = script.size() > 0 || s.kind == Step::Reopen || i % 4 == 0;
        wrong = session.check(QLatin1String(searches[random.bounded(5)]), chooser);
        if (!wrong.isEmpty()) {
            const QStringList last = done.mid(std::max<qsizetype>(0, done.size() - 12));
            QFAIL(qPrintable(QStringLiteral("after step %1 (%2), the steps before:\n  %3\n%4")
                                     .arg(i + 1)
                                     .arg(s.describe(), last.join(QStringLiteral("\n  ")), wrong)));
        }
    }
    qInfo("%d steps, at most %lld groups in the tree", count, qlonglong(mostGroups));
}

namespace {

// Groups named "Group 01" ... of no fixture, added to the map as a file
// would bring them, with their uids.
Uids addPlainGroups(MapModel &model, int count, quint64 firstUid)
{
    Uids uids;
    for (int i = 0; i < count; ++i) {
        const quint64 uid = firstUid + quint64(i);
        model.addGroup(new Group(Group::Plain, uid, QStringLiteral("Group %1").arg(i + 1, 2, 10, QLatin1Char('0'))));
        uids.append(uid);
    }
    return uids;
}

QModelIndex shownRow(TreeViewWidget *tree, quint64 uid)
{
    return tree->getProxyModel()->mapFromSource(tree->getModel()->findIndexByUid(uid));
}

} // namespace

void TestGroupTreeMap::openRowsSelectionAndScrollStayWhereTheirRowsRemain()
{
    Session session;
    QVERIFY(session.openText(startMap()));
    const Uids groups = addPlainGroups(session.model, 40, 0x500);
    auto *holder = new Group(Group::Nested, 0x600, QStringLiteral("Group 15 holder"));
    holder->setChildren({groups.at(4), groups.at(5)});
    session.model.addGroup(holder);
    settle();
    TreeViewWidget *tree = session.tree();
    QTreeView *view = tree->getTreeView();
    view->expand(shownRow(tree, 0x600));
    session.selectInTree(groups.at(24));
    view->scrollTo(shownRow(tree, groups.at(14)), QAbstractItemView::PositionAtTop);
    settle();
    QVERIFY(view->verticalScrollBar()->value() > 0);
    const auto topRow = [&] { return view->indexAt(QPoint(1, 1)).data().toString(); };
    QCOMPARE(topRow(), QStringLiteral("Group 15"));

    // Rows above the top row go and come, a row moves beneath a new
    // holder: what remains stays as it was, and nothing is told of the
    // selection.
    QSignalSpy selections(&session.panel, &ElementsWidget::signalGroupSelectionChanged);
    QSignalSpy cleared(&session.panel, &ElementsWidget::signalClearSelection);
    UndoFramework::instance()->beginMacro(QString());
    UndoFramework::instance()->push(new CreateGroupCommand(&session.model, session.model.getGroup(groups.at(1)), true));
    UndoFramework::instance()->push(new CreateGroupCommand(&session.model, session.model.getGroup(groups.at(2)), true));
    auto *later = new Group(Group::Nested, 0x700, QStringLiteral("Group 00"));
    later->setChildren({groups.at(30)});
    UndoFramework::instance()->push(new CreateGroupCommand(&session.model, later, false));
    UndoFramework::instance()->endMacro();
    settle();
    QVERIFY(view->isExpanded(shownRow(tree, 0x600)));
    QCOMPARE(session.panel.getSelectedGroupIds(), Uids({groups.at(24)}));
    QCOMPARE(topRow(), QStringLiteral("Group 15"));
    QCOMPARE(selections.size(), 0);
    QCOMPARE(cleared.size(), 0);
    QVERIFY(!session.panel.isSubgroup(groups.at(24)));
    QVERIFY(session.panel.isSubgroup(groups.at(30)));

    // The selected group goes: the selection is cleared as a whole, once.
    QSignalSpy infoPage(&session.panel, &ElementsWidget::signalSetPropertiesInfoPage);
    UndoFramework::instance()->push(new CreateGroupCommand(&session.model, session.model.getGroup(groups.at(24)), true));
    settle();
    QVERIFY(session.panel.getSelectedGroupIds().isEmpty());
    QCOMPARE(cleared.size(), 1);
    QCOMPARE(infoPage.size(), 1);
    QCOMPARE(selections.size(), 0);
    QVERIFY(view->isExpanded(shownRow(tree, 0x600)));
}

// A generation brings a group and its sub-groups in one step, a macro
// deletes many: the views hear of each once, as one change, when the event
// loop turns, not row by row.
void TestGroupTreeMap::changesOfOneTurnComeInAsOneChange()
{
    Session session;
    QVERIFY(session.openText(ShowTestMap::mapXml(ShowTestMap::grid(10, 10, 12))));
    const Uids groups = addPlainGroups(session.model, 20, 0x500);
    settle();
    QAbstractItemModel *proxy = session.tree()->getProxyModel();
    QSignalSpy layout(proxy, &QAbstractItemModel::layoutChanged);
    QSignalSpy reset(proxy, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(proxy, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(proxy, &QAbstractItemModel::rowsRemoved);
    session.panel.generateAllRowsGroup();
    QCOMPARE(layout.size() + reset.size() + inserted.size() + removed.size(), 0);
    settle();
    QCOMPARE(layout.size(), 1);
    QCOMPARE(reset.size() + inserted.size() + removed.size(), 0);
    QCOMPARE(shownRows(*proxy).size(), 20 + 11 + 1);

    UndoFramework::instance()->beginMacro(QString());
    for (quint64 uid : groups)
        UndoFramework::instance()->push(new CreateGroupCommand(&session.model, session.model.getGroup(uid), true));
    UndoFramework::instance()->endMacro();
    mapHistory()->undo();
    mapHistory()->redo();
    settle();
    QCOMPARE(layout.size(), 2);
    QCOMPARE(reset.size() + inserted.size() + removed.size(), 0);
    QCOMPARE(shownRows(*proxy).size(), 11 + 1);
}

// Bringing the rows in is one pass over the groups: thousands of rows that
// move beneath one new holder cost as many times more as there are more of
// them, not the square.
void TestGroupTreeMap::bringingRowsInGrowsWithTheGroups()
{
    const auto run = [](int count) -> qint64 {
        Session session;
        if (!session.openText(startMap()))
            return -1;
        const Uids groups = addPlainGroups(session.model, count, 0x10000);
        settle();
        auto *holder = new Group(Group::Nested, 0x1000, QStringLiteral("Holder"));
        holder->setChildren(groups);
        const qint64 ns = Growth::timeNs([&] {
            session.model.addGroup(holder);
            settle();
        });
        return session.panel.isSubgroup(groups.last()) ? ns : -1;
    };
    const Growth::Times growth = Growth::measure(200, 16, run);
    QVERIFY2(growth.smallNs > 0, "the groups did not stand beneath their holder");
    LW_VERIFY_LINEAR_GROWTH(growth);
}

QTEST_MAIN(TestGroupTreeMap)
#include "tst_grouptreemap.moc"
