#pragma once

#include "mapeditor/BaseSelection.h"

#include <QList>
#include <QPointF>

class QGraphicsLineItem;
class QGraphicsPolygonItem;

// Click the corners; a click near the first corner or a double click closes
// the polygon and selects what lies inside it. With Shift a segment snaps
// vertical or horizontal.
class PolygonSelection : public BaseSelection
{
    Q_OBJECT
public:
    using BaseSelection::BaseSelection;
    ~PolygonSelection() override;

    void press(QPointF pos) override;
    void move(QPointF pos) override;
    void finish(QPointF pos) override;
    void updateSelection() override;
    void clear() override;
    int selectionType() const override { return SelectionTools::Polygon; }
    bool isInProgress() const override { return !m_pointMarkers.isEmpty(); }

    QList<QPointF> points() const { return m_points; }
    QGraphicsPolygonItem *polygonItem() const { return m_polygonItem; }
    QList<QGraphicsLineItem *> segmentLines() const { return m_segmentLines; }

private:
    void close();

    QGraphicsPolygonItem *m_polygonItem = nullptr;
    QList<QPointF> m_points;
    QList<QGraphicsEllipseItem *> m_pointMarkers;
    QList<QGraphicsLineItem *> m_segmentLines;
};
