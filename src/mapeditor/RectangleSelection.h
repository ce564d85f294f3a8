#pragma once

#include "mapeditor/BaseSelection.h"

class QAbstractGraphicsShapeItem;

// Rubber-band rectangle: the lights under the band follow it live while it
// is dragged. With Shift the band is a square.
class RectangleSelection : public BaseSelection
{
    Q_OBJECT
public:
    RectangleSelection(QObject *mapView, QGraphicsScene *scene);
    ~RectangleSelection() override;

    void press(QPointF pos) override;
    void move(QPointF pos) override;
    void release(QPointF pos) override;
    void updateSelection() override;
    void clear() override;
    int selectionType() const override { return SelectionTools::Rectangle; }
    bool isInProgress() const override { return m_shapeItem != nullptr; }

    QAbstractGraphicsShapeItem *shapeItem() const { return m_shapeItem; }
    // The band's rectangle for the press point and the pointer.
    QRectF bandRect() const;

protected:
    // Starts the gesture with this band (and anchor marker, if any).
    void startBand(QAbstractGraphicsShapeItem *band, QGraphicsEllipseItem *anchor, bool isRectangle);

    QAbstractGraphicsShapeItem *m_shapeItem = nullptr;
    bool m_isRectangle = false;
    QGraphicsEllipseItem *m_anchorMarker = nullptr;
};

// The rubber band as an ellipse: lights in the corners of its bounding
// rectangle are not hit.
class CircleSelection : public RectangleSelection
{
    Q_OBJECT
public:
    using RectangleSelection::RectangleSelection;

    void press(QPointF pos) override;
    int selectionType() const override { return SelectionTools::Circle; }
};
