#include "mapeditor/GraphicItemGroup.h"

#include "mapeditor/MapEditorConstants.h"
#include "mapeditor/SimLight.h"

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
    for (QGraphicsItem *child : children) {
        const QRectF bounds = child->sceneBoundingRect();
        const QPointF target(snap(int(bounds.left())), snap(int(bounds.top())));
        const QPointF inGroup = mapFromScene(target);
        if (child->type() == MapItems::LightItemType)
            static_cast<SimLight *>(child)->setPositionAndSync(inGroup);
        else
            child->setPos(inGroup);
    }
}
