#pragma once

#include <QPointF>
#include <QVarLengthArray>

class FixtureProfile;

// Moves a CIE 1931 chromaticity that the source profile produces into the
// gamut of the target profile: points near white stay, points on the edge
// of the source's red-green-blue triangle go to the edge of the target's
// channel hull, points in between move in proportion. Returns xy unchanged
// where no mapping applies (inside the reference triangle, outside the
// source triangle, or a shape too degenerate to map: fewer than three
// channels, coincident corners, non-finite values).
QPointF gamutMapXy(int sourceProfileId, bool sourceHuelock, int targetProfileId,
                   bool targetHuelock, const QPointF &xy);
QPointF gamutMapXy(const FixtureProfile &source, const FixtureProfile &target,
                   const QPointF &xy);

namespace GamutMapping {

using PointList = QVarLengthArray<QPointF, 8>;
// Per point: its corner position counter-clockwise along the hull from the
// start corner, or NotOnHull.
using HullOrder = QVarLengthArray<int, 8>;

inline constexpr int NotOnHull = -1;
// Tolerance of the strip tests and of the clamps of the strip coordinates.
inline constexpr double Epsilon = 1e-13;

// The region around white that the mapping leaves alone: red, green, blue.
inline constexpr QPointF referenceGamut[3] = {
    QPointF(0.587366134, 0.346709835),
    QPointF(0.260791461, 0.572128096),
    QPointF(0.23236083, 0.226062406),
};

// Quadrants of the hull walk, in walking order.
enum class Quadrant { UpLeft, DownLeft, DownRight, UpRight };

struct KeyChannels
{
    int red = 0;
    int green = 0;
    int blue = 0;
};

// One hull corner of the target with its partners on the source triangle
// and on the reference triangle.
struct BoundaryRow
{
    QPointF target;
    QPointF source;
    QPointF reference;
};
// Rows indexed by hull position; the last row repeats the first.
using BoundaryTable = QVarLengthArray<BoundaryRow, 9>;

// xy of each channel below the profile's channel count (and its value lists).
PointList channelChromaticities(const FixtureProfile &profile);
// NotOnHull everywhere but at the first point of largest x, which gets 0.
HullOrder hullStartMarks(const PointList &points);
// Completes the hull order by a walk through the four quadrants.
HullOrder convexHullOrder(const PointList &points, HullOrder order, Quadrant quadrant,
                          int position);
// Red: largest x; green: largest y; blue: smallest x + y.
KeyChannels keyChannels(const PointList &points);
// Empty when the key corners are not in red, green, blue order along the
// hull from position 0, or when a source triangle is missing. The reference
// partners come from referenceGamut, with any corner that lies outside the
// source triangle or the target hull pulled inside both (else the strips
// fold over); empty when its centre lies outside either.
BoundaryTable boundaryTable(const PointList &target, const HullOrder &order,
                            const KeyChannels &keys, const PointList &source);
// Carries p from the strip between the reference and source triangles that
// holds it to the matching strip between the reference triangle and the
// target hull; p unchanged when no strip from firstRow on holds it.
QPointF mapThroughBoundaryTable(const BoundaryTable &table, int firstRow, const QPointF &p);

// A triangle (a, b, c) with what a test of a point against it needs of its
// corners alone: edges u = b - a and v = c - a and their Gram matrix.
struct TriangleTest
{
    QPointF a;
    QPointF u;
    QPointF v;
    double uu = 0.0;
    double uv = 0.0;
    double vv = 0.0;
    double determinant = 0.0;
};
TriangleTest triangleTest(const QPointF &a, const QPointF &b, const QPointF &c);
// Whether p lies in the triangle (within Epsilon of its edges); a flat
// triangle holds nothing.
bool holds(const TriangleTest &triangle, const QPointF &p);

// The two triangles that make up the strip between one boundary row and
// the next, on the source side.
struct StripTriangles
{
    TriangleTest first;
    TriangleTest second;
};

// What gamutMapXy works out from the two profiles alone, so that many points
// can be mapped between one pair of profiles.
struct PreparedMapping
{
    bool applies = false;   // false: every point stays as it is
    BoundaryTable table;
    int firstRow = 0;
    // Per strip from firstRow on, its triangles.
    QVarLengthArray<StripTriangles, 8> strips;
};
PreparedMapping prepareMapping(const FixtureProfile &source, const FixtureProfile &target);
// gamutMapXy through a prepared pair of profiles.
QPointF mapPrepared(const PreparedMapping &prepared, const QPointF &xy);

} // namespace GamutMapping
