#pragma once

#include <QColor>
#include <QList>
#include <QPointer>

#include "color/VTColor.h"
#include "model/FrameWorkers.h"
#include "model/Group.h"
#include "show/TargetGroupId.h"

class ColorInLayouts;
class Light;
class MapModel;

// An effect's target group as the effect renders on it: found by id at
// resolution, walked segment by segment every frame. The group is held
// weakly and its segments are asked for at every frame, so a group that was
// deleted or whose members changed since the resolution is never walked
// stale.
class GroupTarget
{
public:
    // Looks the group up; without a model, a group or such a group in the
    // model there is no target.
    void resolve(MapModel *model, TargetGroupId groupId);
    void clear();

    Group *group() const;
    // The group's current segments; null without a group.
    GroupSegments *segments() const;

    // Writes the colour, and the colour shown on the map, into every
    // non-null light of that segment at the priority. A large segment that
    // holds each fixture once is split over the frame's threads.
    static void paint(const GroupSegments &segments, int segment, const VTColor &color, const QColor &shown,
                      int priority);
    // The same for every light of every segment.
    void paintAll(const VTColor &color, const QColor &shown, int priority) const;
    // The same for a colour whose conversions into the layouts it meets
    // are its own (a cross-fade's step).
    void paintAll(const ColorInLayouts &color, const QColor &shown, int priority) const;
    // Paints segment i in the colour colour(i, &out, &shown) gives, segment
    // after segment. When no fixture is in two segments, many segments are
    // painted side by side on the frame's threads, whole segments each:
    // colour must then be callable from several threads at once (no state
    // it changes, the segment's colour from i alone).
    template<typename Colour>
    static void paintSegments(const GroupSegments &segments, int priority, const Colour &colour);

private:
    // distinct: no fixture appears twice in the list.
    static void paint(const QList<Light *> &lights, bool distinct, const ColorInLayouts &color,
                      const QColor &shown, QRgb shownRgba, int priority);
    // One segment on the calling thread alone.
    static void paintOnThisThread(const QList<Light *> &lights, const VTColor &color, const QColor &shown,
                                  int priority);

    QPointer<Group> m_group;
};

template<typename Colour>
void GroupTarget::paintSegments(const GroupSegments &segments, int priority, const Colour &colour)
{
    const int count = int(qMin<qsizetype>(segments.segmentCount, segments.lights.size()));
    const auto paintRange = [&](qsizetype begin, qsizetype end, int) {
        // The whole list on one thread: large segments may still split.
        const bool whole = begin == 0 && end == count;
        VTColor out;
        QColor shown;
        for (int i = int(begin); i < int(end); ++i) {
            if (!colour(i, &out, &shown))
                continue;
            if (whole)
                paint(segments, i, out, shown, priority);
            else
                paintOnThisThread(segments.lights.at(i), out, shown, priority);
        }
    };
    forFrameRanges(count, segments.allDistinct, paintRange, segments.lightCount);
}
