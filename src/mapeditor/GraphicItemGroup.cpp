/*
 * Swaps a group's members, resetting its transform before children leave so that they do not carry
 * it along.
 */
#include "mapeditor/GraphicItemGroup.h"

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
