/*
 * Drives effect blocks with mouse events sent to a real view, and with direct calls, and reads the
 * outcome from a block's rectangle, drag mode, colour or signals. BlockScene sets up view and
 * scene so that a scene position can be used unchanged as a mouse position. Each test builds a
 * BlockScene of its own, so none depends on blocks left by another.
 */
#include "timeline/EffectWidgetGraphicItem.h"
#include "timeline/TimelineGraphicScene.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Blocks in a scene shown 1:1 by a view whose top-left is scene (0, 0).
struct BlockScene
{
    BlockScene()
        : scene(nullptr, &view)
    {
        // Scene and view have the same size, and without scroll bars, frame or centring nothing
        // shifts the scene, so scene (150, 13) is also viewport (150, 13). The mouse positions
        // below rely on this.
        scene.setSceneRect(0, 0, 1000, 200);
        view.setScene(&scene);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        view.setFrameShape(QFrame::NoFrame);
        view.resize(1000, 200);
        view.show();
        QTest::qWaitForWindowExposed(&view);
    }
    EffectWidgetGraphicItem *add(quint64 id, int left, int width, int row = 0)
    {
        auto *b = new EffectWidgetGraphicItem(&scene, QPixmap(), QStringLiteral("Sweep"));
        b->setEffectId(id);
        b->setRowIndex(row);
        // Row 0 spans y 3 to 22, so a press at y 13 hits it. QRect's right end is left + width -
        // 1: 100 px from 100 end at 199.
        b->setRect(QRect(left, 3 + 25 * row, width, 20));
        scene.addItem(b);
        return b;
    }
    QWidget *viewport() { return view.viewport(); }

    // Must stand before the scene, which gets the view's address when built; in destruction the
    // scene goes first and deletes its blocks.
    QGraphicsView view;
    TimelineGraphicScene scene;
};

void moveHeld(QWidget *w, const QPoint &pos)
{
    // A move is caused by no button, hence NoButton; the held left button in the next argument
    // makes it a drag.
    QMouseEvent move(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

} // namespace

class TestEffectBlock : public QObject
{
    Q_OBJECT

private slots:
    void pressZones_data();
    void pressZones();
    void edgeDragStopsAtTheOtherEnd();
    void ctrlClickIsIgnored();
    void doubleClickGrowsToNeighbours_data();
    void doubleClickGrowsToNeighbours();
    void heightIsAlwaysTwenty();
    void overlapTurnsRed();
    void wideRowIndex();
};

void TestEffectBlock::pressZones_data()
{
    QTest::addColumn<int>("inside");
    QTest::addColumn<int>("mode");
    // Mode 1 is the left end, 2 the right end, and 0 the middle as well as the idle state after a
    // release.
    QTest::newRow("5 px inside the left end") << 5 << 1;
    QTest::newRow("10 px inside the left end") << 10 << 0;
    QTest::newRow("middle") << 50 << 0;
    QTest::newRow("5 px inside the right end") << 95 << 2;
}

void TestEffectBlock::pressZones()
{
    QFETCH(int, inside);
    QFETCH(int, mode);
    BlockScene s;
    EffectWidgetGraphicItem *b = s.add(1, 100, 100);
    QTest::mousePress(s.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(100 + inside, 13));
    QCOMPARE(b->getDragMode(), mode);
    QTest::mouseRelease(s.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(100 + inside, 13));
    QCOMPARE(b->getDragMode(), 0);
}

void TestEffectBlock::edgeDragStopsAtTheOtherEnd()
{
    BlockScene s;
    EffectWidgetGraphicItem *b = s.add(1, 100, 100);
    QSignalSpy moved(b, &EffectWidgetGraphicItem::signalItemMoved);
    QTest::mousePress(s.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(103, 13));
    moveHeld(s.viewport(), QPoint(150, 13));
    QCOMPARE(b->getRect().left(), 150);
    QVERIFY(b->isMoving());
    // Past the right end at 199 the move is refused and the last valid rectangle stays, yet the
    // signal still comes, which makes two.
    moveHeld(s.viewport(), QPoint(260, 13));
    QCOMPARE(b->getRect().left(), 150);
    QCOMPARE(b->getRect().right(), 199);
    QCOMPARE(moved.count(), 2);
    QTest::mouseRelease(s.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(260, 13));
    QVERIFY(!b->isMoving());

    // The block now covers 150 to 199: 197 takes its right end, and 120 lies beyond its left one.
    QTest::mousePress(s.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(197, 13));
    moveHeld(s.viewport(), QPoint(120, 13));
    QCOMPARE(b->getRect().right(), 199);
    QTest::mouseRelease(s.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(120, 13));
}

void TestEffectBlock::ctrlClickIsIgnored()
{
    BlockScene s;
    EffectWidgetGraphicItem *b = s.add(1, 100, 100);
    QSignalSpy focused(b, &EffectWidgetGraphicItem::focusedEffectItem);
    QTest::mousePress(s.viewport(), Qt::LeftButton, Qt::ControlModifier, QPoint(150, 13));
    QMouseEvent move(QEvent::MouseMove, QPoint(180, 13), s.viewport()->mapToGlobal(QPoint(180, 13)),
                     Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(s.viewport(), &move);
    QTest::mouseRelease(s.viewport(), Qt::LeftButton, Qt::ControlModifier, QPoint(180, 13));
    QCOMPARE(b->pos(), QPointF(0, 0));
    QCOMPARE(focused.count(), 0);
}

void TestEffectBlock::doubleClickGrowsToNeighbours_data()
{
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    // sceneBlockRect ends one past the last pixel, 200 + 100 = 300, so a block grown to 340
    // touches its neighbour without overlapping it.
    QTest::newRow("middle: both ends") << 250 << 170 << 340;
    QTest::newRow("right end only") << 297 << 200 << 340;
    QTest::newRow("left end only") << 203 << 170 << 300;
}

void TestEffectBlock::doubleClickGrowsToNeighbours()
{
    QFETCH(int, at);
    QFETCH(int, left);
    QFETCH(int, right);
    BlockScene s;
    s.add(1, 70, 100);                 // ends at 170: 30 px to the left
    EffectWidgetGraphicItem *b = s.add(2, 200, 100);
    s.add(3, 340, 100);                // starts at 340: 40 px to the right
    s.add(4, 120, 300, 1);             // another row: not a neighbour
    QTest::mouseDClick(s.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(at, 13));
    QCOMPARE(int(b->sceneBlockRect().left()), left);
    QCOMPARE(int(b->sceneBlockRect().right()), right);
}

void TestEffectBlock::heightIsAlwaysTwenty()
{
    BlockScene s;
    EffectWidgetGraphicItem *b = s.add(1, 100, 100);
    b->setRect(QRect(10, 40, 60, 25));
    QCOMPARE(b->getRect(), QRect(10, 40, 60, 20));
    // The only block of its row stretches back to time 0.
    b->extendLeft();
    QCOMPARE(b->getRect().left(), 10);
    // From 50 the left end goes to 10, the x of time 0, and the right end stays at 50 + 60 - 1 =
    // 109.
    b->setRect(QRect(50, 3, 60, 20));
    b->extendLeft();
    QCOMPARE(b->getRect().left(), 10);
    // Without a right neighbour the right end stays.
    b->extendRight();
    QCOMPARE(b->getRect().right(), 109);
}

void TestEffectBlock::overlapTurnsRed()
{
    BlockScene s;
    EffectWidgetGraphicItem *a = s.add(1, 100, 100);
    EffectWidgetGraphicItem *b = s.add(2, 150, 100);
    // The blocks cover 100 to 199 and 150 to 249. Moved to 200, the second starts right behind the
    // first, and touching is no collision.
    b->updateBlockColor();
    QCOMPARE(b->color(), QColor(TimelineBlock::CollisionColor));
    b->setRect(QRect(200, 3, 100, 20));
    b->updateBlockColor();
    QCOMPARE(b->color(), QColor(TimelineBlock::NormalColor));
    a->setFocused(true);
    a->updateBlockColor();
    QCOMPARE(a->color(), QColor(TimelineBlock::FocusColor));
}

void TestEffectBlock::wideRowIndex()
{
    // Past 255 a row index must not wrap into another row.
    BlockScene s;
    EffectWidgetGraphicItem *b = s.add(1, 100, 100);
    // Held in eight bits, 256 would come back as 0 and 1000 as 232.
    b->setRowIndex(256);
    QCOMPARE(b->getRowIndex(), 256);
    b->setRowIndex(1000);
    QCOMPARE(b->getRowIndex(), 1000);
    EffectWidgetGraphicItem *row0 = s.add(2, 300, 50, 0);
    double gap = 0;
    // The first block lies to the left at the same height, but its index is 1000: neighbours are
    // sought by row index, not by y.
    QVERIFY(!row0->leftNeighbour(0, gap));
}

QTEST_MAIN(TestEffectBlock)
#include "tst_effectblock.moc"
