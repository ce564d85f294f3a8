/*
 * Copies the fixtures of a target group into a flat list and tells whether that copy still fits
 * the model. resolve stores the list with the model's membership revision, isStale compares that
 * number with the present one, and runs hands the list out only while it is not stale.
 */
#include "show/effects/GroupLights.h"

#include "model/Group.h"
#include "model/MapModel.h"
#include "show/effects/MapRaster.h"

namespace {
// The box of a group without fixtures, as the group reports it.
constexpr double EmptyMin = 2147483647.0;
constexpr double EmptyMax = -2147483647.0;
}

bool GroupLights::resolve(MapModel *model, TargetGroupId groupId)
{
    m_model = model;
    m_target.resolve(model, groupId);
    m_lights.clear();
    m_positioned = 0;
    m_distinct = true;
    // Set even if no group is found, so that a later membership change makes the list stale and
    // the lookup is tried again.
    m_taken = true;
    m_revision = model ? model->membershipRevision() : 0;
    Group *group = m_target.group();
    m_hadGroup = group != nullptr;
    if (!group)
        return false;
    int count = 0;
    Light *const *lights = group->lights(count);
    m_lights.reserve(count);
    for (int i = 0; i < count; ++i) {
        m_lights.append(lights[i]);
        if (lights[i])
            ++m_positioned;
    }
    m_distinct = group->lightsDistinct();
    return true;
}

void GroupLights::clear()
{
    m_target.clear();
    m_lights.clear();
    m_positioned = 0;
    m_taken = false;
    m_hadGroup = false;
}

bool GroupLights::isStale() const
{
    if (!m_taken || !m_model)
        return false;
    // A vanished group counts only if there was one; otherwise a target that was not found would
    // stay stale after each resolve.
    return m_model->membershipRevision() != m_revision || (m_hadGroup && !m_target.group());
}

LightRuns GroupLights::runs() const
{
    if (isStale())
        return {};
    return LightRuns(m_lights.constData(), m_lights.size());
}

void GroupLights::bounds(double &minX, double &minY, double &maxX, double &maxY) const
{
    minX = minY = EmptyMin;
    maxX = maxY = EmptyMax;
    if (Group *group = m_target.group())
        group->bounds(minX, minY, maxX, maxY);
}

QString GroupLights::cellSizeLabel() const
{
    if (m_positioned == 0)
        return MapRaster::sizeLabel(0, 0);
    double minX, minY, maxX, maxY;
    bounds(minX, minY, maxX, maxY);
    return MapRaster::sizeLabel(MapRaster::cellSpan(maxX - minX), MapRaster::cellSpan(maxY - minY));
}
