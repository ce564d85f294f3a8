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
// v / 4294967295 correctly rounded, as the division gives it, without a
// division (blends read every level this way, for every fixture and frame).
// v / (2^32 - 1) is (P + q) / 2^64 with P = v * (2^32 + 1) and 0 <= q < 1.
// Below 2^21, P has at most 53 bits and q is less than half its last place:
// P itself is the result. From there on, P + q and 2P + 1 (which the sum of
// the two exact terms below rounds once) round alike, as no rounding
// boundary lies between them. Checked against the division for every v.
inline double toF(quint32 v)
{
    const double x = double(v);
    const double sticky = v >= (1u << 21) ? 1.0 : 0.0;
    return (x * 8589934592.0 + (2.0 * x + sticky)) * 0x1p-65;
}

} // namespace VTColorStorage
