#pragma once

#include "color/VTColor.h"

#include <QList>

#include <array>

// Channel levels of a fixture profile for a chromaticity, and the pull that
// keeps a colour sitting on one pure channel of its source profile on the
// same channel of a target profile.

// How close a chromaticity lies to one channel of a profile: closeness 0..1
// (1 on the channel itself) and the channel index; (0, 0) means no hint.
struct SnapHint
{
    double closeness = 0.0;
    int channel = 0;
};

// One level per channel; entries past the layout's channel count stay 0.
using ChannelLevels = std::array<double, VTColor::MaxChannels>;

// The levels of the profile (profileId, colorType, variant) that mix to the
// chromaticity (target.x, target.y) as brightly as the channels allow, scaled
// so that the brightest is target.Y. With clampToGamut the chromaticity is
// first moved to the nearest point of the profile's gamut; the hint pulls it
// towards the hinted channel (see snapToChannel). All zeros when no mix of
// the channels gives the chromaticity, and for layouts of fewer than three
// channels.
ChannelLevels channelsForXy(const CieXyY &target, int colorType, int profileId, int variant,
                            bool clampToGamut, SnapHint hint = {});

// The brightest mix of the profile's channels whose light has exactly the
// chromaticity (x, y), the brightest channel at 1: a colour given by its
// chromaticity (a white by its colour temperature) made from the fixture's
// own emitters, not moved into any gamut. Where no mix of the channels has
// it, the nearest colour they mix, never black. All zeros for layouts of
// fewer than three channels and for an undefined chromaticity.
ChannelLevels mixForChromaticity(double x, double y, int colorType, int profileId, int variant);

// The first channel of the profile whose u'v' distance to (x, y) is below
// the snapping radius, with its closeness; (0, 0) when there is none.
SnapHint nearestChannel(double x, double y, int colorType, int profileId, int variant);

// Moves (x, y) onto the line towards channel source.channel of the target
// profile, at the distance the source colour had from its own channel, when
// the source hint is at least as close as the radius allows and closer than
// the target hint. Otherwise (also for a channel the profile lacks) the
// point stays.
void snapToChannel(double &x, double &y, SnapHint source, SnapHint target, int colorType,
                   int profileId, int variant);

// Display red, green and blue of five LED levels (red, green, blue, amber,
// white), scaled so that the largest equals the largest input, and that
// largest input: [R, G, B, max].
QList<double> rgbawToRgbF(double red, double green, double blue, double amber, double white);
