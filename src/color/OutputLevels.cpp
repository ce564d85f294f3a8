#include "color/OutputLevels.h"

#include "color/ColorTranslation.h"
#include "color/DmxValues.h"
#include "color/FixtureProfile.h"
#include "color/FixtureProfileDatabase.h"
#include "color/FixtureProfileInfoTable.h"
#include "color/PerThreadMemo.h"
#include "color/VTColorStorage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using namespace OutputLevels;
constexpr int HeldTypeMask = 0xF;
constexpr int RgbColorType = 1;

// Room for every level of a layout at 16 bits.
constexpr int MaxBytes = 2 * VTColor::MaxChannels;

struct Layout
{
    int levels;
    bool wide;
    bool heldAsRgb;
    int curve;
    int footprint;
    int heldType;
};

Layout layoutOf(int type)
{
    return {channelCountForType(type), (type & WideBit) != 0, (type & HeldAsRgbBit) != 0,
            (type >> CurveShift) & ByteMask, (type >> FootprintShift) & ByteMask,
            (type >> HeldTypeShift) & HeldTypeMask};
}

// The colour as a fixture of that layout holds it without output levels:
// laid over the all-zero colour of its layout at full weight (RGB with the
// fixture's profile up to three channels, else levels of the profile's
// colour type).
VTColor heldForm(const VTColor &colour, const Layout &layout, int profileId, bool huelock)
{
    VTColor zero;
    zero.spec = layout.heldAsRgb ? VTColor::Rgb : VTColor::Nchannel;
    zero.colorType = layout.heldAsRgb ? RgbColorType : layout.heldType;
    zero.profileId = profileId;
    zero.huelockEnabled = !layout.heldAsRgb && huelock;
    zero.alpha = 0;
    if (!layout.heldAsRgb)
        zero.ct.nchannel.channelCount = quint32(std::min(channelCountForType(layout.heldType), int(VTColor::MaxChannels)));
    VTColor full = colour;
    full.alpha = VTColorStorage::MaxStored;
    VTColor::blendOver(full, zero, 1.0);
    return zero;
}

// The latest output levels worked out per colour and fixture layout. A
// frame lays the same colours over many fixtures (a picture's pixels, a
// palette), and the levels depend on nothing but the colour's members other
// than its alpha, the layout and the profiles: a repeat is a copy, where
// working it out again blends and translates.
class LevelsMemo
{
public:
    // Per thread, made by the first conversion a thread runs.
    static LevelsMemo &local() { return perThreadMemo<LevelsMemo>(); }

    // Every member of the colour but its alpha, and the layout asked for.
    struct Key
    {
        quint32 components[sizeof(VTColor::Components) / sizeof(quint32)];
        qint32 spec;
        qint32 colorType;
        qint32 profileId;
        qint32 huelock;
        qint32 type;
        qint32 targetProfile;
        qint32 variant;
        qint32 unused = 0;   // a whole number of 64-bit words
        // Word by word without a branch: a library call would cost more than
        // the compare.
        bool operator==(const Key &other) const
        {
            quint64 difference = 0;
            for (size_t i = 0; i < Words; ++i) {
                quint64 a;
                quint64 b;
                std::memcpy(&a, reinterpret_cast<const char *>(this) + 8 * i, 8);
                std::memcpy(&b, reinterpret_cast<const char *>(&other) + 8 * i, 8);
                difference |= a ^ b;
            }
            return difference == 0;
        }
        static constexpr size_t Words = (sizeof(VTColor::Components) + 8 * sizeof(qint32)) / 8;
    };
    static_assert(sizeof(VTColor::Components) % sizeof(quint64) == 0 && sizeof(Key) == 8 * Key::Words,
                  "a key has no padding, so that it compares as words");

    static Key keyOf(const VTColor &colour, int type, int profileId, int variant)
    {
        Key key;
        std::memcpy(key.components, &colour.ct, sizeof key.components);
        key.spec = colour.spec;
        key.colorType = colour.colorType;
        key.profileId = colour.profileId;
        key.huelock = colour.huelockEnabled;
        key.type = type;
        key.targetProfile = profileId;
        key.variant = variant;
        return key;
    }

    struct Entry
    {
        quint32 generation = 0;   // never a generation: empty
        Key key {};
        VTColor levels;
    };

    // The entry that holds, or is to hold, the key's levels.
    Entry &slotOf(const Key &key)
    {
        quint64 h = (quint64(key.components[0]) | quint64(key.components[1]) << 32) * 0x9E3779B97F4A7C15ull;
        h = (h ^ key.components[2] ^ quint64(quint32(key.type)) << 32) * 0xC2B2AE3D27D4EB4Full;
        h = (h ^ quint32(key.spec ^ key.profileId ^ key.variant << 8) ^ quint64(quint32(key.targetProfile)) << 32)
                * 0x9E3779B97F4A7C15ull;
        return m_entries[h >> (64 - SlotBits)];
    }

private:
    static constexpr int SlotBits = 10;
    Entry m_entries[1 << SlotBits];
};

// True where a colour's output levels are the values its own conversion
// sends the fixture, not those of the form the fixture holds it in without
// output levels. A colour given by its chromaticity is made from the
// fixture's own emitters: converted into a held form first, it would be
// translated from that form's mix, which a gamut mapping moves. A
// colour-consistent fixture of more channels than red, green and blue
// takes every other colour (but output levels) as its profile's
// translation does: its held form is levels mixed as linear light, which
// its values are not.
bool convertsStraight(const VTColor &colour, const Layout &layout, bool huelock)
{
    if (colour.spec == VTColor::Yxy)
        return true;
    return huelock && !layout.heldAsRgb && colour.spec != VTColor::Invalid && !isOutputLevelsType(colour.colorType);
}

// The colour's output levels worked out afresh (see OutputLevels::of), with
// the alpha of a colour at full.
VTColor levelsOf(const VTColor &colour, int type, int profileId, bool huelock)
{
    const Layout layout = layoutOf(type);
    const VTColor source =
            convertsStraight(colour, layout, huelock) ? colour : heldForm(colour, layout, profileId, huelock);
    char bytes[MaxBytes] = {};
    const int width = layout.wide ? 2 : 1;
    const int written =
            source.toProfileDmx(bytes, MaxBytes, profileId, huelock, width, layout.curve, layout.footprint) / width;

    VTColor levels;
    levels.spec = VTColor::Nchannel;
    levels.colorType = type;
    levels.profileId = profileId;
    levels.huelockEnabled = huelock;
    const int count = std::min(written, layout.levels);
    levels.ct.nchannel.channelCount = quint32(count);
    const bool asLight = heldAsLight(levels);
    const DimmingCurveLight curve(layout.wide, lightCurve(levels));
    for (int i = 0; i < count; ++i) {
        const int value = layout.wide ? quint8(bytes[2 * i]) << 8 | quint8(bytes[2 * i + 1]) : quint8(bytes[i]);
        levels.ct.nchannel.channels[i] =
                asLight ? VTColorStorage::fromF(curve.light(value))
                        : layout.wide ? VTColorStorage::from16(quint32(value)) : VTColorStorage::from8(value);
    }
    return levels;
}

// The share of its light a colour keeps where a dim by `factor` takes its
// brightest value, of light `peak`, to dimmedCurveValue (`factor` times
// that value on all but the three-piece curve). The light of every other
// value is scaled alike, so the mix keeps its chromaticity, and none of
// them moves further in a step of the dim than the brightest value.
double dimShare(double peak, double factor, const DimmingCurveLight &light, bool wide, int curve)
{
    if (!(peak > 0.0) || !(factor > 0.0))
        return 0.0;
    const double value = light.value(peak);
    // A factor above 1 brightens, held at full by the curve's light.
    const double dimmed = factor < 1.0 ? dimmedCurveValue(value, factor, wide, curve) : factor * value;
    return light.light(dimmed) / peak;
}

} // namespace

namespace OutputLevels {

int typeFor(const FixtureLayout &layout)
{
    const auto &[profileId, huelockEnabled, bytesPerChannel, dimmingCurve, dmxChannelCount, colorChannelCount] =
            layout;
    const int profile = universalIfGeneric(profileId);
    if (!profileSupportsColor(profile) || dimmingCurve < 0 || dimmingCurve > ByteMask || colorChannelCount <= 0)
        return 0;
    const bool heldAsRgb = colorChannelCount <= 3;
    const int heldType = heldAsRgb ? RgbColorType : FixtureProfileInfoTable::instance()->colorType(profileId);
    if (heldType <= 0 || heldType > HeldTypeMask)
        return 0;
    TranslationSide source;
    source.profileId = profile;
    source.huelockEnabled = !heldAsRgb && huelockEnabled;
    source.sixteenBit = false;
    source.dimmingCurve = DimmingCurveCode::Linear;
    source.channelCount = std::clamp(channelCountForType(heldType), 3, int(VTColor::MaxChannels));
    TranslationSide target;
    target.profileId = profile;
    target.huelockEnabled = huelockEnabled;
    target.sixteenBit = bytesPerChannel != 1;
    target.dimmingCurve = dimmingCurve;
    target.channelCount = dmxChannelCount;
    // A colour-consistent fixture's values are quadratic light, not the
    // light its held levels are mixed as: it holds the values it is sent
    // even where they pass untranslated.
    if (!huelockEnabled && translationPassesThrough(source, target))
        return 0;
    const int levels = profileForFlag(profile, huelockEnabled)->channelCount();
    if (levels < 1 || levels > OutputLevelsCountMask + 1 || levels > VTColor::MaxChannels)
        return 0;
    return OutputLevelsTypeBit | (levels - 1) | (target.sixteenBit ? WideBit : 0) | (heldAsRgb ? HeldAsRgbBit : 0)
            | dimmingCurve << CurveShift | (dmxChannelCount & ByteMask) << FootprintShift
            | heldType << HeldTypeShift;
}

VTColor zeroColour(const FixtureLayout &layout, bool profileOutput)
{
    VTColor zero;
    if (const int type = profileOutput ? typeFor(layout) : 0) {
        zero.setNchannelF(QList<double>(channelCountForType(type) + 1, 0.0), type, layout.profileId,
                          layout.huelockEnabled);
    } else if (layout.colorChannelCount <= 3) {
        zero.setRgbF(0.0, 0.0, 0.0, 0.0, layout.profileId);
        zero.huelockEnabled = false;
    } else {
        const int colorType = FixtureProfileInfoTable::instance()->colorType(layout.profileId);
        zero.setNchannelF(QList<double>(layout.colorChannelCount + 1, 0.0), colorType, layout.profileId,
                          layout.huelockEnabled);
    }
    return zero;
}

VTColor of(const VTColor &colour, int type, int profileId, int variant)
{
    const bool huelock = variantForHuelock(true) == variant;
    if (colour.spec == VTColor::Nchannel && colour.colorType == type && colour.profileId == profileId
        && colour.huelockEnabled == huelock)
        return colour;
    const LevelsMemo::Key key = LevelsMemo::keyOf(colour, type, profileId, variant);
    LevelsMemo::Entry &entry = LevelsMemo::local().slotOf(key);
    const quint32 generation = FixtureProfileDatabase::generation();
    if (entry.generation != generation || !(entry.key == key)) {
        entry.levels = levelsOf(colour, type, profileId, huelock);
        entry.key = key;
        entry.generation = generation;
    }
    VTColor levels = entry.levels;
    levels.alpha = colour.alpha;
    return levels;
}

int write(const VTColor &levels, char *dst, int dstSize, int bytesPerChannel)
{
    const bool wide = (levels.colorType & WideBit) != 0;
    const bool asLight = heldAsLight(levels);
    const DimmingCurveLight curve(wide, lightCurve(levels));
    const int width = bytesPerChannel == 1 ? 1 : 2;
    const int count = std::min(heldChannels(levels), std::max(dstSize, 0) / width);
    for (int i = 0; i < count; ++i) {
        const quint32 stored = levels.ct.nchannel.channels[i];
        // The value in the levels' own resolution: the nearest to the
        // light, or the value held.
        // (The value is 0..full: adding a half and truncating rounds it.)
        const int own = asLight ? int(curve.value(VTColorStorage::toF(stored)) + 0.5)
                : wide          ? VTColorStorage::to16(stored)
                                : VTColorStorage::to8(stored);
        if (width == 1) {
            // Levels held at 16 bits round to the nearest 8-bit value.
            dst[i] = char(quint8(wide ? (own + 128) / 257 : own));
        } else {
            const int value = wide ? own : own * 257;
            dst[2 * i] = char(quint8(value >> 8));
            dst[2 * i + 1] = char(quint8(value));
        }
    }
    return count * width;
}

void blendLight(const quint32 *top, quint32 *levels, int count, int held, double weight, const VTColor &form)
{
    using namespace VTColorStorage;
    const bool wide = (form.colorType & WideBit) != 0;
    const int curve = lightCurve(form);
    const DimmingCurveLight light(wide, curve);
    const double w = std::clamp(weight, 0.0, 1.0);   // NaN: no weight
    count = std::clamp(count, 0, int(VTColor::MaxChannels));
    double common[VTColor::MaxChannels];
    double rising[VTColor::MaxChannels];
    double falling[VTColor::MaxChannels];
    double topPeak = 0.0;
    double bottomPeak = 0.0;
    for (int i = 0; i < count; ++i) {
        const double t = toF(top[i]);
        const double b = i < held ? toF(levels[i]) : 0.0;
        common[i] = std::min(t, b);
        rising[i] = t - common[i];
        falling[i] = b - common[i];
        topPeak = std::max(topPeak, rising[i]);
        bottomPeak = std::max(bottomPeak, falling[i]);
    }
    const double topShare = w == 1.0 ? 1.0 : dimShare(topPeak, w, light, wide, curve);
    const double bottomShare = w == 0.0 ? 1.0 : dimShare(bottomPeak, 1.0 - w, light, wide, curve);
    for (int i = 0; i < count; ++i)
        levels[i] = fromF(common[i] + topShare * rising[i] + bottomShare * falling[i]);
}

void dim(VTColor &levels, double factor)
{
    using namespace VTColorStorage;
    const int count = heldChannels(levels);
    quint32 *channels = levels.ct.nchannel.channels;
    if (!heldAsLight(levels)) {
        for (int i = 0; i < count; ++i)
            channels[i] = scaledLevel(channels[i], factor);
        return;
    }
    double peak = 0.0;
    for (int i = 0; i < count; ++i)
        peak = std::max(peak, toF(channels[i]));
    const bool wide = (levels.colorType & WideBit) != 0;
    const int curve = lightCurve(levels);
    const double share = dimShare(peak, factor, DimmingCurveLight(wide, curve), wide, curve);
    for (int i = 0; i < count; ++i)
        channels[i] = fromF(share * toF(channels[i]));
}

} // namespace OutputLevels
