/*
 * Exercises the map view as a user would, with synthetic keys, wheel and mouse gestures on small
 * loaded maps, and checks three things that have to stay in step: the scene items, the poses in
 * the model and the undo history. A gesture passes through the view to the items, is written to
 * the model and ends as at most one undo command. Several tests clear the history after their
 * set-up, so that they count just what the gesture recorded. Positions are in scene units, where a
 * fixture is 8 wide and the grid step is 12.
 */
#include "LoadedMapView.h"
#include "MapEditorTestSupport.h"

#include "guicommon/ActivityToolButtonId.h"
#include "undo/UndoFramework.h"
#include "mapeditor/GraphicItemGroup.h"
#include "mapeditor/MapGraphicsView.h"
#include "mapeditor/MapView.h"
#include "mapeditor/PolygonSelection.h"
#include "model/MapModel.h"
#include "show/effects/SelectionEffect.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include <QLineF>

#include <cmath>

namespace {
// Drops the order, for checks that ask only which lights are selected; selectedLightIds itself
// keeps the order of selection.
QSet<quint64> selectedSet(const MapView &view)
{
    const QList<quint64> ids = view.selectedLightIds();
    return QSet<quint64>(ids.begin(), ids.end());
}
} // namespace

class TestMapView : public QObject
{
    Q_OBJECT
private slots:
    void loadsAndFits();
    void rectangleSelectionIsOneUndoStep();
    void selectAllIsOneCommand();
    void zoomKeysAndWheel();
    void clearResetsZoomAndHistory();
    void selectionOrderAndNotifications();
    void invertFromMenuIsRecorded();
    void closedShapeClearedLaterInOrder();
    void arrowSteps_data();
    void arrowSteps();
    void dragMovesSelectionAndUndoes();
    void dragThatCarriesNothingRecordsNothing_data();
    void dragThatCarriesNothingRecordsNothing();
    void snappedMovePutsEachFixtureOnItsOwnPoint_data();
    void snappedMovePutsEachFixtureOnItsOwnPoint();
    void moveToolGesture_data();
    void moveToolGesture();
    void moveToolSnapMovingNothingKeepsPoses();
    void refreshCadence();
    void movedFixturesAreDrawnAtOnce();
};

// Fixtures stand at 0, 24 and 48 and are 8 wide, so the map spans 56. The tighter of the two axes
// sets the scale, capped at 20: a 660 x 330 viewport would give min(10, 5) = 5.
void TestMapView::loadsAndFits()
{
    LoadedView map(ShowTestMap::grid(3, 3, 24));
    QCOMPARE(map.view.lightItemCount(), 9);
    QCOMPARE(map.item(4)->pos(), QPointF(24, 24));
    QVERIFY(map.model.simulationOnly());
    QVERIFY(map.view.selectionEffect());
    // R = (0,0,56,56) grown by 5 each side: the viewport fits 66 units.
    const QSize viewport = map.view.graphicsView()->viewport()->size();
    const double expected = std::min(viewport.width() / 66.0, viewport.height() / 66.0);
    QVERIFY(std::abs(map.view.zoomScale() - std::min(expected, 20.0)) < 1e-9);
    QVERIFY(map.view.graphicsView()->mapToScene(map.view.graphicsView()->viewport()->rect())
                    .boundingRect()
                    .contains(QRectF(0, 0, 56, 56)));
}

void TestMapView::rectangleSelectionIsOneUndoStep()
{
    LoadedView map(ShowTestMap::grid(3, 3, 24));
    map.view.setZoomScale(5);
    // The rectangle ends up from (-4, -4) to (34, 8). It holds the fixtures at x 0 and 24 of the
    // top row, but neither the one at 48 nor the second row at y 24. The moves in between must not
    // add undo steps of their own.
    map.drag({QPointF(-4, -4), QPointF(-3, -3), QPointF(30, 6), QPointF(34, 8)});
    QCOMPARE(selectedSet(map.view), (QSet<quint64> {1, 2}));
    QCOMPARE(map.item(0)->color(), QColor("#FF0019"));
    QCOMPARE(map.item(0)->zValue(), 3.0);
    QVERIFY(map.item(2)->color() != QColor("#FF0019"));
    QCOMPARE(mapHistory()->count(), 1);
    QVERIFY(map.previewMatchesSelection());
    mapHistory()->undo();
    QCOMPARE(map.view.selectedCount(), 0);
    QCOMPARE(map.item(0)->color(), QColor("#3C3C41"));
    QVERIFY(map.previewMatchesSelection());
    mapHistory()->redo();
    QCOMPARE(selectedSet(map.view), (QSet<quint64> {1, 2}));
    // A click on empty map with nothing changed records nothing more.
    map.view.clearSelection();
    mapHistory()->clear();
    map.drag({QPointF(200, 200)});
    QCOMPARE(mapHistory()->count(), 0);
}

void TestMapView::selectAllIsOneCommand()
{
    LoadedView map(ShowTestMap::grid(3, 3, 24));
    QSignalSpy all(&map.view, &MapView::signalSelectAll);
    // All nine lights change in a single command and with a single signalSelectAll, so one undo
    // takes the whole selection back.
    QTest::keyClick(&map.view, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(map.view.selectedCount(), 9);
    QCOMPARE(all.count(), 1);
    QCOMPARE(mapHistory()->count(), 1);
    QVERIFY(map.previewMatchesSelection());
    mapHistory()->undo();
    QCOMPARE(map.view.selectedCount(), 0);
    QVERIFY(map.previewMatchesSelection());
}

void TestMapView::zoomKeysAndWheel()
{
    LoadedView map(ShowTestMap::grid(3, 3, 24));
    QSignalSpy zoom(&map.view, &MapView::zoomChanged);
    // The reported percentage is ten times the scale: 10 is 100 %, and one key step of 0.1 gives
    // 10.1 or 101 %. The scale stays within 0.1 and 20, reported as 1 and 200.
    map.view.setZoomScale(10);
    QTest::keyClick(&map.view, Qt::Key_Plus, Qt::ControlModifier);
    QVERIFY(std::abs(map.view.zoomScale() - 10.1) < 1e-9);
    QCOMPARE(zoom.last().at(0).toInt(), 101);
    QTest::keyClick(&map.view, Qt::Key_Minus, Qt::ControlModifier);
    QVERIFY(std::abs(map.view.zoomScale() - 10.0) < 1e-9);
    map.view.setZoomScale(20);
    map.view.zoomIn();
    QCOMPARE(zoom.last().at(0).toInt(), 200);
    map.view.setZoomScale(0.1);
    map.view.zoomOut();
    QCOMPARE(zoom.last().at(0).toInt(), 1);
    zoom.clear();
    // A percentage handed in sets the scale without zoomChanged, so a control connected both ways
    // gets no echo of its own change.
    map.view.handleZoomPercentageChanged(150);
    QCOMPARE(map.view.zoomScale(), 15.0);
    QCOMPARE(zoom.count(), 0);

    map.view.setZoomScale(5);
    QWidget *viewport = map.view.graphicsView()->viewport();
    const QPoint at(200, 150);
    const QPointF under = map.view.graphicsView()->mapToScene(at);
    // A wheel delta of 120 multiplies the scale by 1.0015 to the power of 120, about 1.197, so 5
    // becomes about 5.99. The scene point under the pointer has to stay there; the tolerance of
    // one unit covers scrolling in whole pixels.
    QWheelEvent wheel(QPointF(at), viewport->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewport, &wheel);
    QVERIFY(std::abs(map.view.zoomScale() - 5 * std::pow(1.0015, 120)) < 1e-9);
    const QPointF after = map.view.graphicsView()->mapToScene(at);
    QVERIFY(std::abs(after.x() - under.x()) < 1 && std::abs(after.y() - under.y()) < 1);
    QWheelEvent scroll(QPointF(at), viewport->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, 120), Qt::NoButton,
                       Qt::ControlModifier | Qt::ShiftModifier, Qt::NoScrollPhase, false);
    const double before = map.view.zoomScale();
    QCoreApplication::sendEvent(viewport, &scroll);
    QCOMPARE(map.view.zoomScale(), before);
}

void TestMapView::clearResetsZoomAndHistory()
{
    LoadedView map(ShowTestMap::grid(3, 3, 24));
    QTest::keyClick(&map.view, Qt::Key_A, Qt::ControlModifier);
    QSignalSpy zoom(&map.view, &MapView::zoomChanged);
    map.view.clear();
    QCOMPARE(map.view.zoomScale(), 10.0);
    QCOMPARE(zoom.last().at(0).toInt(), 100);
    QCOMPARE(mapHistory()->count(), 0);
    QCOMPARE(map.view.lightItemCount(), 0);
    QCOMPARE(map.view.selectedCount(), 0);
    QVERIFY(!map.view.moveGroup());
}

void TestMapView::selectionOrderAndNotifications()
{
    LoadedView map(ShowTestMap::grid(3, 3, 24));
    QSignalSpy selected(&map.view, &MapView::signalSelectFixtures);
    QSignalSpy deselected(&map.view, &MapView::signalDeselectFixtures);
    // The selection keeps the order in which lights were added: 5, 3, 9 without 3 is 5, 9.
    map.view.setLightsSelected({5, 3, 9}, true, true);
    map.view.setLightsSelected({3}, false, true);
    QCOMPARE(map.view.selectedLightIds(), (QList<quint64> {5, 9}));
    // The two signals differ in what they carry. Selecting reports the ids as asked, including 5,
    // which was selected already; deselecting reports only those that really changed, so 2 is left
    // out.
    map.view.setLightsSelected({5, 1}, true, true);
    QCOMPARE(selected.last().at(0).value<QList<quint64>>(), (QList<quint64> {5, 1}));
    map.view.setLightsSelected({2, 9}, false, true);
    QCOMPARE(deselected.last().at(0).value<QList<quint64>>(), (QList<quint64> {9}));
    QVERIFY(map.previewMatchesSelection());
}

void TestMapView::invertFromMenuIsRecorded()
{
    LoadedView map(ShowTestMap::grid(3, 3, 24));
    // Setting the selection this way records nothing, so the one command counted below is the
    // invert's, which leaves 9 - 2 = 7 lights selected.
    map.view.setLightsSelected({1, 2}, true, true);
    QAction *invert = map.view.contextMenu()->actions().at(6);
    // The action is found by its place in the menu; the text check catches a menu whose order has
    // changed.
    QCOMPARE(invert->text(), QStringLiteral("Invert Selection"));
    invert->trigger();
    QCOMPARE(map.view.selectedCount(), 7);
    QCOMPARE(mapHistory()->count(), 1);
    QVERIFY(map.previewMatchesSelection());
    mapHistory()->undo();
    QCOMPARE(selectedSet(map.view), (QSet<quint64> {1, 2}));
    map.view.handleActivityToolButtonClicked(InvertSelectionButtonId);
    QCOMPARE(mapHistory()->count(), 1);
}

void TestMapView::closedShapeClearedLaterInOrder()
{
    LoadedView map(ShowTestMap::grid(3, 3, 24));
    map.view.setZoomScale(5);
    map.view.handleActivityToolButtonClicked(13); // polygon
    auto *polygon = qobject_cast<PolygonSelection *>(map.view.currentTool());
    QVERIFY(polygon);
    for (const QPointF &p : {QPointF(-5, -5), QPointF(40, -5), QPointF(40, 40)}) {
        map.mouse(QEvent::MouseButtonPress, p);
        map.mouse(QEvent::MouseButtonRelease, p);
    }
    // The double click closes the polygon and records the selection at once; only removing the
    // drawn shape is put off.
    map.mouse(QEvent::MouseButtonDblClick, QPointF(40, 40));
    // The closed shape is still there: the GUI thread did not wait out the
    // delay (a wait would have cleared it before the click returned).
    QVERIFY(polygon->polygonItem());
    QCOMPARE(mapHistory()->count(), 1);
    // A press before the delay ran clears the old shape first.
    map.mouse(QEvent::MouseButtonPress, QPointF(200, 200));
    QVERIFY(!polygon->polygonItem());
    // One point: the press that cleared the old shape also began the next.
    QCOMPARE(polygon->points().size(), 1);
    map.mouse(QEvent::MouseButtonRelease, QPointF(200, 200));
    map.view.setToolClearDelay(0);
    map.mouse(QEvent::MouseButtonDblClick, QPointF(200, 200));
    // Even with a delay of 0 the clearing may wait for the event loop, which QTRY_VERIFY keeps
    // running.
    QTRY_VERIFY(!polygon->isInProgress());
}

// The step is 12 units, 120 with Shift and 1 with Ctrl. Snapping then rounds both axes, halves
// upwards, even the one the key did not move. From (17, 30), right gives (29, 30), snapped to (24,
// 36); Shift and down gives (17, 150), snapped to (12, 156). Going up, 30 - 120 = -90 is held at
// 0.
void TestMapView::arrowSteps_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("snap");
    QTest::addColumn<QPointF>("expected");
    QTest::newRow("right, snapped") << int(Qt::Key_Right) << 0 << true << QPointF(24, 36);
    QTest::newRow("right, no snap") << int(Qt::Key_Right) << 0 << false << QPointF(29, 30);
    QTest::newRow("shift down") << int(Qt::Key_Down) << int(Qt::ShiftModifier) << true << QPointF(12, 156);
    QTest::newRow("ctrl left, never snapped") << int(Qt::Key_Left) << int(Qt::ControlModifier) << true
                                              << QPointF(16, 30);
    QTest::newRow("shift wins over ctrl") << int(Qt::Key_Right) << int(Qt::ShiftModifier | Qt::ControlModifier)
                                          << false << QPointF(137, 30);
    QTest::newRow("up stops at the edge") << int(Qt::Key_Up) << int(Qt::ShiftModifier) << false
                                          << QPointF(17, 0);
}

void TestMapView::arrowSteps()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, snap);
    QFETCH(QPointF, expected);
    LoadedView map({QPointF(17, 30), QPointF(300, 300)});
    map.view.handleSnapToGridChanged(snap);
    map.view.setLightsSelected({1}, true, false);
    QTest::keyClick(&map.view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(map.item(0)->pos(), expected);
    const Pose pose = map.model.getLight(1)->pose();
    QCOMPARE(QPointF(pose.x, pose.y), expected);
    QCOMPARE(mapHistory()->count(), 1);
    mapHistory()->undo();
    QCOMPARE(map.item(0)->pos(), QPointF(17, 30));
}

void TestMapView::dragMovesSelectionAndUndoes()
{
    LoadedView map({QPointF(100, 100), QPointF(148, 100), QPointF(400, 400)});
    map.view.setZoomScale(2);
    map.item(1)->setRotationAndSync(30);
    map.view.setLightsSelected({1, 2}, true, false);
    // Snapping keeps the rotation of the moved fixture.
    map.drag({QPointF(104, 104), QPointF(110, 104), QPointF(128, 110)});
    // The drag covers (24, 6): (100, 100) goes to (124, 106) and snaps to (120, 108).
    QCOMPARE(map.item(0)->pos(), QPointF(120, 108));
    QVERIFY(std::abs(map.item(1)->rotation() - 30) < 1e-6);
    QVERIFY(std::abs(map.model.getLight(2)->pose().zRotation() - 30) < 1e-4);
    QCOMPARE(map.item(2)->pos(), QPointF(400, 400));
    QCOMPARE(mapHistory()->count(), 1);
    mapHistory()->undo();
    QCOMPARE(map.item(0)->pos(), QPointF(100, 100));
    QCOMPARE(map.item(1)->pos(), QPointF(148, 100));
    QVERIFY(std::abs(map.item(1)->rotation() - 30) < 1e-6);
    mapHistory()->clear();

    // Far to the left: the leftmost fixture stops at the grid's left edge.
    map.view.handleSnapToGridChanged(false);
    // The pointer travels 154 to the left but the selection only 100, the room its leftmost
    // fixture has. It is stopped as a whole, so the distance of 48 between the two fixtures
    // survives.
    map.drag({QPointF(104, 104), QPointF(110, 104), QPointF(0, 104), QPointF(-50, 104)});
    QCOMPARE(map.item(0)->x(), 0.0);
    QCOMPARE(map.item(1)->x(), 48.0);
    // With Shift held nothing moves.
    map.drag({QPointF(4, 104), QPointF(40, 104), QPointF(80, 104)}, Qt::ShiftModifier);
    QCOMPARE(map.item(0)->x(), 0.0);
}

void TestMapView::dragThatCarriesNothingRecordsNothing_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<bool>("snap");
    // Pressed on the off-grid fixture at (17, 30).
    const QList<QPointF> away {QPointF(21, 34), QPointF(40, 60), QPointF(70, 90)};
    const QList<QPointF> back {QPointF(21, 34), QPointF(40, 60), QPointF(70, 90), QPointF(21, 34)};
    QTest::newRow("shift") << int(Qt::ShiftModifier) << away << true;
    QTest::newRow("ctrl") << int(Qt::ControlModifier) << away << true;
    QTest::newRow("alt") << int(Qt::AltModifier) << away << true;
    QTest::newRow("shift, no snap") << int(Qt::ShiftModifier) << away << false;
    QTest::newRow("back where it began") << 0 << back << true;
    QTest::newRow("back where it began, no snap") << 0 << back << false;
}

// A drag with one of these modifiers held, or one that ends where it began, must leave no trace:
// no command, no items left in the move group, the selection kept. With snapping on, this also
// means that the fixture stays at (17, 30) and is not pulled to (12, 36).
void TestMapView::dragThatCarriesNothingRecordsNothing()
{
    QFETCH(int, modifiers);
    QFETCH(QList<QPointF>, points);
    QFETCH(bool, snap);
    LoadedView map({QPointF(17, 30), QPointF(300, 300)});
    map.view.setZoomScale(2);
    map.view.handleSnapToGridChanged(snap);
    map.view.setLightsSelected({1}, true, false);
    mapHistory()->clear();
    map.drag(points, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(map.item(0)->pos(), QPointF(17, 30));
    const Pose pose = map.model.getLight(1)->pose();
    QCOMPARE(QPointF(pose.x, pose.y), QPointF(17, 30));
    QCOMPARE(mapHistory()->count(), 0);
    QVERIFY(map.view.moveGroup()->childItems().isEmpty());
    QCOMPARE(map.view.selectedLightIds(), (QList<quint64> {1}));
}

void TestMapView::snappedMovePutsEachFixtureOnItsOwnPoint_data()
{
    QTest::addColumn<bool>("byMouse");
    QTest::newRow("arrow key") << false;
    QTest::newRow("mouse drag") << true;
}

// Rounding alone would not do: the fixtures at (18, 130) and (20, 131) go to (30, 142) and (32,
// 143), and both of those round to (36, 144). One has to give way to another grid point nearby, so
// that snapping does not stack fixtures that stood apart.
void TestMapView::snappedMovePutsEachFixtureOnItsOwnPoint()
{
    QFETCH(bool, byMouse);
    // Off the grid, two within one grid step of each other, two on one
    // point, one rotated; the last is not selected.
    const QList<QPointF> start {QPointF(17, 30), QPointF(53, 71), QPointF(13, 130), QPointF(18, 130),
                                QPointF(20, 131), QPointF(90, 200),  QPointF(90, 200), QPointF(150.5, 40.25),
                                QPointF(605, 605)};
    LoadedView map(start);
    map.view.setZoomScale(2);
    map.item(7)->setRotationAndSync(30);
    const int moved = 8;
    QList<quint64> ids;
    for (int i = 0; i < moved; ++i)
        ids.append(ShowTestMap::FirstLight + quint64(i));
    map.view.setLightsSelected(ids, true, false);
    mapHistory()->clear();
    // Both ways move by (12, 0): the drag from (21, 34) to (33, 34) and one arrow step. The same
    // expectations then hold for either.
    if (byMouse)
        map.drag({QPointF(21, 34), QPointF(30, 40), QPointF(33, 34)});
    else
        QTest::keyClick(&map.view, Qt::Key_Right);
    QCOMPARE(mapHistory()->count(), 1);

    QSet<std::pair<double, double>> standing;
    for (int i = 0; i < moved; ++i) {
        const QPointF p = map.item(i)->pos();
        QVERIFY2(std::fmod(p.x(), 12.0) == 0 && std::fmod(p.y(), 12.0) == 0,
                 qPrintable(QStringLiteral("fixture %1 off the grid at %2, %3").arg(i).arg(p.x()).arg(p.y())));
        const Pose pose = map.model.getLight(ids[i])->pose();
        QCOMPARE(QPointF(pose.x, pose.y), p);
        // Close to where the move took it: within two grid steps.
        QVERIFY(QLineF(p, start[i] + QPointF(12, 0)).length() < 2 * 12 + 1);
        standing.insert({p.x(), p.y()});
    }
    // Only the two that stood on one point share one.
    QCOMPARE(map.item(5)->pos(), map.item(6)->pos());
    // Eight moved, seven distinct places: fixtures that shared a point before go on sharing one.
    QCOMPARE(standing.size(), moved - 1);
    QCOMPARE(map.item(0)->pos(), QPointF(24, 36));
    QVERIFY(std::abs(map.item(7)->rotation() - 30) < 1e-6);
    QCOMPARE(map.item(8)->pos(), QPointF(605, 605));

    mapHistory()->undo();
    for (int i = 0; i < start.size(); ++i)
        QCOMPARE(map.item(i)->pos(), start[i]);
}

void TestMapView::moveToolGesture_data()
{
    QTest::addColumn<bool>("snap");
    QTest::addColumn<QList<quint64>>("selected");
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<QPointF>("expected");
    QTest::addColumn<int>("commands");
    // The press puts the selection's top-left corner at the pointer, which
    // then carries it; the release places it there.
    const QList<QPointF> drag {QPointF(104, 104), QPointF(110, 104), QPointF(128, 110)};
    // The selection's corner sits at the pointer from the press on, so the release point alone
    // decides and not the 24 units travelled: (128, 110), or (132, 108) once snapped.
    QTest::newRow("snapped") << true << QList<quint64> {1, 2} << drag << QPointF(132, 108) << 1;
    QTest::newRow("not snapped") << false << QList<quint64> {1, 2} << drag << QPointF(128, 110) << 1;
    QTest::newRow("nothing selected") << true << QList<quint64> {} << drag << QPointF(100, 100) << 0;
    // The press has already shifted the selection to the pointer, so a release without a move has
    // to take it back to (100, 100).
    QTest::newRow("press without movement")
            << false << QList<quint64> {1, 2} << QList<QPointF> {QPointF(130, 130)} << QPointF(100, 100) << 0;
    QTest::newRow("back where it began")
            << false << QList<quint64> {1, 2}
            << QList<QPointF> {QPointF(100, 100), QPointF(120, 100), QPointF(100, 100)} << QPointF(100, 100) << 0;
}

void TestMapView::moveToolGesture()
{
    QFETCH(bool, snap);
    QFETCH(QList<quint64>, selected);
    QFETCH(QList<QPointF>, points);
    QFETCH(QPointF, expected);
    QFETCH(int, commands);
    LoadedView map({QPointF(100, 100), QPointF(148, 148), QPointF(400, 400)});
    map.view.setZoomScale(2);
    map.item(1)->setRotationAndSync(30);
    map.view.handleSnapToGridChanged(snap);
    map.view.setLightsSelected(selected, true, false);
    mapHistory()->clear();
    map.view.handleMoveToolToggled();
    QCOMPARE(map.view.pointerMode(), 1);
    const QPointF secondBefore = map.item(1)->pos();

    map.drag(points);
    QCOMPARE(map.item(0)->pos(), expected);
    const Pose pose = map.model.getLight(1)->pose();
    QCOMPARE(QPointF(pose.x, pose.y), expected);
    const Pose second = map.model.getLight(2)->pose();
    QCOMPARE(QPointF(second.x, second.y), map.item(1)->pos());
    QVERIFY(std::abs(map.item(1)->rotation() - 30) < 1e-6);
    QCOMPARE(map.item(2)->pos(), QPointF(400, 400));
    // Items are carried as children of the move group; one left behind would be moved along with
    // the group by the next gesture.
    QVERIFY(map.view.moveGroup()->childItems().isEmpty());
    QCOMPARE(mapHistory()->count(), commands);
    // The gesture gave the undo action back.
    QCOMPARE(UndoFramework::instance()->actions().first()->isEnabled(), commands > 0);
    if (commands == 0)
        return;
    QVERIFY(map.item(1)->pos() != secondBefore);
    mapHistory()->undo();
    QCOMPARE(map.item(0)->pos(), QPointF(100, 100));
    QCOMPARE(map.item(1)->pos(), secondBefore);
    QVERIFY(std::abs(map.item(1)->rotation() - 30) < 1e-6);
    const Pose undone = map.model.getLight(1)->pose();
    QCOMPARE(QPointF(undone.x, undone.y), QPointF(100, 100));
}

// The first gesture leaves an offset in the move group, so whether anything moved must be judged
// from the fixtures and not from the group's position. The second one is released at (121, 119),
// which snaps to (120, 120), where the fixture already stood.
void TestMapView::moveToolSnapMovingNothingKeepsPoses()
{
    LoadedView map({QPointF(96, 96), QPointF(400, 400)});
    map.view.setZoomScale(2);
    map.view.setLightsSelected({1}, true, false);
    map.view.handleMoveToolToggled();
    // The first gesture leaves the move group away from the origin.
    map.drag({QPointF(120, 120), QPointF(130, 120), QPointF(120, 120)});
    QCOMPARE(map.item(0)->pos(), QPointF(120, 120));
    QVERIFY(map.view.moveGroup()->pos() != QPointF(0, 0));
    mapHistory()->clear();
    // Out and back onto the grid point it stands on: snapped, nothing moved.
    map.drag({QPointF(120, 120), QPointF(150, 130), QPointF(121, 119)});
    QCOMPARE(map.item(0)->pos(), QPointF(120, 120));
    QCOMPARE(mapHistory()->count(), 0);
    const Pose pose = map.model.getLight(1)->pose();
    QCOMPARE(QPointF(pose.x, pose.y), QPointF(120, 120));
}

// updateLights does not copy the display colour on each call: after four calls the item still
// shows the old one, and the fifth brings the new. Code that needs a colour shown at once cannot
// rely on a single call.
void TestMapView::refreshCadence()
{
    LoadedView map(ShowTestMap::grid(2, 1, 24));
    Light *light = map.model.getLight(1);
    light->resetColor();
    light->setDisplayColor(QColor(0, 200, 0), 1);
    for (int i = 0; i < 4; ++i)
        map.view.updateLights();
    QVERIFY(map.item(0)->color() != QColor(0, 200, 0));
    map.view.updateLights();
    QCOMPARE(map.item(0)->color(), QColor(0, 200, 0));
}

// A fixture moved by a key, and part of the map repainted before the event
// loop comes round (a widget laid over the map redrawing, as the align
// bar's buttons do): what the view shows once the posted events have run is
// the fixture at its new place.
void TestMapView::movedFixturesAreDrawnAtOnce()
{
    LoadedView map({QPointF(24, 24), QPointF(120, 120)});
    QVERIFY(QTest::qWaitForWindowExposed(&map.view));
    map.view.setZoomScale(2);
    map.view.handleSnapToGridChanged(false);
    map.view.setLightsSelected({1}, true, false);
    QWidget *viewport = map.view.graphicsView()->viewport();
    // Runs the events already posted, then reads the pixels from the screen instead of rendering
    // the view anew: a fresh render would show the right place even if the window had not been
    // repainted.
    auto shown = [&] {
        QCoreApplication::sendPostedEvents();
        const QPoint corner = viewport->mapTo(&map.view, QPoint(0, 0));
        return map.view.screen()
                ->grabWindow(map.view.winId(), corner.x(), corner.y(), viewport->width(), viewport->height())
                .toImage();
    };
    auto at = [&](QPointF scenePoint) { return map.view.graphicsView()->mapFromScene(scenePoint); };
    const QPointF from = map.item(0)->sceneBoundingRect().center();
    QCOMPARE(shown().pixelColor(at(from)), QColor(MapColors::LightSelected));

    const QPointF moved = from + QPointF(120, 0);
    QTest::keyClick(viewport, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(map.item(0)->sceneBoundingRect().center(), moved);
    // Repaints a small corner at once. Doing so must not use up the pending update of the areas
    // the fixture left and entered.
    viewport->repaint(QRect(0, 0, 4, 4));
    const QImage image = shown();
    QCOMPARE(image.pixelColor(at(moved)), QColor(MapColors::LightSelected));
    QVERIFY(image.pixelColor(at(from)) != QColor(MapColors::LightSelected));
}

QTEST_MAIN(TestMapView)
#include "tst_mapview.moc"
