#pragma once

#include <QtGlobal>

#include <array>

// The 16-bit output of each gamma curve at every 8-bit input level
// (increasing, starting at 0). Generated data: tools/gen_gamma_tables.py.
namespace GammaCurveTables {

extern const std::array<quint16, 256> vtNormalGammaTable;
extern const std::array<quint16, 256> tungstenGammaTable;

} // namespace GammaCurveTables
