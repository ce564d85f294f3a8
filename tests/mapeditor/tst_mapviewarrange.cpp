/*
 * Runs the map view's arranging commands (distribute, align, grid, rotate, flip and clone) on
 * small maps and checks where the fixtures end up. A LoadedView is built from a list of positions,
 * lights are selected by id and a command is called on the view; the result is read from the
 * graphics items, the model and the undo history. Ids count from 1 but map.item() counts from 0,
 * so light 2 is item 1. The tests compare exact history counts, so they rely on an empty history
 * after loading.
 */
#include "LoadedMapView.h"

#include <QTest>

#include <cmath>

class TestMapViewArrange : public QObject
{
    Q_OBJECT
private slots:
    void distributeHorizontally();
    void alignChangesOneAxis_data();
    void alignChangesOneAxis();
    void formGridInDmxOrder_data();
    void formGridInDmxOrder();
    void rotateTwiceKeepsCentre();
    void rotationPastTheEdgeRefused();
    void flipNeedsSelection();
    void cloneFindsCopies();
    void cloneOnceRecordsNothing();
};

void TestMapViewArrange::distributeHorizontally()
{
    // The outer fixtures stay where they are and the middle one goes halfway between them: (0 +
    // 100) / 2 = 50.
    LoadedView map({QPointF(0, 0), QPointF(10, 0), QPointF(100, 0)});
    map.view.setLightsSelected({1, 2, 3}, true, false);
    map.view.handleDistributeSelectedFixtures(Qt::Horizontal);
    QCOMPARE(map.item(1)->x(), 50.0);
    QCOMPARE(map.model.getLight(2)->pose().x, 50.0);
    QCOMPARE(map.item(0)->x(), 0.0);
    QCOMPARE(map.item(2)->x(), 100.0);
    QCOMPARE(mapHistory()->count(), 1);
    mapHistory()->undo();
    QCOMPARE(map.item(1)->x(), 10.0);
    // Fewer than two: nothing.
    map.view.clearSelection();
    map.view.setLightsSelected({1}, true, false);
    map.view.handleDistributeSelectedFixtures(Qt::Horizontal);
    QCOMPARE(mapHistory()->count(), 1);
}

void TestMapViewArrange::alignChangesOneAxis_data()
{
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QPointF>("first");
    QTest::addColumn<QPointF>("second");
    // Fixtures at (10, 20) and (50, 80), 8 x 8: L 10, T 20, R 58, B 88.
    QTest::newRow("left") << int(Qt::AlignLeft) << QPointF(10, 20) << QPointF(10, 80);
    // Right and bottom line up the far edges, so the fixture's own 8 comes off again: 58 - 8 = 50
    // here, 88 - 8 = 80 for the bottom.
    QTest::newRow("right") << int(Qt::AlignRight) << QPointF(50, 20) << QPointF(50, 80);
    QTest::newRow("top") << int(Qt::AlignTop) << QPointF(10, 20) << QPointF(50, 20);
    QTest::newRow("bottom") << int(Qt::AlignBottom) << QPointF(10, 80) << QPointF(50, 80);
    // AlignHCenter puts the fixtures on one horizontal line, so y changes and x stays: the middle
    // of 20 and 88 is 54, less half a fixture gives 50.
    QTest::newRow("horizontal centre") << int(Qt::AlignHCenter) << QPointF(10, 50) << QPointF(50, 50);
    QTest::newRow("vertical centre") << int(Qt::AlignVCenter) << QPointF(30, 20) << QPointF(30, 80);
}

void TestMapViewArrange::alignChangesOneAxis()
{
    QFETCH(int, alignment);
    QFETCH(QPointF, first);
    QFETCH(QPointF, second);
    LoadedView map({QPointF(10, 20), QPointF(50, 80)});
    map.view.setLightsSelected({1, 2}, true, false);
    map.view.handleAlignSelectedFixtures(Qt::Alignment(alignment));
    QCOMPARE(map.item(0)->pos(), first);
    QCOMPARE(map.item(1)->pos(), second);
    QCOMPARE(map.model.getLight(2)->pose().y, second.y());
    QCOMPARE(mapHistory()->count(), 1);
}

void TestMapViewArrange::formGridInDmxOrder_data()
{
    QTest::addColumn<int>("spacing");
    QTest::addColumn<double>("pitch");
    // Both rows fit a pitch of 12 * (spacing + 1).
    QTest::newRow("spacing 0") << 0 << 12.0;
    QTest::newRow("spacing 2") << 2 << 36.0;
}

void TestMapViewArrange::formGridInDmxOrder()
{
    QFETCH(int, spacing);
    QFETCH(double, pitch);
    // DMX channels follow the fixture index (0, 3, 6, ...).
    LoadedView map({QPointF(300, 300), QPointF(100, 200), QPointF(500, 100), QPointF(50, 400),
                    QPointF(700, 700)});
    // Selected in reverse, so that a grid filled in selection order would fail.
    map.view.setLightsSelected({5, 4, 3, 2, 1}, true, false);
    map.view.formGrid(2, 2, spacing);
    // The grid starts at the smallest x (50) and the smallest y (100) of the selection, which come
    // from two different fixtures, and fills row by row. Four cells hold four fixtures; the fifth
    // stays put.
    QCOMPARE(map.item(0)->pos(), QPointF(50, 100));
    QCOMPARE(map.item(1)->pos(), QPointF(50 + pitch, 100));
    QCOMPARE(map.item(2)->pos(), QPointF(50, 100 + pitch));
    QCOMPARE(map.item(3)->pos(), QPointF(50 + pitch, 100 + pitch));
    QCOMPARE(map.item(4)->pos(), QPointF(700, 700));
    mapHistory()->undo();
    QCOMPARE(map.item(0)->pos(), QPointF(300, 300));
}

void TestMapViewArrange::rotateTwiceKeepsCentre()
{
    LoadedView map({QPointF(100, 100), QPointF(200, 100)});
    map.view.setLightsSelected({1, 2}, true, false);
    map.view.rotateSelection(45);
    const QRectF bounds = map.view.selectionBounds();
    // The bounds stay those of the unturned pair, 100 to 208 by 100 to 108, so both turns share
    // the centre (154, 104).
    QCOMPARE(bounds, QRectF(100, 100, 108, 8));
    map.view.rotateSelection(45);
    QCOMPARE(map.view.selectionBounds(), bounds);
    // Two eighths about (154, 104): a quarter turn, (-54, -4) to (4, -54).
    QVERIFY(std::abs(map.item(0)->x() - 158) < 1e-6);
    QVERIFY(std::abs(map.item(0)->y() - 50) < 1e-6);
    QVERIFY(std::abs(map.item(0)->rotation() - 90) < 1e-6);
    QCOMPARE(mapHistory()->count(), 2);
    mapHistory()->undo();
    mapHistory()->undo();
    QCOMPARE(map.item(0)->pos(), QPointF(100, 100));
    QCOMPARE(map.item(0)->rotation(), 0.0);
}

void TestMapViewArrange::rotationPastTheEdgeRefused()
{
    // The pair is 208 wide with its centre at y 14, so a turn of more than a few degrees lifts one
    // end above 0.
    LoadedView map({QPointF(0, 10), QPointF(200, 10)});
    QStringList shown;
    map.view.setMessageHandler([&](QWidget *, const QString &title, const QString &text) {
        shown << title << text;
    });
    map.view.setLightsSelected({1, 2}, true, false);
    map.view.handleClockwiseRotationAction();
    QCOMPARE(shown, (QStringList {QStringLiteral("Unable to complete rotation."),
                                  QStringLiteral("The selection would go outside of the boundaries of the map. "
                                                 "Move your selection away from the edge and try again.")}));
    QCOMPARE(map.item(0)->pos(), QPointF(0, 10));
    QCOMPARE(mapHistory()->count(), 0);
}

void TestMapViewArrange::flipNeedsSelection()
{
    LoadedView map({QPointF(3000, 10), QPointF(5000, 10)});
    map.view.flipSelectionHorizontally();
    map.view.flipSelectionVertically();
    QCOMPARE(mapHistory()->count(), 0);
    map.view.setLightsSelected({1, 2}, true, false);
    map.view.flipSelectionHorizontally();
    // Mirrored within the selection's span of 3000 to 5008, the left fixture takes the right one's
    // place.
    QCOMPARE(map.item(0)->x(), 5000.0);
    QCOMPARE(mapHistory()->count(), 1);
}

void TestMapViewArrange::cloneFindsCopies()
{
    // Four copies of a pair, 40 apart, and one fixture elsewhere.
    QList<QPointF> positions;
    for (int copy = 0; copy < 4; ++copy)
        positions << QPointF(copy * 40, 0) << QPointF(copy * 40 + 12, 0);
    positions << QPointF(0, 200);
    LoadedView map(positions);
    map.view.setLightsSelected({1, 2}, true, false);
    mapHistory()->clear();
    // The count of 3 includes the selected pair, so two more pairs join the selection; lights 7
    // and 8, the fourth pair, stay out.
    map.view.cloneSelection(1, 3, 0, 0);
    const QList<quint64> ids = map.view.selectedLightIds();
    const QSet<quint64> selected(ids.begin(), ids.end());
    QCOMPARE(selected, (QSet<quint64> {1, 2, 3, 4, 5, 6}));
    QCOMPARE(mapHistory()->count(), 1);
    // An empty scene would let the loop below pass without checking anything.
    QVERIFY(!map.view.scene()->items().isEmpty());
    for (QGraphicsItem *item : map.view.scene()->items())
        QVERIFY(item->type() != QGraphicsRectItem::Type); // ghosts gone
}

void TestMapViewArrange::cloneOnceRecordsNothing()
{
    LoadedView map({QPointF(0, 0), QPointF(40, 0)});
    map.view.setLightsSelected({1}, true, false);
    mapHistory()->clear();
    // A count of 1 is the selection itself, so light 2 is not taken in although it lies 40 to the
    // right.
    map.view.cloneSelection(1, 1, 0, 0);
    QCOMPARE(map.view.selectedLightIds(), (QList<quint64> {1}));
    QCOMPARE(mapHistory()->count(), 0);
}

QTEST_MAIN(TestMapViewArrange)
#include "tst_mapviewarrange.moc"
