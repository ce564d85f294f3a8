/*
 * Hands out effect ids: hold records them and raises the largest, and take goes one above it while
 * positive ids last, then searches from below.
 */
#include "show/EffectIds.h"

#include "show/ShowConstants.h"

#include <algorithm>
#include <limits>

namespace EffectIds {

bool isValid(int eid)
{
    return eid != EffectDefaults::NoEid;
}

int nextAbove(quint32 largest)
{
    if (largest >= quint32(std::numeric_limits<int>::max()))
        return EffectDefaults::NoEid;
    return int(largest + 1);
}

} // namespace EffectIds

void FreeEffectIds::hold(int eid)
{
    if (!EffectIds::isValid(eid))
        return;
    m_held.insert(eid);
    m_largest = std::max(m_largest, quint32(eid));
}

int FreeEffectIds::take()
{
    int eid = EffectIds::nextAbove(m_largest);
    if (!EffectIds::isValid(eid)) {
        // Held ids are not released, so the search resumes where it last stopped: with 1, 2 and 4
        // held it gives 3.
        while (m_held.contains(m_lowestFree))
            ++m_lowestFree;
        eid = m_lowestFree;
    }
    hold(eid);
    return eid;
}
