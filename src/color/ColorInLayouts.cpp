#include "color/ColorInLayouts.h"

#include <QtAlgorithms>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

int ColorInLayouts::keptIndexOf(qint32 kind, qint32 type, qint32 profile, qint32 variant) const
{
    // Every kept layout is compared, with no branch per layout: where the
    // match lies changes from fixture to fixture (a hue table's colours meet
    // the layouts in any order), so a loop that stopped at it would
    // mispredict its exit most times. The key is made from the arguments,
    // never stored and read back whole, which would stall the read.
    static_assert(sizeof(Layout) == 16 && KeptLayouts <= 32, "a layout is one 16-byte load, a match one bit");
    quint32 matches = 0;
#ifdef __SSE2__
    const __m128i key = _mm_set_epi32(variant, profile, type, kind);
    for (int i = 0; i < m_count; ++i) {
        const __m128i kept = _mm_loadu_si128(reinterpret_cast<const __m128i *>(&m_layouts[size_t(i)]));
        const bool equal = _mm_movemask_epi8(_mm_cmpeq_epi32(kept, key)) == 0xffff;
        matches |= quint32(equal) << i;
    }
#else
    for (int i = 0; i < m_count; ++i) {
        const Layout &kept = m_layouts[size_t(i)];
        const bool equal = (kept.kind == kind) & (kept.type == type) & (kept.profile == profile)
                & (kept.variant == variant);
        matches |= quint32(equal) << i;
    }
#endif
    return matches ? int(qCountTrailingZeroBits(matches)) : -1;
}

const VTColor &ColorInLayouts::searchedOrConverted(qint32 kind, qint32 type, qint32 profile, qint32 variant) const
{
    const int found = keptIndexOf(kind, type, profile, variant);
    if (found >= 0) {
        m_last = found;
        return m_converted[size_t(found)].colour;
    }
    const VTColor converted = this->converted(kind, type, profile, variant);
    if (m_count == KeptLayouts) {
        m_other = converted;
        return m_other;
    }
    m_last = m_count;
    m_layouts[size_t(m_count)] = Layout {kind, type, profile, variant};
    VTColor &kept = m_converted[size_t(m_count++)].colour;
    kept = converted;
    return kept;
}

bool ColorInLayouts::layOverAsLight(VTColor &bottom, double amount) const
{
    // The result hangs on nothing but this colour, the bottom and the
    // amount: the fixtures of a paint mostly meet the same bottom (their
    // layout's zero colour, the same earlier write), and take the last
    // result as it is.
    if (m_blend.kept && sameAmount(m_blend.amount, amount) && sameBits(bottom, m_blend.bottom)) {
        bottom = m_blend.result;
        return true;
    }
    m_blend.bottom = bottom;
    if (!layOverNow(bottom, amount)) {
        m_blend.kept = false;
        return false;
    }
    m_blend.kept = true;
    m_blend.amount = amount;
    m_blend.result = bottom;
    return true;
}

VTColor ColorInLayouts::converted(qint32 kind, qint32 type, qint32 profile, qint32 variant) const
{
    if (!m_fade.on || (kind != VTColor::Nchannel && kind != VTColor::Rgb))
        return m_color.convertTo(kind, type, profile, variant);
    VTColor step = VTColor::mix(m_fade.from.convertTo(kind, type, profile, variant),
                                m_fade.to.convertTo(kind, type, profile, variant), m_fade.amount);
    if (step.spec != VTColor::Invalid)
        step.alpha = m_color.alpha;
    return step;
}
