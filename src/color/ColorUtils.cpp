/*
 * Stateless numeric helpers that do not call one another. Each deals with its awkward input (NaN,
 * a level out of range, a segment of no length) before the arithmetic or cast it would upset.
 */
#include "color/ColorUtils.h"

#include <QtMath>

#include <algorithm>
#include <cmath>
#include <limits>

double applyDimmingCurve(int curveId, double level)
{
    // Levels are 0..1; anything else (NaN too) is held at the nearer bound,
    // NaN at black, so no caller ever sums a NaN into a colour.
    level = level > 0.0 ? std::min(level, 1.0) : 0.0;
    if (curveId != 1 && curveId != 2)
        return level;
    // The polynomials are fitted to 16-bit input steps.
    const double b = std::trunc(level * 65535.0);
    if (curveId == 1) {
        const double m = 1.674e-18 * std::pow(b, 4) - 2.11838e-13 * std::pow(b, 3)
                + 1.4257e-5 * b * b + 0.065828 * b - 4.8488e-5;
        // At full level the polynomial gives about 65516.8, so clamping to 65516 and dividing by
        // it makes full exactly 1.0.
        return std::clamp(static_cast<double>(static_cast<float>(m)), 0.0, 65516.0) / 65516.0;
    }
    const double m = 3.7684e-29 * std::pow(b, 7) - 9.555e-24 * std::pow(b, 6)
            + 1.045e-18 * std::pow(b, 5) - 6.1689e-14 * std::pow(b, 4)
            + 2.031e-9 * std::pow(b, 3) - 1.6217e-5 * b * b - 9.38789e-10 * b - 4.64192e-16;
    // The polynomial dips below zero for small inputs (about -14 at b = 1000); the lower clamp
    // turns those levels to black.
    return std::clamp(static_cast<double>(static_cast<float>(m)), 0.0, 65535.0) / 65535.0;
}

QPointF nearestPointOnSegment(const QPointF &a, const QPointF &b, const QPointF &p,
                              double *distance)
{
    const QPointF ab = b - a;
    const double lengthSquared = QPointF::dotProduct(ab, ab);
    QPointF nearest = a;
    // Coinciding ends would divide by zero; the result then stays a.
    if (lengthSquared != 0.0) {
        // Position of p's projection along a-b: a (0,0), b (10,0), p (3,4) give 30 / 100 = 0.3, so
        // (3,0) at distance 4.
        const double t = QPointF::dotProduct(ab, p - a) / lengthSquared;
        if (t > 1.0)
            nearest = b;
        else if (t >= 0.0)
            nearest = a + t * ab;
    }
    if (distance) {
        const QPointF d = p - nearest;
        *distance = std::hypot(d.x(), d.y());
    }
    return nearest;
}

int truncToInt(double value)
{
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value))
        return 0;
    if (value >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(value);
}
