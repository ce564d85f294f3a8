/*
 * Follows a drag through its start, current and previous points and reports it by signals. start
 * must come first: without it, move still updates the positions but emits nothing until a drag is
 * open.
 */
#include "timeline/DragPos.h"

DragPos::DragPos(QObject *parent, double x, double y)
    : QObject(parent)
    , m_startPos(x, y)
    , m_currentPos(x, y)
    , m_previousPos(x, y)
{
}

void DragPos::start(double x, double y)
{
    m_startPos = m_currentPos = m_previousPos = QPointF(x, y);
    m_dragging = true;
    emit startDrag(current());
}

void DragPos::move(double x, double y)
{
    // Must be worked out before m_previousPos is overwritten, or the step would be zero.
    m_stepDelta = QPointF(x, y) - m_previousPos;
    m_currentPos = m_previousPos = QPointF(x, y);
    if (!m_dragging)
        return;
    emit deltaPosChanged(x - m_startPos.x(), y - m_startPos.y());
    emit currentDeltaPosChanged(m_stepDelta);
    emit drag(QRectF(m_startPos.x(), m_startPos.y(), m_currentPos.x() - m_startPos.x(),
                     m_currentPos.y() - m_startPos.y()));
}

void DragPos::stop()
{
    m_dragging = false;
    emit stopDrag(current());
}

QPointF DragPos::delta() const
{
    return m_currentPos - m_startPos;
}

QPointF DragPos::current() const
{
    return m_currentPos;
}

void DragPos::scrollBy(int dx, int dy)
{
    m_cursorPos += QPoint(dx, dy);
    // The start point stays put, so delta() grows by the scrolled distance.
    m_currentPos += QPointF(dx, dy);
    m_endX += dx;
}
