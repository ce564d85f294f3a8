/*
 * Drags a band over the map and reports selection changes as it moves. A press creates the band
 * through startBand(), move() resizes it from bandRect() and calls updateSelection(), and
 * release() removes it. Between moves m_gestureSelection remembers the lights this drag has
 * changed, so that just the differences are emitted, while m_baseSelection tells which lights were
 * selected beforehand. The circle differs in its press and item type and shares the rest.
 */
#include "mapeditor/RectangleSelection.h"

#include "mapeditor/SimLight.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsRectItem>
#include <QSet>

#include <cmath>

RectangleSelection::RectangleSelection(QObject *mapView, QGraphicsScene *scene)
    : BaseSelection(mapView, scene)
{
}

RectangleSelection::~RectangleSelection()
{
    clear();
}

void RectangleSelection::startBand(QAbstractGraphicsShapeItem *band, QGraphicsEllipseItem *anchor,
                                   bool isRectangle)
{
    // The old items go first, as the assignments below overwrite the pointers that lead to them.
    deleteItem(m_anchorMarker);
    deleteItem(m_shapeItem);
    band->setPen(m_outlinePen);
    m_shapeItem = band;
    m_anchorMarker = anchor;
    // move() picks its static_cast by this flag, so it must match the real type of the band.
    m_isRectangle = isRectangle;
}

void RectangleSelection::press(QPointF pos)
{
    BaseSelection::press(pos);
    clearForNewGesture();
    startBand(new QGraphicsRectItem(m_pressPoint.x(), m_pressPoint.y(), 0, 0),
              createMarker(m_pressPoint, m_markerPen), true);
}

void CircleSelection::press(QPointF pos)
{
    BaseSelection::press(pos);
    clearForNewGesture();
    startBand(new QGraphicsEllipseItem(m_pressPoint.x(), m_pressPoint.y(), 0, 0), nullptr, false);
}

QRectF RectangleSelection::bandRect() const
{
    const double px = m_pressPoint.x();
    const double py = m_pressPoint.y();
    const double cx = m_currentPoint.x();
    const double cy = m_currentPoint.y();
    double w = std::abs(px - cx);
    double h = std::abs(py - cy);
    if (m_constrained) {
        // The square grows from the press point toward the pointer, so it
        // never covers fixtures on the far side of the press.
        w = h = std::max(w, h);
        // Press (100, 100) and pointer (70, 110) give sides of 30 and 10, so both become 30 and
        // the square is (70, 100, 30, 30).
        return QRectF(cx < px ? px - w : px, cy < py ? py - h : py, w, h);
    }
    return QRectF(std::min(px, cx), std::min(py, cy), w, h);
}

void RectangleSelection::move(QPointF pos)
{
    BaseSelection::move(pos);
    if (!m_shapeItem)
        return;
    const QRectF rect = bandRect();
    if (m_isRectangle)
        static_cast<QGraphicsRectItem *>(m_shapeItem)->setRect(rect);
    else
        static_cast<QGraphicsEllipseItem *>(m_shapeItem)->setRect(rect);
    updateSelection();
    addToScene(m_shapeItem);
    addToScene(m_anchorMarker);
}

void RectangleSelection::updateSelection()
{
    if (!m_shapeItem)
        return;
    const QList<quint64> hits = collidingLightIds(m_shapeItem);
    const QSet<quint64> hitSet(hits.begin(), hits.end());
    const int mode = effectiveMode();
    if (mode == SelectionTools::Exclude) {
        // Here m_gestureSelection holds lights this drag deselected. With 2 selected before and a
        // band over 2 and 3, both are deselected; once the band moves off, 2 is selected again and
        // 3 is not.
        QList<quint64> fresh;
        for (quint64 id : hits) {
            if (!m_gestureSelection.contains(id))
                fresh.append(id);
        }
        if (!fresh.isEmpty()) {
            emit selectLights(fresh, false);
            m_gestureSelection.append(fresh);
        }
        // Lights the band left get their selection back if they had one.
        const QList<quint64> back = m_gestureSelection.takeIf([&](quint64 id) {
            return !hitSet.contains(id) && m_baseSelection.contains(id);
        });
        if (!back.isEmpty())
            emit selectLights(back, true);
        return;
    }
    // Lights selected before the drag are left alone. With 1 selected and a band over 1 and 2,
    // just 2 is announced, and just 2 is deselected when the band leaves.
    QList<quint64> fresh;
    for (quint64 id : hits) {
        if (!m_gestureSelection.contains(id) && !m_baseSelection.contains(id))
            fresh.append(id);
    }
    if (!fresh.isEmpty()) {
        emit selectLights(fresh, true);
        m_gestureSelection.append(fresh);
    }
    const QList<quint64> gone = m_gestureSelection.takeIf([&](quint64 id) {
        return !hitSet.contains(id) && !m_baseSelection.contains(id);
    });
    if (!gone.isEmpty())
        emit selectLights(gone, false);
}

void RectangleSelection::release(QPointF)
{
    // Emits nothing: the selection was already announced during the drag and stands as it is.
    clear();
}

void RectangleSelection::clear()
{
    deleteItem(m_anchorMarker);
    deleteItem(m_shapeItem);
    m_gestureSelection.clear();
    m_baseSelection.clear();
}
