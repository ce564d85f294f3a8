#include "color/ColorInLayouts.h"

const VTColor &ColorInLayouts::convertedTo(int kind, int type, int profile, int variant) const
{
    for (int i = 0; i < m_count; ++i) {
        const Layout &layout = m_layouts[size_t(i)];
        if (layout.kind == kind && layout.type == type && layout.profile == profile
            && layout.variant == variant)
            return layout.converted;
    }
    if (m_count == KeptLayouts) {
        m_other = m_color.convertTo(kind, type, profile, variant);
        return m_other;
    }
    Layout &layout = m_layouts[size_t(m_count++)];
    layout.kind = kind;
    layout.type = type;
    layout.profile = profile;
    layout.variant = variant;
    layout.converted = m_color.convertTo(kind, type, profile, variant);
    return layout.converted;
}
