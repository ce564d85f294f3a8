#include "color/GamutMapping.h"

#include "color/FixtureProfile.h"
#include "color/FixtureProfileDatabase.h"

#include <cmath>
#include <limits>

namespace GamutMapping {

namespace {

// Slope of a candidate straight above or below the current corner.
constexpr double VerticalSlope = std::numeric_limits<double>::max();

double dot(const QPointF &a, const QPointF &b)
{
    return a.x() * b.x() + a.y() * b.y();
}

bool isFinite(const QPointF &p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

bool inQuadrant(Quadrant quadrant, double dx, double dy)
{
    switch (quadrant) {
    case Quadrant::UpLeft: return dx <= 0.0 && dy > 0.0;
    case Quadrant::DownLeft: return dx < 0.0 && dy <= 0.0;
    case Quadrant::DownRight: return dx >= 0.0 && dy < 0.0;
    case Quadrant::UpRight: return dx > 0.0 && dy >= 0.0;
    }
    return false;
}

// Whether p lies in triangle (a, b, c), from the barycentric coordinates
// along b - a and c - a solved through their Gram matrix.
bool inTriangle(const QPointF &a, const QPointF &b, const QPointF &c, const QPointF &p)
{
    return holds(triangleTest(a, b, c), p);
}

StripTriangles stripTriangles(const BoundaryTable &table, int strip)
{
    const BoundaryRow &row = table.at(strip);
    const BoundaryRow &next = table.at(strip + 1);
    return {triangleTest(next.reference, row.source, row.reference),
            triangleTest(next.reference, row.source, next.source)};
}

double clampStripCoordinate(double value)
{
    if (value < Epsilon)
        return 0.0;
    if (value > 1.0)
        return 1.0;
    return value;
}

// Gives the rows from..to (to may be the closing row) of one chain of the
// hull their partners: the chain's first row takes (sourceFrom,
// referenceFrom), its last (sourceTo, referenceTo), and the corners between
// take points in proportion to their arc length along the chain.
void fillChain(BoundaryTable &table, int from, int to, const QPointF &sourceFrom,
               const QPointF &sourceTo, const QPointF &referenceFrom,
               const QPointF &referenceTo)
{
    QVarLengthArray<float, 8> lengths;
    float total = 0.0f;
    for (int m = from; m < to; ++m) {
        const QPointF edge = table.at(m + 1).target - table.at(m).target;
        const float length = float(std::sqrt(dot(edge, edge)));
        lengths.append(length);
        total += length;
    }
    table[from].source = sourceFrom;
    table[from].reference = referenceFrom;
    float cumulative = 0.0f;
    for (int m = from + 1; m < to; ++m) {
        cumulative += lengths.at(m - 1 - from);
        const double f = total != 0.0f ? double(cumulative / total) : 0.0;
        table[m].source = (1.0 - f) * sourceFrom + f * sourceTo;
        table[m].reference = (1.0 - f) * referenceFrom + f * referenceTo;
    }
    table[to].source = sourceTo;
    table[to].reference = referenceTo;
}

// Where a reference corner lies outside the source triangle or the target
// hull, the strips between the triangles fold over: it moves toward the
// reference triangle's centre, to this share of the way to where it would
// leave either shape.
constexpr double ReferenceFitShare = 0.9;

double cross(const QPointF &a, const QPointF &b)
{
    return a.x() * b.y() - a.y() * b.x();
}

// The largest t in [0, 1] for which centre + t * direction stays inside the
// convex polygon (corners in either turning order); a negative number when
// the centre is not strictly inside.
double reachInside(const QVarLengthArray<QPointF, 8> &corners, const QPointF &centre,
                   const QPointF &direction)
{
    const int count = int(corners.size());
    double area = 0.0;
    for (int k = 0; k < count; ++k)
        area += cross(corners.at(k), corners.at((k + 1) % count));
    const double turn = area > 0.0 ? 1.0 : -1.0;
    double reach = 1.0;
    for (int k = 0; k < count; ++k) {
        const QPointF edge = corners.at((k + 1) % count) - corners.at(k);
        const double atCentre = turn * cross(edge, centre - corners.at(k));
        if (!(atCentre > 0.0))
            return -1.0;
        const double along = turn * cross(edge, direction);
        if (along < 0.0)
            reach = qMin(reach, atCentre / -along);
    }
    return reach;
}

// The reference triangle for one pair of shapes: referenceGamut, each corner
// that lies outside the source triangle or the target hull pulled inside
// both. False when the reference triangle's centre lies outside either.
bool fittedReference(const PointList &source, const QVarLengthArray<QPointF, 8> &hull,
                     QPointF reference[3])
{
    const QVarLengthArray<QPointF, 8> triangle{source.at(0), source.at(1), source.at(2)};
    const QPointF centre = (referenceGamut[0] + referenceGamut[1] + referenceGamut[2]) / 3.0;
    for (int k = 0; k < 3; ++k) {
        const QPointF direction = referenceGamut[k] - centre;
        const double reach = qMin(reachInside(triangle, centre, direction),
                                  reachInside(hull, centre, direction));
        if (reach < 0.0)
            return false;
        reference[k] = reach >= 1.0 ? referenceGamut[k]
                                    : centre + ReferenceFitShare * reach * direction;
    }
    return true;
}

// Maps p, which lies in the strip, from the source side to the target side.
QPointF mapInStrip(const BoundaryTable &table, int strip, const QPointF &p);

} // namespace

TriangleTest triangleTest(const QPointF &a, const QPointF &b, const QPointF &c)
{
    TriangleTest triangle;
    triangle.a = a;
    triangle.u = b - a;
    triangle.v = c - a;
    triangle.uu = dot(triangle.u, triangle.u);
    triangle.uv = dot(triangle.u, triangle.v);
    triangle.vv = dot(triangle.v, triangle.v);
    triangle.determinant = triangle.uu * triangle.vv - triangle.uv * triangle.uv;
    return triangle;
}

bool holds(const TriangleTest &triangle, const QPointF &p)
{
    if (triangle.determinant == 0.0)
        return false; // flat triangle: holds nothing
    const QPointF w = p - triangle.a;
    const double uw = dot(triangle.u, w);
    const double vw = dot(triangle.v, w);
    const double alpha = (triangle.vv * uw - triangle.uv * vw) / triangle.determinant;
    const double beta = (triangle.uu * vw - triangle.uv * uw) / triangle.determinant;
    return alpha > -Epsilon && beta > -Epsilon && alpha + beta - 1.0 < Epsilon;
}

PointList channelChromaticities(const FixtureProfile &profile)
{
    const QList<double> &xs = profile.xValues();
    const QList<double> &ys = profile.yValues();
    const QList<double> &zs = profile.zValues();
    const qsizetype count = qMin(qMin(qsizetype(profile.channelCount()), xs.size()),
                                 qMin(ys.size(), zs.size()));
    PointList points;
    for (qsizetype i = 0; i < count; ++i) {
        const double sum = xs.at(i) + ys.at(i) + zs.at(i);
        if (sum == 0.0)
            points.append(QPointF(qQNaN(), qQNaN())); // a dark channel has no colour
        else
            points.append(QPointF(xs.at(i) / sum, ys.at(i) / sum));
    }
    return points;
}

HullOrder hullStartMarks(const PointList &points)
{
    HullOrder order(points.size(), NotOnHull);
    if (points.isEmpty())
        return order;
    int start = 0;
    for (int i = 1; i < int(points.size()); ++i) {
        if (points.at(i).x() > points.at(start).x())
            start = i;
    }
    order[start] = 0;
    return order;
}

HullOrder convexHullOrder(const PointList &points, HullOrder order, Quadrant quadrant,
                          int position)
{
    const int count = int(qMin(points.size(), order.size()));
    if (count == 0)
        return order;
    // Each step places a point or moves on a quadrant.
    for (int step = 0; step < count + 4; ++step) {
        int current = 0;
        for (int i = 0; i < count; ++i) {
            if (order.at(i) == position) {
                current = i;
                break;
            }
        }

        int chosen = NotOnHull;
        double chosenSlope = 0.0;
        for (int i = 0; i < count; ++i) {
            if (order.at(i) >= 1)
                continue;
            const double dx = points.at(i).x() - points.at(current).x();
            const double dy = points.at(i).y() - points.at(current).y();
            if (!inQuadrant(quadrant, dx, dy))
                continue;
            const double slope = dx == 0.0 ? VerticalSlope : dy / dx;
            if (chosen == NotOnHull || slope <= chosenSlope) {
                chosen = i;
                chosenSlope = slope;
            }
        }

        if (chosen == NotOnHull) {
            if (quadrant == Quadrant::UpRight)
                break;
            quadrant = Quadrant(int(quadrant) + 1);
            continue;
        }
        const bool closing = quadrant == Quadrant::DownRight || quadrant == Quadrant::UpRight;
        if (closing && order.at(chosen) == 0)
            break;
        ++position;
        order[chosen] = position;
    }
    return order;
}

KeyChannels keyChannels(const PointList &points)
{
    KeyChannels keys;
    const int count = int(points.size());
    if (count == 0)
        return keys;
    for (int i = 0; i < count; ++i) {
        if (points.at(i).x() >= points.at(keys.red).x())
            keys.red = i;
    }
    keys.green = 0;
    for (int i = 0; i < count; ++i) {
        if (i != keys.red && points.at(i).y() >= points.at(keys.green).y())
            keys.green = i;
    }
    keys.blue = 0;
    const auto sum = [&points](int i) { return points.at(i).x() + points.at(i).y(); };
    for (int i = 0; i < count; ++i) {
        if (i != keys.red && i != keys.green && sum(i) <= sum(keys.blue))
            keys.blue = i;
    }
    return keys;
}

BoundaryTable boundaryTable(const PointList &target, const HullOrder &order,
                            const KeyChannels &keys, const PointList &source)
{
    BoundaryTable table;
    const int count = int(qMin(target.size(), order.size()));
    if (source.size() < 3 || count < 3)
        return table;
    const auto inPoints = [count](int i) { return i >= 0 && i < count; };
    if (!inPoints(keys.red) || !inPoints(keys.green) || !inPoints(keys.blue))
        return table;

    // Hull position -> target point; every position 0..corners-1 must be taken once.
    QVarLengthArray<int, 8> cornerAt(count, NotOnHull);
    int corners = 0;
    for (int i = 0; i < count; ++i) {
        const int position = order.at(i);
        if (position == NotOnHull)
            continue;
        if (position < 0 || position >= count || cornerAt.at(position) != NotOnHull)
            return table;
        cornerAt[position] = i;
        ++corners;
    }
    for (int position = 0; position < corners; ++position) {
        if (cornerAt.at(position) == NotOnHull)
            return table;
    }

    const int red = order.at(keys.red);
    const int green = order.at(keys.green);
    const int blue = order.at(keys.blue);
    // The strips need the keys red, green, blue in walking order from the start.
    if (red != 0 || green <= red || blue <= green || blue >= corners)
        return table;

    QVarLengthArray<QPointF, 8> hull;
    for (int position = 0; position < corners; ++position)
        hull.append(target.at(cornerAt.at(position)));
    QPointF reference[3];
    if (!fittedReference(source, hull, reference))
        return table;

    table.resize(corners + 1);
    for (int position = 0; position < corners; ++position)
        table[position].target = hull.at(position);
    table[corners].target = table.at(0).target;

    fillChain(table, red, green, source.at(0), source.at(1), reference[0], reference[1]);
    fillChain(table, green, blue, source.at(1), source.at(2), reference[1], reference[2]);
    fillChain(table, blue, corners, source.at(2), source.at(0), reference[2], reference[0]);
    table[corners] = table.at(0);
    return table;
}

QPointF mapThroughBoundaryTable(const BoundaryTable &table, int firstRow, const QPointF &p)
{
    const int corners = int(table.size()) - 1;
    int strip = NotOnHull;
    for (int i = qMax(firstRow, 0); i < corners; ++i) {
        const BoundaryRow &row = table.at(i);
        const BoundaryRow &next = table.at(i + 1);
        if (inTriangle(next.reference, row.source, row.reference, p)
            || inTriangle(next.reference, row.source, next.source, p)) {
            strip = i;
            break;
        }
    }
    if (strip == NotOnHull)
        return p;
    return mapInStrip(table, strip, p);
}

namespace {

QPointF mapInStrip(const BoundaryTable &table, int strip, const QPointF &p)
{
    // Position in the strip: p = F0 + u e + w f + u w g over F0, F1, S1, S0.
    const QPointF &f0 = table.at(strip).reference;
    const QPointF &f1 = table.at(strip + 1).reference;
    const QPointF &s0 = table.at(strip).source;
    const QPointF &s1 = table.at(strip + 1).source;
    const QPointF e = f1 - f0;
    const QPointF f = s0 - f0;
    const QPointF g = s1 - f1 - s0 + f0;
    const QPointF d = p - f0;
    const double a = f.y() * g.x() - g.y() * f.x();
    const double b = f.y() * e.x() - e.y() * f.x() + d.x() * g.y() - d.y() * g.x();
    const double c = d.x() * e.y() - d.y() * e.x();

    double w = 0.0;
    if (a != 0.0) {
        // Rounding may push a root that touches the strip's edge below zero.
        const double root = std::sqrt(qMax(b * b - 4.0 * a * c, 0.0));
        w = (root - b) / (2.0 * a);
        if (w <= 0.0 || w > 1.0)
            w = (-b - root) / (2.0 * a);
    } else if (b != 0.0) {
        w = -c / b;
    }
    w = clampStripCoordinate(w);

    double u = 0.0;
    if (w * g.x() + e.x() != 0.0)
        u = (d.x() - w * f.x()) / (w * g.x() + e.x());
    else if (w * g.y() + e.y() != 0.0)
        u = (d.y() - w * f.y()) / (w * g.y() + e.y());
    u = clampStripCoordinate(u);

    // The same (u, w) over F0, F1, T1, T0.
    const QPointF &t0 = table.at(strip).target;
    const QPointF &t1 = table.at(strip + 1).target;
    const QPointF mapped = f0 + u * (f1 - f0) + w * (t0 - f0) + u * w * (t1 - f1 - t0 + f0);
    return isFinite(mapped) ? mapped : p;
}

} // namespace

PreparedMapping prepareMapping(const FixtureProfile &source, const FixtureProfile &target)
{
    PreparedMapping prepared;
    const PointList sourcePoints = channelChromaticities(source);
    const PointList targetPoints = channelChromaticities(target);
    if (sourcePoints.size() < 3 || targetPoints.size() < 3)
        return prepared;
    for (int i = 0; i < 3; ++i) {
        if (!isFinite(sourcePoints.at(i)))
            return prepared;
    }
    for (const QPointF &point : targetPoints) {
        if (!isFinite(point))
            return prepared;
    }

    const HullOrder order = convexHullOrder(targetPoints, hullStartMarks(targetPoints),
                                            Quadrant::UpLeft, 0);
    const KeyChannels keys = keyChannels(targetPoints);
    prepared.table = boundaryTable(targetPoints, order, keys, sourcePoints);
    if (prepared.table.isEmpty())
        return prepared;
    prepared.applies = true;
    prepared.firstRow = order.at(keys.red);
    const int corners = int(prepared.table.size()) - 1;
    for (int i = qMax(prepared.firstRow, 0); i < corners; ++i)
        prepared.strips.append(stripTriangles(prepared.table, i));
    return prepared;
}

QPointF mapPrepared(const PreparedMapping &prepared, const QPointF &xy)
{
    if (!prepared.applies || !isFinite(xy))
        return xy;
    // mapThroughBoundaryTable with the strips' triangles worked out once.
    const int first = qMax(prepared.firstRow, 0);
    for (int i = 0; i < int(prepared.strips.size()); ++i) {
        const StripTriangles &strip = prepared.strips.at(i);
        if (holds(strip.first, xy) || holds(strip.second, xy))
            return mapInStrip(prepared.table, first + i, xy);
    }
    return xy;
}

} // namespace GamutMapping

QPointF gamutMapXy(int sourceProfileId, bool sourceHuelock, int targetProfileId,
                   bool targetHuelock, const QPointF &xy)
{
    return gamutMapXy(*profileForFlag(sourceProfileId, sourceHuelock),
                      *profileForFlag(targetProfileId, targetHuelock), xy);
}

QPointF gamutMapXy(const FixtureProfile &source, const FixtureProfile &target,
                   const QPointF &xy)
{
    if (!GamutMapping::isFinite(xy))
        return xy;
    return GamutMapping::mapPrepared(GamutMapping::prepareMapping(source, target), xy);
}
