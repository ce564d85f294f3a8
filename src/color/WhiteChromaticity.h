#pragma once

#include <QLineF>
#include <QPointF>

#include <array>

// Conversion between CIE 1931 xy chromaticity and the (CCT, tint) description
// of white light. The black-body locus is modelled piecewise-linearly in the
// CIE 1976 u'v' diagram: 22 locus segments, each with its own pencil of
// isotemperature lines through a common focus point. Pure functions on
// constant data, callable from any thread.
namespace WhiteChromaticity {

// One locus segment. Points are (u', v'); cctHigh is exclusive and equals the
// next segment's cctLow, whose end points it shares.
struct CctSegment
{
    int cctLow;
    int cctHigh;
    int cctStep;
    QPointF locusLow;  // black-body point at cctLow
    QPointF locusHigh; // black-body point at cctHigh
    QPointF tintLow;   // full positive tint at cctLow
    QPointF tintHigh;  // full positive tint at cctHigh
    QPointF focus;     // common point of the segment's isotemperature lines
};

constexpr int cctSegmentCount = 22;

// In ascending CCT, 1900 K to 12500 K.
extern const std::array<CctSegment, cctSegmentCount> cctSegments;

// The CCT range accepted by the conversion from (CCT, tint). The table reaches
// 12500 K, so the conversion from xy can return CCTs above the upper limit.
constexpr int cctLowerLimit() { return 1900; }
constexpr int cctUpperLimit() { return 11000; }
// Tint +-32767 is the full tint length of the table at a CCT; tint 0 is the locus.
constexpr int tintLowerLimit() { return -32767; }
constexpr int tintUpperLimit() { return 32767; }

// CCT and tint of an xy chromaticity. False, with cct and tint untouched,
// unless 0 <= x <= 0.8, 0 <= y <= 0.9 and both u' and v' lie in 0..0.6.
// The tint is not clamped: points far from white give |tint| > 32767.
bool xyToCctTint(double x, double y, int &cct, int &tint);

// The same for a u'v' point; always writes both results. A non-finite point
// has no CCT and gives cct = tint = 0, which cctTintToXy refuses; a tint
// beyond the int range saturates.
void uvToCctTint(double u, double v, int &cct, int &tint);

// xy of a CCT and tint. False, with x = y = 0, unless 1900 <= cct <= 11000.
// The tint has no range limit: values beyond +-32767 extrapolate.
bool cctTintToXy(int cct, int tint, double &x, double &y);

// cctTintToXy with tint 0.
bool blackBodyXy(int cct, double &x, double &y);

// u'v' form of cctTintToXy (false, with u = v = 0, outside 1900..11000).
bool cctTintToUv(int cct, int tint, double &u, double &v);

// Moves a u'v' point of a segment by a tint, along the line through the
// segment's focus. An unknown segment, or a point at the focus itself (which
// has no direction), leaves the point where it is.
void applyTint(int segment, int tint, double &u, double &v);

// Position 0..1 of a u'v' point along the segment's locus chord, from the
// distances to both chord ends. 0 for an unknown segment.
double segmentFraction(double u, double v, int segment);

// Distance of two xy chromaticities in the CIE 1960 uv diagram. Infinite when
// either point has no uv (12y - 2x + 3 = 0).
double uvDistance(double xA, double yA, double xB, double yB);
// uvDistance(xA, yA, xB, yB) <= limit, the square root taken only near the
// limit.
bool uvWithin(double xA, double yA, double xB, double yB, double limit);

double pointDistance(QPointF a, QPointF b);

// True when the two segments meet inside both (end points included). `point`
// (may be null) receives the intersection whenever the lines are not parallel.
bool boundedIntersection(QLineF a, QLineF b, QPointF *point);

} // namespace WhiteChromaticity
