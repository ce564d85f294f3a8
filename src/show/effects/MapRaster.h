#pragma once

#include "color/ColorUtils.h"

#include <QString>

#include <cmath>

class Effect;

// Arithmetic shared by the effects that lay a raster or a pattern over the
// fixtures' map positions.
namespace MapRaster {

// Map units per raster cell.
inline constexpr double CellUnits = 12.0;

// "W x H", as the size labels show it.
QString sizeLabel(qint64 width, qint64 height);

// Cells of CellUnits that an extent in map units spans: trunc(extent) / 12 + 1
// in integer arithmetic; 1 for an extent that is not a finite number.
qint64 cellSpan(double extent);

using ::truncToInt;

// hueDegrees for values of 2^53 and beyond, and for those that are not
// finite numbers.
int hueDegreesOfLarge(double hue);
// raisedHueDegrees for values that are not negative, of 2^53 and beyond, or
// not finite numbers.
int raisedHueDegreesOfLarge(double hue);

// A hue in degrees truncated toward zero and reduced into 0..359; 0 for a
// value that is not a finite number. Exact for every finite value, however
// long an effect has run.
inline int hueDegrees(double hue)
{
    if (!(std::fabs(hue) < 0x1p53))
        return hueDegreesOfLarge(hue);
    // Truncating before the remainder gives the same degree as after it
    // (the turns are whole), and the whole part fits an integer.
    const int degrees = int(qint64(hue) % 360);
    return degrees < 0 ? degrees + 360 : degrees;
}

// hueDegrees of a falling hue first raised by whole turns until it is not
// negative, the way fmod(hue, 360) + 360 raises it (a sum that rounds up to
// the full turn is 0): the degree of a hue below the centre's.
inline int raisedHueDegrees(double hue)
{
    if (hue >= 0.0 || !(std::fabs(hue) < 0x1p53))
        return raisedHueDegreesOfLarge(hue);
    // fmod(hue, 360) is the whole part's remainder plus the fraction, both
    // exact; adding the turn to the remainder first rounds the same sum
    // once, as adding it to fmod's result does.
    const qint64 whole = qint64(hue);
    const double raised = double(int(whole % 360) + 360) + (hue - double(whole));
    return raised >= 360.0 ? 0 : int(raised);
}

// (value - low) / (high - low), or 0.5 when the extent is empty: fixtures that
// all share one column (or row) sit in the middle of the span instead of
// dividing by zero.
double spanFraction(double value, double low, double high);

// Restarts the effect's clock at its current tick, as a resolution does so
// that a scroll starts over; before the first tick there is no current tick
// and the clock keeps its start.
void restartAtCurrentTick(Effect &effect);

} // namespace MapRaster
