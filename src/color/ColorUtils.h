#pragma once

#include <QPointF>

namespace ColorUtils {
// A fixture colour-profile id, 0..54 for the catalogued profiles.
using HuelockProfileID = int;
}

// Colour types with this bit set name no layout of the catalogue but the
// values one fixture layout is sent (OutputLevels.h); their low three bits
// hold the number of those values less one.
inline constexpr int OutputLevelsTypeBit = 0x40000000;
inline constexpr int OutputLevelsCountMask = 0x7;

constexpr bool isOutputLevelsType(int colorType)
{
    return colorType > 0 && (colorType & OutputLevelsTypeBit) != 0;
}

// Number of fixture channels of a colour type (channel layout code 1..11,
// or the values of an output-levels type); 0 for any other code. Inline:
// every fixture's output asks for it.
constexpr int channelCountForType(int colorType)
{
    switch (colorType) {
    case 1: case 8: case 9:
        return 3;
    case 2: case 5:
        return 5;
    case 3: case 6: case 11:
        return 4;
    case 4:
        return 1;
    case 7: case 10:
        return 2;
    default:
        return isOutputLevelsType(colorType) ? (colorType & OutputLevelsCountMask) + 1 : 0;
    }
}

// Profile variant a colour-consistency flag selects: 0 calibrated when set,
// 1 nominal when clear.
constexpr int variantForHuelock(bool huelockEnabled)
{
    return huelockEnabled ? 0 : 1;
}

// Channel level 0..1 as the LEDs of a fixture with the given dimming curve
// (0 none, 1 fourth-order, 2 seventh-order polynomial) actually emit it.
// A level outside 0..1 counts as the nearer bound, NaN as 0.
double applyDimmingCurve(int curveId, double level);

// Nearest point of the segment a-b to p; its distance to p goes to *distance.
QPointF nearestPointOnSegment(const QPointF &a, const QPointF &b, const QPointF &p,
                              double *distance = nullptr);

// A value truncated toward zero and held within the int range (0 for a value
// that is not a number), so that converting it never overflows.
int truncToInt(double value);
