#pragma once

#include <QtGlobal>

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// A stored level times a factor, rounded, held within the stored range
// (NaN gives 0).
inline quint32 scaledLevel(quint32 value, double factor)
{
    const double scaled = double(value) * factor + 0.5;
    if (!(scaled > 0.0))
        return 0;
    return scaled >= MaxStoredF ? MaxStored : quint32(scaled);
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

#if defined(__SSE2__)
// toF, fromF and the part-weight blend two values at a time, with the same
// operations in the same order as the one-value forms, so bit for bit their
// results. (The 64-bit lanes of the reals pair with the low two 32-bit lanes
// of the stored values.)
namespace Pair {

// toF: the exact real of each value (through the signed conversion, shifted
// back), then toF's own sum.
Q_ALWAYS_INLINE __m128d toF(__m128i v)
{
    const __m128d x = _mm_add_pd(_mm_cvtepi32_pd(_mm_xor_si128(v, _mm_set1_epi32(int(0x80000000u)))),
                                 _mm_set1_pd(2147483648.0));
    const __m128i low = _mm_cmpeq_epi32(_mm_srli_epi32(v, 21), _mm_setzero_si128());
    const __m128d sticky = _mm_andnot_pd(_mm_castsi128_pd(_mm_unpacklo_epi32(low, low)), _mm_set1_pd(1.0));
    return _mm_mul_pd(_mm_add_pd(_mm_mul_pd(x, _mm_set1_pd(8589934592.0)), _mm_add_pd(_mm_add_pd(x, x), sticky)),
                      _mm_set1_pd(0x1p-65));
}

// The 64-bit lanes of a comparison as two 32-bit lanes.
Q_ALWAYS_INLINE __m128i narrow(__m128d mask)
{
    return _mm_shuffle_epi32(_mm_castpd_si128(mask), _MM_SHUFFLE(3, 2, 2, 0));
}

// fromF: values from 2^31 on are truncated through the signed conversion
// less 2^31 (exact there) and take the top bit back; out of range saturates,
// NaN and below give 0.
Q_ALWAYS_INLINE __m128i fromF(__m128d f)
{
    const __m128d two31 = _mm_set1_pd(2147483648.0);
    const __m128d scaled = _mm_add_pd(_mm_mul_pd(f, _mm_set1_pd(MaxStoredF)), _mm_set1_pd(0.5));
    const __m128d high = _mm_cmpge_pd(scaled, two31);
    const __m128i truncated = _mm_xor_si128(_mm_cvttpd_epi32(_mm_sub_pd(scaled, _mm_and_pd(high, two31))),
                                            _mm_and_si128(narrow(high), _mm_set1_epi32(int(0x80000000u))));
    const __m128i positive = narrow(_mm_cmpgt_pd(scaled, _mm_setzero_pd()));
    const __m128i above = narrow(_mm_cmpge_pd(scaled, _mm_set1_pd(4294967296.0)));
    return _mm_or_si128(_mm_and_si128(truncated, positive), above);
}

// weight * toF(top) + (1 - weight) * toF(bottom), the weights given.
Q_ALWAYS_INLINE __m128d blend(__m128i top, __m128i bottom, __m128d topWeight, __m128d bottomWeight)
{
    return _mm_add_pd(_mm_mul_pd(topWeight, toF(top)), _mm_mul_pd(bottomWeight, toF(bottom)));
}

// inUnit of both.
Q_ALWAYS_INLINE bool inUnit(__m128d f)
{
    const __m128d in = _mm_and_pd(_mm_cmpge_pd(f, _mm_setzero_pd()), _mm_cmple_pd(f, _mm_set1_pd(1.0)));
    return _mm_movemask_pd(in) == 3;
}

Q_ALWAYS_INLINE __m128i load(const quint32 *two)
{
    return _mm_loadl_epi64(reinterpret_cast<const __m128i *>(two));
}

Q_ALWAYS_INLINE void store(quint32 *two, __m128i v)
{
    _mm_storel_epi64(reinterpret_cast<__m128i *>(two), v);
}

} // namespace Pair
#endif

// levels[i] = fromF(weight * toF(top[i]) + (1 - weight) * toF(levels[i]))
// for i < count, the levels from `held` on read as 0: the part-weight blend
// of N-channel levels, which a fade makes for every fixture and frame. Two
// levels at a time where the processor allows, bit for bit the one-level
// form. Both arrays hold at least count rounded up to even slots; levels
// past count may be written, which the caller clears.
Q_ALWAYS_INLINE void blendLevels(const quint32 *top, quint32 *levels, int count, int held, double weight)
{
#if defined(__SSE2__)
    const __m128d topWeight = _mm_set1_pd(weight);
    const __m128d bottomWeight = _mm_set1_pd(1.0 - weight);
    const __m128i heldCount = _mm_set1_epi32(held);
    for (int i = 0; i < count; i += 2) {
        const __m128i slot = _mm_setr_epi32(i, i + 1, 0, 0);
        const __m128i bottom = _mm_and_si128(Pair::load(levels + i), _mm_cmplt_epi32(slot, heldCount));
        Pair::store(levels + i, Pair::fromF(Pair::blend(Pair::load(top + i), bottom, topWeight, bottomWeight)));
    }
#else
    for (int i = 0; i < count; ++i)
        levels[i] = fromF(weight * toF(top[i]) + (1.0 - weight) * (i < held ? toF(levels[i]) : 0.0));
#endif
}

// The part-weight blend of an RGB colour's components and alpha: each
// component weight * toF(top) + (1 - weight) * toF(bottom), the alpha
// weight + (1 - weight) * toF(bottomAlpha) (which is the same blend of a
// top alpha of toF(MaxStored), 1 exactly). False, with nothing written,
// when a result lies outside 0..1; else the results are stored in rgb and
// alpha.
Q_ALWAYS_INLINE bool blendRgb(const quint32 top[3], const quint32 bottom[3], quint32 bottomAlpha, double weight,
                              quint32 rgb[3], quint32 *alpha)
{
#if defined(__SSE2__)
    const __m128d topWeight = _mm_set1_pd(weight);
    const __m128d bottomWeight = _mm_set1_pd(1.0 - weight);
    const __m128d redGreen = Pair::blend(Pair::load(top), Pair::load(bottom), topWeight, bottomWeight);
    const __m128d blueAlpha = Pair::blend(_mm_setr_epi32(int(top[2]), int(MaxStored), 0, 0),
                                          _mm_setr_epi32(int(bottom[2]), int(bottomAlpha), 0, 0), topWeight,
                                          bottomWeight);
    if (!Pair::inUnit(redGreen) || !Pair::inUnit(blueAlpha))
        return false;
    Pair::store(rgb, Pair::fromF(redGreen));
    quint32 last[2];
    Pair::store(last, Pair::fromF(blueAlpha));
    rgb[2] = last[0];
    *alpha = last[1];
    return true;
#else
    const auto over = [weight](double topValue, double bottomValue) {
        return weight * topValue + (1.0 - weight) * bottomValue;
    };
    const double a = weight + (1.0 - weight) * toF(bottomAlpha);
    const double red = over(toF(top[0]), toF(bottom[0]));
    const double green = over(toF(top[1]), toF(bottom[1]));
    const double blue = over(toF(top[2]), toF(bottom[2]));
    if (!inUnit(red) || !inUnit(green) || !inUnit(blue) || !inUnit(a))
        return false;
    *alpha = fromF(a);
    rgb[0] = fromF(red);
    rgb[1] = fromF(green);
    rgb[2] = fromF(blue);
    return true;
#endif
}

} // namespace VTColorStorage
