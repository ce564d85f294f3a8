/*
 * Runs undo commands by hand, without a stack, and checks that redo and undo move the scene items
 * and, for flips, the poses of the lights too.
 */
#include "MapEditorTestSupport.h"

#include "mapeditor/MapUndoCommands.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>

class TestMapUndoCommands : public QObject
{
    Q_OBJECT
private slots:
    void flipExchangesAndUndoes();
    void flipSingleStays();
    void rotateAndUndoExactly();
};

void TestMapUndoCommands::flipExchangesAndUndoes()
{
    SceneLights map;
    SimLight *a = map.add(1, 3000, 10);
    SimLight *b = map.add(2, 5000, 40);
    // Mode 0 exchanges x and keeps y, so 3000 and 5000 swap. Mode 1, further down, does the same
    // for y.
    FlipSelectionCommand flip(&map.scene, {a, b}, 0);
    flip.redo();
    QCOMPARE(a->pos(), QPointF(5000, 10));
    QCOMPARE(b->pos(), QPointF(3000, 40));
    QCOMPARE(map.lights[0]->pose().x, 5000.0);
    flip.undo();
    QCOMPARE(a->pos(), QPointF(3000, 10));
    QCOMPARE(map.lights[1]->pose().x, 5000.0);
    FlipSelectionCommand vertical(&map.scene, {a, b}, 1);
    vertical.redo();
    QCOMPARE(a->y(), 40.0);
    QCOMPARE(b->y(), 10.0);
}

void TestMapUndoCommands::flipSingleStays()
{
    SceneLights map;
    SimLight *a = map.add(1, 300, 10);
    // A lone fixture is its own middle, so mirroring leaves it in place.
    FlipSelectionCommand flip(&map.scene, {a}, 0);
    flip.redo();
    QCOMPARE(a->pos(), QPointF(300, 10));
}

void TestMapUndoCommands::rotateAndUndoExactly()
{
    SceneLights map;
    SimLight *a = map.add(1, 200, 100);
    a->setRotationAndSync(10);
    QSignalSpy visible(&map.scene, &MapGraphicsScene::signalEnsureSelectionVisible);
    // The offset (100, 0) from the pivot turns into (0, 100), hence (100, 200); the angle becomes
    // 10 + 90.
    RotateSelectionCommand rotate(&map.scene, {a}, 90, QPointF(100, 100));
    rotate.redo();
    // Clockwise on a map whose y grows downwards.
    QVERIFY(std::abs(a->x() - 100) < 1e-9 && std::abs(a->y() - 200) < 1e-9);
    QCOMPARE(a->rotation(), 100.0);
    rotate.undo();
    QCOMPARE(a->pos(), QPointF(200, 100));
    QCOMPARE(a->rotation(), 10.0);
    // One request from the redo, one from the undo.
    QCOMPARE(visible.count(), 2);
}

QTEST_MAIN(TestMapUndoCommands)
#include "tst_mapundocommands.moc"
