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
};
