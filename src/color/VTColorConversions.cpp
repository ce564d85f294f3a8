// Conversions of a colour between its kinds. Each returns a new colour and
// leaves the source unchanged.

#include "color/VTColor.h"

#include "color/FixtureProfile.h"
#include "color/FixtureProfileDatabase.h"
#include "color/FixtureProfileInfoTable.h"
#include "color/VTColorStorage.h"

#include <algorithm>
#include <cmath>

using namespace VTColorStorage;

namespace {

// |p - q| * 10^12 <= min(|p|, |q|)
bool fuzzyEqual(double p, double q)
{
    return std::fabs(p - q) * 1000000000000.0 <= std::min(std::fabs(p), std::fabs(q));
}

} // namespace

VTColor VTColor::toRgb() const
{
    if (spec == Invalid || spec == Rgb)
        return *this;

    VTColor result;
    result.colorType = 1;
    result.spec = Rgb;
    switch (spec) {
    case Hsv: {
        if (ct.hsv.saturation == 0) {
            result.ct.rgb.red = result.ct.rgb.green = result.ct.rgb.blue = ct.hsv.value;
            break;
        }
        const double s = toF(ct.hsv.saturation);
        const double v = toF(ct.hsv.value);
        // Hundredths of a degree to sixths of a turn; grey (-1) counts as hue 0.
        const double d = (ct.hsv.hue == -1 || ct.hsv.hue == 36000) ? 0.0 : ct.hsv.hue / 6000.0;
        const double e = std::trunc(d);
        const double f = d - e;
        const quint32 V = fromF(v);
        const quint32 P = fromF((1.0 - s) * v);
        const quint32 Q = fromF((1.0 - f * s) * v);
        const quint32 T = fromF((1.0 - (1.0 - f) * s) * v);
        const quint32 table[6][3] = {{V, T, P}, {Q, V, P}, {P, V, T},
                                     {P, Q, V}, {T, P, V}, {V, P, Q}};
        const int sector = ((int(e) % 6) + 6) % 6;   // hues beyond a turn wrap round
        result.ct.rgb.red = table[sector][0];
        result.ct.rgb.green = table[sector][1];
        result.ct.rgb.blue = table[sector][2];
        break;
    }
    case Yxy:
    case Nchannel:
        // Solving a chromaticity for RGB levels needs the channel-level
        // solver, which is not part of the colour model yet; until then such
        // colours have no RGB form.
        result.spec = Invalid;
        break;
    case Rgb:
    case Invalid:
        break;
    }
    result.profileId = profileId;
    result.alpha = alpha;
    return result;
}

VTColor VTColor::toHsv() const
{
    if (spec == Invalid || spec == Hsv)
        return *this;
    const VTColor source = (spec == Rgb) ? *this : toRgb();
    if (source.spec != Rgb)
        return source;

    const double r = toF(source.ct.rgb.red);
    const double g = toF(source.ct.rgb.green);
    const double b = toF(source.ct.rgb.blue);
    const double max = (r > g && r > b) ? r : std::max(g, b);
    const double min = (g > r && b > r) ? r : std::min(g, b);
    const double delta = max - min;

    VTColor result;
    result.spec = Hsv;
    result.colorType = colorType;
    result.profileId = profileId;
    result.alpha = alpha;
    result.ct.hsv.value = fromF(max);
    if (fuzzyEqual(delta + 1.0, 1.0)) {
        result.ct.hsv.hue = -1;
        result.ct.hsv.saturation = 0;
        return result;
    }
    result.ct.hsv.saturation = fromF(delta / max);
    double h = 0.0;
    if (fuzzyEqual(r, max))
        h = (g - b) / delta;
    else if (fuzzyEqual(g, max))
        h = (b - r) / delta + 2.0;
    else if (fuzzyEqual(b, max))
        h = (r - g) / delta + 4.0;
    h *= 60.0;
    if (h < 0.0)
        h += 360.0;
    result.ct.hsv.hue = qint32(std::trunc(h * 100.0 + 0.5));
    return result;
}

VTColor VTColor::toYxy(int type, int profile) const
{
    if (spec == Invalid || spec == Yxy)
        return *this;
    const CieXyY xyY = toXyY();
    VTColor result;
    result.spec = Yxy;
    result.colorType = type == 0 ? colorType : type;
    result.profileId = profile == -1 ? profileId : profile;
    result.alpha = alpha;
    result.ct.yxy.luminance = xyY.Y;
    result.ct.yxy.x = xyY.x;
    result.ct.yxy.y = xyY.y;
    return result;
}

CieXyY VTColor::toXyY() const
{
    if (spec == Yxy)
        return {ct.yxy.luminance, ct.yxy.x, ct.yxy.y};

    double levels[MaxChannels] = {};
    int n = 0;
    if (spec == Nchannel) {
        n = std::min(channelCountForType(colorType), int(MaxChannels));
        for (int k = 0; k < n; ++k)
            levels[k] = toF(ct.nchannel.channels[k]);
        if (n == 2) {
            // Two-channel whites sit on the first and third profile channels.
            levels[2] = levels[1];
            levels[1] = 0.0;
            n = 3;
        }
    } else {
        getRgbF(&levels[0], &levels[1], &levels[2]);
        n = 3;
    }
    if (isBlack())
        return {};

    const FixtureProfile *profile = FixtureProfileDatabase::instance()->profile(
            profileId, colorType, variantForHuelock(huelockEnabled));
    const int curve = FixtureProfileInfoTable::instance()->info(profileId)->dimmingCurveId();
    const QList<double> &xs = profile->xValues();
    const QList<double> &ys = profile->yValues();
    const QList<double> &zs = profile->zValues();
    // A layout wider than its profile only counts the channels the profile measures.
    n = std::min<qsizetype>({qsizetype(n), xs.size(), ys.size(), zs.size()});

    double X = 0.0, Yt = 0.0, Z = 0.0, brightest = 0.0;
    for (int k = 0; k < n; ++k) {
        const double e = applyDimmingCurve(curve, levels[k]);
        X += e * xs.at(k);
        Yt += e * ys.at(k);
        Z += e * zs.at(k);
        brightest = std::max(brightest, e);
    }
    const double sum = X + Yt + Z;
    if (sum == 0.0)
        return {brightest, 0.0, 0.0};
    return {brightest, X / sum, Yt / sum};
}
