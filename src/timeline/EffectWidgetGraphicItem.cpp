/*
 * Shows an effect as a bar in the timeline and lets the mouse move it whole or resize it at either
 * end. A press records the geometry and picks the drag mode; moves then change m_rect for an edge
 * or pos() for the whole block, and the release ends the drag. Signals carry the effect's id to
 * whoever listens, and restoreGeometry can undo the drag. Since m_rect is local and pos() shifts
 * it, blocks are compared through sceneBlockRect.
 */
#include "timeline/EffectWidgetGraphicItem.h"

#include "guicommon/PlainToolTip.h"

#include <QCursor>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <limits>

using namespace TimelineBlock;

EffectWidgetGraphicItem::EffectWidgetGraphicItem(QGraphicsScene *scene, const QPixmap &icon,
                                                 const QString &toolTip)
    : m_icon(icon)
    , m_scene(scene)
{
    // ItemIsMovable is what lets the base class's mouseMoveEvent shift the block.
    setFlags(ItemIsMovable | ItemIsSelectable | ItemIsFocusable | ItemSendsGeometryChanges);
    setAcceptHoverEvents(true);
    // The effect's type as the show file names it, shown as written.
    setToolTip(plainToolTip(toolTip));
}

QRectF EffectWidgetGraphicItem::boundingRect() const
{
    // While moving, the guide lines are part of what the block paints.
    if (m_moving)
        return QRectF(m_rect).adjusted(-1, -GuideLineReach, 1, GuideLineReach);
    return QRectF(m_rect);
}

void EffectWidgetGraphicItem::setMoving(bool moving)
{
    if (moving == m_moving)
        return;
    // Has to come before m_moving changes, because boundingRect() depends on it and the scene must
    // still see the old extent.
    prepareGeometryChange();
    m_moving = moving;
}

// Stays the bare block even while the guide lines enlarge boundingRect(); otherwise clicks and
// collision tests would also hit the guide lines.
QPainterPath EffectWidgetGraphicItem::shape() const
{
    QPainterPath path;
    path.addRect(QRectF(m_rect));
    return path;
}

void EffectWidgetGraphicItem::setRect(const QRect &rect)
{
    // Announced, so the scene's bookkeeping follows the new extent.
    prepareGeometryChange();
    setRectQuietly(rect);
}

// The height passed in is replaced by the fixed one. The scene is not told, so a caller that
// changes the extent this way must announce it itself.
void EffectWidgetGraphicItem::setRectQuietly(const QRect &rect)
{
    m_rect = QRect(rect.left(), rect.top(), rect.width(), Height);
}

QColor EffectWidgetGraphicItem::restingColor() const
{
    return QColor(m_focused ? FocusColor : NormalColor);
}

void EffectWidgetGraphicItem::setFocused(bool focused)
{
    m_focused = focused;
    m_color = restingColor();
    // Lifts the focused block above its neighbours, which stay at 0.
    setZValue(focused ? 1 : 0);
    update();
}

void EffectWidgetGraphicItem::rememberGeometry()
{
    // Rounded to whole units, 10.6 to 11, so a restored block lands on a whole position.
    m_pressPos = QPoint(int(std::round(pos().x())), int(std::round(pos().y())));
    m_pressRect = m_rect;
}

// Needs an earlier rememberGeometry(), as it puts back whatever was recorded last.
void EffectWidgetGraphicItem::restoreGeometry()
{
    m_color = restingColor();
    setRect(m_pressRect);
    setPos(m_pressPos);
    setMoving(false);
    update();
}

bool EffectWidgetGraphicItem::hasPressGeometry() const
{
    return pos() == QPointF(m_pressPos) && m_rect == m_pressRect;
}

// Takes a scene x coordinate. Both comparisons are strict, so a point exactly on an edge counts as
// Move. On a block too narrow for two separate zones the left one wins, being tested first.
int EffectWidgetGraphicItem::edgeZoneAt(double c) const
{
    const QRectF r = sceneBlockRect();
    const double l = r.left();
    const double rr = r.right();
    if (l < c && c < l + EdgeZone)
        return LeftEdge;
    if (rr - EdgeZone < c && c < rr)
        return RightEdge;
    return Move;
}

void EffectWidgetGraphicItem::focusInEvent(QFocusEvent *event)
{
    QGraphicsObject::focusInEvent(event);
    emit focusedEffectItem(m_effectId);
}

// Losing keyboard focus changes nothing here: the highlight follows setFocused().
void EffectWidgetGraphicItem::focusOutEvent(QFocusEvent *)
{
}

void EffectWidgetGraphicItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    setCursor(edgeZoneAt(event->scenePos().x()) != Move ? Qt::SizeHorCursor : Qt::ArrowCursor);
}

void EffectWidgetGraphicItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // An ignored press is passed on by the scene, and this block records no geometry and starts no
    // drag.
    if (event->modifiers() & Qt::ControlModifier) {
        event->ignore();
        return;
    }
    rememberGeometry();
    m_dragModifiers = event->modifiers();
    const int zone = edgeZoneAt(event->scenePos().x());
    // Move needs no assignment, because each release sets the mode back to it.
    if (zone != Move)
        m_dragMode = zone;
    QGraphicsObject::mousePressEvent(event);
    // Only arms the guide lines; the first move shows them, so a plain click never does.
    m_pressed = true;
}

void EffectWidgetGraphicItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    m_dragModifiers = event->modifiers();
    const double x = event->pos().x();
    if (m_dragMode == LeftEdge) {
        // The event position and m_rect are both in item coordinates. The test stops the left edge
        // at the right one, so the block cannot turn inside out; setLeft leaves the right edge
        // where it is.
        if (x < m_rect.right()) {
            QRect r = m_rect;
            r.setLeft(int(x));
            setRect(r);
            update();
        }
    } else if (m_dragMode == RightEdge) {
        if (x > m_rect.left()) {
            QRect r = m_rect;
            r.setRight(int(x));
            setRect(r);
            update();
        }
    } else {
        // The base class changes pos() and leaves m_rect as it was.
        QGraphicsObject::mouseMoveEvent(event);
    }
    // True for the first move after a press only.
    if (m_pressed) {
        setMoving(true);
        m_pressed = false;
    }
    emit signalItemMoved(m_effectId);
}

void EffectWidgetGraphicItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    setMoving(false);
    m_pressed = false;
    m_dragModifiers = event->modifiers();
    m_color = restingColor();
    m_dragMode = Move;
    setCursor(Qt::ArrowCursor);
    QGraphicsObject::mouseReleaseEvent(event);
    // Sent last, so a receiver finds the drag state already reset and the final geometry in place.
    emit signalItemNewPosition(m_effectId);
}

// Emits nothing itself. Qt still delivers a release after a double click, and that reports the new
// extent.
void EffectWidgetGraphicItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    const int zone = edgeZoneAt(event->scenePos().x());
    if (zone == LeftEdge) {
        extendLeft();
    } else if (zone == RightEdge) {
        extendRight();
    } else {
        extendLeft();
        extendRight();
    }
}

void EffectWidgetGraphicItem::extendLeft()
{
    const double x = mapToScene(QPointF(m_rect.left(), 0)).x();
    double gap = 0;
    // The call fills gap before it is read. With the left edge at 300 and a neighbour ending at
    // 220, the block grows by 80; with no neighbour it grows back to the margin.
    const double amount = leftNeighbour(m_rowIndex, gap) ? gap : x - TimelineGeometry::LeftMargin;
    if (amount > 0) {
        QRect r = m_rect;
        r.setLeft(m_rect.left() - int(amount));
        setRect(r);
        update();
    }
}

void EffectWidgetGraphicItem::extendRight()
{
    double gap = 0;
    // Without a right neighbour nothing happens, as there is no limit to grow to.
    if (rightNeighbour(m_rowIndex, gap) && gap > 0) {
        QRect r = m_rect;
        r.setRight(m_rect.right() + int(gap));
        setRect(r);
        update();
    }
}

// Scans the whole scene for the closest block on the given row. With no match it returns null and
// a gap of 0, but a touching neighbour also has a gap of 0, so callers must look at the pointer to
// tell them apart.
EffectWidgetGraphicItem *EffectWidgetGraphicItem::nearestOnRow(int row, bool toRight,
                                                               double &gap) const
{
    gap = 0;
    if (!m_scene)
        return nullptr;
    const QRectF own = sceneBlockRect();
    EffectWidgetGraphicItem *best = nullptr;
    double bestGap = std::numeric_limits<double>::max();
    const QList<QGraphicsItem *> items = m_scene->items();
    for (QGraphicsItem *item : items) {
        auto *other = qgraphicsitem_cast<EffectWidgetGraphicItem *>(item);
        if (!other || other->m_effectId == m_effectId || other->m_rowIndex != row)
            continue;
        const QRectF r = other->sceneBlockRect();
        // Blocks that overlap this one are neither left nor right of it.
        const double distance = toRight ? r.left() - own.right() : own.left() - r.right();
        // At equal distances the block found first is kept.
        if (distance >= 0 && distance < bestGap) {
            bestGap = distance;
            best = other;
        }
    }
    if (best)
        gap = bestGap;
    return best;
}

EffectWidgetGraphicItem *EffectWidgetGraphicItem::leftNeighbour(int row, double &gap) const
{
    return nearestOnRow(row, false, gap);
}

EffectWidgetGraphicItem *EffectWidgetGraphicItem::rightNeighbour(int row, double &gap) const
{
    return nearestOnRow(row, true, gap);
}

void EffectWidgetGraphicItem::updateBlockColor()
{
    if (!m_scene)
        return;
    // Any other block it touches turns it red, whichever lies on top: the
    // dragged block is the focused one, drawn above the others.
    m_color = restingColor();
    const QList<QGraphicsItem *> items = m_scene->items(sceneBlockRect());
    for (QGraphicsItem *item : items) {
        auto *other = qgraphicsitem_cast<EffectWidgetGraphicItem *>(item);
        // The query also returns this block, hence the exclusion by pointer and id. Rows are not
        // compared: the shapes alone decide.
        if (other && other != this && other->m_effectId != m_effectId
            && collidesWithItem(other, Qt::IntersectsItemShape)) {
            m_color = QColor(CollisionColor);
            break;
        }
    }
    update();
}

void EffectWidgetGraphicItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *,
                                    QWidget *)
{
    QPen pen(m_color, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter->setPen(pen);
    painter->setBrush(m_color);
    painter->drawLine(m_rect.left(), m_rect.top() + EndMarkInset, m_rect.left(),
                      m_rect.bottom() - EndMarkInset);
    painter->drawLine(m_rect.right(), m_rect.top() + EndMarkInset, m_rect.right(),
                      m_rect.bottom() - EndMarkInset);
    painter->fillRect(QRectF(m_rect).adjusted(0, BarInset, 0, -BarInset), m_color);

    // Switched on only now, so the straight bar and end marks above are drawn without it.
    painter->setRenderHint(QPainter::Antialiasing, true);
    if (m_rect.width() > MinWidthForIcon) {
        const QPoint c = m_rect.center();
        const QColor back(IconBackColor);
        const QRectF square(c.x() - 8, c.y() - 8, 16, 16);
        painter->setPen(Qt::NoPen);
        painter->setBrush(back);
        painter->drawRoundedRect(square, 4, 4);
        painter->drawPixmap(QRect(c.x() - IconSize / 2, c.y() - IconSize / 2, IconSize, IconSize),
                            m_icon);
        painter->setPen(QPen(back, 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(square, 4, 4);
    }
    if (m_moving) {
        painter->save();
        // The colour doubles as the collision state, so the guides turn red only once
        // updateBlockColor() has set it.
        const bool refused = m_color == QColor(CollisionColor);
        painter->setPen(QPen(QColor(refused ? CollisionColor : GuideColor), 1, Qt::DashLine));
        painter->setRenderHint(QPainter::Antialiasing, false);
        // The reach must agree with boundingRect(), or the scene would not repaint the full length
        // of the lines.
        painter->drawLine(m_rect.left(), -GuideLineReach, m_rect.left(), GuideLineReach);
        painter->drawLine(m_rect.right(), -GuideLineReach, m_rect.right(), GuideLineReach);
        painter->restore();
    }
}
