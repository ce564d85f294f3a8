#pragma once

#include "color/OutputLevels.h"
#include "color/VTColor.h"

#include <algorithm>
#include <array>
#include <cstring>

// One colour that is laid over many fixtures' colours (an effect painting a
// whole group in one colour): its conversion into each fixture layout it
// meets is worked out once and kept, where a blend per fixture would convert
// it again for every fixture. A handful of layouts are kept; others are
// converted every time. Plain data, made on the stack for one paint.
class alignas(64) ColorInLayouts
{
public:
    explicit ColorInLayouts(const VTColor &color) : m_color(color) {}
    // A step of a cross-fade: `color` is the step as the fade writes it
    // (VTColor::mix(from, to, amount), with the alpha it is written with),
    // but in a fixture's layout (its levels, or its red, green and blue) the
    // step is the two ends' values in that layout, mixed channel by channel.
    // Every channel then moves steadily from what the one end alone is
    // given to what the other is: the mix of the two ends' chromaticities
    // could take another mix of the channels at each step, and a white (a
    // colour given by its chromaticity) mixed into a colour of another kind
    // first would no longer be solved on the fixture's own profile. Two
    // colours given by red, green and blue or by hue give the same step
    // either way.
    ColorInLayouts(const VTColor &color, const VTColor &from, const VTColor &to, double amount)
        : m_color(color)
    {
        m_fade.on = true;
        m_fade.from = from;
        m_fade.to = to;
        m_fade.amount = amount;
    }

    const VTColor &color() const { return m_color; }
    // True for a step of a cross-fade: its RGB in a fixture's layout is its
    // ends', even where color() is RGB of that fixture's profile.
    bool mixesItsEnds() const { return m_fade.on; }
    // Starts over with another colour: no conversion kept, no cross-fade.
    void reset(const VTColor &color)
    {
        m_color = color;
        m_count = 0;
        m_fade.on = false;
        m_blend.kept = false;
    }
    // The same colour (and cross-fade) with no conversion kept: for another
    // thread, which converts it into the layouts it meets itself.
    ColorInLayouts unconverted() const
    {
        ColorInLayouts copy(m_color);
        copy.m_fade = m_fade;
        return copy;
    }
    // The same colour with another alpha: the conversions kept stay, given
    // that alpha (a conversion's levels do not depend on the alpha, which
    // every kind's conversion passes on as it is), where reset would
    // convert again for every layout (a fade changes the alpha each frame).
    void setAlpha(quint32 alpha)
    {
        m_color.alpha = alpha;
        m_blend.kept = false;
        for (int i = 0; i < m_count; ++i) {
            const qint32 kind = m_layouts[size_t(i)].kind;
            if (kind < VTColor::Rgb || kind > VTColor::Nchannel) {
                m_count = 0;
                return;
            }
        }
        for (int i = 0; i < m_count; ++i)
            m_converted[size_t(i)].colour.alpha = alpha;
    }
    // color().convertTo(kind, type, profile, variant), the same colour every
    // time, converted only the first time a layout is asked for.
    const VTColor &convertedTo(int kind, int type, int profile, int variant) const
    {
        // Inline: most fixtures of a paint ask for the layout asked for last.
        const Layout layout {kind, type, profile, variant};
        if (m_last < m_count && m_layouts[size_t(m_last)] == layout)
            return m_converted[size_t(m_last)].colour;
        return searchedOrConverted(kind, type, profile, variant);
    }

    // For tables of colours laid over the same fixtures (one colour per hue):
    // when every colour keeps the same layouts in the same order, the index
    // that one fixture's layout found in one colour is that layout's index
    // in all of them, and a painter that passes it on (preferKept) spares
    // each write its search. Only a hint: convertedTo checks the layout at
    // that index, and searches when it is another.
    int lastKept() const { return m_last; }
    int keptCount() const { return m_count; }
    void preferKept(int index) const { m_last = index; }
    // Converts every layout `model` keeps and this colour does not, in
    // `model`'s order: after it, a colour that kept a prefix of `model`'s
    // layouts keeps them all at `model`'s indices.
    void keepLayoutsOf(const ColorInLayouts &model) const
    {
        for (int i = 0; i < model.m_count; ++i) {
            const Layout &l = model.m_layouts[size_t(i)];
            convertedTo(l.kind, l.type, l.profile, l.variant);
        }
    }

    // VTColor::blendOver(*this, bottom, amount) for the writes a frame makes
    // most, short enough to stay inline in the writer: N-channel and RGB
    // bottoms under a top of no weight (only the form changes), of full
    // weight (the top's levels in the bottom's layout) or of any weight
    // between whose result stays in range. The same expressions in the same
    // order as the general blend, so bit for bit its result (without its
    // other cases and their large stack frame); false, with the bottom
    // untouched, for every other write, which blendOver then makes.
    // `bottom` is not color().
    Q_ALWAYS_INLINE bool layOverInPlace(VTColor &bottom, double amount) const
    {
        if (blendsAsLight(bottom, amount))
            return layOverAsLight(bottom, amount);
        return layOverNow(bottom, amount);
    }
    // The same for a colour laid over one fixture, converted for it alone.
    // `bottom` is not `top`.
    Q_ALWAYS_INLINE static bool layOverInPlace(const VTColor &top, VTColor &bottom, double amount)
    {
        VTColor holder;
        return layOverInPlace(
                top, bottom, amount,
                [&top, &bottom, &holder](int kind) -> const VTColor & {
                    holder = top.convertTo(kind, bottom.colorType, bottom.profileId,
                                           variantForHuelock(bottom.huelockEnabled));
                    return holder;
                },
                plainChannelCount, true);
    }

    // True for a top that layOverInPlace lays over with no weight, whatever
    // the (finite, positive) amount: an RGB or HSV colour of alpha 0.
    static bool weightless(const VTColor &top)
    {
        return top.alpha == 0 && (top.spec == VTColor::Rgb || top.spec == VTColor::Hsv);
    }
    // layOverInPlace of such a top (this colour, or `top`) at such an amount,
    // without working out a weight: the bottom only takes the plain form of
    // its layout. False, with the bottom untouched, where layOverInPlace
    // declines too. (Half of a show's writes are of transparent colours.)
    Q_ALWAYS_INLINE bool layWeightlessOver(VTColor &bottom) const
    {
        return layWeightlessOver(bottom, [this](int type) { return plainChannelCountOf(type); });
    }
    Q_ALWAYS_INLINE static bool layWeightlessOver(const VTColor &, VTColor &bottom)
    {
        return layWeightlessOver(bottom, plainChannelCount);
    }

    // Channels an RGB or HSV colour fills once converted into a layout of
    // that colour type (what VTColor::convertTo gives it), without
    // converting it.
    static int plainChannelCount(int colorType);

private:
    struct Layout
    {
        qint32 kind;
        qint32 type;
        qint32 profile;
        qint32 variant;
        bool operator==(const Layout &other) const
        {
            return kind == other.kind && type == other.type && profile == other.profile
                    && variant == other.variant;
        }
    };
    // A conversion left unset until used: most paints meet one or two
    // layouts, and a paint may cover a single fixture.
    struct Converted
    {
        Converted() {}
        union {
            VTColor colour;
        };
    };
    static constexpr int KeptLayouts = 8;

    // convertedTo for a layout other than the last.
    const VTColor &searchedOrConverted(qint32 kind, qint32 type, qint32 profile, qint32 variant) const;
    // The colour in that layout, converted afresh (a cross-fade's step from
    // its ends in a fixture's layout).
    VTColor converted(qint32 kind, qint32 type, qint32 profile, qint32 variant) const;
    // The index of that layout among those kept, -1 when not kept.
    int keptIndexOf(qint32 kind, qint32 type, qint32 profile, qint32 variant) const;
    // layOverInPlace worked out in full.
    Q_ALWAYS_INLINE bool layOverNow(VTColor &bottom, double amount) const
    {
        return layOverInPlace(
                m_color, bottom, amount,
                [this, &bottom](int kind) -> const VTColor & {
                    return convertedTo(kind, bottom.colorType, bottom.profileId,
                                       variantForHuelock(bottom.huelockEnabled));
                },
                [this](int type) { return plainChannelCountOf(type); }, !m_fade.on);
    }
    // layOverInPlace of a write that blendsAsLight, the last one's result
    // taken again for the same bottom and amount.
    bool layOverAsLight(VTColor &bottom, double amount) const;
    // A write of this colour over `bottom` that blends output levels as
    // light (OutputLevels::blendLight), the longest the frame makes: one of
    // part weight into levels held as light. (An opaque replacing write
    // copies levels.)
    Q_ALWAYS_INLINE bool blendsAsLight(const VTColor &bottom, double amount) const
    {
        return bottom.spec == VTColor::Nchannel && isOutputLevelsType(bottom.colorType)
                && !(amount == 1.0 && m_color.alpha == VTColorStorage::MaxStored)
                && OutputLevels::heldAsLight(bottom);
    }
    // The same bits: 0 and -0 compare equal but need not weigh alike.
    Q_ALWAYS_INLINE static bool sameAmount(double a, double b)
    {
        quint64 u;
        quint64 v;
        std::memcpy(&u, &a, sizeof u);
        std::memcpy(&v, &b, sizeof v);
        return u == v;
    }
    // Every member of both colours alike (the bytes of their components).
    Q_ALWAYS_INLINE static bool sameBits(const VTColor &a, const VTColor &b)
    {
        constexpr size_t Words = sizeof(VTColor::Components) / sizeof(quint64);
        static_assert(sizeof(VTColor::Components) % sizeof(quint64) == 0, "components are whole words");
        quint64 difference = quint64(quint32(a.colorType ^ b.colorType) | quint32(a.profileId ^ b.profileId))
                | quint64(a.huelockEnabled != b.huelockEnabled) | quint64(quint32(a.spec ^ b.spec))
                | quint64(a.alpha ^ b.alpha);
        const char *x = reinterpret_cast<const char *>(&a.ct);
        const char *y = reinterpret_cast<const char *>(&b.ct);
        for (size_t i = 0; i < Words; ++i) {
            quint64 u;
            quint64 v;
            std::memcpy(&u, x + 8 * i, 8);
            std::memcpy(&v, y + 8 * i, 8);
            difference |= u ^ v;
        }
        return difference == 0;
    }
    // plainChannelCount, kept for the colour type asked for last.
    int plainChannelCountOf(int colorType) const
    {
        if (colorType != m_plainType) {
            m_plainType = colorType;
            m_plainCount = plainChannelCount(colorType);
        }
        return m_plainCount;
    }
    // convert(kind) gives top.convertTo(kind, ...) in the bottom's layout;
    // plainCount(type) gives plainChannelCount(type). keepsOwnRgb: an RGB
    // top of the bottom's profile is its own conversion.
    template<typename Convert, typename PlainCount>
    Q_ALWAYS_INLINE static bool layOverInPlace(const VTColor &top, VTColor &bottom, double amount, const Convert &convert,
                               const PlainCount &plainCount, bool keepsOwnRgb);
    // The bottom in the plain form of its layout, as a top of no weight
    // leaves it.
    template<typename PlainCount>
    Q_ALWAYS_INLINE static bool layWeightlessOver(VTColor &bottom, const PlainCount &plainCount);
    // An N-channel colour's levels from `keep` on set to 0, its count to
    // `count`, not from a chromaticity. (Loops over every level, not from
    // `keep`: a few levels are no library call.)
    Q_ALWAYS_INLINE static void keepLevels(VTColor &colour, int keep, int count)
    {
        quint32 *levels = colour.ct.nchannel.channels;
        for (int i = 0; i < VTColor::MaxChannels; ++i)
            levels[i] = i < keep ? levels[i] : 0;
        colour.ct.nchannel.channelCount = quint32(count);
        colour.ct.nchannel.fromChromaticity = 0;
    }
    // An RGB colour's members past its components as a stored RGB colour
    // has them.
    Q_ALWAYS_INLINE static void clearPastRgb(VTColor &colour)
    {
        colour.colorType = 1;
        for (int i = 1; i < VTColor::MaxChannels; ++i)
            colour.ct.nchannel.channels[i] = 0;
    }

    // What a write that finds the layout asked for last reads lies in three
    // cache lines: the colour, the search state with the first layouts,
    // and the conversion (a frame writes many such colours in turn, the hue
    // tables of the XY effects one per fixture).
    VTColor m_color;
    mutable qint32 m_count = 0;
    // The layout asked for last: neighbouring fixtures mostly share theirs,
    // and find it without a search.
    mutable qint32 m_last = 0;
    mutable qint32 m_plainType = -1;
    mutable qint32 m_plainCount = 0;
    // The layouts kept, apart from their conversions so that a search reads
    // two cache lines, not one per layout.
    mutable std::array<Layout, KeptLayouts> m_layouts;
    alignas(64) mutable std::array<Converted, KeptLayouts> m_converted;
    // The conversion into a layout beyond those kept.
    mutable VTColor m_other;
    // The last blend as light (blendsAsLight): the bottom before and after,
    // at that amount. Left unset until used.
    struct Blend
    {
        Blend() {}
        bool kept = false;
        double amount = 0.0;
        union {
            VTColor bottom;
        };
        union {
            VTColor result;
        };
    };
    mutable Blend m_blend;
    // The ends of the cross-fade this colour is a step of, when it is one.
    struct Fade
    {
        bool on = false;
        double amount = 0.0;
        VTColor from;
        VTColor to;
    };
    Fade m_fade;
    static_assert(std::is_trivially_destructible_v<VTColor>, "layouts are left unset");
};

template<typename Convert, typename PlainCount>
Q_ALWAYS_INLINE bool ColorInLayouts::layOverInPlace(const VTColor &top, VTColor &bottom, double amount, const Convert &convert,
                                    const PlainCount &plainCount, bool keepsOwnRgb)
{
    using namespace VTColorStorage;
    constexpr int Max = VTColor::MaxChannels;
    const VTColor::Spec spec = bottom.spec;
    if (spec != VTColor::Nchannel && spec != VTColor::Rgb)
        return false;
    // A replacing write (amount 1) weighs the top by its alpha alone, whose
    // stored value tells full and no weight apart (read as a real, only the
    // largest is 1 and only 0 is 0): the case is known without the
    // arithmetic, which only a weight between needs.
    const bool replacing = amount == 1.0;
    const double w = replacing ? 0.0 : toF(top.alpha) * amount;
    const bool opaque = replacing ? top.alpha == MaxStored : w == 1.0;
    const bool unweightedPlainTop = (replacing ? top.alpha == 0 : w == 0.0)
            && (top.spec == VTColor::Rgb || top.spec == VTColor::Hsv);
    if (unweightedPlainTop)
        return layWeightlessOver(bottom, plainCount);
    // The weight of a write between: toF(alpha) * 1 is toF(alpha).
    const double partWeight = replacing ? toF(top.alpha) : w;
    quint32 *levels = bottom.ct.nchannel.channels;

    if (spec == VTColor::Nchannel) {
        const int held = heldChannels(bottom);
        const bool sameLayout = top.spec == VTColor::Nchannel && top.profileId == bottom.profileId
                && top.huelockEnabled == bottom.huelockEnabled && sameLevelsForm(top, bottom);
        const VTColor &topLevels = sameLayout ? top : convert(VTColor::Nchannel);
        const int count = int(std::min<quint32>(topLevels.ct.nchannel.channelCount, Max));
        const quint32 *t = topLevels.ct.nchannel.channels;
        if (opaque) {
            bottom.alpha = MaxStored;
            for (int i = 0; i < Max; ++i)
                levels[i] = i < count ? t[i] : 0;
            bottom.ct.nchannel.channelCount = quint32(count);
            bottom.ct.nchannel.fromChromaticity = 0;
            return true;
        }
        const double a = partWeight + (1.0 - partWeight) * toF(bottom.alpha);
        if (!inUnit(a))
            return false;
        bottom.alpha = fromF(a);
        if (isOutputLevelsType(bottom.colorType) && OutputLevels::heldAsLight(bottom))
            OutputLevels::blendLight(t, levels, count, held, partWeight, bottom);
        else
            blendLevels(t, levels, count, held, partWeight);
        keepLevels(bottom, count, count);
        return true;
    }

    const bool keepTop = keepsOwnRgb && top.spec == VTColor::Rgb && top.profileId == bottom.profileId;
    const VTColor &source = keepTop ? top : convert(VTColor::Rgb);
    // Components of another kind would need the general way's conversion.
    if (source.spec != VTColor::Rgb && source.spec != VTColor::Invalid)
        return false;
    const quint32 t[3] = {source.ct.rgb.red, source.ct.rgb.green, source.ct.rgb.blue};
    quint32 rgb[3] = {t[0], t[1], t[2]};
    if (opaque) {
        bottom.alpha = MaxStored;
    } else {
        const quint32 b[3] = {bottom.ct.rgb.red, bottom.ct.rgb.green, bottom.ct.rgb.blue};
        if (!blendRgb(t, b, bottom.alpha, partWeight, rgb, &bottom.alpha))
            return false;
    }
    bottom.ct.rgb.red = rgb[0];
    bottom.ct.rgb.green = rgb[1];
    bottom.ct.rgb.blue = rgb[2];
    clearPastRgb(bottom);
    return true;
}

template<typename PlainCount>
Q_ALWAYS_INLINE bool ColorInLayouts::layWeightlessOver(VTColor &bottom, const PlainCount &plainCount)
{
    if (bottom.spec == VTColor::Nchannel) {
        const int held = heldChannels(bottom);
        const int count = plainCount(bottom.colorType);
        keepLevels(bottom, std::min(held, count), count);
        return true;
    }
    if (bottom.spec != VTColor::Rgb)
        return false;
    // The components and alpha stay.
    clearPastRgb(bottom);
    return true;
}
