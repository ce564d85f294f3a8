/*
 * Drives the timeline's scene with hand-made drag events and direct calls, then checks the drag
 * preview, the scrolling near the edges and the playhead's pull on the view. A drag event passes
 * through the scene into its drag tracker, whereas the scrolling tests write the cursor into the
 * tracker themselves, ask the scene to start, and read its timer and the scroll bars. Pixel
 * positions rest on 8 px per second and a left margin of 10 px.
 */
#include "TimelineTestBench.h"

#include "timeline/DragPos.h"
#include "timeline/TimelineConstants.h"

#include <QGraphicsSceneDragDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {
// sendEvent returns once the scene has handled the event, so the mime data and the event can live
// on the stack.
void dragOver(QGraphicsScene *scene, const QPointF &scenePos, const QByteArray &format)
{
    QMimeData mime;
    mime.setData(QString::fromLatin1(format), QByteArray());
    mime.setText(QStringLiteral("Sweep"));
    QGraphicsSceneDragDropEvent event(QEvent::GraphicsSceneDragMove);
    event.setMimeData(&mime);
    event.setScenePos(scenePos);
    event.setProposedAction(Qt::CopyAction);
    event.setPossibleActions(Qt::CopyAction);
    QCoreApplication::sendEvent(scene, &event);
}
}

class TestTimelineScene : public QObject
{
    Q_OBJECT

private slots:
    void previewSnapsToSecondsAndRows();
    void otherFormatsDrawNothing();
    void autoScrollZones_data();
    void autoScrollZones();
    void autoScrollAccelerates();
    void playheadKeepsScrollingIntoView();
};

void TestTimelineScene::previewSnapsToSecondsAndRows()
{
    TimelineTestBench t;
    t.addRows({{1, 0}, {2, 0}});
    auto *scene = t.widget->scene();
    // 7.6 s on row 1, a few pixels into the row.
    dragOver(scene, t.widget->view()->mapToScene(QPoint(70, int(t.location->rowToY(1)) + 12)),
             "data/x-effect-type");
    DragPos *tracker = scene->dragTracker();
    QVERIFY(tracker->isDragging());
    QVERIFY(tracker->isPreviewActive());
    QVERIFY(tracker->isDropAllowed());
    const QGraphicsView *view = t.widget->view();
    // The preview stands at the nearest second, 10 + 8 * 8 = 74 px rather than the cursor's 70,
    // and on the row's upper edge rather than 12 px below it.
    QCOMPARE(view->mapFromScene(tracker->current()),
             QPoint(int(t.widget->msToX(8000)), int(t.location->rowToY(1))));
    // The previewed effect is 15 s long, at 8 px per second.
    QCOMPARE(int(tracker->endX() - tracker->current().x()), 15 * 8);
}

// The payload still carries the text "Sweep", which must not start a drag without the effect
// format.
void TestTimelineScene::otherFormatsDrawNothing()
{
    TimelineTestBench t;
    dragOver(t.widget->scene(), QPointF(100, 10), "text/plain");
    QVERIFY(!t.widget->scene()->dragTracker()->isDragging());
}

void TestTimelineScene::autoScrollZones_data()
{
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<int>("barValue");
    QTest::addColumn<bool>("starts");
    QTest::newRow("middle") << QPoint(400, 100) << 0 << false;
    QTest::newRow("near the right edge") << QPoint(760, 100) << 0 << true;
    // At bar value 0 nothing lies further left, so the timer stays off; the next row can go back
    // by 100.
    QTest::newRow("near the left edge at the start") << QPoint(20, 100) << 0 << false;
    QTest::newRow("near the left edge scrolled") << QPoint(20, 100) << 100 << true;
    QTest::newRow("near the top") << QPoint(400, 30) << 0 << true;
}

void TestTimelineScene::autoScrollZones()
{
    QFETCH(QPoint, cursor);
    QFETCH(int, barValue);
    QFETCH(bool, starts);
    TimelineTestBench t;
    t.location->handleShowChanged(600000);
    t.bar->setValue(barValue);
    auto *scene = t.widget->scene();
    scene->dragTracker()->setCursorPos(cursor);
    scene->startAutoScrollIfNeeded();
    QCOMPARE(scene->autoScrollTimer()->isActive(), starts);
    QCOMPARE(scene->autoScrollTimer()->interval(), starts ? 50 : scene->autoScrollTimer()->interval());
}

void TestTimelineScene::autoScrollAccelerates()
{
    TimelineTestBench t;
    t.location->handleShowChanged(600000);
    auto *scene = t.widget->scene();
    const int w = t.widget->view()->viewport()->width();
    scene->dragTracker()->setCursorPos(QPoint(w - 10, 100));
    scene->startAutoScrollIfNeeded();
    // Called by hand, so the number of steps is exact. The step grows by one per call, which
    // leaves the bar at 6.
    scene->doAutoScroll();
    scene->doAutoScroll();
    scene->doAutoScroll();
    QCOMPARE(t.bar->value(), 1 + 2 + 3);
    // The cursor moved along with the scrolling: put it in the middle.
    scene->dragTracker()->setCursorPos(QPoint(w / 2, 100));
    scene->doAutoScroll();
    QVERIFY(!scene->autoScrollTimer()->isActive());
    QCOMPARE(scene->autoScrollStep(), 0);

    // Within 50 px of the top it starts, but it scrolls only within 25.
    t.rowBar->setValue(100);
    scene->dragTracker()->setCursorPos(QPoint(w / 2, 40));
    scene->startAutoScrollIfNeeded();
    QVERIFY(scene->autoScrollTimer()->isActive());
    scene->doAutoScroll();
    // Starting from 100 leaves room to scroll up, so an unchanged value shows that no step was
    // taken.
    QCOMPARE(t.rowBar->value(), 100);
    QVERIFY(!scene->autoScrollTimer()->isActive());
}

void TestTimelineScene::playheadKeepsScrollingIntoView()
{
    TimelineTestBench t;
    t.location->handleShowChanged(600000);
    const int w = t.widget->view()->viewport()->width();
    // 20 px left of the view's right edge.
    const qint64 ms = qint64((w - 20 - 10) / 8.0 * 1000);
    Playhead::instance(nullptr, nullptr)->handleTimeChanged(ms);
    t.widget->view()->viewport()->repaint();
    QCoreApplication::processEvents();
    // In a view 800 px wide, ms is 770 / 8 * 1000 = 96250, which lies at x 780; one step of 1 is
    // expected.
    QCOMPARE(t.bar->value(), 1);
}

QTEST_MAIN(TestTimelineScene)
#include "tst_timelinescene.moc"
