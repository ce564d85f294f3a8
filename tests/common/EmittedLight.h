#pragma once

// The light a fixture emits for the values it is sent, worked out in the
// tests from its profile's emitter data (each channel's X, Y, Z at full)
// and the curves' own constants, not through the conversions under test.

#include "color/FixtureProfile.h"

#include <QList>

#include <algorithm>
#include <cmath>

namespace EmittedLight {

// A value's light as a share of the light at full: the value itself on a
// linear curve, else the quadratic curve of colour-consistent fixtures,
// A v^2 + B v (8 or 16-bit constants).
inline double lightOf(double value, bool sixteenBit, bool quadratic)
{
    const double full = sixteenBit ? 65535.0 : 255.0;
    if (!quadratic)
        return value / full;
    const double a = sixteenBit ? 1.42532e-5 : 0.941410046234329;
    const double b = sixteenBit ? 0.065916102 : 16.94043821;
    return (a * value * value + b * value) / (a * full * full + b * full);
}

// The value (not rounded) whose light is that share of full.
inline double valueOf(double light, bool sixteenBit, bool quadratic)
{
    const double full = sixteenBit ? 65535.0 : 255.0;
    if (!quadratic)
        return light * full;
    const double a = sixteenBit ? 1.42532e-5 : 0.941410046234329;
    const double b = sixteenBit ? 0.065916102 : 16.94043821;
    const double level = light * (a * full * full + b * full);
    return (std::sqrt(b * b + 4.0 * a * level) - b) / (2.0 * a);
}

// CIE 1976 u'v'.
struct Uv
{
    double u = 0.0;
    double v = 0.0;
};

inline Uv uvOfXy(double x, double y)
{
    const double d = -2.0 * x + 12.0 * y + 3.0;
    return {4.0 * x / d, 9.0 * y / d};
}

inline double distance(const Uv &a, const Uv &b)
{
    return std::hypot(a.u - b.u, a.v - b.v);
}

// u'v' of the light of the values on the profile's emitters.
inline Uv emitted(const FixtureProfile &profile, const QList<int> &values, bool sixteenBit, bool quadratic)
{
    double x = 0.0, y = 0.0, z = 0.0;
    for (int i = 0; i < std::min<int>(int(values.size()), profile.channelCount()); ++i) {
        const double light = lightOf(values[i], sixteenBit, quadratic);
        x += light * profile.xValues().at(i);
        y += light * profile.yValues().at(i);
        z += light * profile.zValues().at(i);
    }
    const double d = x + 15.0 * y + 3.0 * z;
    return {4.0 * x / d, 9.0 * y / d};
}

// The brightest mix, by luminance, of the profile's emitters whose light
// has the chromaticity (x, y): each emitter's light 0..1; empty where none
// has it. The mixes of that chromaticity are the lights L with
// sum L_k (X_k - x S_k) = sum L_k (Y_k - y S_k) = 0 (S = X + Y + Z); the
// brightest lies where all but two emitters are off or at full.
inline QList<double> idealMix(const FixtureProfile &profile, double x, double y)
{
    const int n = profile.channelCount();
    QList<double> a1(n), a2(n);
    for (int k = 0; k < n; ++k) {
        const double s = profile.xValues().at(k) + profile.yValues().at(k) + profile.zValues().at(k);
        a1[k] = profile.xValues().at(k) - x * s;
        a2[k] = profile.yValues().at(k) - y * s;
    }
    QList<double> best;
    double brightest = 0.0;
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            for (int pattern = 1; pattern < (1 << (n - 2)); ++pattern) {
                QList<double> l(n, 0.0);
                double b1 = 0.0, b2 = 0.0;
                for (int k = 0, bit = 0; k < n; ++k) {
                    if (k == i || k == j)
                        continue;
                    l[k] = (pattern >> bit++) & 1;
                    b1 -= a1[k] * l[k];
                    b2 -= a2[k] * l[k];
                }
                const double det = a1[i] * a2[j] - a1[j] * a2[i];
                if (std::fabs(det) < 1e-12)
                    continue;
                l[i] = (b1 * a2[j] - a1[j] * b2) / det;
                l[j] = (a1[i] * b2 - b1 * a2[i]) / det;
                if (l[i] < -1e-9 || l[i] > 1.0 + 1e-9 || l[j] < -1e-9 || l[j] > 1.0 + 1e-9)
                    continue;
                double luminance = 0.0;
                for (int k = 0; k < n; ++k) {
                    l[k] = std::clamp(l[k], 0.0, 1.0);
                    luminance += l[k] * profile.yValues().at(k);
                }
                if (luminance > brightest) {
                    brightest = luminance;
                    best = l;
                }
            }
        }
    }
    return best;
}

// How far the values lie from the brightest mix of the emitters with the
// chromaticity (x, y), each value of that mix rounded: the largest
// difference; -1 where no mix of the emitters has the chromaticity.
inline int offIdealMix(const FixtureProfile &profile, const QList<int> &values, double x, double y, bool sixteenBit,
                       bool quadratic)
{
    const QList<double> ideal = idealMix(profile, x, y);
    if (ideal.size() != values.size())
        return -1;
    int off = 0;
    for (int i = 0; i < values.size(); ++i)
        off = std::max(off, int(std::abs(values[i] - std::lround(valueOf(ideal[i], sixteenBit, quadratic)))));
    return off;
}

} // namespace EmittedLight
