#pragma once

#include "show/Effect.h"
#include "show/GroupTarget.h"

// Base of the effect types that play on the segments of their target group:
// resolution finds the group; rendering walks its segments.
class GroupEffect : public Effect
{
    Q_OBJECT
public:
    using Effect::Effect;

    // Finds the target group; true in every case (no group: nothing to draw).
    bool resolveTargets() override;
    // The group's segments, every one of which the types that paint them
    // all walk.
    LightRuns writtenLights() const override;
    const GroupTarget &target() const { return m_target; }

protected:
    // Writes one colour into every light of the group, with its display
    // colour and this effect's transparency applied relative to alphaF.
    void paintUniform(const VTColor &color, double alphaF) const;

    GroupTarget m_target;
};
