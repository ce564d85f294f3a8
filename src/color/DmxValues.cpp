#include "color/DmxValues.h"

#include "color/ColorConstants.h"
#include "color/ColorTranslation.h"
#include "color/FixtureProfile.h"
#include "color/FixtureProfileDatabase.h"
#include "color/GammaCurveRegistry.h"
#include "color/OutputLevels.h"
#include "color/PerThreadMemo.h"
#include "color/VTColor.h"
#include "color/VTColorStorage.h"

#include <QList>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numeric>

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

// The latest translations of 8-bit source values into fixture layouts. The
// frame output translates every fixture's colour that it has not seen
// before, but colours that differ in their fine levels share their 8-bit
// values, and a rainbow over a whole map has only so many of those; a
// translation depends on nothing but the values, the two sides and the
// profiles.
class TranslationMemo
{
public:
    static constexpr int MaxValues = VTColor::MaxChannels;

    // Per thread, made by the first translation a thread runs.
    static TranslationMemo &local() { return perThreadMemo<TranslationMemo>(); }

    struct Key
    {
        quint64 values = 0;   // source values, the first in the low byte (8-bit) or word (16-bit)
        quint64 moreValues = 0;   // 16-bit source values past the fourth
        quint32 counts = 0;   // source count, target count, target curve
        quint32 flags = 0;    // huelock flags, resolution; the dimmed colour's peak level
        qint32 sourceProfile = 0;
        qint32 targetProfile = 0;
        bool operator==(const Key &other) const
        {
            return values == other.values && moreValues == other.moreValues && counts == other.counts
                    && flags == other.flags
                    && sourceProfile == other.sourceProfile && targetProfile == other.targetProfile;
        }
    };

    struct Translation
    {
        int count = 0;
        std::array<quint16, MaxValues> values {};
    };

    // False for what a key does not hold: more or wider values, or a source
    // side other than the linear one that the frame output uses.
    // `dimmedTo`: for the values of a dimmed colour's undimmed form, the
    // colour's own peak level (dimmedPeakLevel); 0 for a colour's own values.
    static bool keyOf(const quint16 *values, int count, const TranslationSide &source,
                      const TranslationSide &target, Key *key, quint16 dimmedTo = 0)
    {
        if (count > MaxValues || source.channelCount < 0 || source.channelCount > 0xFF
            || source.dimmingCurve != DimmingCurveCode::Linear
            || target.dimmingCurve < 0 || target.dimmingCurve > 0xFF)
            return false;
        quint64 packed[2] = {};
        if (source.sixteenBit) {
            for (int i = 0; i < count; ++i)
                packed[i / 4] |= quint64(values[i]) << (16 * (i % 4));
        } else {
            for (int i = 0; i < count; ++i) {
                if (values[i] > 0xFF)
                    return false;
                packed[0] |= quint64(values[i]) << (8 * i);
            }
        }
        key->values = packed[0];
        key->moreValues = packed[1];
        key->counts = quint32(count) | quint32(source.channelCount) << 8
                | quint32(target.channelCount & 0xFF) << 16 | quint32(target.dimmingCurve) << 24;
        key->flags = quint32(source.huelockEnabled) | quint32(target.huelockEnabled) << 1
                | quint32(target.sixteenBit) << 2 | quint32(source.sixteenBit) << 3 | quint32(dimmedTo) << 8;
        key->sourceProfile = source.profileId;
        key->targetProfile = target.profileId;
        return true;
    }

    const Translation *find(const Key &key) const
    {
        const Entry &entry = m_entries[slotOf(key)];
        if (entry.generation != FixtureProfileDatabase::generation() || !(entry.key == key))
            return nullptr;
        return &entry.translation;
    }

    void store(const Key &key, const QList<quint16> &values)
    {
        if (values.size() > MaxValues)
            return;
        Entry &entry = m_entries[slotOf(key)];
        entry.generation = FixtureProfileDatabase::generation();
        entry.key = key;
        entry.translation.count = int(values.size());
        std::copy(values.cbegin(), values.cend(), entry.translation.values.begin());
    }

private:
    struct Entry
    {
        quint32 generation = 0;   // never a generation: empty
        Key key;
        Translation translation;
    };
    static constexpr int SlotBits = 13;

    static int slotOf(const Key &key)
    {
        quint64 h = (key.values ^ (key.moreValues * 0xD6E8FEB86659FD93ull)) * 0x9E3779B97F4A7C15ull;
        h = (h ^ key.counts ^ (quint64(key.flags) << 32)) * 0xC2B2AE3D27D4EB4Full;
        h = (h ^ quint32(key.sourceProfile) ^ (quint64(quint32(key.targetProfile)) << 32))
                * 0x9E3779B97F4A7C15ull;
        return int(h >> (64 - SlotBits));
    }

    Entry m_entries[1 << SlotBits];
};

// The smallest q (1..254) for which x (0..1) lies within `tolerance` of a
// fraction a / q, or 0: the continued fraction's convergents.
int smallDenominator(double x, double tolerance)
{
    double h0 = 0.0, h1 = 1.0, k0 = 1.0, k1 = 0.0;
    double rest = x;
    for (int i = 0; i < 16; ++i) {
        const double term = std::floor(rest);
        const double h2 = term * h1 + h0;
        const double k2 = term * k1 + k0;
        if (k2 > 254.0)
            return 0;
        if (std::fabs(x - h2 / k2) <= tolerance)
            return int(k2);
        h0 = h1;
        h1 = h2;
        k0 = k1;
        k1 = k2;
        const double fraction = rest - term;
        if (fraction <= 0.0)
            return 0;
        rest = 1.0 / fraction;
    }
    return 0;
}

// What a dimmed colour's chromaticity is read from.
enum class UndimmedForm {
    OwnValues,   // its own 8-bit values: they are all the precision it has
    Values8,     // the 8-bit values of its undimmed form
    Values16,    // the 16-bit values of its undimmed form
};

// The undimmed form of a dimmed colour: each level's share of the largest,
// as a colour at full holds it. Dimming keeps a colour's chromaticity, so
// every step of a fade gets the values of its colour at full: the rounding
// of the dimmed levels, which moves the chromaticity a little at every
// step, is left out. `out` takes 8-bit values for Values8, 16-bit ones for
// Values16. `peak` is the largest level, not 0.
//
// A colour at full translates its 8-bit values, so a fade shows their mix
// wherever its colour at full can hold levels finer than those: levels a
// fixture holds in 16 bits, and levels that all lie on what a colour at full
// mostly holds (whole 8-bit values, whole quarters of one as the hues of
// whole degrees do, 4.25 per degree off a primary or secondary, or the
// edges between two, multiples of 1/256 of full). Any other colour keeps
// the precision it has: a colour of 8-bit levels its own values, a finer
// one (a step of a fade of such a colour) its undimmed form in 16 bits, so
// that the fade of a colour below full starts on that colour's own mix.
UndimmedForm undimmedForm(const quint32 *levels, int count, quint32 peak, quint16 *out)
{
    using namespace VTColorStorage;
    bool eightBit = true;
    bool held16 = true;
    for (int i = 0; i < count; ++i) {
        eightBit = eightBit && levels[i] == from8(to8(levels[i]));
        held16 = held16 && levels[i] % 0x10001u == 0;
    }
    // A dimmed level is its full level times the dim, held to the nearest
    // stored value: its share of the dimmed peak misses the full level's
    // share by at most 1 / peak (twice that for a colour dimmed twice, a
    // fade under the master brightness). Scaled back to full, a level that
    // comes this close to one a colour at full holds cannot tell them apart.
    const double toFull = MaxStoredF / double(peak);
    const double unsure = 2.0 * toFull + 2.0;
    const double step8 = double(from8(1));
    bool onGrid = true;
    for (int i = 0; i < count; ++i) {
        const double full = double(levels[i]) * toFull;
        // (Levels are 0..full: the casts round.)
        const double quarter = int(full / step8 * 4.0 + 0.5) * 0.25 * step8;
        const int edge = int(full * 0x1p-24 + 0.5);
        quint32 stored = 0;
        if (std::fabs(full - quarter) < unsure) {
            stored = quint32(std::min(quarter + 0.5, MaxStoredF));
        } else if (std::fabs(full - edge * 0x1p24) < unsure) {
            stored = fromF(edge / 256.0);
        } else {
            onGrid = false;
            stored = quint32(std::min(full + 0.5, MaxStoredF));
        }
        out[i] = quint16(to8(stored));
    }
    if (onGrid || (held16 && !eightBit))
        return UndimmedForm::Values8;
    if (eightBit)
        return UndimmedForm::OwnValues;
    // A step of a fine dim of a colour of 8-bit levels below full: its
    // levels' shares of the largest are fractions of that colour's peak
    // value. Any other colour finer than 8 bits is a dim of a colour at
    // full, which translates its 8-bit values.
    int common = 1;
    for (int i = 0; i < count && common <= 254; ++i) {
        const int q = smallDenominator(double(levels[i]) / double(peak), unsure / MaxStoredF);
        if (q == 0)
            return UndimmedForm::Values8;
        common = std::lcm(common, q);
    }
    if (common > 254)
        return UndimmedForm::Values8;
    for (int i = 0; i < count; ++i)
        out[i] = quint16(to16(quint32(std::min(double(levels[i]) * toFull + 0.5, MaxStoredF))));
    return UndimmedForm::Values16;
}

// The peak level (0..65535) whose intensity a dimmed colour shows: that of
// its largest 8-bit value, as the translation takes a colour's values, or
// for a 16-bit target that of its largest level in 16 bits, so that a fade
// on a 16-bit fixture steps as finely as the fixture can. The undimmed
// form's values give the chromaticity alone.
quint16 dimmedPeakLevel(quint32 peakLevel, const TranslationSide &target)
{
    using namespace VTColorStorage;
    return target.sixteenBit ? quint16(to16(peakLevel))
                             : forwardDimmingCurve(quint16(to8(peakLevel)), false, DimmingCurveCode::Linear);
}

// Channel values as DMX bytes: one byte each (values 0..255), or two, high
// byte first (values 0..65535, or 0..255 widened to full range); as many
// as fit in dstSize. The number of bytes written.
int writeValues(const quint16 *values, int count, char *dst, int dstSize, int bytesPerChannel, bool widen)
{
    const int width = bytesPerChannel == 1 ? 1 : 2;
    const int written = std::min(count, dstSize / width);
    char *out = dst;
    for (int i = 0; i < written; ++i) {
        if (width == 1)
            writeByte(out, values[i]);
        else
            writeWord(out, widen ? values[i] * 257 : values[i]);
    }
    return int(out - dst);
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
    using VTColorStorage::to8;
    // Levels already translated for the fixture that holds them.
    if (spec == Nchannel && isOutputLevelsType(colorType))
        return OutputLevels::write(*this, dst, dstSize, bytesPerChannel);
    // The sides are made afresh where they are used: the pass-through test
    // then reads them from registers, where reading a pair of flags just
    // stored one by one would wait for the stores.
    const auto targetSide = [&] {
        TranslationSide side;
        side.profileId = universalIfGeneric(targetProfile);
        side.huelockEnabled = targetHuelock;
        side.sixteenBit = bytesPerChannel != 1;
        side.dimmingCurve = targetDimmingCurve;
        side.channelCount = targetChannelCount;
        return side;
    };
    // Reused between calls: a translation only allocates its own result.
    thread_local QList<quint16> values;
    // A colour given by its chromaticity (a white by its colour temperature)
    // is made from the target's own channels. Solved on the generic profile
    // and read as the values of another, as colours of channel values are,
    // it would show another chromaticity.
    if (spec == Yxy && profileSupportsColor(universalIfGeneric(targetProfile))) {
        quint16 own[MaxChannels];
        const int count = chromaticityValues(ct.yxy.x, ct.yxy.y, ct.yxy.luminance, targetSide(), own);
        return writeValues(own, count, dst, dstSize, bytesPerChannel, false);
    }
    const int n = std::clamp(channelCountForType(colorType), 3, int(MaxChannels));
    const bool sourceHuelock = spec == Nchannel && huelockEnabled;

    // The colour's levels of its own layout, as held and as 8-bit values.
    quint32 levels[MaxChannels] = {};
    quint16 source8[MaxChannels] = {};
    int sourceCount = 0;
    const auto identity = [](quint32 level) { return level; };
    if (spec == Rgb) {
        // red8() and the others, read in place.
        sourceCount = 3;
        ownLevels(*this, sourceCount, levels, identity);
    } else {
        VTColor converted;
        if (spec != Nchannel)
            converted = toNchannel(colorType, profileId, variantForHuelock(sourceHuelock));
        sourceCount = n;
        ownLevels(spec == Nchannel ? *this : converted, sourceCount, levels, identity);
    }
    quint32 peakLevel = 0;
    for (int i = 0; i < sourceCount; ++i) {
        source8[i] = quint16(to8(levels[i]));
        peakLevel = std::max(peakLevel, levels[i]);
    }

    const auto sourceSide = [&] {
        TranslationSide side;
        side.profileId = universalIfGeneric(profileId);
        side.huelockEnabled = sourceHuelock;
        side.sixteenBit = false;
        side.dimmingCurve = DimmingCurveCode::Linear;
        side.channelCount = n;
        return side;
    };

    const quint16 *translated = source8;
    int translatedCount = sourceCount;
    // Passed-through values need neither a translation nor room in the memo.
    if (!translationPassesThrough(sourceSide(), targetSide())) {
        const TranslationSide source = sourceSide();
        const TranslationSide target = targetSide();
        values.clear();
        // A colour below full is its colour at full, dimmed: it shows that
        // colour's mix scaled by its own intensity. Every step of a fade
        // then has one mix, where the mixes of its 8-bit values could leap
        // between neighbouring steps. A colour at full is translated as it
        // is (as is black, which shows nothing), and so is a colour shown on
        // its own three-channel profile in another resolution or curve: that
        // translation keeps its levels, so its own values are exact at every
        // intensity (and a cross-fade's steady, which the 8-bit values of an
        // undimmed form would not keep). So is a colour of 8-bit levels
        // whose own values are all the precision it has (undimmedForm).
        const quint16 dimmedPeak = dimmedPeakLevel(peakLevel, target);
        const bool keepsLevels = source.profileId == target.profileId
                && source.huelockEnabled == target.huelockEnabled && sourceCount == 3
                && profileForFlag(target.profileId, target.huelockEnabled)->channelCount() == 3;
        quint16 undimmed[MaxChannels] = {};
        const UndimmedForm form = !keepsLevels && dimmedPeak > 0 && peakLevel != VTColorStorage::MaxStored
                ? undimmedForm(levels, sourceCount, peakLevel, undimmed)
                : UndimmedForm::OwnValues;
        const bool dimmed = form != UndimmedForm::OwnValues;
        TranslationSide undimmedSource = source;
        undimmedSource.sixteenBit = form == UndimmedForm::Values16;
        TranslationMemo::Key key;
        const bool memoised = TranslationMemo::keyOf(dimmed ? undimmed : source8, sourceCount,
                                                     dimmed ? undimmedSource : source, target, &key,
                                                     dimmed ? dimmedPeak : 0);
        if (const TranslationMemo::Translation *known = memoised ? TranslationMemo::local().find(key) : nullptr) {
            translated = known->values.data();
            translatedCount = known->count;
        } else {
            for (int i = 0; i < sourceCount; ++i)
                values.append(dimmed ? undimmed[i] : source8[i]);
            values = dimmed ? translateChannelsAtPeak(std::move(values), undimmedSource, target, true, dimmedPeak)
                            : translateChannels(std::move(values), source, target, true, true);
            if (memoised)
                TranslationMemo::local().store(key, values);
            translated = values.constData();
            translatedCount = int(values.size());
        }
    }
    // A target without colour gets the source values back unchanged, still
    // on the 8-bit scale: a 16-bit target needs them widened to full range.
    const bool widen = bytesPerChannel != 1 && !profileSupportsColor(universalIfGeneric(targetProfile));
    return writeValues(translated, translatedCount, dst, dstSize, bytesPerChannel, widen);
}
