#pragma once

#include <QtGlobal>

#include <cmath>

// How colour components are held: every width maps onto the full 32-bit range.
namespace VTColorStorage {

inline constexpr quint32 MaxStored = 0xFFFFFFFFu;
inline constexpr double MaxStoredF = 4294967295.0;

inline bool inUnit(double f) { return f >= 0.0 && f <= 1.0; }   // false for NaN

inline quint32 from8(int v) { return quint32(v) * 0x01010101u; }
inline quint32 from16(quint32 v) { return v * 0x00010001u; }     // wraps beyond 16 bits

// trunc(f * 4294967295 + 0.5); values beyond 0..1 saturate rather than wrap.
inline quint32 fromF(double f)
{
    const double scaled = f * MaxStoredF + 0.5;
    if (!(scaled > 0.0))
        return 0;
    if (scaled >= 4294967296.0)
        return MaxStored;
    return quint32(scaled);
}

inline int to8(quint32 v) { return int(v >> 24); }
inline int to16(quint32 v) { return int(v >> 16); }
inline double toF(quint32 v) { return v / MaxStoredF; }

} // namespace VTColorStorage
