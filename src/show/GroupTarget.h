#pragma once

#include <QColor>
#include <QList>
#include <QPointer>

class Group;
class ColorInLayouts;
class Light;
class MapModel;
class VTColor;
struct GroupSegments;

// An effect's target group as the effect renders on it: found by id at
// resolution, walked segment by segment every frame. The group is held
// weakly and its segments are asked for at every frame, so a group that was
// deleted or whose members changed since the resolution is never walked
// stale.
class GroupTarget
{
public:
    // Looks the group up; without a model or such a group there is no target.
    void resolve(MapModel *model, quint64 groupId);
    void clear();

    Group *group() const;
    // The group's current segments; null without a group.
    GroupSegments *segments() const;

    // Writes the colour, and the colour shown on the map, into every
    // non-null light of the list at the priority.
    static void paint(const QList<Light *> &lights, const VTColor &color, const QColor &shown,
                      int priority);
    // The same for every light of every segment.
    void paintAll(const VTColor &color, const QColor &shown, int priority) const;

private:
    static void paint(const QList<Light *> &lights, const ColorInLayouts &color, const QColor &shown,
                      QRgb shownRgba, int priority);

    QPointer<Group> m_group;
};
