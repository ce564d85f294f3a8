/*
 * Turns a free-hand stroke into a closed outline and selects the lights that collide with it.
 * press() starts the path, move() extends it and closes it once the pointer has left the start and
 * come back, and finish() closes it with a straight line from wherever the stroke ended. Both ways
 * of closing run updateSelection() and emit signalSelectionFinished() before m_closed is set,
 * after which moves are ignored until the next press().
 */
#include "mapeditor/LassoSelection.h"

#include "mapeditor/SimLight.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsPathItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsScene>

#include <cmath>

LassoSelection::~LassoSelection()
{
    clear();
}

void LassoSelection::press(QPointF pos)
{
    BaseSelection::press(pos);
    if (m_closed) {
        clearForNewGesture();
        clear();
        // clear() has just set the flag to true; left so, move() would ignore the new stroke.
        m_closed = false;
    }
    QGraphicsEllipseItem *marker = createMarker(m_currentPoint, m_outlinePen);
    m_pointMarkers.append(marker);
    m_path.moveTo(m_currentPoint);
    if (m_pointMarkers.size() == 1) {
        addToScene(marker);
        m_pathItem = new QGraphicsPathItem();
        m_pathItem->setPen(m_outlinePen);
        m_pathItem->setBrush(Qt::NoBrush);
        addToScene(m_pathItem);
    }
}

void LassoSelection::move(QPointF pos)
{
    BaseSelection::press(pos);
    if (m_pointMarkers.isEmpty() || m_closed)
        return;
    m_path.lineTo(m_currentPoint);
    if (m_pathItem)
        m_pathItem->setPath(m_path);
    const QPointF start = m_path.elementAt(0);
    const double dx = std::abs(start.x() - m_currentPoint.x());
    const double dy = std::abs(start.y() - m_currentPoint.y());
    // Both axes must pass the limit at the same point: from (0, 0), a move to (7, 3) has not left
    // the start, (7, 7) has, and a later (4, 4) closes the lasso.
    if (dx > SelectionTools::LassoLeaveDistance && dy > SelectionTools::LassoLeaveDistance)
        m_leftStart = true;
    if (m_leftStart && dx < SelectionTools::LassoCloseDistance
        && dy < SelectionTools::LassoCloseDistance) {
        m_path.lineTo(start);
        updateSelection();
        emit signalSelectionFinished();
        m_closed = true;
    }
}

void LassoSelection::finish(QPointF)
{
    if (!m_pathItem || m_closed)
        return;
    m_path.lineTo(m_path.elementAt(0));
    m_pathItem->setPath(m_path);
    updateSelection();
    emit signalSelectionFinished();
    m_closed = true;
}

void LassoSelection::updateSelection()
{
    if (!m_scene)
        return;
    QGraphicsPolygonItem outline(m_path.toFillPolygon());
    outline.setPen(Qt::NoPen);
    m_scene->addItem(&outline);
    const QList<quint64> hits = collidingLightIds(&outline);
    m_scene->removeItem(&outline);
    accumulate(hits);
}

void LassoSelection::clear()
{
    qDeleteAll(m_pointMarkers);
    m_pointMarkers.clear();
    deleteItem(m_pathItem);
    m_path = QPainterPath();
    m_leftStart = false;
    m_closed = true;
    m_gestureSelection.clear();
    m_baseSelection.clear();
}
