// Moving, resizing and focusing effect blocks: the timeline widget corrects
// every drag step and, at the release, reports the new place to the show or
// puts the block back.

#include "timeline/TimelineWidget.h"

#include "show/Effect.h"
#include "show/RowData.h"
#include "show/TimelineRows.h"
#include "timeline/EffectWidgetGraphicItem.h"
#include "timeline/TimelineBlockRows.h"
#include "timeline/TimelineConstants.h"
#include "timeline/TimelineGraphicScene.h"
#include "timeline/TimelineLocation.h"

#include <QGraphicsView>

#include <algorithm>

using namespace TimelineEditing;
using Mode = EffectWidgetGraphicItem::DragMode;

void TimelineWidget::handleEffectItemMoved(qulonglong id)
{
    EffectWidgetGraphicItem *b = m_blocks.value(id);
    if (!b || !m_location)
        return;
    const int mode = b->getDragMode();
    const QPointF tl = b->sceneBlockRect().topLeft();
    const QPoint v = m_view->mapFromScene(tl);
    const int row = m_location->yToRow(v.y());

    // Nothing starts before time 0.
    if (tl.x() < LeftLimit) {
        const int shift = TimelineGeometry::LeftMargin - v.x();
        if (mode == Mode::LeftEdge) {
            QRect r = b->getRect();
            r.setLeft(r.left() + shift);
            b->setRect(r);
        } else if (mode == Mode::Move) {
            b->moveBy(shift, 0);
        }
        b->update();
    }

    // At least a second long.
    const QPoint right = m_view->mapFromScene(b->sceneBlockRect().bottomRight());
    const QPoint left = m_view->mapFromScene(b->sceneBlockRect().topLeft());
    if (m_location->xToMs(right.x()) - m_location->xToMs(left.x()) < MinEffectLengthMs) {
        const int w = std::max(1, int(m_location->pixelsPerSecond()));
        QRect r = b->getRect();
        if (mode == Mode::LeftEdge) {
            r.setLeft(r.left() + r.width() - w);
            b->setRect(r);
        } else if (mode == Mode::RightEdge) {
            r.setWidth(w);
            b->setRect(r);
        }
        b->update();
    }

    // Close small gaps to the neighbours on the row; the right one wins.
    double rightGap = 0;
    double leftGap = 0;
    EffectWidgetGraphicItem *rightBlock = b->rightNeighbour(row, rightGap);
    EffectWidgetGraphicItem *leftBlock = b->leftNeighbour(row, leftGap);
    if (rightBlock && rightGap > 0 && rightGap <= SnapDistance) {
        if (mode == Mode::RightEdge) {
            QRect r = b->getRect();
            r.setWidth(r.width() + int(rightGap));
            b->setRect(r);
        } else if (mode == Mode::Move) {
            b->moveBy(rightGap, 0);
        }
    } else if (leftBlock && leftGap > 0 && leftGap <= SnapDistance) {
        if (mode == Mode::LeftEdge) {
            QRect r = b->getRect();
            r.setLeft(r.left() - int(leftGap));
            b->setRect(r);
        } else if (mode == Mode::Move) {
            b->moveBy(-leftGap, 0);
        }
    }
    b->update();

    b->updateBlockColor();
    m_scene->handleEffectItemDrag(b);
}

void TimelineWidget::handleEffectItemNewPosition(qulonglong id)
{
    EffectWidgetGraphicItem *b = m_blocks.value(id);
    if (!b || !m_location)
        return;
    int row = m_location->yToRow(m_view->mapFromScene(b->sceneBlockRect().center()).y());
    if (row >= timelineRows.size()) {
        b->update();
        m_scene->stopAutoScroll();
        b->restoreGeometry();
        row = m_location->yToRow(m_view->mapFromScene(b->sceneBlockRect().topLeft()).y());
    }
    const QList<QGraphicsItem *> items = m_scene->items(b->sceneBlockRect());
    for (QGraphicsItem *item : items) {
        auto *other = qgraphicsitem_cast<EffectWidgetGraphicItem *>(item);
        if (other && other != b && other->getEffectId() != b->getEffectId()
            && b->collidesWithItem(other, Qt::IntersectsItemShape)) {
            b->restoreGeometry();
            row = m_location->yToRow(m_view->mapFromScene(b->sceneBlockRect().topLeft()).y());
            break;
        }
    }
    // A plain click, or a drag that ended where it began, is no edit: the
    // effect keeps its exact times and nothing is recorded.
    if (!b->hasPressGeometry() && row < timelineRows.size()) {
        b->setRowIndex(row);
        b->setGroupId(timelineRows.at(row)->getGroupId());
        reportBlockTimes(id);
    }
    updateBlockGeometry(id);
    b->update();
    m_scene->update();
    m_scene->stopAutoScroll();
}

void TimelineWidget::reportBlockTimes(qulonglong id)
{
    EffectWidgetGraphicItem *b = m_blocks.value(id);
    if (!b || !m_location)
        return;
    const QRectF r = b->sceneBlockRect();
    const int xl = m_view->mapFromScene(r.topLeft()).x();
    const int xr = m_view->mapFromScene(r.topRight()).x();
    const double rate = m_location->getFrameRate();
    quint64 begin = quint64(m_location->xToFrame(xl) / rate * 1000.0);
    quint64 end = quint64(m_location->xToFrame(xr) / rate * 1000.0);
    // An end the user did not drag keeps its exact time; only what was
    // moved lands on a whole second.
    int row = -1;
    if (const Effect *effect = TimelineBlockRows::find(id, &row)) {
        const QRectF press = QRectF(b->pressRect()).translated(QPointF(b->pressPos()));
        if (qFuzzyCompare(press.left() + 1, r.left() + 1))
            begin = effect->beginU();
        if (qFuzzyCompare(press.right() + 1, r.right() + 1))
            end = effect->endU();
    }
    emit signalEffectChangedInTimeline(id, begin, end, quint64(b->getRowIndex()));
}

void TimelineWidget::handleEffectFocused(qulonglong id)
{
    if (m_focusedBlock && m_focusedBlock->getEffectId() == id)
        return;
    if (m_focusedBlock)
        m_focusedBlock->setFocused(false);
    // The show may select an effect whose row is away from the screen.
    EffectWidgetGraphicItem *b = block(id);
    if (!b)
        return;
    m_focusedBlock = b;
    b->setFocused(true);
    emit signalEffectSelected(id);
}

void TimelineWidget::handleResetFocusItem()
{
    if (!m_focusedBlock)
        return;
    m_focusedBlock->setFocused(false);
    m_focusedBlock->update();
    m_focusedBlock = nullptr;
}
