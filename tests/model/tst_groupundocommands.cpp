/*
 * Drives the undo commands that create, delete and modify groups, by pushing them through
 * UndoFramework and stepping the layout page's history back and forth. Each test builds its own
 * MapModel and checks it after each push, undo or redo, while the history is shared by the tests
 * and emptied by init(). The main rule under test is how sub-groups fare: they go and come back
 * with the group that holds them, unless another group holds them too. Groups are made with new
 * and handed on to the model or to a command, which then looks after them.
 */
#include "ShowTestMap.h"

#include "undo/UndoFramework.h"
#include "model/GroupUndoCommands.h"
#include "model/Group.h"
#include "model/MapModel.h"

#include <QTest>
#include <QUndoStack>

namespace {
// Kept well clear of the fixture uids 1 to 4. Top + 1 and 4000 are used further down for extra
// groups, so new constants must avoid those as well.
constexpr quint64 SubA = 2000;
constexpr quint64 SubB = 2001;
constexpr quint64 Top = 3000;

// Has to name the same page that init() makes active: push() is given no page, so with another one
// active the commands would land in a different history.
QUndoStack *mapHistory()
{
    return UndoFramework::instance()->history(UndoFramework::LayoutPage);
}

// The caller must hand the group on to the model or to a command, since nothing here deletes it.
Group *plainGroup(quint64 uid, const QList<quint64> &children, const QString &name)
{
    auto *group = new Group(Group::Plain, uid, name);
    group->setChildren(children);
    return group;
}

// Four fixtures, and two plain groups of two.
void buildMap(MapModel &model)
{
    // The grid supplies the fixtures 1 to 4 that the two groups below share out.
    QVERIFY(ShowTestMap::load(model, ShowTestMap::grid(4, 1, 12)));
    QVERIFY(model.addGroup(plainGroup(SubA, {1, 2}, QStringLiteral("A"))));
    QVERIFY(model.addGroup(plainGroup(SubB, {3, 4}, QStringLiteral("B"))));
}
} // namespace

class TestGroupUndoCommands : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        UndoFramework::instance()->setActivePage(UndoFramework::LayoutPage);
        // Commands from the previous test point to a model that ended with that test, so they must
        // be dropped before anything can undo them.
        mapHistory()->clear();
    }
    void createNestedRoundTrip();
    void createWithNewSubGroups();
    void deleteNestedRoundTrip();
    void undoOfADeletionPutsTheGroupBackInItsHolders();
    void modifyKeepsSharedSubGroups();
};

void TestGroupUndoCommands::createNestedRoundTrip()
{
    MapModel model;
    buildMap(model);
    auto *top = new Group(Group::Nested, Top, QStringLiteral("Top"));
    top->setChildren({SubA, SubB, 1});
    top->setOrder(7);
    // One command class works both ways: false creates the group, true deletes it (see
    // deleteNestedRoundTrip).
    UndoFramework::instance()->push(new CreateGroupCommand(&model, top, false));
    // The first run puts the very object it was given into the model, not a copy.
    QCOMPARE(model.getGroup(Top), top);
    mapHistory()->undo();
    QVERIFY(!model.getGroup(Top));
    // What it held goes with it.
    QVERIFY(!model.getGroup(SubA));
    QVERIFY(!model.getGroup(SubB));
    mapHistory()->redo();
    // Back under their own uids.
    Group *back = model.getGroup(Top);
    // The group is looked up afresh and top is not used again, because after an undo the group
    // that returns need not be the same object.
    QVERIFY(back);
    QCOMPARE(back->children(), (QList<quint64> {SubA, SubB, 1}));
    QCOMPARE(back->order(), 7);
    QCOMPARE(back->type(), int(Group::Nested));
    QVERIFY(model.getGroup(SubA));
    QCOMPARE(model.getGroup(SubB)->children(), (QList<quint64> {3, 4}));
    // SubA gives 1 and 2, SubB gives 3 and 4, and the direct child 1 comes once more at the end,
    // so five entries stand for four fixtures.
    QCOMPARE(back->lightIds(), (QList<quint64> {1, 2, 3, 4, 1}));
    // A second round shows that undo and redo do not use up what they need to run again.
    mapHistory()->undo();
    mapHistory()->redo();
    QCOMPARE(model.getGroup(Top)->lightIds().size(), 5);
}

// A group made together with its new sub-groups: one step brings and takes
// all of them, each group announced after the group that holds it.
void TestGroupUndoCommands::createWithNewSubGroups()
{
    MapModel model;
    QVERIFY(ShowTestMap::load(model, ShowTestMap::grid(4, 1, 12)));
    // Collects uids in the order in which the model announces them. It is emptied before the redo
    // so that only the groups brought back are in it.
    QList<quint64> announced;
    connect(&model, &MapModel::newGroup, this, [&announced](qulonglong uid) { announced.append(uid); });
    // Builds fresh groups on each call, because a command takes over the ones it is given and they
    // cannot be passed to a second one.
    auto make = [] {
        auto *top = new Group(Group::Nested, Top, QStringLiteral("Top"));
        top->setChildren({SubA, SubB});
        return std::make_pair(top, QList<Group *>({plainGroup(SubA, {1, 2}, QStringLiteral("A")),
                                                   plainGroup(SubB, {3, 4}, QStringLiteral("B"))}));
    };
    auto [top, subs] = make();
    UndoFramework::instance()->push(new CreateGroupCommand(&model, top, subs));
    // The group and its two sub-groups count as one step for the user, so a single undo takes the
    // three away.
    QCOMPARE(mapHistory()->count(), 1);
    QCOMPARE(announced, (QList<quint64>{Top, SubA, SubB}));
    QCOMPARE(model.getGroup(Top)->lightIds(), (QList<quint64>{1, 2, 3, 4}));
    mapHistory()->undo();
    QVERIFY(!model.getGroup(Top) && !model.getGroup(SubA) && !model.getGroup(SubB));
    announced.clear();
    mapHistory()->redo();
    QCOMPARE(announced.first(), Top);
    QCOMPARE(model.getGroup(Top)->lightIds(), (QList<quint64>{1, 2, 3, 4}));

    // Never run: the command frees what it was given (the leak check sees it).
    mapHistory()->clear();
    auto [unused, unusedSubs] = make();
    delete new CreateGroupCommand(&model, unused, unusedSubs);
    // A group the model refuses (its uid is taken) takes its sub-groups
    // with it rather than leave them unheld.
    auto [again, againSubs] = make();
    // Top is still in the model, since clearing the history drops the commands without undoing
    // them, so the new group with that uid is refused. 4000 is free, so the model has no reason of
    // its own to refuse this sub-group: if it is missing afterwards, that is because its holder
    // was refused.
    againSubs[0]->setUid(4000);
    UndoFramework::instance()->push(new CreateGroupCommand(&model, again, againSubs));
    QVERIFY(!model.getGroup(4000));
}

void TestGroupUndoCommands::deleteNestedRoundTrip()
{
    MapModel model;
    buildMap(model);
    auto *top = new Group(Group::Nested, Top, QStringLiteral("Top"));
    top->setChildren({SubA, SubB});
    // Added straight to the model and not through a command, so the deletion is the only step in
    // the history.
    QVERIFY(model.addGroup(top));
    UndoFramework::instance()->push(new CreateGroupCommand(&model, top, true));
    QVERIFY(!model.getGroup(Top));
    // No other group holds SubA, so it leaves together with Top. Compare
    // modifyKeepsSharedSubGroups, where a second holder keeps it.
    QVERIFY(!model.getGroup(SubA));
    mapHistory()->undo();
    QCOMPARE(model.getGroup(Top)->children(), (QList<quint64> {SubA, SubB}));
    QCOMPARE(model.getGroup(SubA)->getName(), QStringLiteral("A"));
    QCOMPARE(model.getGroup(Top)->lightIds(), (QList<quint64> {1, 2, 3, 4}));
}

void TestGroupUndoCommands::modifyKeepsSharedSubGroups()
{
    MapModel model;
    buildMap(model);
    auto *edited = new Group(Group::Nested, Top, QStringLiteral("Edited"));
    edited->setChildren({SubA});
    QVERIFY(model.addGroup(edited));
    auto *other = new Group(Group::Nested, Top + 1, QStringLiteral("Other"));
    other->setChildren({SubA});
    QVERIFY(model.addGroup(other));

    auto *command = new ModifyGroupCommand(&model);
    // The order matters: take the first snapshot, edit the live groups, take the second snapshot,
    // then push. By the time of the push the model already shows the new state.
    command->takeBeforeSnapshot(edited);
    edited->setName(QStringLiteral("Renamed"));
    edited->setChildren({SubA, SubB});
    // The edit reaches into a sub-group, so the snapshots have to cover what the group holds and
    // not just the group itself.
    model.getGroup(SubA)->setName(QStringLiteral("A2"));
    command->takeAfterSnapshot(edited);
    Group *subA = model.getGroup(SubA);
    UndoFramework::instance()->push(command);
    // The nested group is the same object, updated where it is.
    QCOMPARE(model.getGroup(SubA), subA);
    QCOMPARE(model.getGroup(Top)->getName(), QStringLiteral("Renamed"));

    mapHistory()->undo();
    QCOMPARE(model.getGroup(Top)->getName(), QStringLiteral("Edited"));
    QCOMPARE(model.getGroup(Top)->children(), (QList<quint64> {SubA}));
    // The sub-group is changed in place on undo as well. Replacing the object would leave other
    // holders of the pointer, such as this test, with a dead one.
    QCOMPARE(model.getGroup(SubA), subA);
    QCOMPARE(subA->getName(), QStringLiteral("A"));
    // The group that shares it still holds it.
    QCOMPARE(model.getGroup(Top + 1)->children(), (QList<quint64> {SubA}));
    QCOMPARE(model.getGroup(Top + 1)->lightIds(), (QList<quint64> {1, 2}));
    mapHistory()->redo();
    // Lights 3 and 4 are back through SubB, which the redo must make part of the group again.
    QCOMPARE(model.getGroup(Top)->lightIds(), (QList<quint64> {1, 2, 3, 4}));
    QCOMPARE(subA->getName(), QStringLiteral("A2"));
}

// A group that others hold goes out of them when it is deleted; undo puts it
// back where it stood in each, and its holder's fixtures with it.
void TestGroupUndoCommands::undoOfADeletionPutsTheGroupBackInItsHolders()
{
    MapModel model;
    buildMap(model);
    auto *top = new Group(Group::Nested, Top, QStringLiteral("Top"));
    // SubB stands in the middle here and at the end in the other group. Simply appending it on
    // undo would give SubA, 1, SubB in this one and fail.
    top->setChildren({SubA, SubB, 1});
    QVERIFY(model.addGroup(top));
    QVERIFY(model.addGroup(plainGroup(Top + 1, {4, SubB}, QStringLiteral("Other"))));
    QCOMPARE(top->lightIds().size(), 5);

    UndoFramework::instance()->push(new CreateGroupCommand(&model, model.getGroup(SubB), true));
    QVERIFY(!model.getGroup(SubB));
    // The uid itself leaves the child lists of both holders, so the undo has to remember each
    // holder and the place in its list.
    QCOMPARE(model.getGroup(Top)->children(), (QList<quint64> {SubA, 1}));
    QCOMPARE(model.getGroup(Top + 1)->children(), (QList<quint64> {4}));

    mapHistory()->undo();
    QVERIFY(model.getGroup(SubB));
    QCOMPARE(model.getGroup(Top)->children(), (QList<quint64> {SubA, SubB, 1}));
    QCOMPARE(model.getGroup(Top + 1)->children(), (QList<quint64> {4, SubB}));
    QCOMPARE(model.getGroup(Top)->lightIds().size(), 5);

    // The redo has to take the uid out of the holders again, and the undo after it has to find the
    // right places a second time.
    mapHistory()->redo();
    QVERIFY(!model.getGroup(SubB));
    QCOMPARE(model.getGroup(Top)->children(), (QList<quint64> {SubA, 1}));
    mapHistory()->undo();
    QCOMPARE(model.getGroup(Top + 1)->children(), (QList<quint64> {4, SubB}));
}

QTEST_MAIN(TestGroupUndoCommands)
#include "tst_groupundocommands.moc"
