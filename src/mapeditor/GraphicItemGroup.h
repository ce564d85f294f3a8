#pragma once

#include <QGraphicsItemGroup>
#include <QList>

// Carries the selected fixtures during a move so that they travel
// together; empty between moves.
class GraphicItemGroup : public QGraphicsItemGroup
{
public:
    // Replaces the members; every item keeps its scene position.
    void setMembers(const QList<QGraphicsItem *> &items);
    void removeAll();
    void setPos(const QPointF &position, bool snap);
    // Puts the top-left corner of the members' common bounding rectangle on
    // the grid, moving them together: the selection snaps as one and its
    // fixtures keep their places relative to each other.
    void snapMembersToGrid();

    // The snapping rule: to the nearest multiple of the grid step, a
    // remainder of exactly half going up (away from zero).
    static int snap(int value);
};
