/*
 * Selects lights by sweeping a sector around a centre point. Three presses drive it: the first
 * sets the centre, the second fixes the radius, the third ends the sweep and announces the
 * selection. Between presses, moves stretch the radius line, then turn the sweep line and pass the
 * lights under each slice to the accumulated selection.
 */
#include "mapeditor/ArcSelection.h"

#include "mapeditor/SimLight.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QGraphicsPolygonItem>
#include <QPolygonF>

namespace {
QPoint truncated(const QPointF &p)
{
    // The cast drops the fraction towards zero: (3.9, -3.9) becomes (3, -3).
    return QPoint(int(p.x()), int(p.y()));
}
} // namespace

ArcSelection::~ArcSelection()
{
    clear();
}

void ArcSelection::press(QPointF pos)
{
    BaseSelection::press(pos);
    if (m_points.isEmpty())
        clearForNewGesture();
    if (m_points.size() == 3)
        clear();
    m_points.append(m_pressPoint);
    QGraphicsEllipseItem *marker = createMarker(pos, m_markerPen);
    addToScene(marker);
    m_pointMarkers.append(marker);
    const QPointF centre = m_points.first();
    if (m_points.size() == 1) {
        m_radiusLine = new QGraphicsLineItem(QLineF(centre, centre));
        m_radiusLine->setPen(m_outlinePen);
        addToScene(m_radiusLine);
    } else if (m_points.size() == 2) {
        m_sweepLine = new QGraphicsLineItem(QLineF(centre, centre));
        m_sweepLine->setPen(m_outlinePen);
        addToScene(m_sweepLine);
        m_sectorItem = new QGraphicsPolygonItem();
        m_sectorItem->setPen(Qt::NoPen);
        m_sectorItem->setBrush(Qt::NoBrush);
        addToScene(m_sectorItem);
        // The sweep line still has no length, so the first slice starts at the centre and is only
        // a line.
        m_startPoint = truncated(m_sweepLine->line().p2());
    } else if (m_sweepLine) {
        const QPointF end = m_sweepLine->line().p2();
        // The last marker is moved from the pressed position to the end of the sweep line, which
        // keeps the radius.
        const double half = SelectionTools::MarkerDiameter / 2;
        marker->setRect(end.x() - half, end.y() - half, SelectionTools::MarkerDiameter,
                        SelectionTools::MarkerDiameter);
        m_startPoint = truncated(end);
        emit signalSelectionFinished();
    }
}

void ArcSelection::move(QPointF pos)
{
    BaseSelection::move(pos);
    if (m_points.size() == 1 && m_radiusLine) {
        m_radiusLine->setLine(QLineF(m_points.first(), pos));
    } else if (m_points.size() == 2 && m_sweepLine && m_radiusLine) {
        QLineF sweep(m_points.first(), pos);
        sweep.setLength(m_radiusLine->line().length());
        m_sweepLine->setLine(sweep);
        const QPoint end = truncated(sweep.p2());
        // With centre (0,0), radius 10, start (10,0) and the mouse at (0,20), the slice is (0,0),
        // (10,0), (0,10). The start advances only afterwards, so neighbouring slices share an
        // edge.
        m_sectorItem->setPolygon(QPolygonF({m_points.first(), QPointF(m_startPoint), QPointF(end)}));
        updateSelection();
        m_startPoint = end;
    }
}

void ArcSelection::updateSelection()
{
    if (m_sectorItem)
        accumulate(collidingLightIds(m_sectorItem));
}

void ArcSelection::clear()
{
    qDeleteAll(m_pointMarkers);
    m_pointMarkers.clear();
    m_points.clear();
    deleteItem(m_radiusLine);
    deleteItem(m_sweepLine);
    deleteItem(m_sectorItem);
    m_gestureSelection.clear();
    m_baseSelection.clear();
}
