/*
 * Checks how a Group resolves its child uids into lights, how it splits them into segments, and
 * what it derives from them: the box, the colour profiles, the signals and the XML form. Most
 * tests build a small MapModel with addLight and addGroup, keep the returned Group pointer and
 * compare its answers before and after a change. Children are plain uids looked up through the
 * model, so a group may list uids that the model does not hold, or holds only later. Table-driven
 * tests take their rows from the slot with the same name and a _data suffix, which Qt Test runs
 * first. PropertyMapper and DeviceDictionary are singletons shared by the tests and torn down once
 * at the end.
 */
#include <QtTest>

#include "ModelBuilder.h"

#include "model/DeviceDictionary.h"
#include "model/PropertyMapper.h"

#include <QSignalSpy>

using namespace ModelBuilder;

class tst_Group : public QObject
{
    Q_OBJECT
private slots:
    void cleanupTestCase();

    void defaults();
    void orderName_data();
    void orderName();
    void nestedSegments();
    void nestedOfNested();
    void singleLightGroups();
    void missingChildrenSkipped();
    void lightArray();
    void bounds_data();
    void bounds();
    void emptyBounds();
    void colorProfiles();
    void cyclesEnd_data();
    void cyclesEnd();
    void cachesFollowChildren();
    void cachesFollowNestedChildren();
    void cachesFollowMovedLights();
    void cachesFollowModel();
    void childOperationsSignal();
    void renamedWithItsLight();
    void readElement();
    void writeElement();
};

// Qt Test calls this slot once, after the last test function. The singletons outlive the single
// tests, so destroying them in a test would pull them away from the ones that follow.
void tst_Group::cleanupTestCase()
{
    PropertyMapper::destroyInstance();
    DeviceDictionary::destroyInstance();
}

// A group made in code without a name and one read from an empty element must end up with the same
// name and order, so both paths are held against the same values.
void tst_Group::defaults()
{
    Group group(Group::Plain, 7);
    QCOMPARE(group.getName(), QString("New Group"));
    QCOMPARE(group.order(), 40);
    QCOMPARE(group.orderName(), QString("Click order"));
    QVERIFY(group.lightIds().isEmpty());
    QCOMPARE(group.leafGroupCount(), 1);
    // A nested group has to look its children up in a model, so without one it answers -1 and not
    // 0. A plain group is itself one leaf and answers 1 with no model at all.
    QCOMPARE(Group(Group::Nested, 8).leafGroupCount(), -1);   // no model

    QDomDocument document;
    Group read(element(document, "<g/>"));
    QCOMPARE(read.getName(), QString("New Group"));
    QCOMPARE(read.order(), 40);
}

// The rows sit on the edges between two names: 4 is still Top while 5 is Top Right, and 24 is
// Bottom while 25 is Bottom Left. 40 is also the order of a new group. -1 and 41 lie just outside
// the named range and give an empty name.
void tst_Group::orderName_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("name");
    QTest::newRow("0") << 0 << "Top";
    QTest::newRow("4") << 4 << "Top";
    QTest::newRow("5") << 5 << "Top Right";
    QTest::newRow("12") << 12 << "Right";
    QTest::newRow("19") << 19 << "Bottom Right";
    QTest::newRow("24") << 24 << "Bottom";
    QTest::newRow("25") << 25 << "Bottom Left";
    QTest::newRow("34") << 34 << "Left";
    QTest::newRow("39") << 39 << "Top Left";
    QTest::newRow("40") << 40 << "Click order";
    QTest::newRow("41") << 41 << "";
    QTest::newRow("-1") << -1 << "";
}

void tst_Group::orderName()
{
    QFETCH(int, order);
    QFETCH(QString, name);
    Group group(Group::Plain, 1);
    // The order must not be pulled to the nearest valid value on its way to orderName(): a clamp
    // would turn -1 into Top and 41 into Click order, and the two empty rows would fail.
    group.setOrder(order);
    QCOMPARE(group.orderName(), name);
}

// A nested group of two groups with 3 and 5 lights has segments of 3 and 5;
// the same children in a plain group give one segment of 8.
void tst_Group::nestedSegments()
{
    MapModel model;
    // The third argument is the x position, so the lights stand at different places.
    for (quint64 uid = 1; uid <= 8; ++uid)
        addLight(model, uid, double(uid));
    // Once a light is added, the model also has a group under the light's own uid (see
    // singleLightGroups). Group uids therefore start at 100, clear of the lights.
    addGroup(model, Group::Plain, 100, {1, 2, 3});
    addGroup(model, Group::Plain, 101, {4, 5, 6, 7, 8});
    Group *nested = addGroup(model, Group::Nested, 102, {100, 101});
    Group *plain = addGroup(model, Group::Plain, 103, {100, 101});

    QCOMPARE(nested->leafGroupCount(), 2);
    const GroupSegments *segments = nested->segments();
    QCOMPARE(segments->segmentCount, 2);
    QCOMPARE(segments->sizes, QList<int>({3, 5}));
    QCOMPARE(segments->lightCount, 8);
    QCOMPARE(uidsOf(segments->lights.at(0)), QList<quint64>({1, 2, 3}));
    QCOMPARE(uidsOf(segments->lights.at(1)), QList<quint64>({4, 5, 6, 7, 8}));

    QCOMPARE(plain->leafGroupCount(), 1);
    segments = plain->segments();
    QCOMPARE(segments->segmentCount, 1);
    QCOMPARE(segments->sizes, QList<int>({8}));
    QCOMPARE(uidsOf(segments->lights.at(0)), QList<quint64>({1, 2, 3, 4, 5, 6, 7, 8}));
    QCOMPARE(plain->lightIds(), QList<quint64>({1, 2, 3, 4, 5, 6, 7, 8}));
}

// A nested group of (a nested group of two plain groups) and one more plain
// group has three leaves, as three segments in depth-first order.
void tst_Group::nestedOfNested()
{
    MapModel model;
    for (quint64 uid = 1; uid <= 6; ++uid)
        addLight(model, uid);
    addGroup(model, Group::Plain, 100, {1, 2});
    // The leaves have different sizes, so sizes alone shows their order: 103 opens into 100 with 2
    // lights and 101 with 1, then 102 follows with 3.
    addGroup(model, Group::Plain, 101, {3});
    addGroup(model, Group::Plain, 102, {4, 5, 6});
    addGroup(model, Group::Nested, 103, {100, 101});
    // 103 is listed before 102, so the order of the children decides and not the order of the
    // uids. Sorted by uid, lights 4, 5 and 6 would come first.
    Group *outer = addGroup(model, Group::Nested, 104, {103, 102});

    QCOMPARE(outer->leafGroupCount(), 3);
    const GroupSegments *segments = outer->segments();
    QCOMPARE(segments->segmentCount, 3);
    QCOMPARE(segments->sizes, QList<int>({2, 1, 3}));
    QCOMPARE(uidsOf(segments->lights.at(0)), QList<quint64>({1, 2}));
    QCOMPARE(uidsOf(segments->lights.at(1)), QList<quint64>({3}));
    QCOMPARE(uidsOf(segments->lights.at(2)), QList<quint64>({4, 5, 6}));

    // Inside a plain group the nested one contributes all its lights.
    Group *plain = addGroup(model, Group::Plain, 105, {104});
    QCOMPARE(uidsOf(plain->segments()->lights.at(0)), QList<quint64>({1, 2, 3, 4, 5, 6}));
}

// The first group is not made by the test itself: after addLight the model answers getGroup() with
// a group under the light's uid, and that group's one light is the light itself.
void tst_Group::singleLightGroups()
{
    MapModel model;
    addLight(model, 0x2A);
    Group *single = model.getGroup(0x2A);
    QCOMPARE(single->lightIds(), QList<quint64>({0x2A}));
    const GroupSegments *segments = single->segments();
    QCOMPARE(segments->segmentCount, 1);
    QCOMPARE(segments->lights.at(0).at(0), model.getLight(0x2A));

    // A single-light group whose light the model lacks holds a null light.
    Group *orphan = addGroup(model, Group::SingleLight, 0x2B, {0x2B});
    // lightCount counts the slot and not the lights that were found, so it is 1 even though the
    // entry is null. Code that walks the segments has to check each pointer before using it.
    QCOMPARE(orphan->segments()->lightCount, 1);
    QCOMPARE(orphan->segments()->lights.at(0).at(0), nullptr);

    // Other types have no segments.
    Group *odd = addGroup(model, 0, 0x2C, {0x2A});
    // Light 0x2A does exist in the model, so it is the type 0 alone that leaves this group empty,
    // for lightIds() as well as for segments().
    QCOMPARE(odd->segments()->segmentCount, 0);
    QVERIFY(odd->lightIds().isEmpty());
}

// Children the model does not hold, or that were deleted, are skipped.
void tst_Group::missingChildrenSkipped()
{
    MapModel model;
    addLight(model, 1);
    addLight(model, 2);
    addGroup(model, Group::Plain, 100, {2});
    // 999 names nothing in the model and leaves no gap: the group resolves to light 1, then to
    // light 2 by way of group 100. This differs from a single-light group that exists but lacks
    // its light, which leaves a null entry (see lightArray).
    Group *group = addGroup(model, Group::Plain, 101, {1, 999, 100});
    Group *nested = addGroup(model, Group::Nested, 102, {999, 100, 1});
    QCOMPARE(group->lightIds(), QList<quint64>({1, 2}));
    // Of 999, 100 and 1 the last two are found. A light listed directly in a nested group counts
    // as a leaf of its own.
    QCOMPARE(nested->leafGroupCount(), 2);

    // Neither holder is told about the deletion by the test. Both have answered a query before, so
    // an answer kept from then would still show light 2 or the second leaf.
    model.deleteGroup(100);
    QCOMPARE(group->lightIds(), QList<quint64>({1}));
    QCOMPARE(group->segments()->lightCount, 1);
    QCOMPARE(nested->segments()->segmentCount, 1);
}

void tst_Group::lightArray()
{
    MapModel model;
    addLight(model, 1);
    addLight(model, 2);
    // A type-3 child names its light by its first child; one without a light
    // in the model leaves a null entry.
    addGroup(model, Group::SingleLight, 50, {77});
    Group *group = addGroup(model, Group::Plain, 100, {2, 50, 1});
    // Starts at a value that no array can have, so the comparison fails if lights() does not write
    // its out parameter.
    int count = -1;
    Light *const *lights = group->lights(count);
    QCOMPARE(count, 3);
    QCOMPARE(lights[0], model.getLight(2));
    QCOMPARE(lights[1], nullptr);
    QCOMPARE(lights[2], model.getLight(1));
}

// The box is the lights' own extent, fractions and negatives included: its
// edges lie on the lights at the group's edges.
void tst_Group::bounds_data()
{
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<QRectF>("box");   // minX, minY, maxX, maxY as x, y, right, bottom
    // The fractions catch rounding: a box cut to whole numbers would run from -3 to 10 and leave
    // both lights outside.
    QTest::newRow("10.7 and -3.2") << QList<QPointF>{{10.7, 4.0}, {-3.2, 4.0}} << QRectF(QPointF(-3.2, 4), QPointF(10.7, 4));
    // With both values below zero, a maximum that started at 0 would stay at 0 and not reach -0.5.
    QTest::newRow("negative y") << QList<QPointF>{{1.0, -0.5}, {2.5, -7.9}} << QRectF(QPointF(1, -7.9), QPointF(2.5, -0.5));
    QTest::newRow("whole numbers") << QList<QPointF>{{-2.0, 3.0}, {5.0, 6.0}} << QRectF(QPointF(-2, 3), QPointF(5, 6));
    // One light gives a box of no size, with each minimum equal to its maximum.
    QTest::newRow("one light") << QList<QPointF>{{0.25, 0.75}} << QRectF(QPointF(0.25, 0.75), QPointF(0.25, 0.75));
}

void tst_Group::bounds()
{
    QFETCH(QList<QPointF>, points);
    QFETCH(QRectF, box);
    MapModel model;
    QList<quint64> uids;
    for (const QPointF &point : points) {
        // Uids count up from 1 in the order of the points, since 100 is kept for the group.
        const quint64 uid = quint64(uids.size() + 1);
        addLight(model, uid, point.x(), point.y());
        uids.append(uid);
    }
    Group *group = addGroup(model, Group::Plain, 100, uids);
    // These start out uninitialised because bounds() writes all four, also when it finds no light
    // (see emptyBounds).
    double minX, minY, maxX, maxY;
    group->bounds(minX, minY, maxX, maxY);
    // QRectF stores a width and a height, so right() and bottom() are sums and can differ in the
    // last bits. QCOMPARE allows for that with doubles.
    QCOMPARE(minX, box.left());
    QCOMPARE(minY, box.top());
    QCOMPARE(maxX, box.right());
    QCOMPARE(maxY, box.bottom());
    // No tolerance here, unlike the comparisons above: a light on the edge must count as inside by
    // plain comparison.
    for (const QPointF &point : points)
        QVERIFY(point.x() >= minX && point.x() <= maxX && point.y() >= minY && point.y() <= maxY);
}

// The group's only child is unknown, so no light widens the box and it stays inverted, with the
// minimum far above the maximum. Callers have to expect that for a group without lights, because a
// width taken from it would be negative.
void tst_Group::emptyBounds()
{
    MapModel model;
    Group *group = addGroup(model, Group::Plain, 100, {999});
    double minX, minY, maxX, maxY;
    group->bounds(minX, minY, maxX, maxY);
    QCOMPARE(minX, 2147483647.0);
    QCOMPARE(minY, 2147483647.0);
    QCOMPARE(maxX, -2147483647.0);
    QCOMPARE(maxY, -2147483647.0);
}

// Profile 26 on a warm/cool light counts as 27; keys appear once, in order.
void tst_Group::colorProfiles()
{
    MapModel model;
    addLight(model, 1, 0, 0, "<huelockprofileid>26</huelockprofileid>");
    addLight(model, 2, 0, 0, "<huelockprofileid>26</huelockprofileid>");
    addLight(model, 3, 0, 0, "<huelockprofileid>26</huelockprofileid>");
    // Only light 2 is switched to warm/cool. Light 1 then gives 26, light 2 gives 27, and light 3
    // gives 26 again, which is already in the list, so three lights make two keys.
    model.getLight(2)->setProperty("Qv/Dz Input Mode", "2-Channel Warm/Cool");
    Group *group = addGroup(model, Group::Plain, 100, {1, 2, 3});
    const QList<ColorProfileKey> profiles = group->colorProfiles();
    QCOMPARE(profiles.size(), 2);
    QCOMPARE(profiles.at(0), (ColorProfileKey{26, false}));
    QCOMPARE(profiles.at(1), (ColorProfileKey{27, false}));

    // A changed light changes the list.
    model.getLight(2)->setProperty("Qv/Dz Input Mode", "3-Channel Warm/Neutral/Cool");
    // Out of warm/cool mode, light 2 counts as 26 again and shares its key with the other two. The
    // edit goes to the light and not to the group, so a list kept from the first call would still
    // have two entries.
    QCOMPARE(group->colorProfiles().size(), 1);
}

// Groups that contain themselves, directly or through others, end every
// walk; each cycle member contributes its other children once.
void tst_Group::cyclesEnd_data()
{
    // In the type columns 1 stands for a nested group and 2 for a plain one, as the row names
    // tell. A gets uid 100 and B gets 101; lights 1 and 2 exist in each row.
    QTest::addColumn<int>("typeA");
    QTest::addColumn<int>("typeB");
    QTest::addColumn<QList<quint64>>("childrenA");
    QTest::addColumn<QList<quint64>>("childrenB");
    QTest::addColumn<QList<quint64>>("lightsOfA");
    QTest::addColumn<int>("leavesOfA");
    QTest::addColumn<int>("segmentsOfA");

    // 100 meets itself and adds nothing the second time. B is not reachable from A, so light 2
    // stays out.
    QTest::newRow("plain contains itself") << 2 << 2 << QList<quint64>{1, 100} << QList<quint64>{2}
                                           << QList<quint64>{1} << 1 << 1;
    // The inner 100 is skipped and does not count as a leaf. Light 1 and group 101 make the two
    // leaves.
    QTest::newRow("nested contains itself") << 1 << 2 << QList<quint64>{100, 1, 101} << QList<quint64>{2}
                                            << QList<quint64>{1, 2} << 2 << 2;
    // The walk takes light 1, enters 101, takes light 2 and stops at 100, which it is already
    // inside. Both lights land in the one segment of the outer plain group.
    QTest::newRow("two plain groups contain each other") << 2 << 2 << QList<quint64>{1, 101} << QList<quint64>{2, 100}
                                                         << QList<quint64>{1, 2} << 1 << 1;
    // The same walk as in the row above, but light 1 and light 2 are now leaves of nested groups
    // and make a segment each.
    QTest::newRow("two nested groups contain each other") << 1 << 1 << QList<quint64>{1, 101} << QList<quint64>{2, 100}
                                                          << QList<quint64>{1, 2} << 2 << 2;
    // 101 comes first among A's children, so the walk enters it, skips 100, takes light 2 and only
    // then reaches light 1. That is why the lights come out as 2, 1.
    QTest::newRow("nested and plain contain each other") << 1 << 2 << QList<quint64>{101, 1} << QList<quint64>{100, 2}
                                                         << QList<quint64>{2, 1} << 2 << 2;
}

void tst_Group::cyclesEnd()
{
    QFETCH(int, typeA);
    QFETCH(int, typeB);
    QFETCH(QList<quint64>, childrenA);
    QFETCH(QList<quint64>, childrenB);
    QFETCH(QList<quint64>, lightsOfA);
    QFETCH(int, leavesOfA);
    QFETCH(int, segmentsOfA);

    MapModel model;
    addLight(model, 1);
    addLight(model, 2);
    // Where A lists 101, that group does not exist yet at this point. The cycle closes when B
    // joins the model on the next line.
    Group *a = addGroup(model, typeA, 100, childrenA);
    Group *b = addGroup(model, typeB, 101, childrenB);

    QCOMPARE(a->lightIds(), lightsOfA);
    QCOMPARE(a->leafGroupCount(), leavesOfA);
    QCOMPARE(a->segments()->segmentCount, segmentsOfA);
    QCOMPARE(a->segments()->lightCount, lightsOfA.size());
    int count = 0;
    a->lights(count);
    QCOMPARE(count, lightsOfA.size());
    double minX, minY, maxX, maxY;
    // From here on some results are not compared: the calls only have to return. A walk without a
    // stop would hang or run out of stack.
    a->bounds(minX, minY, maxX, maxY);
    a->colorProfiles();
    b->lightIds();
    b->leafGroupCount();
    b->segments();

    // A group that wraps the cycle walks it too.
    Group *outer = addGroup(model, Group::Nested, 102, {100, 101});
    outer->segments();
    // Only a lower bound is checked, because the exact number of leaves differs from row to row.
    QVERIFY(outer->leafGroupCount() >= 1);
}

// Segments, light array, bounds and profiles follow the children.
void tst_Group::cachesFollowChildren()
{
    MapModel model;
    addLight(model, 1, 1.0, 1.0);
    addLight(model, 2, 5.0, 5.0, "<huelockprofileid>9</huelockprofileid>");
    Group *group = addGroup(model, Group::Plain, 100, {1});

    // The first round of queries makes the group work out each kind of result once. The second
    // round, after the child is added, would then show any result that was kept too long.
    GroupSegments *segments = group->segments();
    int count = 0;
    group->lights(count);
    double minX, minY, maxX, maxY;
    group->bounds(minX, minY, maxX, maxY);
    // Light 1 names no profile in its element and still gives one key. Light 2 with profile 9
    // later adds the second.
    QCOMPARE(group->colorProfiles().size(), 1);
    QCOMPARE(segments->lightCount, 1);
    QCOMPARE(count, 1);
    QCOMPARE(maxX, 1.0);

    group->addChild(2);
    QCOMPARE(group->segments(), segments);   // same object, rebuilt in place
    QCOMPARE(segments->lightCount, 2);
    // The array is fetched again after the change. The test promises a lasting pointer for the
    // segments object only, not for this array.
    Light *const *lights = group->lights(count);
    QCOMPARE(count, 2);
    QCOMPARE(lights[1], model.getLight(2));
    group->bounds(minX, minY, maxX, maxY);
    QCOMPARE(maxX, 5.0);
    QCOMPARE(group->colorProfiles().size(), 2);

    group->removeChild(1);
    QCOMPARE(uidsOf(group->segments()->lights.at(0)), QList<quint64>({2}));
    // Duplicate children are kept, so the same light stands twice in the segment.
    group->setChildren({1, 1});
    QCOMPARE(uidsOf(group->segments()->lights.at(0)), QList<quint64>({1, 1}));
    QList<quint64> replacement{2};
    // The list is taken by reference, hence the named variable, and is empty afterwards. The
    // group's former children 1, 1 are not handed back in it.
    group->replaceChildren(replacement);
    QVERIFY(replacement.isEmpty());
    QCOMPARE(uidsOf(group->segments()->lights.at(0)), QList<quint64>({2}));
    group->clearChildren();
    QCOMPARE(group->segments()->lightCount, 0);
    group->lights(count);
    QCOMPARE(count, 0);

    // A changed type changes the segments.
    group->setChildren({1, 2});
    // The children stay 1 and 2. As a plain group they form one segment; as a nested group each
    // light is a leaf, which makes two.
    group->setType(Group::Nested);
    QCOMPARE(group->segments()->segmentCount, 2);
}

// A change below a group reaches the groups above it.
void tst_Group::cachesFollowNestedChildren()
{
    MapModel model;
    addLight(model, 1);
    addLight(model, 2);
    Group *inner = addGroup(model, Group::Plain, 100, {1});
    Group *outer = addGroup(model, Group::Nested, 101, {100});
    Group *top = addGroup(model, Group::Plain, 102, {101});
    // Both upper groups are queried before the change, so each has an answer that the change at
    // the bottom must make out of date.
    QCOMPARE(top->segments()->lightCount, 1);
    QCOMPARE(outer->segments()->lightCount, 1);

    inner->addChild(2);
    QCOMPARE(top->segments()->lightCount, 2);
    // Light 2 joins the existing leaf 100, so the one segment grows from 1 to 2 and no second
    // segment appears.
    QCOMPARE(outer->segments()->sizes, QList<int>({2}));
    int count = 0;
    top->lights(count);
    QCOMPARE(count, 2);

    // With 100 gone, 101 still exists but has no leaf left, and the plain group above it has no
    // light.
    model.deleteGroup(100);
    QCOMPARE(top->segments()->lightCount, 0);
    QCOMPARE(outer->segments()->segmentCount, 0);
}

void tst_Group::cachesFollowMovedLights()
{
    MapModel model;
    Light *light = addLight(model, 1, 2.0, 3.0);
    addLight(model, 2, 4.0, 4.0);
    Group *group = addGroup(model, Group::Plain, 100, {1, 2});
    Group *above = addGroup(model, Group::Plain, 101, {100});
    double minX, minY, maxX, maxY;
    group->bounds(minX, minY, maxX, maxY);
    QCOMPARE(minX, 2.0);

    // The pose is copied out, edited and handed back, so the light learns of the move through
    // setPose(). The smallest x goes from 2.0 to -6.5 and the largest y from 4.0 to 9.2.
    Pose pose = light->pose();
    pose.x = -6.5;
    pose.y = 9.2;
    light->setPose(pose);
    group->bounds(minX, minY, maxX, maxY);
    QCOMPARE(minX, -6.5);
    QCOMPARE(maxY, 9.2);
    // This group holds the light only by way of group 100, so its box must take in the move one
    // level down.
    above->bounds(minX, minY, maxX, maxY);
    QCOMPARE(minX, -6.5);
}

// Lights and groups that join the model later are found.
void tst_Group::cachesFollowModel()
{
    MapModel model;
    Group *group = addGroup(model, Group::Plain, 100, {1, 101});
    QCOMPARE(group->segments()->lightCount, 0);
    addLight(model, 1);
    QCOMPARE(group->segments()->lightCount, 1);
    addGroup(model, Group::Plain, 101, {1});
    // Group 101 holds light 1 as well, so the same light is counted twice: once directly and once
    // through 101.
    QCOMPARE(group->segments()->lightCount, 2);
    model.clearMap();
}

void tst_Group::childOperationsSignal()
{
    // The group has no model here. Child operations work on uids alone, so 3 does not have to name
    // anything.
    Group group(Group::Plain, 9);
    QSignalSpy spy(&group, &Group::updatedGroup);
    QVERIFY(group.addChild(3));
    QVERIFY(group.addChild(3));   // duplicates allowed
    QCOMPARE(group.children(), QList<quint64>({3, 3}));
    QVERIFY(group.hasChild(3));
    // Removes one occurrence and not all of them: 3, 3 becomes 3. Two additions and one removal
    // make the three signals counted below.
    QVERIFY(group.removeChild(3));
    QCOMPARE(group.children(), QList<quint64>({3}));
    QCOMPARE(spy.size(), 3);

    // A uid that is not a child: false and no signal.
    QVERIFY(!group.removeChild(4));
    QCOMPARE(spy.size(), 3);

    group.setOrder(12);   // no signal
    QCOMPARE(spy.size(), 3);
    group.setName("Truss");
    group.setUid(10);
    QCOMPARE(spy.size(), 5);
    // The signal carries the uid after the change, so a listener hears 10 and no longer 9.
    QCOMPARE(spy.last().first().toULongLong(), 10ull);
}

// A fixture's single-light group takes the fixture's name.
void tst_Group::renamedWithItsLight()
{
    MapModel model;
    Light *light = addLight(model, 5, 0, 0, "<sn>285212738</sn>");   // a Linear Wash RGBW serial
    Group *single = model.getGroup(5);
    // This group holds the same light but has a uid of its own, so it must keep its name. Only the
    // group that shares the light's uid follows the rename.
    Group *other = addGroup(model, Group::Plain, 6, {5});
    // The spy starts after the map is built, so signals from adding the light and the groups do
    // not count.
    QSignalSpy spy(&model, &MapModel::updatedGroup);
    light->setProperty("Model ID", "18");
    light->setProperty("Product Category", "52");
    light->setProperty("LED Chemistry", "RGBW");   // lays the light out anew
    QCOMPARE(light->name(), QString("Linear Wash RGBW"));
    QCOMPARE(single->getName(), QString("Linear Wash RGBW"));
    QCOMPARE(other->getName(), QString("Group 6"));
    QVERIFY(!spy.isEmpty());
    for (const QList<QVariant> &arguments : std::as_const(spy))
        QCOMPARE(arguments.first().toULongLong(), 5ull);
}

void tst_Group::readElement()
{
    QDomDocument document;
    // Uids are hexadecimal, so 1A is 26 and FF is 255, while the order 12 is decimal. The
    // unreadable child zz is dropped rather than stored as some stand-by uid, and the unknown
    // element x is passed over.
    Group shortTags(element(document, "<g><t>1</t><s>1A</s><n>Truss</n><o>12</o>"
                                      "<c>FF</c><c>zz</c><c>10</c><x>ignored</x></g>"));
    QCOMPARE(shortTags.type(), 1);
    QCOMPARE(shortTags.uid(), quint64(0x1A));
    QCOMPARE(shortTags.getName(), QString("Truss"));
    QCOMPARE(shortTags.order(), 12);
    QCOMPARE(shortTags.children(), QList<quint64>({0xFF, 0x10}));

    // Long tag names are read as well and give the same values as the short ones.
    Group longTags(element(document, "<group><type>1</type><self>1A</self><name>Truss</name><o>12</o>"
                                     "<child>FF</child><child>10</child></group>"));
    QCOMPARE(longTags.type(), 1);
    QCOMPARE(longTags.uid(), quint64(0x1A));
    QCOMPARE(longTags.getName(), QString("Truss"));
    QCOMPARE(longTags.children(), QList<quint64>({0xFF, 0x10}));

    // A field that cannot be read falls back on its own: type 0, which has no segments, uid
    // FFFFFFFF, and order 40 as in a new group.
    Group fallbacks(element(document, "<g><t>two</t><s>nope</s><o>first</o></g>"));
    QCOMPARE(fallbacks.type(), 0);
    QCOMPARE(fallbacks.uid(), quint64(0xFFFFFFFF));
    QCOMPARE(fallbacks.order(), 40);
}

void tst_Group::writeElement()
{
    // Uid 255 is written as FF and child 1 without leading zeros. The ampersand in the name must
    // come out escaped and be read back as a plain character.
    Group group(Group::Nested, 255, "Truss & Rig");
    group.setChildren({0xAB, 1});
    group.setOrder(7);
    QDomDocument document;
    document.appendChild(group.toXml(document));
    // An indent of -1 makes Qt write no line breaks or spaces between elements, so the whole text
    // can be compared as one string. Only short tags are written, although long ones can be read.
    QCOMPARE(document.toString(-1),
             QString("<g><t>1</t><s>FF</s><n>Truss &amp; Rig</n><o>7</o><c>AB</c><c>1</c></g>"));

    Group read(document.documentElement());
    QCOMPARE(read.uid(), group.uid());
    QCOMPARE(read.getName(), group.getName());
    QCOMPARE(read.children(), group.children());
    QCOMPARE(read.order(), 7);
}

// Runs with a core application only, so the test needs no display.
QTEST_GUILESS_MAIN(tst_Group)
#include "tst_group.moc"
