#pragma once

#include "color/ColorTranslation.h"
#include "color/OutputLevels.h"
#include "color/VTColor.h"

// Room for the bytes of any layout the colour benchmarks write.
constexpr int MaxBytes = 32;

// A fixture of a profile variant, 8- or 16-bit, one colour channel per
// profile channel. `held`: its colour is held as the frame holds a
// fixture's colour (laid over the zero colour of its layout, in the form
// its output wants), else an RGB colour goes to the output as it is.
struct Fixture
{
    int profile;
    bool huelock;
    int width;
    int channels;
    bool held;
    int curve = DimmingCurveCode::Linear;
};

OutputLevels::FixtureLayout layoutOf(const Fixture &f);

// The colour a frame starts the fixture from, sent through its profile.
VTColor zeroOf(const Fixture &f);

// The colour as the fixture holds it: laid over its zero colour, as the
// first write of a frame lays it.
VTColor heldBy(const VTColor &colour, const Fixture &f);

// A step of a cross-fade from `from` to `to` (amount 0..1) laid over the
// colour a fixture holds, as the cross-fade effects write it: the mix, with
// its two ends.
void layCrossFadeStep(const VTColor &from, const VTColor &to, double amount, VTColor &held);

// The values the fixture is sent for the colour it holds; their count.
int sentValues(const VTColor &held, const Fixture &f, int *values);

// The values of a colour converted straight to the fixture's profile.
int profileValues(const VTColor &colour, const Fixture &f, int *values);

// The curve with which a fixture's values become light, as its profile's
// translation takes them: quadratic where the fixture is colour consistent.
int lightCurve(const Fixture &f);

// CIE 1976 u'v'. dark: no light at all.
struct Uv
{
    double u = 0.0;
    double v = 0.0;
    bool dark = true;
};

// u'v' of the light the fixture emits for its values: each emitter's X, Y,
// Z from its profile times the emitter's light through the fixture's curve.
Uv emitted(const int *values, int count, const Fixture &f);

// u'v' of a CIE 1931 chromaticity.
Uv uvOfXy(double x, double y);

// Their distance; 0 where either is dark.
double uvDistance(const Uv &a, const Uv &b);
