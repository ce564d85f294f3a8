#include "color/FixtureLevels.h"

#include "color/ChannelRatioSolver.h"
#include "color/FixtureProfile.h"
#include "color/FixtureProfileDatabase.h"

#include <algorithm>
#include <cmath>

namespace {

// u'v' distance within which a chromaticity counts as sitting on a channel.
constexpr double SnapRadius = 0.025;
// Solved levels this close outside 0..1 are taken as the bound.
constexpr double LevelTolerance = 0.00005;
// A point this close to a channel sits on it: the direction from the channel
// would be rounding noise.
constexpr double SamePointDistance = 1e-12;

struct UvPoint
{
    double u = 0.0;
    double v = 0.0;
};

UvPoint uvOfXy(double x, double y)
{
    const double d = -2.0 * x + 12.0 * y + 3.0;
    return {4.0 * x / d, 9.0 * y / d};
}

UvPoint uvOfChannel(const FixtureProfile &profile, int k)
{
    const double X = profile.xValues().at(k);
    const double Y = profile.yValues().at(k);
    const double Z = profile.zValues().at(k);
    const double d = X + 15.0 * Y + 3.0 * Z;
    return {4.0 * X / d, 9.0 * Y / d};
}

// Channels of the profile that carry X, Y and Z values.
int measuredChannels(const FixtureProfile &profile, int wanted)
{
    return int(std::min<qsizetype>({qsizetype(wanted), profile.xValues().size(),
                                    profile.yValues().size(), profile.zValues().size()}));
}

double roundToFloat(double value)
{
    return double(float(value));
}

// A level just outside 0..1 from rounding is the bound itself.
double settleLevel(double level)
{
    if (level > -LevelTolerance && level < 0.0)
        return 0.0;
    if (level > 1.0 && level < 1.0 + LevelTolerance)
        return 1.0;
    return level;
}

bool isUnitLevel(double level)
{
    return level >= 0.0 && level <= 1.0;   // false for NaN
}

} // namespace

SnapHint nearestChannel(double x, double y, int colorType, int profileId, int variant)
{
    const FixtureProfile &profile =
            *FixtureProfileDatabase::instance()->profile(profileId, colorType, variant);
    const UvPoint point = uvOfXy(x, y);
    const int count = measuredChannels(profile, profile.channelCount());
    for (int k = 0; k < count; ++k) {
        const UvPoint channel = uvOfChannel(profile, k);
        // The distance is at least either offset: far channels need no hypot.
        if (std::fabs(channel.u - point.u) >= SnapRadius || std::fabs(channel.v - point.v) >= SnapRadius)
            continue;
        const double d = std::hypot(channel.u - point.u, channel.v - point.v);
        if (d / SnapRadius < 1.0)
            return {1.0 - d / SnapRadius, k};
    }
    return {};
}

void snapToChannel(double &x, double &y, SnapHint source, SnapHint target, int colorType,
                   int profileId, int variant)
{
    if (source.closeness == 0.0 || !(source.closeness >= SnapRadius)
        || !(source.closeness > target.closeness))
        return;
    const FixtureProfile &profile =
            *FixtureProfileDatabase::instance()->profile(profileId, colorType, variant);
    if (source.channel < 0 || source.channel >= measuredChannels(profile, profile.channelCount()))
        return;
    const UvPoint point = uvOfXy(x, y);
    const UvPoint channel = uvOfChannel(profile, source.channel);
    const double d = std::hypot(point.u - channel.u, point.v - channel.v);
    if (!(d > SamePointDistance))
        return;
    // Same distance from the channel as the source colour had from its own.
    const double f = (1.0 - source.closeness) * SnapRadius / d;
    const double u = f * point.u + (1.0 - f) * channel.u;
    const double v = f * point.v + (1.0 - f) * channel.v;
    const double denominator = 6.0 * u - 16.0 * v + 12.0;
    x = 9.0 * u / denominator;
    y = 4.0 * v / denominator;
}

ChannelLevels channelsForXy(const CieXyY &target, int colorType, int profileId, int variant,
                            bool clampToGamut, SnapHint hint)
{
    ChannelLevels out {};
    const FixtureProfile &profile =
            *FixtureProfileDatabase::instance()->profile(profileId, colorType, variant);
    const int n = measuredChannels(
            profile, std::min(channelCountForType(colorType), int(VTColor::MaxChannels)));
    if (n < 3)
        return out;   // one or two channels fix no chromaticity

    double x = target.x;
    double y = target.y;
    if (clampToGamut)
        profile.clampToGamut(x, y, x, y);
    snapToChannel(x, y, hint, nearestChannel(x, y, colorType, profileId, variant), colorType,
                  profileId, variant);

    // Levels L give (x, y) when sum a1_k L_k = 0 and sum a2_k L_k = 0.
    const double u = y / x;
    const double e = y / (1.0 - x - y);
    const QList<double> &X = profile.xValues();
    const QList<double> &Y = profile.yValues();
    const QList<double> &Z = profile.zValues();
    double a1[VTColor::MaxChannels];
    double a2[VTColor::MaxChannels];
    for (int k = 0; k < n; ++k) {
        a1[k] = u * X.at(k) - Y.at(k);
        a2[k] = e * Z.at(k) - Y.at(k);
    }

    // Every pair of channels is solved with each on/off pattern of the others;
    // the brightest valid mix wins, the first found among equals. What does
    // not depend on the pattern (the elimination factors and reciprocals of a
    // pair) is worked out once per pair, with the same operations in the same
    // order, so every level comes out bit for bit as a solve from scratch.
    double luminances[VTColor::MaxChannels];
    for (int k = 0; k < n; ++k)
        luminances[k] = Y.at(k);
    ChannelLevels best {};
    static_assert(ChannelRatioSolver::MaxMixChannels <= int(std::tuple_size_v<ChannelLevels>),
                  "the nearest mix fills levels of every channel");
    double bestLuminance = 0.0;
    const int patterns = (1 << (n - 2)) - 1;
    for (int i = 0; i < n; ++i) {
        const double g = roundToFloat(a2[i] / a1[i]);
        const double r = a2[i] - g * a1[i];
        for (int j = i + 1; j < n; ++j) {
            const double a22 = a2[j] - g * a1[j];
            const double l = roundToFloat(a1[j] / a22);
            const double jFactor = roundToFloat(1.0 / a22);
            const double iFactor = roundToFloat(1.0 / (a1[i] - l * r));
            int others[VTColor::MaxChannels];
            int otherCount = 0;
            for (int k = 0; k < n; ++k) {
                if (k != i && k != j)
                    others[otherCount++] = k;
            }
            for (int s = 1; s <= patterns; ++s) {
                ChannelLevels levels {};
                double b1 = 0.0;
                double b2 = 0.0;
                for (int bit = 0; bit < otherCount; ++bit) {
                    const int k = others[bit];
                    levels[k] = (s >> bit) & 1 ? 1.0 : 0.0;
                    b1 -= a1[k] * levels[k];
                    b2 -= a2[k] * levels[k];
                }
                const double b2r = b2 - g * b1;
                levels[j] = settleLevel(jFactor * b2r);
                if (!isUnitLevel(levels[j]))
                    continue;
                levels[i] = settleLevel(iFactor * (b1 - l * b2r));
                if (!isUnitLevel(levels[i]))
                    continue;
                double luminance = 0.0;
                for (int k = 0; k < n; ++k)
                    luminance += luminances[k] * levels[k];
                if (luminance > bestLuminance) {
                    bestLuminance = luminance;
                    best = levels;
                }
            }
        }
    }
    // The clamp keeps to the triangle of the profile's nominal red, green
    // and blue, which is not the hull of its channels: a calibrated
    // variant's channels can fall short of it, and a point on a channel
    // whose light holds no blue leaves the equations above without a finite
    // solution. Neither may show black: the fixture shows the nearest
    // colour its channels mix.
    if (!(bestLuminance > 0.0) && clampToGamut && profile.channelCount() == n)
        ChannelRatioSolver::nearestMixtureLevels(profile, QPointF(x, y), best.data());
    for (int k = 0; k < n; ++k)
        out[k] = target.Y * best[k];
    return out;
}

ChannelLevels mixForChromaticity(double x, double y, int colorType, int profileId, int variant)
{
    ChannelLevels mix = channelsForXy({1.0, x, y}, colorType, profileId, variant, false);
    if (std::any_of(mix.cbegin(), mix.cend(), [](double level) { return level > 0.0; })
        || !std::isfinite(x) || !std::isfinite(y))
        return mix;
    const FixtureProfile &profile =
            *FixtureProfileDatabase::instance()->profile(profileId, colorType, variant);
    const int n = measuredChannels(profile, std::min(channelCountForType(colorType), int(VTColor::MaxChannels)));
    if (n >= 3 && profile.channelCount() == n)
        ChannelRatioSolver::nearestMixtureLevels(profile, QPointF(x, y), mix.data());
    return mix;
}

QList<double> rgbawToRgbF(double red, double green, double blue, double amber, double white)
{
    const double r = red + amber + white;
    const double g = green + 0.4 * amber + white;
    const double b = blue + white;
    const double largestInput = std::max({red, green, blue, amber, white});
    const double largestOutput = std::max({r, g, b});
    const double j = largestOutput > 0.0 ? largestInput / largestOutput : 0.0;
    return {j * r, j * g, j * b, largestInput};
}
