#include "color/ColorInLayouts.h"

const VTColor &ColorInLayouts::searchedOrConverted(Layout layout) const
{
    for (int i = 0; i < m_count; ++i) {
        if (m_layouts[size_t(i)] == layout) {
            m_last = i;
            return m_converted[size_t(i)].colour;
        }
    }
    const VTColor converted = m_color.convertTo(layout.kind, layout.type, layout.profile, layout.variant);
    if (m_count == KeptLayouts) {
        m_other = converted;
        return m_other;
    }
    m_last = m_count;
    m_layouts[size_t(m_count)] = layout;
    VTColor &kept = m_converted[size_t(m_count++)].colour;
    kept = converted;
    return kept;
}
