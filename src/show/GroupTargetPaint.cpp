#include "show/GroupTarget.h"

#include "color/DisplayColor.h"
#include "color/VTColor.h"
#include "model/Group.h"
#include "model/Light.h"
#include "show/LightPrefetch.h"

void GroupTarget::paint(const QList<Light *> &lights, const VTColor &color, const QColor &shown,
                        int priority)
{
    // One colour for every fixture: its components are asked for once.
    const QRgb shownRgba = displayRgba8(shown);
    const qsizetype count = lights.size();
    for (qsizetype i = 0; i < count; ++i) {
        prefetchLightAhead(lights.constData(), count, i);
        Light *light = lights[i];
        if (!light)
            continue;
        light->setColor(color, priority);
        light->setDisplayColor(shown, shownRgba, priority);
    }
}

void GroupTarget::paintAll(const VTColor &color, const QColor &shown, int priority) const
{
    const GroupSegments *all = segments();
    if (!all)
        return;
    for (const QList<Light *> &lights : all->lights)
        paint(lights, color, shown, priority);
}
