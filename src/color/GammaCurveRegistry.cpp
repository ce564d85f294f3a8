/*
 * Expands 256-level gamma tables into lookup tables and serves the curves by id. The first
 * instance() call builds them all in the registry's constructor; later calls to curve() only
 * search the map. The registry keeps ownership of the curves it hands out.
 */
#include "color/GammaCurveRegistry.h"

#include "color/GammaCurveTables.h"

#include <algorithm>

namespace {

constexpr int Table8Size = 256;
constexpr int Table16Size = 65536;

} // namespace

quint8 Curve::lookup8(quint16 index) const
{
    if (m_table8.empty())
        return quint8(index & 0xFF);
    // Indices past the table read its last entry rather than beyond it.
    return m_table8[std::min<size_t>(index, m_table8.size() - 1)];
}

quint16 Curve::lookup16(quint16 index) const
{
    // A quint16 cannot pass the last index, 65535, so no clamp is needed.
    return m_table16.empty() ? index : m_table16[index];
}

void Curve::expandTable(const std::array<quint16, 256> &outputs)
{
    m_table16.resize(Table16Size);
    for (int i = 0; i + 1 < Table8Size; ++i) {
        const double low = outputs[i];
        const double step = double(outputs[i + 1]) - low;
        // Stops one step short of the next level, which the next i writes: outputs 0 and 512 give
        // 0, 2, 4 up to 510.
        for (int j = 0; j < 256; ++j)
            m_table16[i * 256 + j] = quint16(low + j / 256.0 * step);
    }
    // The top level has no neighbour to interpolate towards, so indices from 65280 stay flat.
    std::fill(m_table16.begin() + (Table8Size - 1) * 256, m_table16.end(),
              outputs[Table8Size - 1]);

    m_table8.resize(Table8Size);
    for (int i = 0; i < Table8Size; ++i) {
        const int high = outputs[i] >> 8;
        // 0x1280 rounds up to 0x13; 65520 stays 255, where adding 1 would wrap to 0.
        const bool roundUp = (outputs[i] & 0x80) != 0 && high < 255;
        m_table8[i] = quint8(high + (roundUp ? 1 : 0));
    }
}

GammaCurveVTNormal::GammaCurveVTNormal()
{
    GammaCurveVTNormal::build();
}

void GammaCurveVTNormal::build()
{
    expandTable(GammaCurveTables::vtNormalGammaTable);
}

GammaCurveTungsten::GammaCurveTungsten()
{
    GammaCurveTungsten::build();
}

void GammaCurveTungsten::build()
{
    expandTable(GammaCurveTables::tungstenGammaTable);
}

GammaCurveRegistry::GammaCurveRegistry()
{
    // curve() falls back to this entry through at(), which throws if it is absent.
    m_curves.emplace(IdentityCurveId, std::make_unique<Curve>());
    m_curves.emplace(VTNormalCurveId, std::make_unique<GammaCurveVTNormal>());
    m_curves.emplace(TungstenCurveId, std::make_unique<GammaCurveTungsten>());
}

GammaCurveRegistry *GammaCurveRegistry::instance()
{
    static GammaCurveRegistry registry;
    return &registry;
}

const Curve *GammaCurveRegistry::curve(int curveId) const
{
    const auto found = m_curves.find(curveId);
    return found != m_curves.end() ? found->second.get()
                                   : m_curves.at(IdentityCurveId).get();
}
