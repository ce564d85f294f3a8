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
    // Puts every member's origin on the grid (its bounding corner, for a
    // rotated member).
    void snapMembersToGrid();

    // The snapping rule: to the nearest multiple of the grid step, a
    // remainder of exactly half going up (away from zero).
    static int snap(int value);
};
