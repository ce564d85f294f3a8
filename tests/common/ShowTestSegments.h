#pragma once

// Fixtures in segments for the effect tests that walk a group segment by
// segment: ShowTestMap's fixtures on a row, gathered into a nested group
// whose leaf groups (plain groups of consecutive fixtures) are the segments.

#include "ShowTestMap.h"

#include "model/Group.h"
#include "model/Light.h"
#include "model/MapModel.h"

#include <QList>

class ShowTestSegments
{
public:
    explicit ShowTestSegments(int segments, int lightsPerSegment = 1)
    {
        ShowTestMap::load(model, ShowTestMap::grid(segments * lightsPerSegment, 1, 1.0));
        QList<quint64> leaves;
        for (int s = 0; s < segments; ++s) {
            QList<quint64> members;
            for (int l = 0; l < lightsPerSegment; ++l)
                members.append(ShowTestMap::FirstLight + quint64(s * lightsPerSegment + l));
            leaves.append(addGroup(Group::Plain, members));
        }
        group = addGroup(Group::Nested, leaves);
        for (int i = 0; i < segments * lightsPerSegment; ++i)
            m_lights.append(ShowTestMap::light(model, i));
    }

    // The fixtures of each segment of the nested group.
    QList<QList<Light *>> segmentLights()
    {
        Group *nested = model.getGroup(group);
        return nested && nested->segments() ? nested->segments()->lights
                                            : QList<QList<Light *>>();
    }

    // Every fixture, in segment order.
    const QList<Light *> &lights() const { return m_lights; }

    // The end of a frame: every fixture's colour reset.
    void resetLights() { ShowTestMap::resetColors(model); }

    MapModel model;
    // The nested group.
    quint64 group = 0;

private:
    quint64 addGroup(int type, const QList<quint64> &children)
    {
        auto *added = new Group(type, m_nextUid++, QStringLiteral("Segments"));
        added->setChildren(children);
        model.loadGroup(added);
        return added->uid();
    }

    QList<Light *> m_lights;
    // Clear of the fixture, output interface and all-fixture uids.
    quint64 m_nextUid = 0x10000;
};
