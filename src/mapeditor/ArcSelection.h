#pragma once

#include "mapeditor/BaseSelection.h"

#include <QList>
#include <QPointF>

class QGraphicsLineItem;
class QGraphicsPolygonItem;

// Centre, radius point, then a sweep: every move hit-tests the thin slice
// swept since the previous move, so the slices together cover the sector.
class ArcSelection : public BaseSelection
{
    Q_OBJECT
public:
    using BaseSelection::BaseSelection;
    ~ArcSelection() override;

    void press(QPointF pos) override;
    void move(QPointF pos) override;
    void updateSelection() override;
    void clear() override;
    int selectionType() const override { return SelectionTools::Arc; }
    bool isInProgress() const override { return m_points.size() == 1 || m_points.size() == 2; }

    QList<QPointF> points() const { return m_points; }
    QGraphicsLineItem *sweepLine() const { return m_sweepLine; }

private:
    QList<QGraphicsEllipseItem *> m_pointMarkers;
    QList<QPointF> m_points;
    QGraphicsPolygonItem *m_sectorItem = nullptr;
    QGraphicsLineItem *m_radiusLine = nullptr;
    QGraphicsLineItem *m_sweepLine = nullptr;
};
