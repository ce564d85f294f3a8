#pragma once

#include "color/VTColor.h"

#include <cstring>

// Two colours stored alike in every member, levels past their count too:
// stricter than ==, which a blend that left stale levels behind would pass.
inline bool sameMembers(const VTColor &a, const VTColor &b)
{
    return a.spec == b.spec && a.colorType == b.colorType && a.profileId == b.profileId
            && a.huelockEnabled == b.huelockEnabled && a.alpha == b.alpha
            && std::memcmp(&a.ct, &b.ct, sizeof a.ct) == 0;
}
