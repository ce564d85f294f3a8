#pragma once

#include "model/Light.h"

#include <QtGlobal>

// How many fixtures ahead of the one being painted an effect starts loading
// the colour state: far enough for the load to arrive from memory while the
// fixtures between are painted (a write takes a few tens of nanoseconds,
// and at 100,000 fixtures nearly every fixture comes from memory).
constexpr qsizetype LightPrefetchDistance = 24;

// Starts loading the colour state of lights[i + LightPrefetchDistance], if
// there is one (of count entries, null entries skipped).
inline void prefetchLightAhead(Light *const *lights, qsizetype count, qsizetype i)
{
    const qsizetype ahead = i + LightPrefetchDistance;
    if (ahead < count && lights[ahead])
        lights[ahead]->prefetchColorState();
}
