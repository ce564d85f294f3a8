#include "show/GroupTarget.h"

#include "model/Group.h"
#include "model/Light.h"
#include "model/MapModel.h"

void GroupTarget::resolve(MapModel *model, quint64 groupId)
{
    m_group = model ? model->getGroup(groupId) : nullptr;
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
