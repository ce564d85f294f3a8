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
        if (m_last < m_count) {
            const Layout &last = m_layouts[size_t(m_last)];
            if (last.kind == kind && last.type == type && last.profile == profile && last.variant == variant)
                return last.converted;
        }
        return searchedOrConverted(kind, type, profile, variant);
    }

private:
    // convertedTo for a layout other than the last.
    const VTColor &searchedOrConverted(int kind, int type, int profile, int variant) const;

    // Left unset until used: most paints meet one or two layouts, and a
    // paint may cover a single fixture.
    struct Layout
    {
        Layout() {}
        qint32 kind;
        qint32 type;
        qint32 profile;
        qint32 variant;
        union {
            VTColor converted;
        };
    };
    static constexpr int KeptLayouts = 8;

    VTColor m_color;
    mutable std::array<Layout, KeptLayouts> m_layouts;
    mutable int m_count = 0;
    // The layout asked for last: neighbouring fixtures mostly share theirs,
    // and find it without a search.
    mutable int m_last = 0;
    // The conversion into a layout beyond those kept.
    mutable VTColor m_other;
    static_assert(std::is_trivially_destructible_v<VTColor>, "layouts are left unset");
};
