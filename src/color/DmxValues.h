#pragma once

#include "color/ColorConstants.h"
#include "color/ColorTranslation.h"
#include "color/ColorUtils.h"
#include "color/VTColor.h"
#include "color/VTColorStorage.h"

#include <algorithm>

// Channel levels as DMX bytes: 8-bit (bytesPerChannel 1) or 16-bit, high byte
// first (bytesPerChannel 2), through an output curve of the registry.

// Writes channelCount levels (0..1; anything outside, NaN included, is taken
// as the nearest bound so it never wraps) into dst, at most dstSize bytes,
// and returns the number of bytes written. Levels of a Yxy colour (kind
// VTColor::Yxy) are rounded without a curve, one byte per level for any width
// but 2. Other kinds go through curve `curveId` (the identity for an unknown
// id) and write nothing for a width other than 1 or 2.
int writeChannelDmx(int channelCount, int bytesPerChannel, const double *levels, char *dst,
                    int dstSize, int curveId, int kind);

// The generic RGB profile translates as the universal one.
inline int universalIfGeneric(int profileId)
{
    return profileId == ColorConstants::GenericRgbProfile ? ColorConstants::UniversalProfile : profileId;
}

// The first `count` levels of an RGB colour (its components, count at most
// 3) or of an N-channel colour (0 past the levels it holds), each as
// read(stored level) gives it.
template<typename Value, typename Read>
inline void ownLevels(const VTColor &colour, int count, Value *out, Read read)
{
    if (colour.spec == VTColor::Rgb) {
        const quint32 components[3] = {colour.ct.rgb.red, colour.ct.rgb.green, colour.ct.rgb.blue};
        for (int i = 0; i < count; ++i)
            out[i] = Value(read(components[i]));
        return;
    }
    const int held = heldChannels(colour);
    for (int i = 0; i < count; ++i)
        out[i] = Value(i < held ? read(colour.ct.nchannel.channels[i]) : 0);
}

// The same as 8-bit levels, as VTColor::toProfileDmx translates them.
template<typename Value>
inline void ownLevels8(const VTColor &colour, int count, Value *out)
{
    ownLevels(colour, count, out, VTColorStorage::to8);
}

// VTColor::toProfileDmx where the target is the colour's own layout in 8
// bits and linear (both sides of the translation alike, so the colour's own
// 8-bit levels pass through): writes those bytes and returns their number.
// -1, with nothing written, for every other colour and target, which
// toProfileDmx then writes, and for output levels (which may hold light,
// not values). Inline: nearly every fixture shows a colour of its own
// layout, and the translation's general way costs several times the few
// bytes.
inline int ownLayoutDmx8(const VTColor &colour, char *dst, int dstSize, int targetProfile, bool targetHuelock,
                         int bytesPerChannel, int targetDimmingCurve, int targetChannelCount)
{
    const bool rgb = colour.spec == VTColor::Rgb;
    if ((!rgb && colour.spec != VTColor::Nchannel) || bytesPerChannel != 1
        || targetDimmingCurve != DimmingCurveCode::Linear || isOutputLevelsType(colour.colorType))
        return -1;
    const int n = std::clamp(channelCountForType(colour.colorType), 3, int(VTColor::MaxChannels));
    const bool sourceHuelock = !rgb && colour.huelockEnabled;
    if (sourceHuelock != targetHuelock || n != (targetChannelCount & TranslationChannelCountMask)
        || universalIfGeneric(colour.profileId) != universalIfGeneric(targetProfile))
        return -1;
    const int count = std::max(0, std::min(rgb ? 3 : n, dstSize));
    ownLevels8(colour, count, reinterpret_cast<quint8 *>(dst));
    return count;
}
