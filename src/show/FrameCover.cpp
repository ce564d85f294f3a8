#include "show/FrameCover.h"

#include <climits>

namespace {

// Whether an effect after entries[below], up to entries[last], covers its writes.
bool coveredAfter(const FrameCover::Entry *entries, qsizetype below, qsizetype last)
{
    const FrameCover::Entry &covered = entries[below];
    // The highest priority written since the covered effect.
    int highest = INT_MIN;
    for (qsizetype k = below + 1; k <= last; ++k) {
        const FrameCover::Entry &over = entries[k];
        // Whatever such an effect writes, at whatever priority, may land
        // between the two writes.
        if (!over.ownPriorityOnly)
            return false;
        if (over.opaque && over.priority > covered.priority && over.priority > highest
            && over.lights.sameAs(covered.lights))
            return true;
        if (over.priority > highest)
            highest = over.priority;
    }
    return false;
}

} // namespace

void FrameCover::mark(Entry *entries, qsizetype count)
{
    // Only an opaque effect covers: none after the last of them is covered
    // by it, and a frame without any (the most) costs one pass. Nor does one
    // from the first effect on whose frame may change the times planned on.
    qsizetype last = -1;
    bool timesKept = true;
    for (qsizetype i = 0; i < count; ++i) {
        entries[i].covered = false;
        timesKept = timesKept && entries[i].keepsTimes;
        if (timesKept && entries[i].opaque)
            last = i;
    }
    for (qsizetype i = 0; i < last; ++i) {
        Entry &entry = entries[i];
        entry.covered = entry.ownPriorityOnly && entry.lights.isKnown() && coveredAfter(entries, i, last);
    }
}
