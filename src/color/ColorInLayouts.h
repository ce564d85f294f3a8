#pragma once

#include "color/VTColor.h"

#include <array>

// One colour that is laid over many fixtures' colours (an effect painting a
// whole group in one colour): its conversion into each fixture layout it
// meets is worked out once and kept, where a blend per fixture would convert
// it again for every fixture. A handful of layouts are kept; others are
// converted every time. Plain data, made on the stack for one paint.
class ColorInLayouts
{
public:
    explicit ColorInLayouts(const VTColor &color) : m_color(color) {}

    const VTColor &color() const { return m_color; }
    // Starts over with another colour: no conversion kept.
    void reset(const VTColor &color)
    {
        m_color = color;
        m_count = 0;
    }
    // color().convertTo(kind, type, profile, variant), the same colour every
    // time, converted only the first time a layout is asked for.
    const VTColor &convertedTo(int kind, int type, int profile, int variant) const
    {
        // Inline: most fixtures of a paint ask for the layout asked for last.
        const Layout layout {kind, type, profile, variant};
        if (m_last < m_count && m_layouts[size_t(m_last)] == layout)
            return m_converted[size_t(m_last)].colour;
        return searchedOrConverted(layout);
    }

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
    const VTColor &searchedOrConverted(const Layout &layout) const;

    VTColor m_color;
    // The layouts kept, apart from their conversions so that a search reads
    // two cache lines, not one per layout.
    mutable std::array<Layout, KeptLayouts> m_layouts;
    mutable std::array<Converted, KeptLayouts> m_converted;
    mutable int m_count = 0;
    // The layout asked for last: neighbouring fixtures mostly share theirs,
    // and find it without a search.
    mutable int m_last = 0;
    // The conversion into a layout beyond those kept.
    mutable VTColor m_other;
    static_assert(std::is_trivially_destructible_v<VTColor>, "layouts are left unset");
};
