/*
 * Keeps an effect's target group behind a weak pointer: resolve() replaces it, even with null, and
 * later calls must expect null.
 */
#include "show/GroupTarget.h"

#include "model/Group.h"
#include "model/Light.h"
#include "model/MapModel.h"

void GroupTarget::resolve(MapModel *model, TargetGroupId groupId)
{
    m_group = model && groupId ? model->getGroup(*groupId) : nullptr;
}

void GroupTarget::clear()
{
    m_group.clear();
}

Group *GroupTarget::group() const
{
    return m_group.data();
}

GroupSegments *GroupTarget::segments() const
{
    return m_group ? m_group->segments() : nullptr;
}
