#include "mapeditor/GraphicItemGroup.h"

#include "mapeditor/MapEditorConstants.h"

#include <QRectF>

#include <cstdlib>

void GraphicItemGroup::setMembers(const QList<QGraphicsItem *> &items)
{
    removeAll();
    for (QGraphicsItem *item : items)
        addToGroup(item);
}

void GraphicItemGroup::removeAll()
{
    resetTransform();
    const QList<QGraphicsItem *> children = childItems();
    for (QGraphicsItem *child : children)
        removeFromGroup(child);
}

void GraphicItemGroup::setPos(const QPointF &position, bool snap)
{
    QGraphicsItemGroup::setPos(position);
    if (snap)
        snapMembersToGrid();
}

int GraphicItemGroup::snap(int value)
{
    const int step = MapGeometry::GridStep;
    int m = std::abs(value);
    m = (m % step < step / 2) ? m - m % step : m - m % step + step;
    return value > 0 ? m : -m;
}

void GraphicItemGroup::snapMembersToGrid()
{
    const QList<QGraphicsItem *> children = childItems();
    if (children.isEmpty())
        return;
    QRectF bounds = children.first()->sceneBoundingRect();
    for (const QGraphicsItem *child : children)
        bounds = bounds.united(child->sceneBoundingRect());
    // Snapping each member on its own could put two of them on one point.
    moveBy(snap(int(bounds.left())) - bounds.left(), snap(int(bounds.top())) - bounds.top());
}
