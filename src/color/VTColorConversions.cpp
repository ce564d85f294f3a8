// Conversions of a colour between its kinds. Each returns a new colour and
// leaves the source unchanged.

#include "color/VTColor.h"

#include "color/ColorInLayouts.h"

#include "color/ColorConstants.h"
#include "color/ColorTranslation.h"
#include "color/FixtureLevels.h"
#include "color/FixtureProfile.h"
#include "color/FixtureProfileDatabase.h"
#include "color/FixtureProfileInfoTable.h"
#include "color/OutputLevels.h"
#include "color/PerThreadMemo.h"
#include "color/VTColorStorage.h"
#include "color/WhiteChromaticity.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

using namespace VTColorStorage;

namespace {

using ColorConstants::GenericRgbProfile;

constexpr int CalibratedVariant = 0;

// |p - q| * 10^12 <= min(|p|, |q|)
bool fuzzyEqual(double p, double q)
{
    return std::fabs(p - q) * 1000000000000.0 <= std::min(std::fabs(p), std::fabs(q));
}

// The components of the last HSV colour this thread turned into RGB: an
// effect's write converts its colour for the display colour and again for
// the fixture's own RGB colour.
struct LastHsvToRgb
{
    bool valid = false;
    qint32 hue = 0;
    quint32 saturation = 0;
    quint32 value = 0;
    quint32 red = 0;
    quint32 green = 0;
    quint32 blue = 0;
};

thread_local LastHsvToRgb t_lastHsvToRgb;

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
        LastHsvToRgb &last = t_lastHsvToRgb;
        if (last.valid && last.hue == ct.hsv.hue && last.saturation == ct.hsv.saturation
            && last.value == ct.hsv.value) {
            result.ct.rgb.red = last.red;
            result.ct.rgb.green = last.green;
            result.ct.rgb.blue = last.blue;
            break;
        }
        const qint32 hue = ct.hsv.hue;
        // Hundredths of a degree to sixths of a turn; grey (-1) counts as hue 0.
        const double d = (hue == -1 || hue == 36000) ? 0.0 : hue / 6000.0;
        const double e = std::trunc(d);
        const double f = d - e;
        quint32 V, P, Q, T;
        if (ct.hsv.saturation == MaxStored && ct.hsv.value == MaxStored) {
            // Full saturation and value (an effect's rainbow): s and v are
            // exactly 1, and multiplying by 1 changes no bit.
            V = MaxStored;
            P = 0;
            Q = fromF(1.0 - f);
            T = fromF(1.0 - (1.0 - f));
        } else {
            const double s = toF(ct.hsv.saturation);
            const double v = toF(ct.hsv.value);
            V = fromF(v);
            P = fromF((1.0 - s) * v);
            Q = fromF((1.0 - f * s) * v);
            T = fromF((1.0 - (1.0 - f) * s) * v);
        }
        // Within a turn the sector is the whole sixths (what e holds);
        // hues beyond a turn wrap round.
        const int sector = (hue >= 0 && hue < 36000) ? hue / 6000 : ((int(e) % 6) + 6) % 6;
        quint32 &red = result.ct.rgb.red;
        quint32 &green = result.ct.rgb.green;
        quint32 &blue = result.ct.rgb.blue;
        switch (sector) {
        case 0: red = V; green = T; blue = P; break;
        case 1: red = Q; green = V; blue = P; break;
        case 2: red = P; green = V; blue = T; break;
        case 3: red = P; green = Q; blue = V; break;
        case 4: red = T; green = P; blue = V; break;
        default: red = V; green = P; blue = Q; break;
        }
        last = {true, ct.hsv.hue, ct.hsv.saturation, ct.hsv.value, result.ct.rgb.red,
                result.ct.rgb.green, result.ct.rgb.blue};
        break;
    }
    case Yxy:
    case Nchannel: {
        // Solved on the generic RGB profile; a stored chromaticity is taken as
        // it is (outside the triangle it has no solution: black), levels of a
        // fixture are first moved into the triangle.
        const bool fromLevels = spec == Nchannel;
        const CieXyY xyY = fromLevels ? toXyY()
                                      : CieXyY {ct.yxy.luminance, ct.yxy.x, ct.yxy.y};
        const ChannelLevels levels = channelsForXy(xyY, 1, GenericRgbProfile,
                                                   CalibratedVariant, fromLevels);
        // A luminance above 1 gives levels above 1: reported, and invalid.
        result.setRgbF(levels[0], levels[1], levels[2], toF(alpha), GenericRgbProfile);
        break;
    }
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

namespace {

// Colour types that the conversions treat specially.
constexpr int TwoWhitesType = 7;
constexpr int ThreeWhitesType = 8;
constexpr int IntensityType = 9;
constexpr int WhiteIntensityType = 10;
constexpr int CctWhitesType = 11;

// The four whites of a colour-type-11 fixture, in channel order.
constexpr int CctPresets[] = {2200, 3000, 4000, 6500};
constexpr int CctPresetCount = 4;

// Channel levels of one of the special layouts (at most four channels).
struct LayoutLevels
{
    double levels[4] = {};
    int count = 0;
};

// One intensity shown on three channels: a weighted grey of the 8-bit RGB.
// Colour type 10 gets three channels too, although its layout has two.
LayoutLevels intensityLevels(const VTColor &rgb)
{
    const int grey = (11 * rgb.red8() + 16 * rgb.green8() + 5 * rgb.blue8()) / 32;
    const double level = grey / 255.0;
    return {{level, level, level}, 3};
}

// Whites from red, green and blue: type 8 takes them as they are; type 7
// takes warm from red and cool from blue, green lifting both by half.
LayoutLevels whiteLevels(const VTColor &rgb, int type)
{
    if (type == ThreeWhitesType)
        return {{rgb.red8() / 255.0, rgb.green8() / 255.0, rgb.blue8() / 255.0}, 3};
    const int halfGreen = rgb.green8() / 2;
    return {{std::max(rgb.red8(), halfGreen) / 255.0, std::max(rgb.blue8(), halfGreen) / 255.0,
             0.0},
            3};
}

// The two presets around the colour's CCT, the nearer at full weight and the
// other ramping up towards the midpoint between them, scaled by luminance.
LayoutLevels cctWhiteLevels(const VTColor &colour, int profile)
{
    const VTColor yxy = colour.toYxy(CctWhitesType, profile);
    int cct = 0;
    int tint = 0;
    if (!WhiteChromaticity::xyToCctTint(yxy.ct.yxy.x, yxy.ct.yxy.y, cct, tint)) {
        cct = 0;
        tint = 0;
    }

    int lo = 0;
    while (lo + 1 < CctPresetCount && CctPresets[lo + 1] <= cct)
        ++lo;
    const int hi = (cct < CctPresets[0] || lo == CctPresetCount - 1) ? lo : lo + 1;

    LayoutLevels result;
    result.count = CctPresetCount;
    double *w = result.levels;
    w[lo] = 1.0;
    w[hi] = 1.0;
    if (lo != hi) {
        const int g = CctPresets[lo];
        const int k = CctPresets[hi];
        const int m = (k - g) / 2;
        if (cct < g + m)
            w[hi] = float(cct - g) / float(m);
        else
            w[lo] = float(k - cct) / float(m);
    }
    int activeLo = lo;
    int activeHi = hi;
    if (tint < WhiteChromaticity::tintLowerLimit() && cct > WhiteChromaticity::cctUpperLimit()) {
        // Far on the magenta side of a very cold white: the warmest white.
        w[0] = w[3];
        w[3] = 0.0;
        activeLo = 0;
        activeHi = CctPresetCount - 1;
    }
    const double luminance = yxy.ct.yxy.luminance;
    w[activeLo] *= luminance;
    if (activeHi != activeLo)
        w[activeHi] *= luminance;
    return result;
}

} // namespace

namespace {

// The levels of a profile's own layout (its red, green and blue, or the
// levels of its colour type) that hold a colour given by its chromaticity
// (a white by its colour temperature) on the profile's nominal variant: the
// values an 8-bit fixture of that layout is sent for the colour converted
// straight, as 8-bit levels. Such a fixture sends the levels it holds as
// they are, each level's top byte: the mix itself, scaled by the luminance,
// would come out a level off at full and, dimmed, lose channels that the
// conversion lights, or all of them. Generic red, green and blue are the
// display's: there the mix is the one toRgb solves, rounded as the
// conversion rounds its own. False, with nothing written, for a calibrated
// variant (whose levels are light, not values), a luminance outside 0..1, a
// profile that shows no colour and a layout that is not the profile's.
bool ownLayoutValues(const VTColor &colour, int profile, int variant, int count, quint32 *levels)
{
    const double luminance = colour.ct.yxy.luminance;
    if (variant == CalibratedVariant || !VTColorStorage::inUnit(luminance) || !profileSupportsColor(profile))
        return false;
    TranslationSide eightBit;
    eightBit.profileId = profile;
    eightBit.sixteenBit = false;
    eightBit.dimmingCurve = DimmingCurveCode::Linear;
    eightBit.channelCount = count;
    quint16 values[VTColor::MaxChannels];
    int written = 0;
    if (profile == GenericRgbProfile) {
        const ChannelLevels mix =
                channelsForXy({1.0, colour.ct.yxy.x, colour.ct.yxy.y}, 1, GenericRgbProfile, CalibratedVariant, false);
        written = mixValues(mix.data(), 3, luminance, eightBit, values);
    } else {
        written = chromaticityValues(colour.ct.yxy.x, colour.ct.yxy.y, luminance, eightBit, values);
    }
    if (written != count)
        return false;
    for (int i = 0; i < count; ++i)
        levels[i] = from8(values[i]);
    return true;
}

// The latest levels of plain colours in fixture layouts. Effects write one
// colour into every fixture of a group, and transparent backgrounds the same
// colour frame after frame, so the same conversions come again and again.
// The levels depend on the colour's components and fixture context and on
// the target layout, never on its alpha, which the caller puts back.
// An entry is packed into one cache line: the frame path finds thousands of
// them per frame in a table far larger than the core's own caches.
class LayoutLevelsMemo
{
public:
    static LayoutLevelsMemo &local() { return perThreadMemo<LayoutLevelsMemo>(); }

    // For RGB and HSV colours only.
    static bool applies(const VTColor &colour)
    {
        return colour.spec == VTColor::Rgb || colour.spec == VTColor::Hsv;
    }

    // The remembered levels rebuilt with the given alpha into *levels.
    bool find(const VTColor &colour, int type, int profile, int variant, quint32 alpha,
              VTColor *levels) const
    {
        Key key;
        if (!keyOf(colour, type, profile, variant, &key))
            return false;
        const Entry &entry = m_entries[slotOf(key)];
        if (entry.generation != FixtureProfileDatabase::generation() || !(entry.key == key))
            return false;
        *levels = rebuilt(entry, type, profile, alpha);
        return true;
    }

    // Remembers levels only where the packed entry gives them back exactly.
    void store(const VTColor &colour, int type, int profile, int variant, const VTColor &levels)
    {
        Key key;
        if (!keyOf(colour, type, profile, variant, &key) || levels.spec != VTColor::Nchannel
            || levels.ct.nchannel.channelCount > quint32(VTColor::MaxChannels)
            || levels.ct.nchannel.fromChromaticity > 0xFFu)
            return;
        Entry packed;
        packed.key = key;
        packed.channelCount = quint8(levels.ct.nchannel.channelCount);
        packed.fromChromaticity = quint8(levels.ct.nchannel.fromChromaticity);
        packed.huelock = levels.huelockEnabled;
        std::copy(levels.ct.nchannel.channels, levels.ct.nchannel.channels + VTColor::MaxChannels,
                  packed.channels);
        if (!sameFields(rebuilt(packed, type, profile, levels.alpha), levels))
            return;
        // Read after the conversion: loading profiles on the way moves it.
        packed.generation = FixtureProfileDatabase::generation();
        m_entries[slotOf(key)] = packed;
    }

private:
    // The colour's spec, flag, layout and profile with the target's layout,
    // profile and variant in two words, then its three components.
    struct Key
    {
        quint32 words[5];
        bool operator==(const Key &other) const
        {
            return words[0] == other.words[0] && words[1] == other.words[1]
                    && words[2] == other.words[2] && words[3] == other.words[3]
                    && words[4] == other.words[4];
        }
    };
    struct alignas(64) Entry
    {
        quint32 generation = 0;   // never a generation: empty
        Key key {};
        quint32 channels[VTColor::MaxChannels] {};
        quint8 channelCount = 0;
        quint8 fromChromaticity = 0;
        bool huelock = false;
    };
    static_assert(sizeof(Entry) == 64, "a layout levels entry fills one cache line");

    // A rainbow over a large map writes thousands of distinct hues into each
    // layout per frame: room for them (1 MB), so that they are found again in
    // the next frames.
    static constexpr int SlotBits = 14;

    // False where a value does not fit the packed key: such conversions are
    // not remembered.
    static bool keyOf(const VTColor &c, int type, int profile, int variant, Key *key)
    {
        const auto fits = [](int value, int bits) { return value >= 0 && value < (1 << bits); };
        // Profile ids from -1 (none) upwards, stored plus one: compared
        // before adding, so that no id a file can carry overflows.
        const auto profileFits = [](int id) { return id >= -1 && id < (1 << 16) - 1; };
        if (!fits(c.colorType, 8) || !fits(type, 8) || !fits(variant, 6)
            || !profileFits(c.profileId) || !profileFits(profile))
            return false;
        const bool rgb = c.spec == VTColor::Rgb;
        key->words[0] = (rgb ? 0u : 1u) | (c.huelockEnabled ? 2u : 0u) | quint32(variant) << 2
                | quint32(c.colorType) << 8 | quint32(type) << 16;
        key->words[1] = quint32(c.profileId + 1) | quint32(profile + 1) << 16;
        key->words[2] = rgb ? c.ct.rgb.red : quint32(c.ct.hsv.hue);
        key->words[3] = rgb ? c.ct.rgb.green : c.ct.hsv.saturation;
        key->words[4] = rgb ? c.ct.rgb.blue : c.ct.hsv.value;
        return true;
    }
    static int slotOf(const Key &key)
    {
        quint64 h = 0;
        for (quint32 word : key.words)
            h = (h ^ word) * 0x9E3779B97F4A7C15ull;
        return int(h >> (64 - SlotBits));
    }
    static VTColor rebuilt(const Entry &entry, int type, int profile, quint32 alpha)
    {
        VTColor levels;
        levels.spec = VTColor::Nchannel;
        levels.colorType = type;
        levels.profileId = profile;
        levels.huelockEnabled = entry.huelock;
        levels.alpha = alpha;
        levels.ct.nchannel.channelCount = entry.channelCount;
        levels.ct.nchannel.fromChromaticity = entry.fromChromaticity;
        std::copy(entry.channels, entry.channels + VTColor::MaxChannels,
                  levels.ct.nchannel.channels);
        return levels;
    }
    // Every stored field, held channels or not.
    static bool sameFields(const VTColor &a, const VTColor &b)
    {
        return a.spec == b.spec && a.colorType == b.colorType && a.profileId == b.profileId
                && a.huelockEnabled == b.huelockEnabled && a.alpha == b.alpha
                && a.ct.nchannel.channelCount == b.ct.nchannel.channelCount
                && a.ct.nchannel.fromChromaticity == b.ct.nchannel.fromChromaticity
                && std::equal(a.ct.nchannel.channels, a.ct.nchannel.channels + VTColor::MaxChannels,
                              b.ct.nchannel.channels);
    }

    Entry m_entries[1 << SlotBits];
};

} // namespace

VTColor VTColor::toNchannel(int type, int profile, int variant) const
{
    if (spec == Nchannel && colorType == type && profileId == profile
        && variantForHuelock(huelockEnabled) == variant)
        return *this;

    const bool memoised = LayoutLevelsMemo::applies(*this);
    if (memoised) {
        VTColor result;
        if (LayoutLevelsMemo::local().find(*this, type, profile, variant, alpha, &result))
            return result;
    }

    int count = std::min(channelCountForType(type), int(MaxChannels));
    ChannelLevels levels {};
    bool huelock = variant == CalibratedVariant;
    quint32 fromXy = 0;
    // A colour given by its chromaticity in a nominal own layout: its values.
    quint32 values[MaxChannels] = {};
    bool ownValues = false;
    switch (spec) {
    case Rgb:
    case Hsv:
    case Nchannel: {
        const CieXyY xyY = toXyY();
        // Colours sitting on a pure channel of their own profile stay on
        // that channel of the target.
        const SnapHint hint = spec == Hsv
                ? SnapHint {}
                : nearestChannel(xyY.x, xyY.y, colorType, profileId,
                                 variantForHuelock(huelockEnabled));
        levels = channelsForXy(xyY, type, profile, variant, true, hint);
        break;
    }
    case Yxy:
        huelock = huelockEnabled;
        fromXy = 1;
        ownValues = type == FixtureProfileInfoTable::instance()->colorType(profile)
                && ownLayoutValues(*this, profile, variant, count, values);
        if (!ownValues)
            levels = channelsForXy({ct.yxy.luminance, ct.yxy.x, ct.yxy.y}, type, profile, variant, false);
        break;
    case Invalid:
        count = 0;
        break;
    }
    VTColor result;
    result.storeNchannelF(toF(alpha), levels.data(), count, type, profile, huelock);
    if (ownValues)
        std::copy(values, values + count, result.ct.nchannel.channels);
    result.ct.nchannel.fromChromaticity = fromXy;
    result.alpha = alpha;
    if (memoised)
        LayoutLevelsMemo::local().store(*this, type, profile, variant, result);
    return result;
}

VTColor VTColor::yxyToRgbOf(int profile, int variant) const
{
    quint32 values[3];
    if (ownLayoutValues(*this, profile, variant, 3, values)) {
        VTColor result;
        result.storeRgb(values[0], values[1], values[2], alpha, profileId);
        return result;
    }
    // The generic profile's red, green and blue are those toRgb solves on.
    if (profile == GenericRgbProfile || !profileSupportsColor(profile))
        return toRgb();
    const ChannelLevels mix = mixForChromaticity(ct.yxy.x, ct.yxy.y, 1, profile, variant);
    VTColor result;
    // A luminance above 1 gives levels above 1: reported, and invalid.
    result.setRgbF(ct.yxy.luminance * mix[0], ct.yxy.luminance * mix[1], ct.yxy.luminance * mix[2], toF(alpha),
                   GenericRgbProfile);
    result.profileId = profileId;
    result.alpha = alpha;
    return result;
}

VTColor VTColor::convertTo(int kind, int type, int profile, int variant) const
{
    if (kind == spec && kind != Nchannel)
        return *this;
    if (isOutputLevelsType(type))
        return kind == Nchannel ? OutputLevels::of(*this, type, profile, variant) : convertToKind(kind, type, profile, variant);

    if (type < TwoWhitesType || type > CctWhitesType)
        return convertToKind(kind, type, profile, variant);
    LayoutLevels special;
    switch (type) {
    case IntensityType:
    case WhiteIntensityType:
        special = intensityLevels(toRgb());
        break;
    case TwoWhitesType:
    case ThreeWhitesType:
        special = whiteLevels(toRgb(), type);
        break;
    case CctWhitesType:
        special = cctWhiteLevels(*this, profile);
        break;
    default:
        break;
    }
    if (special.count > 0) {
        VTColor result;
        result.storeNchannelF(toF(alpha), special.levels, special.count, type, profile, true);
        return result;
    }
    return convertToKind(kind, type, profile, variant);
}

VTColor VTColor::convertToKind(int kind, int type, int profile, int variant) const
{
    switch (kind) {
    case Rgb:
        return spec == Yxy ? yxyToRgbOf(profile, variant) : toRgb();
    case Hsv:
        return toHsv();
    case Yxy:
        return toYxy(type, profile);
    case Nchannel:
        return toNchannel(type, profile, variant);
    default:
        return VTColor();
    }
}

void VTColor::scaleBrightness(double factor)
{
    using VTColorStorage::scaledLevel;
    switch (spec) {
    case Rgb:
        ct.rgb.red = scaledLevel(ct.rgb.red, factor);
        ct.rgb.green = scaledLevel(ct.rgb.green, factor);
        ct.rgb.blue = scaledLevel(ct.rgb.blue, factor);
        break;
    case Hsv:
        ct.hsv.value = scaledLevel(ct.hsv.value, factor);
        break;
    case Yxy:
        ct.yxy.luminance = std::max(0.0, ct.yxy.luminance * factor);
        break;
    case Nchannel:
        if (isOutputLevelsType(colorType)) {
            OutputLevels::dim(*this, factor);
            break;
        }
        for (int i = 0, count = heldChannels(*this); i < count; ++i)
            ct.nchannel.channels[i] = scaledLevel(ct.nchannel.channels[i], factor);
        break;
    case Invalid:
        break;
    }
}

int ColorInLayouts::plainChannelCount(int type)
{
    switch (type) {
    case IntensityType:
    case WhiteIntensityType:
    case TwoWhitesType:
    case ThreeWhitesType:
        return 3;
    case CctWhitesType:
        return CctPresetCount;
    default:
        return std::clamp(std::min(channelCountForType(type), int(VTColor::MaxChannels)), 0,
                          int(VTColor::MaxChannels));
    }
}

namespace {

// The stored components of the colour's RGB form, which getRgbF reads,
// without copying the colour when it is RGB already.
std::array<quint32, 3> rgbComponents(const VTColor &colour)
{
    if (colour.spec == VTColor::Rgb || colour.spec == VTColor::Invalid)
        return {colour.ct.rgb.red, colour.ct.rgb.green, colour.ct.rgb.blue};
    const VTColor rgb = colour.toRgb();
    return {rgb.ct.rgb.red, rgb.ct.rgb.green, rgb.ct.rgb.blue};
}

} // namespace

namespace {

// The top's conversions for blendWith: made into `holder`, or kept by the
// colour laid over many fixtures (no copy either way).
// keepsOwnRgb: whether an RGB top of the bottom's profile is its own
// conversion (not for a cross-fade's step, whose RGB is its ends').
struct ConvertTop
{
    const VTColor &top;
    const VTColor &operator()(int kind, int type, int profile, int variant, VTColor &holder) const
    {
        holder = top.convertTo(kind, type, profile, variant);
        return holder;
    }
    bool keepsOwnRgb() const { return true; }
};

struct ConvertedInLayouts
{
    const ColorInLayouts &top;
    const VTColor &operator()(int kind, int type, int profile, int variant, VTColor & /*holder*/) const
    {
        return top.convertedTo(kind, type, profile, variant);
    }
    bool keepsOwnRgb() const { return !top.mixesItsEnds(); }
};

} // namespace

VTColor VTColor::blend(const VTColor &top, const VTColor &bottom, int /*mode*/, double amount)
{
    VTColor result;
    blendWith(top, bottom, amount, ConvertTop {top}, result);
    return result;
}

VTColor VTColor::blend(const ColorInLayouts &top, const VTColor &bottom, double amount)
{
    VTColor result;
    blendWith(top.color(), bottom, amount, ConvertedInLayouts {top}, result);
    return result;
}

void VTColor::blendOver(const VTColor &top, VTColor &bottom, double amount)
{
    if (&top != &bottom && ColorInLayouts::layOverInPlace(top, bottom, amount))
        return;
    const VTColor below = bottom;
    if (&top == &bottom) {
        blendWith(below, below, amount, ConvertTop {below}, bottom);
        return;
    }
    blendWith(top, below, amount, ConvertTop {top}, bottom);
}

void VTColor::blendOver(const ColorInLayouts &top, VTColor &bottom, double amount)
{
    if (&top.color() != &bottom && top.layOverInPlace(bottom, amount))
        return;
    const VTColor below = bottom;
    if (&top.color() == &bottom) {
        const ColorInLayouts above(below);
        blendWith(below, below, amount, ConvertedInLayouts {above}, bottom);
        return;
    }
    blendWith(top.color(), below, amount, ConvertedInLayouts {top}, bottom);
}

template <typename Convert>
void VTColor::blendWith(const VTColor &top, const VTColor &bottom, double amount,
                        const Convert &convert, VTColor &result)
{
    // An invalid top keeps its stored values: opaque, components zero (black).
    const double w = toF(top.alpha) * amount;
    const double a = w + (1.0 - w) * toF(bottom.alpha);
    const int bottomVariant = variantForHuelock(bottom.huelockEnabled);
    const auto over = [w](double topValue, double bottomValue) {
        return w * topValue + (1.0 - w) * bottomValue;
    };
    // With the full weight, every level of the result is the top's level
    // exactly (1 * t + 0 * b is t, and a stored level read as a real stores
    // back as itself), and the alpha is opaque: the top's levels are taken
    // as they are, without the round trip through reals.
    const bool opaque = w == 1.0;
    // With no weight at all every level is the bottom's (0 * t + 1 * b is b
    // for the finite levels a colour holds): an RGB or HSV top, whose
    // conversion has no side effects, is not converted; all that counts of
    // it is how many channels it would fill.
    const bool unweightedPlainTop = w == 0.0 && (top.spec == Rgb || top.spec == Hsv);

    result.clear();
    switch (bottom.spec) {
    case Nchannel: {
        const int bottomHeld = int(std::min<quint32>(bottom.channelCount(), MaxChannels));
        // The stored levels of `from` as they are, in the bottom's layout:
        // count channels, those beyond what `from` holds at 0.
        const auto storeHeldLevels = [&result, &bottom](const VTColor &from, int held, int count,
                                                         quint32 alphaValue) {
            result.spec = Nchannel;
            result.alpha = alphaValue;
            result.ct.nchannel.channelCount = quint32(count);
            for (int i = 0; i < count; ++i)
                result.ct.nchannel.channels[i] = i < held ? from.ct.nchannel.channels[i] : 0;
            result.colorType = bottom.colorType;
            result.profileId = bottom.profileId;
            result.huelockEnabled = bottom.huelockEnabled;
        };
        if (unweightedPlainTop) {
            // The bottom's levels and alpha as they are held: every stored
            // value read as a real comes back as itself through 0 * t + 1 * b.
            storeHeldLevels(bottom, bottomHeld, ColorInLayouts::plainChannelCount(bottom.colorType),
                            bottom.alpha);
            break;
        }
        const bool sameLayout = top.spec == Nchannel && top.profileId == bottom.profileId
                && top.huelockEnabled == bottom.huelockEnabled && sameLevelsForm(top, bottom);
        VTColor holder;
        const VTColor &topLevels = sameLayout
                ? top
                : convert(Nchannel, bottom.colorType, bottom.profileId, bottomVariant, holder);
        // Channels pair by index over the top's count; a channel the bottom
        // does not hold counts as 0 there.
        const int count = int(std::min<quint32>(topLevels.channelCount(), MaxChannels));
        if (opaque) {
            storeHeldLevels(topLevels, count, count, MaxStored);
            break;
        }
        double channels[MaxChannels] = {};
        if (isOutputLevelsType(bottom.colorType) && OutputLevels::heldAsLight(bottom)) {
            // Mixed as light; each stored level read as a real stores back
            // as itself.
            quint32 mixed[MaxChannels] = {};
            std::copy(bottom.ct.nchannel.channels, bottom.ct.nchannel.channels + MaxChannels, mixed);
            OutputLevels::blendLight(topLevels.ct.nchannel.channels, mixed, count, bottomHeld, w, bottom);
            for (int i = 0; i < count; ++i)
                channels[i] = toF(mixed[i]);
        } else {
            for (int i = 0; i < count; ++i) {
                channels[i] = over(toF(topLevels.ct.nchannel.channels[i]),
                                   i < bottomHeld ? toF(bottom.ct.nchannel.channels[i]) : 0.0);
            }
        }
        result.storeNchannelF(a, channels, count, bottom.colorType, bottom.profileId,
                              bottom.huelockEnabled);
        break;
    }
    case Rgb:
    case Hsv: {
        const bool keepTop = top.spec == Rgb && top.profileId == bottom.profileId && convert.keepsOwnRgb();
        VTColor holder;
        const VTColor &converted = keepTop || unweightedPlainTop
                ? holder
                : convert(bottom.spec, bottom.colorType, bottom.profileId, bottomVariant, holder);
        const std::array<quint32, 3> t = rgbComponents(keepTop ? top : converted);
        if (opaque) {
            result.storeRgb(t[0], t[1], t[2], MaxStored, bottom.profileId);
        } else if (unweightedPlainTop) {
            // As with N-channel levels: the bottom's components and alpha.
            const std::array<quint32, 3> b = rgbComponents(bottom);
            result.storeRgb(b[0], b[1], b[2], bottom.alpha, bottom.profileId);
        } else {
            const std::array<quint32, 3> b = rgbComponents(bottom);
            result.setRgbF(over(toF(t[0]), toF(b[0])), over(toF(t[1]), toF(b[1])),
                           over(toF(t[2]), toF(b[2])), a, bottom.profileId);
        }
        result.huelockEnabled = bottom.huelockEnabled;
        break;
    }
    case Yxy: {
        double t[3] = {};
        double b[3] = {};
        top.getYxyF(&t[0], &t[1], &t[2]);
        bottom.getYxyF(&b[0], &b[1], &b[2]);
        result.setYxyF(over(t[0], b[0]), over(t[1], b[1]), over(t[2], b[2]), a,
                       bottom.profileId);
        result.huelockEnabled = bottom.huelockEnabled;
        break;
    }
    case Invalid:
        break;
    }
}
