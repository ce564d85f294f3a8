#pragma once

#include <QSet>
#include <QtGlobal>

// The ids a show gives its effects. Rows, links, undo steps and timeline
// blocks name effects by id, so every effect holds one of its own, and a new
// effect takes one that no effect holds, whatever ids a file brought.
namespace EffectIds {

// True for an id that names an effect: any but the no-id mark.
bool isValid(int eid);

// The id one above the largest held, compared as files write ids (unsigned
// 32-bit); the no-id mark once that would leave the positive ids.
int nextAbove(quint32 largest);

} // namespace EffectIds

// Hands out ids that none of the ids it was told of holds: one above the
// largest, or, where ids reach the top of the range, the lowest free one.
class FreeEffectIds
{
public:
    void hold(int eid);
    bool holds(int eid) const { return m_held.contains(eid); }
    // A free id, held from then on.
    int take();

private:
    QSet<int> m_held;
    quint32 m_largest = 0;
    // Every positive id below it is held.
    int m_lowestFree = 1;
};
