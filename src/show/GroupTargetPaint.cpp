#include "show/GroupTarget.h"

#include "color/ColorInLayouts.h"
#include "color/DisplayColor.h"
#include "color/VTColor.h"
#include "model/FrameWorkers.h"
#include "model/Group.h"
#include "model/Light.h"
#include "show/LightPrefetch.h"

namespace {

void paintRange(Light *const *lights, qsizetype begin, qsizetype end, const ColorInLayouts &output,
                const QColor &shown, QRgb shownRgba, int priority)
{
    for (qsizetype i = begin; i < end; ++i) {
        // Never ahead into another thread's range.
        prefetchLightAhead(lights, end, i);
        Light *light = lights[i];
        if (!light)
            continue;
        light->setColor(output, priority);
        light->setDisplayColor(shown, shownRgba, priority);
    }
}

// The colour painted into a range of a split loop: each thread converts it
// into the layouts it meets itself (the kept conversions are filled as they
// are met, so one object is never shared between threads).
void paintSplitRange(Light *const *lights, qsizetype begin, qsizetype end, qsizetype count,
                     const ColorInLayouts &output, const QColor &shown, QRgb shownRgba, int priority)
{
    if (begin == 0 && end == count) {
        paintRange(lights, begin, end, output, shown, shownRgba, priority);
        return;
    }
    const ColorInLayouts own = output.unconverted();
    paintRange(lights, begin, end, own, shown, shownRgba, priority);
}

} // namespace

// One colour for every fixture: its components are asked for once, and it is
// converted once into each layout it meets.
void GroupTarget::paint(const GroupSegments &segments, int segment, const VTColor &color, const QColor &shown,
                        int priority)
{
    paint(segments.lights.at(segment), segments.distinct.value(segment, false), ColorInLayouts(color), shown,
          displayRgba8(shown), priority);
}

void GroupTarget::paint(const QList<Light *> &lights, bool distinct, const ColorInLayouts &output,
                        const QColor &shown, QRgb shownRgba, int priority)
{
    const qsizetype count = lights.size();
    Light *const *all = lights.constData();
    forFrameRanges(count, distinct, [&](qsizetype begin, qsizetype end, int) {
        paintSplitRange(all, begin, end, count, output, shown, shownRgba, priority);
    });
}

void GroupTarget::paintOnThisThread(const QList<Light *> &lights, const VTColor &color, const QColor &shown,
                                    int priority)
{
    paintRange(lights.constData(), 0, lights.size(), ColorInLayouts(color), shown, displayRgba8(shown),
               priority);
}

void GroupTarget::paintAll(const VTColor &color, const QColor &shown, int priority) const
{
    if (segments())
        paintAll(ColorInLayouts(color), shown, priority);
}

void GroupTarget::paintAll(const ColorInLayouts &output, const QColor &shown, int priority) const
{
    const GroupSegments *all = segments();
    if (!all)
        return;
    const QRgb shownRgba = displayRgba8(shown);
    const qsizetype count = all->lights.size();
    if (count == 1 || !all->allDistinct) {
        for (qsizetype i = 0; i < count; ++i)
            paint(all->lights.at(i), all->distinct.value(i, false), output, shown, shownRgba, priority);
        return;
    }
    // Many segments, no fixture in two: whole segments side by side.
    forFrameRanges(
            count, true,
            [&](qsizetype begin, qsizetype end, int) {
                const bool whole = begin == 0 && end == count;
                const ColorInLayouts own = output.unconverted();
                const ColorInLayouts &used = whole ? output : own;
                for (qsizetype i = begin; i < end; ++i) {
                    const QList<Light *> &lights = all->lights.at(i);
                    paintRange(lights.constData(), 0, lights.size(), used, shown, shownRgba, priority);
                }
            },
            all->lightCount);
}
