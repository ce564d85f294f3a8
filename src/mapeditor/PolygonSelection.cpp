/*
 * Builds a polygon from clicks and selects the lights it touches. A press stores a corner with its
 * marker and opens a new segment, which move() drags along with the pointer. A press near the
 * first corner, or finish(), leads to close(), which swaps the open segments for one polygon item,
 * collects the hits and then reports the end. The corners and markers stay after that, until the
 * next press or clear() drops them.
 */
#include "mapeditor/PolygonSelection.h"

#include "mapeditor/SimLight.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QGraphicsPolygonItem>
#include <QPolygonF>

#include <cmath>

PolygonSelection::~PolygonSelection()
{
    clear();
}

void PolygonSelection::press(QPointF pos)
{
    BaseSelection::press(pos);
    // A polygon still present means the previous gesture was closed, so this press drops it and
    // becomes the first corner of a new one.
    if (m_polygonItem) {
        deleteItem(m_polygonItem);
        m_points.clear();
        qDeleteAll(m_pointMarkers);
        m_pointMarkers.clear();
        clearForNewGesture();
    } else if (m_pointMarkers.isEmpty()) {
        clearForNewGesture();
    }
    bool closed = false;
    // At least three corners must exist before a click can close the shape, since two enclose no
    // area.
    if (m_pointMarkers.size() > 2) {
        // The close zone is centred on the first corner itself.
        const QPointF first = m_points.first();
        if (std::abs(m_pressPoint.x() - first.x()) < SelectionTools::PolygonCloseDistance
            && std::abs(m_pressPoint.y() - first.y()) < SelectionTools::PolygonCloseDistance) {
            // close() empties m_segmentLines, so the constrained branch below is skipped; the flag
            // keeps the closing click from becoming a corner as well.
            close();
            closed = true;
        }
    }
    if (m_constrained && !m_segmentLines.isEmpty()) {
        // The corner is the end of the snapped segment, not the press point, so the stored polygon
        // matches the line drawn.
        const QPointF corner = m_segmentLines.last()->line().p2();
        QGraphicsEllipseItem *marker = createMarker(corner, m_outlinePen);
        addToScene(marker);
        m_pointMarkers.append(marker);
        m_points.append(corner);
    } else if (!closed) {
        QGraphicsEllipseItem *marker = createMarker(m_pressPoint, m_outlinePen);
        addToScene(marker);
        m_pointMarkers.append(marker);
        m_points.append(m_pressPoint);
    }
    if (!closed) {
        auto *line = new QGraphicsLineItem(QLineF(m_pressPoint, m_pressPoint));
        line->setPen(m_outlinePen);
        addToScene(line);
        m_segmentLines.append(line);
    }
}

void PolygonSelection::move(QPointF pos)
{
    BaseSelection::move(pos);
    if (m_points.isEmpty() || m_segmentLines.isEmpty())
        return;
    QGraphicsLineItem *segment = m_segmentLines.last();
    const double c = m_points.last().x();
    const double d = m_points.last().y();
    if (!m_constrained) {
        segment->setLine(QLineF(QPointF(c, d), pos));
        return;
    }
    double x = pos.x();
    if (std::abs(c - pos.x()) < SelectionTools::StraightSnapDistance) {
        segment->setLine(QLineF(c, d, c, pos.y()));
        // Carries the first snap into the second: from corner (100, 50), a pointer close on both
        // axes gives x = 100 and a segment from (100, 50) to (100, 50).
        x = c;
    }
    if (std::abs(d - pos.y()) < SelectionTools::StraightSnapDistance)
        segment->setLine(QLineF(c, d, x, d));
}

void PolygonSelection::finish(QPointF)
{
    close();
}

void PolygonSelection::close()
{
    if (m_polygonItem) {
        deleteItem(m_polygonItem);
        m_points.clear();
    }
    m_polygonItem = new QGraphicsPolygonItem(QPolygonF(m_points));
    m_polygonItem->setPen(m_outlinePen);
    m_polygonItem->setBrush(Qt::NoBrush);
    // Must come before updateSelection(): collidingLightIds() returns nothing for an item without
    // a scene.
    addToScene(m_polygonItem);
    qDeleteAll(m_segmentLines);
    m_segmentLines.clear();
    updateSelection();
    emit signalSelectionFinished();
}

void PolygonSelection::updateSelection()
{
    if (m_polygonItem)
        accumulate(collidingLightIds(m_polygonItem));
}

void PolygonSelection::clear()
{
    deleteItem(m_polygonItem);
    qDeleteAll(m_pointMarkers);
    m_pointMarkers.clear();
    qDeleteAll(m_segmentLines);
    m_segmentLines.clear();
    m_points.clear();
    m_gestureSelection.clear();
    m_baseSelection.clear();
}
