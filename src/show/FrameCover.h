#pragma once

#include "show/LightRuns.h"

#include <QtGlobal>

// Which effects of a frame write nothing that lasts: a fixture takes an
// opaque write of a priority above all it holds as its colour and display
// colour alone, whatever was written before (Light::setColor), so the
// lower writes before it need not be made. An effect's writes are covered
// when a later effect of a higher priority writes an opaque colour into
// every one of the same fixtures, and no effect that plays between the two
// writes at that priority or above: a write there could be laid over the
// covered one first, or turn the opaque write into one averaged in. The
// frame is planned on the show times at its start: from the first effect
// whose frame may change them on, nothing is covered.
namespace FrameCover {

// One effect that renders in the frame, in the order the effects write.
struct Entry
{
    // The priority its writes take.
    int priority = 0;
    // False where its writes may take other priorities (a meta effect's
    // children take their own raised by the meta effect's).
    bool ownPriorityOnly = true;
    // False where its frame may change the show times (Effect::
    // changesTimesInFrame): which effects play after it, and how faded.
    bool keepsTimes = true;
    // It writes an opaque colour and an opaque display colour into every
    // fixture of `lights`.
    bool opaque = false;
    // The fixtures it writes; unknown where it cannot tell.
    LightRuns lights;
    // Which effect it is, for the caller.
    qsizetype index = 0;
    // The result: its writes are covered.
    bool covered = false;
};

// Sets `covered` of every entry. Effects that do not render this frame are
// left out: they write nothing.
void mark(Entry *entries, qsizetype count);

} // namespace FrameCover
