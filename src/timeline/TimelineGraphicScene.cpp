/*
 * Paints the effect view's grid, playhead line and drop preview, and turns a drag from the library
 * into a signal with the effect's name and position. While the drag moves, the cursor is snapped
 * through the TimelineLocation in view coordinates, mapped to the scene and stored in the drag
 * tracker; checkDropPlace then stores there whether the place is free. Painting and dropping both
 * read that stored verdict, so it has to be renewed after each change of the preview. The
 * auto-scroll timer works from the cursor position in the same tracker and shifts the tracker
 * along with the scroll bars.
 */
#include "timeline/TimelineGraphicScene.h"

#include "guicommon/EffectDragFormat.h"
#include "timeline/DragPos.h"
#include "timeline/EffectWidgetGraphicItem.h"
#include "timeline/TimelineConstants.h"
#include "timeline/TimelineLocation.h"

#include <QCursor>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <cmath>

using namespace TimelineGeometry;

// Either pointer may be null, which leaves its scroll bar null as well. View, location and bars
// are held as QPointer, so the null checks below also cover objects destroyed before the scene.
TimelineGraphicScene::TimelineGraphicScene(TimelineLocation *location, QGraphicsView *view)
    : m_dragTracker(new DragPos(this, 0, 0))
    , m_view(view)
    , m_location(location)
    , m_autoScrollTimer(new QTimer(this))
    , m_horizontalBar(location ? location->horizontalBar() : nullptr)
    , m_verticalBar(view ? view->verticalScrollBar() : nullptr)
{
    // Blocks move and resize often and there are at most a few thousand:
    // a linear look-up is cheaper than keeping an index up to date.
    setItemIndexMethod(QGraphicsScene::NoIndex);
    connect(m_autoScrollTimer, &QTimer::timeout, this, &TimelineGraphicScene::doAutoScroll,
            Qt::DirectConnection);
}

TimelineGraphicScene::~TimelineGraphicScene()
{
    // The timer is a child and is deleted only in QObject's destructor, after this class's members
    // are gone; stopped here, it cannot call doAutoScroll in between.
    m_autoScrollTimer->stop();
    m_autoScrollTimer->disconnect();
}

qint64 TimelineGraphicScene::playheadViewX() const
{
    if (!m_location)
        return 0;
    const TimelineView v = m_location->currentView();
    // The distance from the first visible second is cut to whole milliseconds before scaling. At
    // 12500 ms with firstSecond 10 and 40 pixels per second it is 2500 * 40 / 1000 = 100, plus
    // LeftMargin. A time left of the view can give a negative result.
    return qint64(double(qint64(double(m_playheadTime) - v.firstSecond * 1000.0))
                      * v.pixelsPerSecond / 1000.0
                  + LeftMargin);
}

void TimelineGraphicScene::setPlayheadTime(quint64 ms)
{
    // Only stores the time; the line moves with the next repaint, which is not requested here.
    m_playheadTime = ms;
}

QPoint TimelineGraphicScene::cursorInView() const
{
    return m_view ? m_view->mapFromGlobal(QCursor::pos()) : QPoint();
}

void TimelineGraphicScene::dragEnterEvent(QGraphicsSceneDragDropEvent *event)
{
    if (event->mimeData()->hasFormat(EffectDrag::MimeType)) {
        m_dragTracker->start(event->scenePos().x(), event->scenePos().y());
        event->accept();
    } else {
        event->ignore();
    }
}

void TimelineGraphicScene::dragMoveEvent(QGraphicsSceneDragDropEvent *event)
{
    if (event->mimeData()->hasFormat(EffectDrag::MimeType) && m_location && m_view) {
        event->acceptProposedAction();
        // The preview starts on a whole second (on the music's nearest beat
        // while the timeline snaps to marks) at the top of a row; the
        // location converts view coordinates.
        const QPoint v = m_view->mapFromScene(event->scenePos());
        // Converting to a row and back gives the top edge of the row under the cursor. A cursor
        // above the first row counts as row 0.
        const int rowY = int(m_location->rowToY(m_location->yToRow(v.y())));
        int startX = 0;
        double endViewX = 0;
        if (m_location->snapsToMarks()) {
            const qint64 begin = m_location->dropMs(v.x(), event->modifiers());
            startX = int(std::lround(m_location->msToExactX(double(begin))));
            // A mark need not lie on a whole frame or second, so both ends are worked out from
            // milliseconds instead of frames.
            endViewX = m_location->msToExactX(double(begin + qint64(TimelineEditing::dropEffectDuration)));
        } else {
            // The frame is already rounded to a whole second, so the preview jumps from second to
            // second and ends defaultEffectFrames later.
            const int f = m_location->xToFrame(v.x());
            startX = int(m_location->frameToX(quint64(f)));
            endViewX = double(m_location->frameToX(quint64(f) + m_location->defaultEffectFrames()));
        }
        // Blocks and preview are compared in scene coordinates, so the snapped view position is
        // mapped back before it is stored.
        const QPointF p = m_view->mapToScene(QPoint(startX, rowY));
        if (!m_dragTracker->isDragging())
            m_dragTracker->start(event->scenePos().x(), event->scenePos().y());
        m_dragTracker->move(p.x(), p.y());
        m_dragTracker->setEndX(m_view->mapToScene(QPoint(int(endViewX), 0)).x());
        m_dragTracker->setCursorPos(cursorInView());
        m_dragTracker->setPreviewActive(true);
        // Has to follow move and setEndX, because the tested rectangle is built from those two
        // values.
        checkDropPlace();
    } else {
        event->ignore();
    }
    startAutoScrollIfNeeded();
    update();
}

void TimelineGraphicScene::dragLeaveEvent(QGraphicsSceneDragDropEvent *)
{
    m_dragTracker->stop();
    stopAutoScroll();
    update();
}

void TimelineGraphicScene::dropEvent(QGraphicsSceneDragDropEvent *event)
{
    if (event->mimeData()->hasFormat(EffectDrag::MimeType)) {
        const QString name = event->mimeData()->text();
        // Stored before the signal goes out, so that a slot can already ask dropModifiers about
        // this drop.
        m_dropModifiers = event->modifiers();
        event->acceptProposedAction();
        m_dragTracker->stop();
        stopAutoScroll();
        // The verdict is read after stop, so stopping the tracker must leave it intact. The signal
        // carries the raw cursor position, not the snapped start of the preview; a receiver that
        // wants the previewed place has to snap again.
        if (m_dragTracker->isDropAllowed())
            emit signalEffectDropped(name, event->scenePos());
    }
    update();
}

void TimelineGraphicScene::checkDropPlace()
{
    const QPointF c = m_dragTracker->current();
    const QRectF preview(c.x(), c.y(), m_dragTracker->endX() - c.x(), TimelineBlock::Height);
    bool blocked = false;
    // Left of time 0 (in view coordinates) is no place for an effect.
    if (m_view && m_view->mapFromScene(preview.topLeft()).x() < LeftMargin)
        blocked = true;
    if (!blocked) {
        // The scene's look-up only yields candidates, which may be other items or reach beyond
        // their block, hence the second test on the block's own rectangle. Rectangles that merely
        // share an edge do not intersect: a preview from 100 to 200 fits directly behind a block
        // ending at 100.
        const QList<QGraphicsItem *> hits = items(preview);
        for (QGraphicsItem *item : hits) {
            auto *block = qgraphicsitem_cast<EffectWidgetGraphicItem *>(item);
            if (block && block->sceneBlockRect().intersects(preview)) {
                blocked = true;
                break;
            }
        }
    }
    // Kept only for a refused place; drawForeground reads it only while dropping is not allowed.
    if (blocked)
        m_blockedRect = preview;
    m_dragTracker->setDropAllowed(!blocked);
}

void TimelineGraphicScene::drawForeground(QPainter *painter, const QRectF &rect)
{
    const int bottom = int(rect.y() + rect.height());
    const int top = int(std::floor(rect.y()));
    // Dragging an existing block also keeps the tracker busy, but handleEffectItemDrag switches
    // the preview off, so that drag draws no dashed lines.
    if (m_dragTracker->isDragging() && m_dragTracker->isPreviewActive()) {
        painter->save();
        const bool allowed = m_dragTracker->isDropAllowed();
        painter->setPen(QPen(QColor(allowed ? TimelineColors::Preview : TimelineColors::Refused),
                             1, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
        painter->setRenderHint(QPainter::Antialiasing, false);
        const int x1 = int(m_dragTracker->current().x());
        const int x2 = int(m_dragTracker->endX());
        painter->drawLine(x1, top, x1, bottom);
        painter->drawLine(x2, top, x2, bottom);
        if (!allowed)
            painter->fillRect(m_blockedRect.toRect(), QColor(TimelineColors::RefusedFill));
        painter->restore();
    }
    if (!m_location)
        return;
    const TimelineView v = m_location->currentView();
    const int s = m_horizontalBar ? m_horizontalBar->value() : 0;
    // The same calculation as in playheadViewX, with the scroll value added to get from view to
    // scene. LeftMargin is left out until the line is drawn, so the scroll test below compares
    // without it.
    const double x = double(qint64(double(m_playheadTime) - v.firstSecond * 1000.0))
            * v.pixelsPerSecond / 1000.0
        + s;
    const int width = painter->viewport().width();
    // Scrolls only while the playhead is within the last 50 pixels: with s = 200 and a width of
    // 800, x must be at least 950 and below 1000. A playhead already past the edge does not pull
    // the view along.
    if (m_horizontalBar && s + width <= x + 50 && s + width > x) {
        // A playing show keeps scrolling into view; not from inside painting.
        QPointer<QScrollBar> bar = m_horizontalBar;
        // Each paint queues one pixel at most. The bar may be destroyed before the queued call
        // runs, so the lambda holds a QPointer and tests it.
        QMetaObject::invokeMethod(
            this, [bar] { if (bar) bar->setValue(bar->value() + 1); }, Qt::QueuedConnection);
    }
    painter->save();
    painter->setPen(QPen(QColor(TimelineColors::Playhead), 1));
    painter->setRenderHint(QPainter::Antialiasing, false);
    const int px = int(x + LeftMargin);
    painter->drawLine(px, top, px, bottom);
    painter->restore();
}

void TimelineGraphicScene::drawBackground(QPainter *painter, const QRectF &rect)
{
    if (!m_location)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->fillRect(rect, QColor(TimelineColors::Background));
    painter->setPen(QColor(TimelineColors::GridLine));
    painter->setRenderHint(QPainter::Antialiasing, false);
    // Lines start at the multiple of RowPitch at or above the exposed top, so partial repaints
    // meet the same grid. Were RowPitch 30, a top of 70 would start at 60.
    const int bottom = int(rect.y() + rect.height());
    const int left = int(std::floor(rect.x()));
    const int right = int(rect.x() + rect.width());
    // Lines over the whole exposed area, however many rows there are.
    for (int y = std::max(0, int(std::floor(rect.y() / RowPitch)) * RowPitch); y < bottom;
         y += RowPitch)
        painter->drawLine(left, y, right, y);
    painter->restore();
}

void TimelineGraphicScene::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // Ctrl+click leaves the blocks alone: the scene would focus the block
    // under the cursor before the block could refuse the press.
    if (event->modifiers() & Qt::ControlModifier) {
        event->ignore();
        return;
    }
    QGraphicsScene::mousePressEvent(event);
}

void TimelineGraphicScene::stopAutoScroll()
{
    m_autoScrollTimer->stop();
    // The next auto-scroll starts slowly again.
    m_autoScrollStep = 0;
}

void TimelineGraphicScene::startAutoScrollIfNeeded()
{
    if (!m_view)
        return;
    using TimelineEditing::ScrollZone;
    const QPoint c = m_dragTracker->cursorPos();
    const int w = m_view->viewport()->width();
    const int h = m_view->viewport()->height();
    // With the bar at 0 there is nothing further left to show, so the left zone alone does not
    // start the timer.
    const bool barAtStart = !m_horizontalBar || m_horizontalBar->value() == 0;
    if ((c.x() + ScrollZone <= w || c.x() >= w) && (c.x() >= ScrollZone || barAtStart)
        && (c.y() + ScrollZone <= h && c.y() >= ScrollZone))
        return;
    // A running timer is left alone, since a restart on each drag move would keep the step from
    // growing.
    if (!m_autoScrollTimer->isActive()) {
        m_autoScrollStep = 0;
        m_autoScrollTimer->start(AutoScrollIntervalMs);
    }
}

void TimelineGraphicScene::doAutoScroll()
{
    if (!m_view || !m_horizontalBar) {
        stopAutoScroll();
        return;
    }
    using namespace TimelineEditing;
    // The step grows by one per tick up to a page: three ticks move 1, 2 and 3 pixels, 6 in all.
    if (m_autoScrollStep < m_horizontalBar->pageStep())
        ++m_autoScrollStep;
    const int step = m_autoScrollStep;
    const QPoint c = m_dragTracker->cursorPos();
    const int w = m_view->viewport()->width();
    const int h = m_view->viewport()->height();
    // The rows scroll with the row list's bar once it is known.
    QScrollBar *vbar = m_location && m_location->verticalBar() ? m_location->verticalBar()
                                                               : m_verticalBar.data();
    if (c.x() + ScrollZone > w) {
        // At the end of the range the bar would clamp the new value, so the range grows first and
        // a drag can go on past the present end.
        if (m_horizontalBar->value() == m_horizontalBar->maximum())
            m_horizontalBar->setMaximum(m_horizontalBar->maximum() + step);
        m_horizontalBar->setValue(m_horizontalBar->value() + step);
        // The contents moved under a resting cursor, and no drag move may follow; the tracker is
        // shifted by the same step.
        m_dragTracker->scrollBy(step, 0);
    } else if (c.x() < ScrollZone && m_horizontalBar->value() != 0) {
        m_horizontalBar->setValue(m_horizontalBar->value() - step);
        m_dragTracker->scrollBy(-step, 0);
    } else if (c.y() + VerticalScrollZone > h && vbar) {
        vbar->setValue(vbar->value() + step);
        m_dragTracker->scrollBy(0, step);
    } else if (c.y() < VerticalScrollZone && vbar) {
        vbar->setValue(vbar->value() - step);
        m_dragTracker->scrollBy(0, -step);
    } else {
        // No edge applies to the cursor, or the bar for it is missing.
        stopAutoScroll();
    }
    update();
}

void TimelineGraphicScene::handleEffectItemDrag(EffectWidgetGraphicItem *)
{
    // The tracker serves only the auto-scroll here. With the preview off its position is not
    // painted, so 0, 0 will do as a start.
    if (!m_dragTracker->isDragging())
        m_dragTracker->start(0, 0);
    m_dragTracker->setPreviewActive(false);
    m_dragTracker->setCursorPos(cursorInView());
    startAutoScrollIfNeeded();
    update();
}
