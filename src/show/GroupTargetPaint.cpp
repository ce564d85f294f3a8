#include "show/GroupTarget.h"

#include "color/ColorInLayouts.h"
#include "color/DisplayColor.h"
#include "color/VTColor.h"
#include "model/Group.h"
#include "model/Light.h"
#include "show/LightPrefetch.h"

// One colour for every fixture: its components are asked for once, and it is
// converted once into each layout it meets.
void GroupTarget::paint(const QList<Light *> &lights, const VTColor &color, const QColor &shown,
                        int priority)
{
    paint(lights, ColorInLayouts(color), shown, displayRgba8(shown), priority);
}

void GroupTarget::paint(const QList<Light *> &lights, const ColorInLayouts &output, const QColor &shown,
                        QRgb shownRgba, int priority)
{
    const qsizetype count = lights.size();
    for (qsizetype i = 0; i < count; ++i) {
        prefetchLightAhead(lights.constData(), count, i);
        Light *light = lights[i];
        if (!light)
            continue;
        light->setColor(output, priority);
        light->setDisplayColor(shown, shownRgba, priority);
    }
}

void GroupTarget::paintAll(const VTColor &color, const QColor &shown, int priority) const
{
    const GroupSegments *all = segments();
    if (!all)
        return;
    const ColorInLayouts output(color);
    const QRgb shownRgba = displayRgba8(shown);
    for (const QList<Light *> &lights : all->lights)
        paint(lights, output, shown, shownRgba, priority);
}
