/*
 * Drags, clicks and sweeps the selection tools over small scenes and checks which lights end up
 * selected. Control runs in a circle: press() hands the receiver's selection to the tool, the tool
 * works out which lights its shape touches and reports the changes, and the receiver applies them
 * to the set that the tests compare. The selection is passed on at a press and not at a move, so a
 * drag is judged against what was selected when it began. Modifier keys come from a FakeInput
 * shared by the tests. Lights are 8 x 8 and placed by their top left corner.
 */
#include "MapEditorTestSupport.h"

#include "mapeditor/ArcSelection.h"
#include "mapeditor/FreeSelection.h"
#include "mapeditor/LassoSelection.h"
#include "mapeditor/PolygonSelection.h"
#include "mapeditor/RectangleSelection.h"

#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QTest>

#include <cmath>

// Stands in for the map view: receives the tools' signals and keeps the
// selection they build.
class ToolReceiver : public QObject
{
    Q_OBJECT
public:
    QSet<quint64> selected;
    // Every report in order, also those that change nothing in the set, so tests can check what a
    // tool sent as well as the result.
    QList<QPair<QList<quint64>, bool>> calls;
    int clearRequests = 0;
    int finished = 0;

public slots:
    // Applies one flag to the whole list. Inserting a light twice or removing one that is absent
    // leaves the set as it is, but the call is still logged.
    void handleSelectLights(QList<quint64> ids, bool on)
    {
        calls.append({ids, on});
        for (quint64 id : ids) {
            if (on)
                selected.insert(id);
            else
                selected.remove(id);
        }
    }
    void handleSelectionFinished() { ++finished; }
    void handleClearToolSelection()
    {
        ++clearRequests;
        selected.clear();
    }
};

namespace {
QSet<quint64> ids(std::initializer_list<quint64> list)
{
    return QSet<quint64>(list);
}

// The map view's side of a press: the selection, then the press.
void press(BaseSelection &tool, ToolReceiver &view, const QPointF &pos)
{
    // Must come before the press: from this list the tool knows which lights were selected
    // earlier, must not be reported again and have to be left or restored when the band moves off
    // them.
    tool.setCurrentSelection(QList<quint64>(view.selected.begin(), view.selected.end()));
    tool.press(pos);
}
} // namespace

class TestSelectionTools : public QObject
{
    Q_OBJECT
private slots:
    void rectangleFollowsTheDrag();
    void replaceClearsAtPressCtrlKeeps();
    void altExcludesAndRestores();
    void exclusionModeDeselects();
    void modifierChangeMidDrag();
    void shiftSquareGrowsFromPress_data();
    void shiftSquareGrowsFromPress();
    void circleMissesCorners();
    void clickLightRules();
    void polygonClosesNearFirstCorner_data();
    void polygonClosesNearFirstCorner();
    void polygonSelectsInside();
    void polygonShiftSnaps();
    void arcSweepsQuarter();
    void arcExcludes();
    void lassoClosesItself();
    void lassoNeedsDoubleClickNearStart();
    void freeBrush();
    void freeBrushExcludes();

private:
    // Lives through all the tests, so a test that sets modifiers puts them back to NoModifier at
    // its end; otherwise the next one would start with the key held.
    FakeInput input;
};

void TestSelectionTools::rectangleFollowsTheDrag()
{
    SceneLights map;
    map.add(1, 100, 100); // A
    map.add(2, 200, 100); // B
    map.add(3, 100, 300);
    ToolReceiver view;
    RectangleSelection tool(&view, &map.scene);
    press(tool, view, QPointF(90, 90));
    QVERIFY(tool.isInProgress());
    tool.move(QPointF(95, 95)); // first move: band not in the scene yet
    tool.move(QPointF(220, 120));
    QCOMPARE(view.selected, ids({1, 2}));
    tool.move(QPointF(150, 120)); // back off B
    QCOMPARE(view.selected, ids({1}));
    tool.release(QPointF(150, 120));
    QVERIFY(!tool.isInProgress());
    // The release drops the tool's record of the gesture, while the lights stay selected in the
    // view.
    QVERIFY(tool.gestureSelection().isEmpty());
    QCOMPARE(view.selected, ids({1}));
}

void TestSelectionTools::replaceClearsAtPressCtrlKeeps()
{
    SceneLights map;
    map.add(1, 100, 100);
    map.add(2, 200, 100);
    ToolReceiver view;
    view.selected = ids({2});
    RectangleSelection tool(&view, &map.scene);
    press(tool, view, QPointF(90, 90));
    // Without a modifier the old selection goes at the press, before any move, so a plain click on
    // empty ground deselects.
    QCOMPARE(view.clearRequests, 1);
    QVERIFY(view.selected.isEmpty());
    tool.release(QPointF(90, 90));

    view.selected = ids({2});
    input.modifiers = Qt::ControlModifier;
    press(tool, view, QPointF(90, 90));
    QCOMPARE(view.clearRequests, 1);
    tool.move(QPointF(91, 91));
    tool.move(QPointF(220, 120));
    QCOMPARE(view.selected, ids({1, 2}));
    // Lights of the earlier selection are never reported again...
    for (const auto &call : std::as_const(view.calls))
        QVERIFY(!call.first.contains(2));
    // ... nor taken away when the band leaves them.
    tool.move(QPointF(120, 120));
    QCOMPARE(view.selected, ids({1, 2}));
    // The band now runs from (90, 90) to (80, 80) and misses light 1, which this gesture added and
    // so takes back. Light 2 was there before and stays.
    tool.move(QPointF(80, 80));
    QCOMPARE(view.selected, ids({2}));
    input.modifiers = Qt::NoModifier;
}

void TestSelectionTools::altExcludesAndRestores()
{
    SceneLights map;
    map.add(1, 100, 100);
    map.add(2, 200, 100);
    map.add(3, 150, 100);
    ToolReceiver view;
    view.selected = ids({1, 2});
    input.modifiers = Qt::AltModifier;
    RectangleSelection tool(&view, &map.scene);
    press(tool, view, QPointF(90, 90));
    QCOMPARE(view.clearRequests, 0);
    tool.move(QPointF(91, 91));
    tool.move(QPointF(220, 120));
    QVERIFY(view.selected.isEmpty());
    tool.move(QPointF(120, 120)); // leaves 2 (selected before) and 3 (was not)
    // Light 1 is still under the band and stays out. Light 2 gets its earlier state back, light 3
    // returns to unselected.
    QCOMPARE(view.selected, ids({2}));
    input.modifiers = Qt::NoModifier;
}

void TestSelectionTools::exclusionModeDeselects()
{
    SceneLights map;
    map.add(1, 100, 100);
    map.add(2, 200, 100);
    ToolReceiver view;
    view.selected = ids({1, 2});
    RectangleSelection tool(&view, &map.scene);
    tool.setMode(SelectionTools::Exclude);
    input.modifiers = Qt::ControlModifier; // ignored outside replace mode
    press(tool, view, QPointF(90, 90));
    tool.move(QPointF(91, 91));
    tool.move(QPointF(120, 120));
    QCOMPARE(view.selected, ids({2}));
    input.modifiers = Qt::NoModifier;
}

void TestSelectionTools::modifierChangeMidDrag()
{
    SceneLights map;
    map.add(1, 100, 100);
    map.add(2, 200, 100);
    ToolReceiver view;
    RectangleSelection tool(&view, &map.scene);
    press(tool, view, QPointF(90, 90));
    tool.move(QPointF(91, 91));
    tool.move(QPointF(120, 120));
    QCOMPARE(view.selected, ids({1}));
    input.modifiers = Qt::AltModifier;
    // Modifiers are read again on this move, so light 2 is not added although the band reaches it.
    // What happens to light 1 is left open.
    tool.move(QPointF(220, 120));
    QVERIFY(!view.selected.contains(2));
    input.modifiers = Qt::NoModifier;
}

void TestSelectionTools::shiftSquareGrowsFromPress_data()
{
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<QRectF>("square");
    // The longer side sets the square: from (100, 100) the drag goes 10 left and 50 up, so the
    // side is 50 and the square lies up and left of the press point.
    QTest::newRow("up and left") << QPointF(90, 50) << QRectF(50, 50, 50, 50);
    QTest::newRow("down and right") << QPointF(110, 130) << QRectF(100, 100, 30, 30);
    QTest::newRow("up and right") << QPointF(140, 90) << QRectF(100, 60, 40, 40);
}

void TestSelectionTools::shiftSquareGrowsFromPress()
{
    QFETCH(QPointF, to);
    QFETCH(QRectF, square);
    SceneLights map;
    // Right of the press point: a square anchored at the pointer's x would
    // cover it although the drag went left.
    map.add(1, 102, 60);
    ToolReceiver view;
    RectangleSelection tool(&view, &map.scene);
    press(tool, view, QPointF(100, 100));
    tool.setConstrained(true);
    tool.move(to);
    // Sent twice because the first move only brings the band into the scene; the second one
    // selects with it.
    tool.move(to);
    QCOMPARE(static_cast<QGraphicsRectItem *>(tool.shapeItem())->rect(), square);
    if (to == QPointF(90, 50))
        QVERIFY(view.selected.isEmpty());
}

void TestSelectionTools::circleMissesCorners()
{
    SceneLights map;
    // A 5 x 5 block, 12 apart, inside the band (0,0)-(56,56).
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 5; ++column)
            map.add(quint64(1 + row * 5 + column), column * 12, row * 12);
    }
    ToolReceiver view;
    CircleSelection tool(&view, &map.scene);
    QCOMPARE(tool.selectionType(), 1);
    press(tool, view, QPointF(0, 0));
    tool.move(QPointF(1, 1));
    tool.move(QPointF(56, 56));
    QVERIFY(view.selected.contains(13)); // centre
    // The circle has centre (28, 28) and radius 28. The corner light's nearest point, (8, 8), is
    // about 28.3 away, so the four corners of the block are missed and 25 - 4 = 21 lights remain.
    QVERIFY(!view.selected.contains(1));
    QVERIFY(!view.selected.contains(5));
    QVERIFY(!view.selected.contains(21));
    QVERIFY(!view.selected.contains(25));
    QCOMPARE(view.selected.size(), 21);
}

void TestSelectionTools::clickLightRules()
{
    SceneLights map;
    ToolReceiver view;
    RectangleSelection tool(&view, &map.scene);
    tool.setCurrentSelection({4});
    tool.setMode(SelectionTools::Add);
    tool.clickLight(4);
    QVERIFY(view.calls.isEmpty());
    tool.clickLight(5);
    QCOMPARE(view.calls.last(), qMakePair(QList<quint64> {5}, true));
    tool.setMode(SelectionTools::Exclude);
    tool.clickLight(4);
    QCOMPARE(view.calls.last(), qMakePair(QList<quint64> {4}, false));
    tool.setMode(SelectionTools::Replace);
    tool.clickLight(6); // gesture and base both non-empty: starts afresh
    QCOMPARE(view.clearRequests, 1);
    QCOMPARE(view.calls.last(), qMakePair(QList<quint64> {6}, true));
}

void TestSelectionTools::polygonClosesNearFirstCorner_data()
{
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<bool>("closes");
    // Each axis is measured by itself: this point is about 5.7 away in a straight line and closes,
    // while (0, 5) does not. 4 is near enough, 5 is too far.
    QTest::newRow("4 right, 4 below") << QPointF(4, 4) << true;
    QTest::newRow("2 left, 2 above") << QPointF(-2, -2) << true;
    QTest::newRow("4 left, 4 above") << QPointF(-4, -4) << true;
    QTest::newRow("6 right") << QPointF(6, 0) << false;
    QTest::newRow("5 below") << QPointF(0, 5) << false;
}

void TestSelectionTools::polygonClosesNearFirstCorner()
{
    QFETCH(QPointF, offset);
    QFETCH(bool, closes);
    SceneLights map;
    ToolReceiver view;
    PolygonSelection tool(&view, &map.scene);
    const QPointF first(100, 100);
    press(tool, view, first);
    press(tool, view, first + QPointF(2, 2)); // near, but fewer than 3 corners
    // A polygon needs three corners, so this press becomes a corner although it lies close to the
    // first.
    QCOMPARE(tool.points().size(), 2);
    press(tool, view, QPointF(200, 100));
    press(tool, view, QPointF(200, 200));
    press(tool, view, first + offset);
    QCOMPARE(view.finished, closes ? 1 : 0);
    QCOMPARE(tool.polygonItem() != nullptr, closes);
    // The press that closes is not kept as a corner; one that misses is the fifth.
    QCOMPARE(tool.points().size(), closes ? 4 : 5);
}

void TestSelectionTools::polygonSelectsInside()
{
    SceneLights map;
    map.add(1, 150, 150); // inside, away from the outline
    map.add(2, 400, 400);
    ToolReceiver view;
    PolygonSelection tool(&view, &map.scene);
    QCOMPARE(tool.selectionType(), 2);
    press(tool, view, QPointF(100, 100));
    QCOMPARE(view.clearRequests, 1); // at the first press
    QVERIFY(tool.isInProgress());
    press(tool, view, QPointF(200, 100));
    press(tool, view, QPointF(200, 200));
    tool.finish(QPointF(200, 200));
    QCOMPARE(view.finished, 1);
    QCOMPARE(view.selected, ids({1}));
    QVERIFY(tool.segmentLines().isEmpty());
    tool.clear();
    QVERIFY(!tool.isInProgress());
}

void TestSelectionTools::polygonShiftSnaps()
{
    SceneLights map;
    ToolReceiver view;
    PolygonSelection tool(&view, &map.scene);
    press(tool, view, QPointF(100, 100));
    tool.setConstrained(true);
    tool.move(QPointF(115, 200));
    // The drag is 15 across and 100 down, so the line snaps to the vertical and x falls back to
    // 100.
    QCOMPARE(tool.segmentLines().last()->line(), QLineF(100, 100, 100, 200));
    // The press has to snap like the preview line, or the corner would land beside the line on
    // show.
    press(tool, view, QPointF(115, 200));
    QCOMPARE(tool.points().last(), QPointF(100, 200));
}

void TestSelectionTools::arcSweepsQuarter()
{
    SceneLights map;
    // Centre (200, 200), radius 100; a quarter sweep from east to south.
    map.add(1, 260, 240); // inside the quarter
    map.add(2, 225, 270); // inside, near the south edge
    map.add(3, 130, 150); // other quarter
    map.add(4, 320, 320); // outside the radius
    ToolReceiver view;
    ArcSelection tool(&view, &map.scene);
    QCOMPARE(tool.selectionType(), 3);
    // The first press sets the centre, the second the radius, and the third ends the sweep; the
    // moves in between stretch the radius and then turn it.
    press(tool, view, QPointF(200, 200));
    tool.move(QPointF(300, 200));
    press(tool, view, QPointF(300, 200));
    QVERIFY(tool.isInProgress());
    // Few, large steps: the slices between them still cover the sector.
    for (int degrees = 15; degrees <= 90; degrees += 15) {
        const double a = degrees * M_PI / 180;
        // The pointer runs 150 from the centre, beyond the radius of 100: only its direction
        // counts. As y grows downwards, the angle grows from east to south.
        tool.move(QPointF(200 + 150 * std::cos(a), 200 + 150 * std::sin(a)));
    }
    QCOMPARE(view.selected, ids({1, 2}));
    press(tool, view, QPointF(200, 300));
    QCOMPARE(view.finished, 1);
    QVERIFY(!tool.isInProgress());
}

void TestSelectionTools::arcExcludes()
{
    SceneLights map;
    map.add(1, 260, 240);
    map.add(2, 130, 150);
    ToolReceiver view;
    view.selected = ids({1, 2});
    ArcSelection tool(&view, &map.scene);
    tool.setMode(SelectionTools::Exclude);
    press(tool, view, QPointF(200, 200));
    tool.move(QPointF(300, 200)); // the radius
    press(tool, view, QPointF(300, 200));
    tool.move(QPointF(300, 200)); // the sweep starts where the pointer is
    // 0.6 radians is about 34 degrees, far enough to reach light 1, which starts at about 30
    // degrees.
    tool.move(QPointF(200 + 150 * std::cos(0.6), 200 + 150 * std::sin(0.6)));
    tool.move(QPointF(300, 200)); // sweeping back does not reselect
    QCOMPARE(view.selected, ids({2}));
}

void TestSelectionTools::lassoClosesItself()
{
    SceneLights map;
    map.add(1, 150, 150);
    map.add(2, 120, 160);
    map.add(3, 400, 150);
    ToolReceiver view;
    LassoSelection tool(&view, &map.scene);
    QCOMPARE(tool.selectionType(), 4);
    press(tool, view, QPointF(100, 100));
    QVERIFY(tool.isInProgress());
    for (const QPointF &p : {QPointF(200, 100), QPointF(200, 200), QPointF(100, 200), QPointF(102, 103)})
        tool.move(p);
    // The last point, (102, 103), is back beside the start, so the lasso closes on that move with
    // no release or finish().
    QCOMPARE(view.finished, 1);
    QVERIFY(!tool.isInProgress());
    QCOMPARE(view.selected, ids({1, 2}));
    // One list for all the lights inside.
    QCOMPARE(view.calls.size(), 1);
}

void TestSelectionTools::lassoNeedsDoubleClickNearStart()
{
    SceneLights map;
    ToolReceiver view;
    LassoSelection tool(&view, &map.scene);
    press(tool, view, QPointF(100, 100));
    tool.move(QPointF(105, 130)); // 5 away on x: never counted as away
    // The 30 on y alone did not count, so coming back beside the start closes nothing.
    tool.move(QPointF(101, 101));
    QCOMPARE(view.finished, 0);
    QVERIFY(tool.isInProgress());
    tool.finish(QPointF(101, 101));
    QCOMPARE(view.finished, 1);
    // The lasso is already over, so a second finish() must not send the signal again.
    tool.finish(QPointF(101, 101));
    QCOMPARE(view.finished, 1);
}

void TestSelectionTools::freeBrush()
{
    SceneLights map;
    map.add(1, 100, 100);
    map.add(2, 115, 100); // 15 right: touched by a radius-13 brush at (104, 104)? no: left edge 115 > 117? yes
    map.add(3, 140, 100);
    ToolReceiver view;
    FreeSelection tool(&view, &map.scene);
    QCOMPARE(tool.selectionType(), 5);
    // Values 2, 3 and 10 fit 8 * value + 10, giving 26, 34 and 90. Value 1 does not: it gives 8,
    // the width of one light, and not 18.
    tool.handleSliderValueChanged(1);
    QCOMPARE(tool.brushDiameter(), 8);
    tool.handleSliderValueChanged(3);
    QCOMPARE(tool.brushDiameter(), 34);
    tool.handleSliderValueChanged(10);
    QCOMPARE(tool.brushDiameter(), 90);
    tool.handleSliderValueChanged(2);
    QCOMPARE(tool.brushDiameter(), 26);
    press(tool, view, QPointF(104, 104));
    QCOMPARE(view.selected, ids({1})); // the light under the press at once
    // The press took only the light under the pointer; a move applies the brush even with no
    // distance covered. With radius 13 it reaches x 117, past the left edge of light 2 at 115.
    tool.move(QPointF(104, 104));
    QCOMPARE(view.selected, ids({1, 2}));
    // The brush now spans x 137 to 163 and has left lights 1 and 2, which stay selected.
    tool.move(QPointF(150, 104));
    QCOMPARE(view.selected, ids({1, 2, 3}));
    tool.release(QPointF(150, 104));
    QVERIFY(!tool.isInProgress());
}

void TestSelectionTools::freeBrushExcludes()
{
    SceneLights map;
    map.add(1, 100, 100);
    map.add(2, 300, 100);
    ToolReceiver view;
    view.selected = ids({1, 2});
    FreeSelection tool(&view, &map.scene);
    tool.setMode(SelectionTools::Exclude);
    // In exclude mode the press itself already takes out the light under it, with no move needed.
    press(tool, view, QPointF(104, 104));
    QCOMPARE(view.selected, ids({2}));
}

QTEST_MAIN(TestSelectionTools)
#include "tst_selectiontools.moc"
