#include "show/effects/GroupEffect.h"

#include "color/DisplayColor.h"
#include "color/VTColor.h"

bool GroupEffect::resolveTargets()
{
    m_target.resolve(m_model, m_groupId);
    // Built now rather than by the first frame that paints the group, which
    // would wait on building (and allocating) them.
    m_target.segments();
    return true;
}

LightRuns GroupEffect::writtenLights() const
{
    const GroupSegments *segments = m_target.segments();
    return segments ? LightRuns(*segments) : LightRuns();
}

void GroupEffect::paintUniform(const VTColor &color, double alphaF) const
{
    if (!m_target.segments())
        return;
    VTColor out = color;
    QColor shown = toDisplayColor(color);
    applyTransparency(out, shown, alphaF);
    m_target.paintAll(out, shown, m_priority);
}
