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
#include "timeline/TimelineSnap.h"

#include <QGraphicsView>

#include <algorithm>
#include <cmath>

using namespace TimelineEditing;
using Mode = EffectWidgetGraphicItem::DragMode;

// The corrections run in a fixed order: left limit, marks, least length, gaps to neighbours. Each
// reads the block's geometry afresh, so it works on what the one before left. An edge drag changes
// the item's own rectangle, a move changes its position. The scene is told last.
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

    // On the music's beats, unless Alt places the block freely.
    if (m_location->snapsToMarks() && !(b->dragModifiers() & Qt::AltModifier))
        snapBlockToMarks(b, mode);

    // At least a second long.
    const QPoint right = m_view->mapFromScene(b->sceneBlockRect().bottomRight());
    const QPoint left = m_view->mapFromScene(b->sceneBlockRect().topLeft());
    if (m_location->xToMs(right.x()) - m_location->xToMs(left.x()) < MinEffectLengthMs) {
        // Zoomed far out, a second may take less than a pixel; the floor of 1 keeps the rectangle
        // from becoming empty.
        const int w = std::max(1, int(m_location->pixelsPerSecond()));
        QRect r = b->getRect();
        if (mode == Mode::LeftEdge) {
            // The right edge stays in place: with left 10, width 5 and w 20, left becomes -5 and
            // the block still ends before 15.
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
            // QRect holds whole units, so the cast drops the fraction: a gap of 3.7 widens the
            // block by 3 and cannot push it into the neighbour.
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

// Decides at the release whether the drop counts. A block below the last row or on top of another
// effect goes back to where it was pressed, so the later test for an edit fails and nothing is
// reported.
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
        // The row must be set before the report: reportBlockTimes sends the block's row index, and
        // markedBlockTimes looks for neighbours on that row.
        b->setRowIndex(row);
        b->setGroupId(timelineRows.at(row)->getGroupId());
        reportBlockTimes(id);
    }
    updateBlockGeometry(id);
    b->update();
    m_scene->update();
    m_scene->stopAutoScroll();
}

// Reads both times from the block's edges first, then replaces them where the effect tells more.
// If no effect is found for the id, the times from the edges go out as they are.
void TimelineWidget::reportBlockTimes(qulonglong id)
{
    EffectWidgetGraphicItem *b = m_blocks.value(id);
    if (!b || !m_location)
        return;
    const QRectF r = b->sceneBlockRect();
    const int xl = m_view->mapFromScene(r.topLeft()).x();
    const int xr = m_view->mapFromScene(r.topRight()).x();
    const double rate = m_location->getFrameRate();
    // The rate is a double, so the division keeps its fraction: frame 90 at a rate of 40 gives
    // 2250 ms. The cast then drops any part of a millisecond.
    quint64 begin = quint64(m_location->xToFrame(xl) / rate * 1000.0);
    quint64 end = quint64(m_location->xToFrame(xr) / rate * 1000.0);
    // An end the user did not drag keeps its exact time; only what was
    // moved lands on a whole second, or on the music's beats.
    int row = -1;
    if (const Effect *effect = TimelineBlockRows::find(id, &row)) {
        const QRectF press = QRectF(b->pressRect()).translated(QPointF(b->pressPos()));
        // qFuzzyCompare is relative and of no use when one value is 0, hence the 1 added to both
        // sides.
        const bool leftMoved = !qFuzzyCompare(press.left() + 1, r.left() + 1);
        const bool rightMoved = !qFuzzyCompare(press.right() + 1, r.right() + 1);
        if (m_location->snapsToMarks()) {
            markedBlockTimes(b, effect, leftMoved, rightMoved, &begin, &end);
        } else {
            if (!leftMoved)
                begin = effect->beginU();
            if (!rightMoved)
                end = effect->endU();
        }
    }
    emit signalEffectChangedInTimeline(id, begin, end, quint64(b->getRowIndex()));
}

// Needs a location that snaps to marks. Only dragged ends look for a mark; in a move both do, and
// the smaller shift wins: 6 for the left and -4 for the right moves the block by -4. Equal
// distances go to the left end.
void TimelineWidget::snapBlockToMarks(EffectWidgetGraphicItem *b, int mode)
{
    // The scene distance from x to the mark within reach of it, if any.
    const auto toMark = [this](double x, double *distance) {
        const qint64 mark = m_location->snap()->nearestWithin(m_location->sceneXToExactMs(x),
                                                              m_location->markReachMs());
        if (mark < 0)
            return false;
        *distance = m_location->msToExactSceneX(double(mark)) - x;
        return true;
    };
    const QRectF r = b->sceneBlockRect();
    double left = 0;
    double right = 0;
    const bool toLeftMark = mode != Mode::RightEdge && toMark(r.left(), &left);
    const bool toRightMark = mode != Mode::LeftEdge && toMark(r.right(), &right);
    QRect rect = b->getRect();
    if (mode == Mode::Move) {
        if (toLeftMark && (!toRightMark || std::fabs(left) <= std::fabs(right)))
            b->moveBy(left, 0);
        else if (toRightMark)
            b->moveBy(right, 0);
    } else if (mode == Mode::LeftEdge && toLeftMark) {
        // The rectangle holds whole units, so the edge can stand up to half a unit beside the
        // mark. markedBlockTimes looks for the mark again at the release, so the reported time
        // need not carry this rounding.
        rect.setLeft(rect.left() + int(std::lround(left)));
        b->setRect(rect);
    } else if (mode == Mode::RightEdge && toRightMark) {
        rect.setWidth(rect.width() + int(std::lround(right)));
        b->setRect(rect);
    }
    b->update();
}

// An end that did not move takes the effect's stored time, so resizing one end cannot shift the
// other by rounding.
void TimelineWidget::markedBlockTimes(const EffectWidgetGraphicItem *b, const Effect *effect,
                                      bool leftMoved, bool rightMoved, quint64 *begin,
                                      quint64 *end) const
{
    const QRectF r = b->sceneBlockRect();
    const bool free = b->dragModifiers() & Qt::AltModifier;
    // Where an end lands, best first: on the end of a neighbour it touches
    // (its time), on a mark within reach unless placed freely, or at its
    // exact time.
    enum Landing { Exact, OnMark, OnNeighbour };
    // The order of the Landing values matters: they are compared below, and the greater one is the
    // better landing. The distance is in milliseconds and decides only between two ends on marks.
    struct End
    {
        qint64 ms = 0;
        Landing landing = Exact;
        double distance = 0;
    };
    const auto endAt = [&](bool leftEnd) {
        End end;
        double gap = 0;
        const EffectWidgetGraphicItem *neighbour = leftEnd ? b->leftNeighbour(b->getRowIndex(), gap)
                                                           : b->rightNeighbour(b->getRowIndex(), gap);
        // Less than half a scene unit counts as touching, with Alt pressed too. The neighbour's
        // stored time lets the two effects meet exactly, where a time computed from the edge could
        // leave a gap or an overlap.
        if (const Effect *touched = neighbour && gap < 0.5
                ? TimelineBlockRows::find(neighbour->getEffectId(), nullptr)
                : nullptr) {
            end.ms = qint64(leftEnd ? touched->endU() : touched->beginU());
            end.landing = OnNeighbour;
            return end;
        }
        const double exact = m_location->sceneXToExactMs(leftEnd ? r.left() : r.right());
        const qint64 mark = free ? -1 : m_location->snap()->nearestWithin(exact, m_location->markReachMs());
        end.ms = mark >= 0 ? mark : qint64(std::llround(exact));
        end.landing = mark >= 0 ? OnMark : Exact;
        end.distance = std::fabs(double(end.ms) - exact);
        return end;
    };
    if (leftMoved && rightMoved) {
        // A moved block keeps its length; the end that landed better decides.
        const qint64 length = qint64(effect->endU()) - qint64(effect->beginU());
        const End left = endAt(true);
        const End right = endAt(false);
        // A neighbour on the right beats a mark on the left. With both ends on marks, 40 ms off on
        // the left and 15 ms off on the right, the right end decides; ties go to the left.
        const bool byRight = right.landing > left.landing
            || (right.landing == OnMark && left.landing == OnMark && right.distance < left.distance);
        // Counting back from the right end can pass 0: an end at 3000 with a length of 4000 gives
        // -1000, so the block starts at 0 and ends at 4000.
        const qint64 start = std::max<qint64>(0, byRight ? right.ms - length : left.ms);
        *begin = quint64(start);
        *end = quint64(start + length);
    } else if (leftMoved) {
        *begin = quint64(endAt(true).ms);
        *end = effect->endU();
    } else if (rightMoved) {
        *begin = effect->beginU();
        *end = quint64(endAt(false).ms);
    } else {
        *begin = effect->beginU();
        *end = effect->endU();
    }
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
    // Set before the signal goes out, so a slot that calls back with the same id stops at the
    // first test.
    m_focusedBlock = b;
    b->setFocused(true);
    emit signalEffectSelected(id);
}

// Unlike gaining the focus, losing it this way sends no signal.
void TimelineWidget::handleResetFocusItem()
{
    if (!m_focusedBlock)
        return;
    m_focusedBlock->setFocused(false);
    m_focusedBlock->update();
    m_focusedBlock = nullptr;
}
