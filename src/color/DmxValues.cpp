#include "color/DmxValues.h"

#include "color/ColorConstants.h"
#include "color/ColorTranslation.h"
#include "color/GammaCurveRegistry.h"
#include "color/VTColor.h"
#include "color/VTColorStorage.h"

#include <QList>

#include <algorithm>
#include <cmath>

namespace {

// A level past full (or below black) would wrap when quantised: hold it at
// the bound. NaN counts as black.
double clampLevel(double level)
{
    if (!(level > 0.0))
        return 0.0;
    return level < 1.0 ? level : 1.0;
}

void writeByte(char *&dst, int value)
{
    *dst++ = char(quint8(value));
}

void writeWord(char *&dst, int value)
{
    *dst++ = char(quint8(value >> 8));
    *dst++ = char(quint8(value));
}

int universalIfGeneric(int profileId)
{
    return profileId == ColorConstants::GenericRgbProfile ? ColorConstants::UniversalProfile
                                                          : profileId;
}

} // namespace

int writeChannelDmx(int channelCount, int bytesPerChannel, const double *levels, char *dst,
                    int dstSize, int curveId, int kind)
{
    const bool chromaticityLevels = kind == VTColor::Yxy;
    if (!chromaticityLevels && bytesPerChannel != 1 && bytesPerChannel != 2)
        return 0;
    const int width = bytesPerChannel == 2 ? 2 : 1;
    const int count = std::min(channelCount, dstSize / width);
    char *out = dst;
    if (chromaticityLevels) {
        for (int i = 0; i < count; ++i) {
            const int q = int(std::floor(clampLevel(levels[i]) * 65535.0 + 0.5));
            if (width == 2)
                writeWord(out, q);
            else
                writeByte(out, int(std::floor(q / 257.0 + 0.5)));
        }
        return int(out - dst);
    }
    const Curve *curve = GammaCurveRegistry::instance()->curve(curveId);
    for (int i = 0; i < count; ++i) {
        const double level = clampLevel(levels[i]);
        if (width == 1)
            writeByte(out, curve->lookup8(quint16(std::round(level * 255.0))));
        else
            writeWord(out, curve->lookup16(quint16(level * 65535.0)));
    }
    return int(out - dst);
}

int VTColor::toDmx(char *dst, int dstSize, int bytesPerChannel, int /*dimmingCurve*/) const
{
    // The fixture's dimming curve is the fixture's own business on this path;
    // neither alpha nor intensity scales the levels.
    const int n = std::min(channelCountForType(colorType), int(MaxChannels));
    double levels[MaxChannels] = {};
    if (spec == Nchannel) {
        const int held = int(std::min<quint32>(ct.nchannel.channelCount, quint32(n)));
        for (int i = 0; i < held; ++i)
            levels[i] = VTColorStorage::toF(ct.nchannel.channels[i]);
    } else {
        double rgb[3] = {};
        getRgbF(&rgb[0], &rgb[1], &rgb[2]);
        std::copy(rgb, rgb + std::min(n, 3), levels);
    }
    return writeChannelDmx(n, bytesPerChannel, levels, dst, dstSize,
                           GammaCurveRegistry::IdentityCurveId, spec);
}

int VTColor::toProfileDmx(char *dst, int dstSize, int targetProfile, bool targetHuelock,
                          int bytesPerChannel, int targetDimmingCurve,
                          int targetChannelCount) const
{
    const int n = std::clamp(channelCountForType(colorType), 3, int(MaxChannels));
    const bool sourceHuelock = spec == Nchannel && huelockEnabled;

    // Reused between calls: when the translation passes the values through,
    // the list comes back and no memory is allocated.
    thread_local QList<quint16> values;
    values.clear();
    if (spec == Rgb) {
        values << quint16(red8()) << quint16(green8()) << quint16(blue8());
    } else {
        const VTColor levels = spec == Nchannel
                ? *this
                : toNchannel(colorType, profileId, variantForHuelock(sourceHuelock));
        const int held = int(std::min<quint32>(levels.ct.nchannel.channelCount, MaxChannels));
        for (int i = 0; i < n; ++i)
            values << quint16(i < held ? VTColorStorage::to8(levels.ct.nchannel.channels[i]) : 0);
    }

    TranslationSide source;
    source.profileId = universalIfGeneric(profileId);
    source.huelockEnabled = sourceHuelock;
    source.sixteenBit = false;
    source.dimmingCurve = DimmingCurveCode::Linear;
    source.channelCount = n;
    TranslationSide target;
    target.profileId = universalIfGeneric(targetProfile);
    target.huelockEnabled = targetHuelock;
    target.sixteenBit = bytesPerChannel != 1;
    target.dimmingCurve = targetDimmingCurve;
    target.channelCount = targetChannelCount;
    values = translateChannels(std::move(values), source, target, true, true);
    // A target without colour gets the source values back unchanged, still
    // on the 8-bit scale: a 16-bit target needs them widened to full range.
    const bool widen = target.sixteenBit && !profileSupportsColor(target.profileId);

    const int width = bytesPerChannel == 1 ? 1 : 2;
    const int count = std::min(int(values.size()), dstSize / width);
    char *out = dst;
    for (int i = 0; i < count; ++i) {
        if (width == 1)
            writeByte(out, values.at(i));
        else
            writeWord(out, widen ? values.at(i) * 257 : values.at(i));
    }
    return int(out - dst);
}
