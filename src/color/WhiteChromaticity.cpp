#include "color/WhiteChromaticity.h"

#include "color/ColorUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace WhiteChromaticity {

namespace {

constexpr int knotCount = cctSegmentCount + 1;
constexpr int segmentCctStep = 10;
constexpr double fullTint = 32767.0;
constexpr double testLineLength = 0.7;
// The chord line reaches half a chord past its low-CCT end, so that points
// just below a segment's start still find it.
constexpr double chordLineScale = 1.5;
constexpr double halfPi = 1.57079632679489661923;

// Highest accepted xy and u'v' values (the lowest are 0); a NaN fails
// every comparison against them.
constexpr double maxX = 0.8;
constexpr double maxY = 0.9;
constexpr double maxUv = 0.6;

struct Knot
{
    int cct;
    QPointF locus;
    QPointF tint;
};

// Shared end points of consecutive segments: segment i runs from knot i to
// knot i + 1. These values are our own model of the locus, not a published
// isotemperature table, and are used exactly as listed.
constexpr Knot knots[knotCount] = {
    { 1900, { 0.31362707, 0.539567105 }, { 0.312373253, 0.569508095 } },
    { 2000, { 0.305048412, 0.538598729 }, { 0.303288784, 0.568482393 } },
    { 2100, { 0.297242594, 0.537412382 }, { 0.294959086, 0.5672162 } },
    { 2200, { 0.290123069, 0.536041171 }, { 0.287302405, 0.565741317 } },
    { 2300, { 0.283614619, 0.534514984 }, { 0.280248054, 0.564086914 } },
    { 2400, { 0.277651715, 0.53286055 }, { 0.273734713, 0.562279565 } },
    { 2500, { 0.272177115, 0.531101586 }, { 0.267707014, 0.560342429 } },
    { 2700, { 0.262498385, 0.5273511 }, { 0.256939359, 0.556168955 } },
    { 2850, { 0.256190363, 0.524401136 }, { 0.249834128, 0.552845751 } },
    { 3000, { 0.250570564, 0.521384833 }, { 0.243441836, 0.549413882 } },
    { 3250, { 0.242485875, 0.51630497 }, { 0.234146033, 0.543572273 } },
    { 3500, { 0.235712158, 0.511261775 }, { 0.226262174, 0.537701708 } },
    { 3750, { 0.229987332, 0.50633665 }, { 0.219535069, 0.531913747 } },
    { 4000, { 0.225110551, 0.501581061 }, { 0.213761074, 0.526282805 } },
    { 4500, { 0.217311492, 0.492686146 }, { 0.204464398, 0.515678371 } },
    { 5000, { 0.211424442, 0.484673716 }, { 0.197409438, 0.506075251 } },
    { 5500, { 0.206881516, 0.477526065 }, { 0.191960194, 0.497502222 } },
    { 5700, { 0.205352151, 0.474895038 }, { 0.190126503, 0.494347652 } },
    { 6000, { 0.203307932, 0.471176748 }, { 0.187676864, 0.489892392 } },
    { 6500, { 0.200449021, 0.465542606 }, { 0.184260108, 0.48315845 } },
    { 8000, { 0.194624637, 0.452114608 }, { 0.177339282, 0.46720557 } },
    { 10000, { 0.190318787, 0.439897086 }, { 0.172280415, 0.452854268 } },
    { 12500, { 0.187398002, 0.430013571 }, { 0.168890008, 0.44138335 } },
};

constexpr QPointF foci[cctSegmentCount] = {
    { 0.331266037, 0.093346279 }, // 1900 to 2000
    { 0.331266037, 0.093346279 }, // 2000 to 2100
    { 0.297918651, 0.352913017 }, // 2100 to 2200
    { 0.297918651, 0.352913017 }, // 2200 to 2300
    { 0.297918651, 0.352913017 }, // 2300 to 2400
    { 0.297918651, 0.352913017 }, // 2400 to 2500
    { 0.297918651, 0.352913017 }, // 2500 to 2700
    { 0.295405357, 0.352913017 }, // 2700 to 2850
    { 0.293405357, 0.352913017 }, // 2850 to 3000
    { 0.293405357, 0.352913017 }, // 3000 to 3250
    { 0.293405357, 0.352913017 }, // 3250 to 3500
    { 0.292905357, 0.352913017 }, // 3500 to 3750
    { 0.292905357, 0.352913017 }, // 3750 to 4000
    { 0.283317852, 0.374871514 }, // 4000 to 4500
    { 0.283317852, 0.374871514 }, // 4500 to 5000
    { 0.281822301, 0.377155595 }, // 5000 to 5500
    { 0.281822301, 0.377155595 }, // 5500 to 5700
    { 0.281822301, 0.377155595 }, // 5700 to 6000
    { 0.281822301, 0.377155595 }, // 6000 to 6500
    { 0.283985539, 0.374565172 }, // 6500 to 8000
    { 0.293569827, 0.3657 },      // 8000 to 10000
    { 0.299183841, 0.361697993 }, // 10000 to 12500
};

constexpr std::array<CctSegment, cctSegmentCount> buildSegments()
{
    std::array<CctSegment, cctSegmentCount> segments {};
    for (int i = 0; i < cctSegmentCount; ++i) {
        const Knot &low = knots[i];
        const Knot &high = knots[i + 1];
        segments[i] = CctSegment { low.cct,   high.cct,   segmentCctStep, low.locus,
                                   high.locus, low.tint, high.tint,      foci[i] };
    }
    return segments;
}

bool isValidSegment(int segment)
{
    return segment >= 0 && segment < cctSegmentCount;
}

// Steps of the segment's CCT grid.
int gridSteps(const CctSegment &s)
{
    return (s.cctHigh - s.cctLow) / s.cctStep;
}

// The line from its start through its end, made `length` long from the
// start. A zero-length line keeps its zero length.
QLineF withLength(const QLineF &line, double length)
{
    double dx = line.dx();
    double dy = line.dy();
    double oldLength = std::hypot(dx, dy);
    if (std::isinf(oldLength)) {
        // Only the direction matters: rescale huge components so it survives.
        const double scale = std::max(std::abs(dx), std::abs(dy));
        dx /= scale;
        dy /= scale;
        oldLength = std::hypot(dx, dy);
    }
    if (!(oldLength > 0))
        return line;
    const QPointF start = line.p1();
    return QLineF(start, QPointF(start.x() + length * (dx / oldLength),
                                 start.y() + length * (dy / oldLength)));
}

// Each segment's chord line, from locusHigh through locusLow and beyond.
const std::array<QLineF, cctSegmentCount> &chordLines()
{
    static const std::array<QLineF, cctSegmentCount> lines = [] {
        std::array<QLineF, cctSegmentCount> result;
        for (int i = 0; i < cctSegmentCount; ++i) {
            const CctSegment &s = cctSegments[i];
            const QLineF chord(s.locusHigh, s.locusLow);
            result[i] = withLength(chord, chordLineScale * chord.length());
        }
        return result;
    }();
    return lines;
}

// u'v' of an xy chromaticity; false where the mapping is singular.
bool xyToUv(double x, double y, double &u, double &v)
{
    const double d = 12.0 * y - 2.0 * x + 3.0;
    if (d == 0.0)
        return false;
    u = 4.0 * x / d;
    v = 9.0 * y / d;
    return true;
}

bool uvToXy(double u, double v, double &x, double &y)
{
    const double d = 6.0 * u - 16.0 * v + 12.0;
    if (d == 0.0)
        return false;
    x = 9.0 * u / d;
    y = 4.0 * v / d;
    return true;
}

} // namespace

const std::array<CctSegment, cctSegmentCount> cctSegments = buildSegments();

bool xyToCctTint(double x, double y, int &cct, int &tint)
{
    if (!(x >= 0.0 && x <= maxX && y >= 0.0 && y <= maxY))
        return false;
    // x and y in range keep the denominator at 1.4 or more.
    double u = 0.0;
    double v = 0.0;
    if (!xyToUv(x, y, u, v))
        return false;
    if (!(u >= 0.0 && u <= maxUv && v >= 0.0 && v <= maxUv))
        return false;
    uvToCctTint(u, v, cct, tint);
    return true;
}

void uvToCctTint(double u, double v, int &cct, int &tint)
{
    if (!std::isfinite(u) || !std::isfinite(v)) {
        cct = 0;
        tint = 0;
        return;
    }
    const QPointF p(u, v);

    // The first segment whose isotemperature line through P crosses its chord;
    // past the table's end, the last segment's (unbounded) crossing.
    int found = cctSegmentCount - 1;
    QPointF q;
    const std::array<QLineF, cctSegmentCount> &chords = chordLines();
    for (int i = 0; i < cctSegmentCount; ++i) {
        const QLineF testLine = withLength(QLineF(cctSegments[i].focus, p), testLineLength);
        q = QPointF();
        if (boundedIntersection(testLine, chords[i], &q)) {
            found = i;
            break;
        }
    }
    const CctSegment &s = cctSegments[found];

    const int steps = gridSteps(s);
    const double fraction = segmentFraction(q.x(), q.y(), found);
    const int step = std::clamp(truncToInt(std::floor(fraction * steps + 0.5)), 0, steps);
    cct = s.cctLow + s.cctStep * step;

    // Beyond the locus, seen from the focus, is the green side.
    const double side = pointDistance(s.focus, p) > pointDistance(s.focus, q) ? fullTint : -fullTint;
    double eu = q.x();
    double ev = q.y();
    applyTint(found, int(side), eu, ev);
    const double fullLength = pointDistance(q, QPointF(eu, ev));
    tint = fullLength > 0.0 ? truncToInt(side * pointDistance(p, q) / fullLength) : 0;
}

bool cctTintToUv(int cct, int tint, double &u, double &v)
{
    u = 0.0;
    v = 0.0;
    if (cct < cctLowerLimit() || cct > cctUpperLimit())
        return false;

    int found = cctSegmentCount - 1;
    for (int i = 0; i < cctSegmentCount; ++i) {
        if (cctSegments[i].cctLow <= cct && cct < cctSegments[i].cctHigh) {
            found = i;
            break;
        }
    }
    const CctSegment &s = cctSegments[found];

    // Computed as a floored double product, not as an integer division: a few
    // CCTs (4290 K among them) land one grid step lower, and stored colours
    // depend on exactly these points.
    const double steps = gridSteps(s);
    const double k =
        std::floor((double(cct - s.cctLow) / double(s.cctHigh - s.cctLow)) * steps);
    u = (s.locusHigh.x() - s.locusLow.x()) / steps * k + s.locusLow.x();
    v = (s.locusHigh.y() - s.locusLow.y()) / steps * k + s.locusLow.y();
    applyTint(found, tint, u, v);
    return true;
}

bool cctTintToXy(int cct, int tint, double &x, double &y)
{
    x = 0.0;
    y = 0.0;
    double u = 0.0;
    double v = 0.0;
    if (!cctTintToUv(cct, tint, u, v))
        return false;
    double cx = 0.0;
    double cy = 0.0;
    // An extreme tint can extrapolate onto the line where xy is undefined.
    if (!uvToXy(u, v, cx, cy))
        return false;
    x = cx;
    y = cy;
    return true;
}

bool blackBodyXy(int cct, double &x, double &y)
{
    return cctTintToXy(cct, 0, x, y);
}

void applyTint(int segment, int tint, double &u, double &v)
{
    if (tint == 0 || !isValidSegment(segment))
        return;
    const CctSegment &s = cctSegments[segment];

    // The tint point only supplies the length at this point of the chord.
    const double c = segmentFraction(u, v, segment);
    const QPointF locus = s.locusLow + c * (s.locusHigh - s.locusLow);
    const QPointF tintPoint = s.tintLow + c * (s.tintHigh - s.tintLow);
    const double length = pointDistance(tintPoint, locus);

    // The single-argument arctangent of the slope: toward the focus for points
    // at a smaller u' than the focus, away from it beyond.
    const double du = s.focus.x() - u;
    const double dv = s.focus.y() - v;
    double theta = 0.0;
    if (du != 0.0)
        theta = std::atan(dv / du);
    else if (dv != 0.0)
        theta = dv > 0.0 ? halfPi : -halfPi; // the arctangent of an infinite slope
    else
        return; // at the focus itself: no direction to move in

    const double shift = -(tint / fullTint) * length;
    u += std::cos(theta) * shift;
    v += std::sin(theta) * shift;
}

double segmentFraction(double u, double v, int segment)
{
    if (!isValidSegment(segment))
        return 0.0;
    const CctSegment &s = cctSegments[segment];
    const QPointF p(u, v);
    const double a = pointDistance(p, s.locusLow);
    const double b = pointDistance(p, s.locusHigh);
    // a + b is at least the chord length, never zero.
    return a / (a + b);
}

double uvDistance(double xA, double yA, double xB, double yB)
{
    double uA = 0.0;
    double vA = 0.0;
    double uB = 0.0;
    double vB = 0.0;
    if (!xyToUv(xA, yA, uA, vA) || !xyToUv(xB, yB, uB, vB))
        return std::numeric_limits<double>::infinity();
    // CIE 1960 v = v' / 1.5.
    return std::hypot(uA - uB, vA / 1.5 - vB / 1.5);
}

bool uvWithin(double xA, double yA, double xB, double yB, double limit)
{
    double uA = 0.0;
    double vA = 0.0;
    double uB = 0.0;
    double vB = 0.0;
    if (!xyToUv(xA, yA, uA, vA) || !xyToUv(xB, yB, uB, vB))
        return std::numeric_limits<double>::infinity() <= limit;
    const double du = uA - uB;
    const double dv = vA / 1.5 - vB / 1.5;
    // hypot is within an ulp of the true distance and the sum of squares
    // within a few: a sum this far from the square of the limit decides
    // alone. NaN falls through to hypot.
    constexpr double Margin = 1e-9;
    if (limit > 0.0 && limit < 1e100) {
        const double squared = du * du + dv * dv;
        if (squared < limit * limit * (1.0 - Margin))
            return true;
        if (squared > limit * limit * (1.0 + Margin))
            return false;
    }
    return std::hypot(du, dv) <= limit;
}

double pointDistance(QPointF a, QPointF b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

bool boundedIntersection(QLineF a, QLineF b, QPointF *point)
{
    return a.intersects(b, point) == QLineF::BoundedIntersection;
}

} // namespace WhiteChromaticity
