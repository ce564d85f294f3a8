#pragma once

#include "show/GroupTarget.h"
#include "show/LightRuns.h"
#include "show/TargetGroupId.h"

#include <QVector>

class Light;
class MapModel;

// The flat list of a target group's fixtures, taken at resolution, for the
// effects that place each fixture by its map position and keep per-fixture
// data beside the list. The list is a copy with the model's membership
// revision at the time it was taken: once fixtures or groups are added or
// removed the list is stale and must be taken again before it is walked, so
// a fixture that has gone is never written to.
class GroupLights
{
public:
    // Looks the group up and copies its fixtures; false (and no fixtures)
    // without a model, a group or such a group in the model.
    bool resolve(MapModel *model, TargetGroupId groupId);
    void clear();

    // The group went away or the model's membership changed since the list
    // was taken (a list never taken is not stale).
    bool isStale() const;
    // The list as taken, for the frame's cover (FrameCover); unknown while
    // it is stale, since the frame takes it again before painting.
    LightRuns runs() const;

    Group *group() const { return m_target.group(); }
    // The fixtures, null where the model holds no fixture of a member id.
    Light *const *lights() const { return m_lights.constData(); }
    int count() const { return int(m_lights.size()); }
    Light *light(int i) const { return m_lights.at(i); }
    // Number of non-null fixtures.
    int positionedCount() const { return m_positioned; }
    // No fixture appears twice in the list (a frame may split it over
    // threads).
    bool distinct() const { return m_distinct; }

    // The group's bounding box; the empty box without a group.
    void bounds(double &minX, double &minY, double &maxX, double &maxY) const;

    // "W x H": the number of 12-unit cells the box spans in each direction,
    // "0 x 0" when no fixture is positioned.
    QString cellSizeLabel() const;

private:
    MapModel *m_model = nullptr;
    GroupTarget m_target;
    QVector<Light *> m_lights;
    int m_positioned = 0;
    bool m_distinct = true;
    quint64 m_revision = 0;
    bool m_taken = false;
    bool m_hadGroup = false;
};
