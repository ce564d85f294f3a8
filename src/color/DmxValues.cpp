#include "color/DmxValues.h"

#include "color/ColorConstants.h"
#include "color/ColorTranslation.h"
#include "color/FixtureProfileDatabase.h"
#include "color/GammaCurveRegistry.h"
#include "color/PerThreadMemo.h"
#include "color/VTColor.h"
#include "color/VTColorStorage.h"

#include <QList>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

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
        quint64 values = 0;   // 8-bit source values, the first in the low byte
        quint32 counts = 0;   // source count, target count, target curve
        quint32 flags = 0;    // huelock flags, resolution
        qint32 sourceProfile = 0;
        qint32 targetProfile = 0;
        bool operator==(const Key &other) const
        {
            return values == other.values && counts == other.counts && flags == other.flags
                    && sourceProfile == other.sourceProfile && targetProfile == other.targetProfile;
        }
    };

    struct Translation
    {
        int count = 0;
        std::array<quint16, MaxValues> values {};
    };

    // False for what a key does not hold: more or wider values, or a source
    // side other than the 8-bit linear one that the frame output uses.
    static bool keyOf(const quint16 *values, int count, const TranslationSide &source,
                      const TranslationSide &target, Key *key)
    {
        if (count > MaxValues || source.channelCount < 0 || source.channelCount > 0xFF
            || source.sixteenBit || source.dimmingCurve != DimmingCurveCode::Linear
            || target.dimmingCurve < 0 || target.dimmingCurve > 0xFF)
            return false;
        quint64 packed = 0;
        for (int i = 0; i < count; ++i) {
            if (values[i] > 0xFF)
                return false;
            packed |= quint64(values[i]) << (8 * i);
        }
        key->values = packed;
        key->counts = quint32(count) | quint32(source.channelCount) << 8
                | quint32(target.channelCount & 0xFF) << 16 | quint32(target.dimmingCurve) << 24;
        key->flags = quint32(source.huelockEnabled) | quint32(target.huelockEnabled) << 1
                | quint32(target.sixteenBit) << 2;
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
        quint64 h = key.values * 0x9E3779B97F4A7C15ull;
        h = (h ^ key.counts ^ (quint64(key.flags) << 32)) * 0xC2B2AE3D27D4EB4Full;
        h = (h ^ quint32(key.sourceProfile) ^ (quint64(quint32(key.targetProfile)) << 32))
                * 0x9E3779B97F4A7C15ull;
        return int(h >> (64 - SlotBits));
    }

    Entry m_entries[1 << SlotBits];
};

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

    // The colour as 8-bit channel values of its own layout.
    quint16 source8[MaxChannels] = {};
    int sourceCount = 0;
    if (spec == Rgb) {
        // red8() and the others, read in place.
        sourceCount = 3;
        ownLevels8(*this, sourceCount, source8);
    } else {
        VTColor converted;
        if (spec != Nchannel)
            converted = toNchannel(colorType, profileId, variantForHuelock(sourceHuelock));
        sourceCount = n;
        ownLevels8(spec == Nchannel ? *this : converted, sourceCount, source8);
    }

    // The sides are made afresh where they are used: the pass-through test
    // then reads them from registers, where reading a pair of flags just
    // stored one by one would wait for the stores.
    const auto sourceSide = [&] {
        TranslationSide side;
        side.profileId = universalIfGeneric(profileId);
        side.huelockEnabled = sourceHuelock;
        side.sixteenBit = false;
        side.dimmingCurve = DimmingCurveCode::Linear;
        side.channelCount = n;
        return side;
    };
    const auto targetSide = [&] {
        TranslationSide side;
        side.profileId = universalIfGeneric(targetProfile);
        side.huelockEnabled = targetHuelock;
        side.sixteenBit = bytesPerChannel != 1;
        side.dimmingCurve = targetDimmingCurve;
        side.channelCount = targetChannelCount;
        return side;
    };

    const quint16 *translated = source8;
    int translatedCount = sourceCount;
    // Passed-through values need neither a translation nor room in the memo.
    if (!translationPassesThrough(sourceSide(), targetSide())) {
        const TranslationSide source = sourceSide();
        const TranslationSide target = targetSide();
        TranslationMemo::Key key;
        const bool memoised = TranslationMemo::keyOf(source8, sourceCount, source, target, &key);
        const TranslationMemo::Translation *known =
                memoised ? TranslationMemo::local().find(key) : nullptr;
        // Reused between calls: a translation only allocates its own result.
        thread_local QList<quint16> values;
        if (known) {
            translated = known->values.data();
            translatedCount = known->count;
        } else {
            values.clear();
            for (int i = 0; i < sourceCount; ++i)
                values.append(source8[i]);
            values = translateChannels(std::move(values), source, target, true, true);
            if (memoised)
                TranslationMemo::local().store(key, values);
            translated = values.constData();
            translatedCount = int(values.size());
        }
    }
    // A target without colour gets the source values back unchanged, still
    // on the 8-bit scale: a 16-bit target needs them widened to full range.
    const bool widen = bytesPerChannel != 1 && !profileSupportsColor(universalIfGeneric(targetProfile));

    const int width = bytesPerChannel == 1 ? 1 : 2;
    const int count = std::min(translatedCount, dstSize / width);
    char *out = dst;
    for (int i = 0; i < count; ++i) {
        if (width == 1)
            writeByte(out, translated[i]);
        else
            writeWord(out, widen ? translated[i] * 257 : translated[i]);
    }
    return int(out - dst);
}
