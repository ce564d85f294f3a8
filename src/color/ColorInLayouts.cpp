#include "color/ColorInLayouts.h"

const VTColor &ColorInLayouts::searchedOrConverted(int kind, int type, int profile, int variant) const
{
    const auto matches = [=](const Layout &layout) {
        return layout.kind == kind && layout.type == type && layout.profile == profile
                && layout.variant == variant;
    };
    for (int i = 0; i < m_count; ++i) {
        if (matches(m_layouts[size_t(i)])) {
            m_last = i;
            return m_layouts[size_t(i)].converted;
        }
    }
    if (m_count == KeptLayouts) {
        m_other = m_color.convertTo(kind, type, profile, variant);
        return m_other;
    }
    m_last = m_count;
    Layout &layout = m_layouts[size_t(m_count++)];
    layout.kind = kind;
    layout.type = type;
    layout.profile = profile;
    layout.variant = variant;
    layout.converted = m_color.convertTo(kind, type, profile, variant);
    return layout.converted;
}
