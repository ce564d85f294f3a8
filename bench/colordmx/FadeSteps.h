#pragma once

#include "FrameFixture.h"

#include "color/VTColor.h"

#include <QByteArray>
#include <QList>

// Prints, for every built-in colour profile, the largest step of any channel
// between adjacent steps of 256-step dim ramps and of cross-fades, 8- and
// 16-bit; the chromaticity drift along dims through the frame path (fade
// and master brightness, per dimming curve); and the steps of dims
// delivered as 8-bit colours.
void printFadeSteps();

// The colours the dim ramps start from: a 6-level RGB grid, full hues
// every 5 degrees and every 6 degrees (those of both kept once).
QList<VTColor> rampColours();

// Dims of colours through the frame path, from full down (faded by alpha,
// or by the master brightness): the largest chromaticity drift from full
// at steps from `driftFrom`/255 on, the largest distance of a value from
// the ideal mix rounded (every emitter's light scaled alike, by as much as
// the brightest value's light was), the largest step and whether a channel
// moved against the dim.
struct DimFigures
{
    double drift = 0.0;
    int offIdeal = 0;
    int step = 0;
    bool up = false;
    QByteArray worstColour;
    int worstLevel = 0;
};

DimFigures dimsThroughFrame(const QList<VTColor> &colours, const Fixture &f, bool master, int driftFrom);
