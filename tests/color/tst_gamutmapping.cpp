/*
 * Checks how a chromaticity is carried from the channel gamut of one fixture profile into that of
 * another, first step by step and then over whole ranges of profiles. Channel chromaticities
 * become a PointList, the hull walk numbers its corners, the key channels name red, green and
 * blue, and the boundary table pairs each target corner with a source point and a reference point.
 * gamutMapXy runs the whole path in one call, while prepareMapping and mapPrepared split it, so
 * the last tests hold the two forms against each other bit for bit. Expected values come from
 * fixed numbers, geometric properties or a second route through the same code.
 */
#include "color/FixtureProfile.h"
#include "color/FixtureProfileDatabase.h"
#include "color/GamutMapping.h"

#include "SyntheticProfile.h"

#include <QtTest>

#include <cmath>
#include <cstring>

using namespace GamutMapping;

namespace {

// The expected chromaticities are given to four places.
constexpr double XyTolerance = 0.5e-4;
// Profile ids as profileForFlag takes them. The tests use the first as a three-corner source and
// the second as a five-channel target whose hull has four corners.
constexpr int UniversalProfile = 48;
constexpr int RgbawProfile = 1;

// Projects p onto the line through a and b and measures to the foot of that projection. The points
// a and b must differ, since the squared length of ab is the divisor.
double distanceToSegment(const QPointF &a, const QPointF &b, const QPointF &p)
{
    const QPointF ab = b - a;
    // The clamp keeps the foot on the segment. With a = (0, 0), b = (1, 0) and p = (2, 1) the raw
    // t is 2, it becomes 1, and the distance is taken to b: about 1.414.
    const double t = qBound(0.0, QPointF::dotProduct(p - a, ab) / QPointF::dotProduct(ab, ab), 1.0);
    const QPointF foot = a + t * ab;
    return std::hypot(p.x() - foot.x(), p.y() - foot.y());
}

// Compares each axis by itself, so the tolerance is a square around b, not a circle. Both
// comparisons are strict and false for NaN, so an undefined point is never near anything.
bool near(const QPointF &a, const QPointF &b, double tolerance)
{
    return std::fabs(a.x() - b.x()) < tolerance && std::fabs(a.y() - b.y()) < tolerance;
}

// Six decimals, two more than the expected values carry, so a miss just beyond 0.00005 still shows
// in the failure message. QVERIFY2 wants a const char pointer, to which QByteArray converts by
// itself.
QByteArray text(const QPointF &p)
{
    return QByteArray::number(p.x(), 'f', 6) + ", " + QByteArray::number(p.y(), 'f', 6);
}

// Keeps the order of the points: the hull and key channel results are indices into, or lists
// parallel to, this list.
PointList pointList(const QList<QPointF> &points)
{
    PointList list;
    for (const QPointF &p : points)
        list.append(p);
    return list;
}

} // namespace

// Qt Test calls each private slot as a test. Where a slot has a partner ending in _data, the
// partner fills a table first and the test runs once per row, fetching the columns by name; a
// column's name and type must therefore match its QFETCH exactly.
class tst_GamutMapping : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void universalIntoRgbaw_data();
    void universalIntoRgbaw();
    void hullOrderAndKeysOfRgbaw();
    void hullWalk_data();
    void hullWalk();
    void keyChannelTies();
    void boundaryTableOfRgbaw();
    void redGreenEdgeLandsOnTargetHull();
    void sameProfileMapsPointsToThemselves_data();
    void sameProfileMapsPointsToThemselves();

    void sourceTriangleMapsOntoTargetGamut_data();
    void sourceTriangleMapsOntoTargetGamut();
    void referenceCornersOutsideAShapeArePulledIn();

    void degenerateShapesReturnThePoint_data();
    void degenerateShapesReturnThePoint();
    void everyProfilePairStaysFinite();
    void preparedPairMapsAsGamutMapXy();
    void preparedStripsMapAsTheBoundaryTable();
};

void tst_GamutMapping::initTestCase()
{
    // A failure in initTestCase keeps Qt Test from running the test functions, so a missing
    // database is reported once, here, before profileForFlag results are dereferenced.
    QVERIFY(FixtureProfileDatabase::instance());
}

void tst_GamutMapping::universalIntoRgbaw_data()
{
    QTest::addColumn<QPointF>("xy");
    QTest::addColumn<QPointF>("expected");

    // The Universal channels: red (0.665, 0.335), green (0.222, 0.65), blue (0.18, 0.16).
    const PointList source = channelChromaticities(*profileForFlag(UniversalProfile, true));
    // The boundary table pairs key corner with key corner, so the source's red, green and blue are
    // expected on the target's own red, green and blue corners.
    QTest::newRow("red") << source.at(0) << QPointF(0.6970, 0.3030);
    QTest::newRow("green") << source.at(1) << QPointF(0.1950, 0.7429);
    QTest::newRow("blue") << source.at(2) << QPointF(0.1420, 0.0140);
    // This row and the next expect the point back unchanged, for opposite reasons. The second
    // point has x = 0.10, left of the smallest source x, 0.18, so it lies outside the source
    // triangle.
    QTest::newRow("inside the reference triangle") << QPointF(0.35, 0.35) << QPointF(0.35, 0.35);
    QTest::newRow("outside the source triangle") << QPointF(0.10, 0.80) << QPointF(0.10, 0.80);
}

void tst_GamutMapping::universalIntoRgbaw()
{
    QFETCH(QPointF, xy);
    QFETCH(QPointF, expected);
    const QPointF mapped = gamutMapXy(UniversalProfile, true, RgbawProfile, false, xy);
    QVERIFY2(near(mapped, expected, XyTolerance), text(mapped));
}

void tst_GamutMapping::hullOrderAndKeysOfRgbaw()
{
    // Red, green, blue, amber, white: the amber corner lies between red and
    // green, white inside.
    const PointList points = channelChromaticities(*profileForFlag(RgbawProfile, false));
    QCOMPARE(points.size(), 5);
    const HullOrder start = hullStartMarks(points);
    // The walk's starting state: the rightmost point, red, is marked 0 and the others -1, meaning
    // no position yet.
    QCOMPARE(QList<int>(start.cbegin(), start.cend()), QList<int>({0, -1, -1, -1, -1}));
    const HullOrder order = convexHullOrder(points, start, Quadrant::UpLeft, 0);
    // Entries are indexed by channel and hold the position along the hull. Read as a walk this is
    // red 0, amber 1, green 2, blue 3; white keeps -1 because it is no corner.
    QCOMPARE(QList<int>(order.cbegin(), order.cend()), QList<int>({0, 2, 3, 1, -1}));
    const KeyChannels keys = keyChannels(points);
    QCOMPARE(keys.red, 0);
    QCOMPARE(keys.green, 1);
    QCOMPARE(keys.blue, 2);
}

void tst_GamutMapping::hullWalk_data()
{
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<QList<int>>("expected");

    // In each row below, the expected list gives for every point, in list order, its position on
    // the walk, or -1 if it has none.
    const QPointF red(0.70, 0.30), green(0.20, 0.70), blue(0.15, 0.05);
    // Exact binary fractions, so that equal slopes compare equal.
    const QPointF r(0.75, 0.25), g(0.25, 0.75), b(0.125, 0.0625), mid(0.5, 0.5);
    QTest::newRow("triangle") << QList<QPointF>{red, green, blue} << QList<int>{0, 1, 2};
    // Red is at index 2 here, so the walk starts there: index 2 gets 0, green gets 1 and blue at
    // index 0 gets 2.
    QTest::newRow("rightmost point later in the list")
            << QList<QPointF>{blue, green, red} << QList<int>{2, 1, 0};
    // On a straight stretch the later of two points with the same slope wins:
    // a midpoint listed after its far end takes a position, one before it not.
    QTest::newRow("midpoint after the far corner")
            << QList<QPointF>{r, g, b, mid} << QList<int>{0, 2, 3, 1};
    // Seen from r, both mid and g lie at slope -1 (0.25 / -0.25 and 0.5 / -0.5). As g comes later
    // it wins, and mid is passed over.
    QTest::newRow("midpoint before the far corner")
            << QList<QPointF>{r, mid, g, b} << QList<int>{0, -1, 1, 2};
    // At x = 0.42 the straight line from red to green is at y = 0.524. The fourth point, at 0.55,
    // lies above it and so becomes a corner between the two.
    QTest::newRow("lime corner and an inside white")
            << QList<QPointF>{red, green, QPointF(0.16, 0.02), QPointF(0.42, 0.55),
                              QPointF(0.33, 0.34)}
            << QList<int>{0, 2, 3, 1, -1};
    // The smallest inputs: one point is its own start and the walk adds nothing, and an empty list
    // has to give an empty order.
    QTest::newRow("single point") << QList<QPointF>{red} << QList<int>{0};
    QTest::newRow("no points") << QList<QPointF>{} << QList<int>{};
}

void tst_GamutMapping::hullWalk()
{
    QFETCH(QList<QPointF>, points);
    QFETCH(QList<int>, expected);
    const PointList list = pointList(points);
    // The final 0 is the same for every row, even where the start point sits at index 2, so it is
    // not the index of the start point; the start is known from the marks alone.
    const HullOrder order = convexHullOrder(list, hullStartMarks(list), Quadrant::UpLeft, 0);
    QCOMPARE(QList<int>(order.cbegin(), order.cend()), expected);
}

void tst_GamutMapping::keyChannelTies()
{
    // Later points win ties; the green and blue searches start from point 0
    // even when it is red.
    const PointList tied = pointList({QPointF(0.6, 0.3), QPointF(0.6, 0.2), QPointF(0.2, 0.6),
                                      QPointF(0.3, 0.6), QPointF(0.125, 0.125),
                                      QPointF(0.0625, 0.1875)});
    // Points 0 and 1 share the largest x, 0.6, and points 2 and 3 the largest y, 0.6. Points 4 and
    // 5 both have x + y = 0.25, in fractions that binary holds exactly, so that tie is a true one.
    const KeyChannels keys = keyChannels(tied);
    QCOMPARE(keys.red, 1);
    QCOMPARE(keys.green, 3);
    QCOMPARE(keys.blue, 5);

    // Point 0 has both the largest x and the largest y, so one channel may serve as red and green
    // at once.
    const PointList redHighest = pointList({QPointF(0.7, 0.8), QPointF(0.2, 0.6), QPointF(0.1, 0.1)});
    QCOMPARE(keyChannels(redHighest).green, 0);
}

void tst_GamutMapping::boundaryTableOfRgbaw()
{
    const PointList target = channelChromaticities(*profileForFlag(RgbawProfile, false));
    const PointList source = channelChromaticities(*profileForFlag(UniversalProfile, true));
    const HullOrder order = convexHullOrder(target, hullStartMarks(target), Quadrant::UpLeft, 0);
    // Rows follow the hull walk, not the channel order: red, amber, green, blue, then red again.
    const BoundaryTable table = boundaryTable(target, order, keyChannels(target), source);
    QCOMPARE(table.size(), 5); // four corners and the closing row

    const QPointF red = target.at(0), amber = target.at(3);
    QCOMPARE(table.at(0).target, red);
    QCOMPARE(table.at(1).target, amber);
    QCOMPARE(table.at(2).target, target.at(1));
    QCOMPARE(table.at(3).target, target.at(2));
    for (int key : {0, 2, 3}) {
        // Row 1 is amber and has no key corner, so the rows after it are shifted by one: row 2 is
        // corner 1 (green) and row 3 is corner 2 (blue).
        const int corner = key == 0 ? 0 : key - 1;
        QCOMPARE(table.at(key).source, source.at(corner));
        QCOMPARE(table.at(key).reference, referenceGamut[corner]);
    }
    // Amber takes partners at its share of the red-to-green arc length.
    const double toAmber = std::hypot(amber.x() - red.x(), amber.y() - red.y());
    const double toGreen = std::hypot(target.at(1).x() - amber.x(), target.at(1).y() - amber.y());
    // The share is measured along the bent path over amber. If the two stretches were 0.3 and 0.6
    // long, f would be 1/3 and the partner two parts red to one part green.
    const double f = toAmber / (toAmber + toGreen);
    QVERIFY(near(table.at(1).source, (1 - f) * source.at(0) + f * source.at(1), 1e-6));
    QVERIFY(near(table.at(1).reference, (1 - f) * referenceGamut[0] + f * referenceGamut[1], 1e-6));
    // The closing row repeats the first, so the strip from blue back to red is a pair of
    // neighbouring rows like the others.
    QCOMPARE(table.at(4).target, table.at(0).target);
    QCOMPARE(table.at(4).source, table.at(0).source);
    QCOMPARE(table.at(4).reference, table.at(0).reference);
}

void tst_GamutMapping::redGreenEdgeLandsOnTargetHull()
{
    const PointList source = channelChromaticities(*profileForFlag(UniversalProfile, true));
    const PointList target = channelChromaticities(*profileForFlag(RgbawProfile, false));
    const QPointF red = target.at(0), green = target.at(1), amber = target.at(3);
    bool passedAmber = false;
    // Samples f = 0.05, 0.15 and so on to 0.95, ten points strictly between the corners; the
    // corners themselves are covered by universalIntoRgbaw.
    for (double f = 0.05; f < 1.0; f += 0.1) {
        const QPointF onEdge = (1 - f) * source.at(0) + f * source.at(1);
        const QPointF mapped = gamutMapXy(UniversalProfile, true, RgbawProfile, false, onEdge);
        // The straight source edge corresponds to two target edges that meet at amber, so a mapped
        // point may lie on either and the nearer one counts.
        const double toHull = qMin(distanceToSegment(red, amber, mapped),
                                   distanceToSegment(amber, green, mapped));
        QVERIFY2(toHull < 1e-9, text(mapped));
        // Amber's x separates the two edges. Without this flag a mapping that put every sample on
        // the red-amber edge would pass the distance check.
        passedAmber = passedAmber || mapped.x() < amber.x();
    }
    QVERIFY(passedAmber);
}

void tst_GamutMapping::sameProfileMapsPointsToThemselves_data()
{
    QTest::addColumn<int>("profileId");
    QTest::addColumn<bool>("huelock");
    QTest::newRow("Universal") << UniversalProfile << true;
    QTest::newRow("sRGB primaries") << 0 << true;
    QTest::newRow("RGB fixture nominal") << 7 << false;
}

void tst_GamutMapping::sameProfileMapsPointsToThemselves()
{
    QFETCH(int, profileId);
    QFETCH(bool, huelock);
    const PointList corners = channelChromaticities(*profileForFlag(profileId, huelock));
    // The samples run from the centroid toward each corner (p) and toward the middle of each edge
    // (q). At f = 1 they lie on the boundary itself; the remainder in q wraps corner 2 round to
    // corner 0.
    const QPointF centre = (corners.at(0) + corners.at(1) + corners.at(2)) / 3.0;
    for (int corner = 0; corner < 3; ++corner) {
        for (double f : {0.0, 0.3, 0.6, 0.9, 1.0}) {
            const QPointF p = centre + f * (corners.at(corner) - centre);
            const QPointF q = centre + f * ((corners.at(corner) + corners.at((corner + 1) % 3)) / 2.0 - centre);
            for (const QPointF &point : {p, q}) {
                const QPointF mapped = gamutMapXy(profileId, huelock, profileId, huelock, point);
                QVERIFY2(near(mapped, point, 1e-9), text(point) + " -> " + text(mapped));
            }
        }
    }
}

void tst_GamutMapping::sourceTriangleMapsOntoTargetGamut_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("target");
    QTest::addColumn<bool>("huelock");

    // The sRGB primaries' green lies inside the reference triangle's green
    // corner: with them on either side the strips used to fold over.
    for (bool huelock : {false, true}) {
        // The flag is part of the name to keep rows of the two passes apart; as a variadic
        // argument the bool is promoted to int and prints as 0 or 1.
        QTest::addRow("sRGB into itself, flag %d", huelock) << 0 << 0 << huelock;
        QTest::addRow("sRGB into RGBMW, flag %d", huelock) << 0 << 2 << huelock;
        QTest::addRow("RGBMW into sRGB, flag %d", huelock) << 2 << 0 << huelock;
        QTest::addRow("Universal into sRGB, flag %d", huelock) << UniversalProfile << 0 << huelock;
        QTest::addRow("Universal into RGBAW, flag %d", huelock)
                << UniversalProfile << RgbawProfile << huelock;
        QTest::addRow("RGB fixture into itself, flag %d", huelock) << 7 << 7 << huelock;
    }
}

// Over a grid on the source triangle: every point lands in the target's
// channel hull, neighbours stay apart (nothing collapses onto one point),
// and a three-channel profile maps onto itself as the identity.
void tst_GamutMapping::sourceTriangleMapsOntoTargetGamut()
{
    QFETCH(int, source);
    QFETCH(int, target);
    QFETCH(bool, huelock);

    const PointList from = channelChromaticities(*profileForFlag(source, huelock));
    const PointList to = channelChromaticities(*profileForFlag(target, huelock));
    // The grid spans only the first three channels. With more channels the hull can reach beyond
    // that triangle, so the identity is asked for three-channel profiles only.
    const bool identity = source == target && to.size() == 3;
    // A point is in the convex hull of a set exactly when some triangle of three of its points
    // contains it, so trying all triples needs no hull order and stays independent of
    // convexHullOrder.
    const auto inHull = [&to](const QPointF &p) {
        for (int i = 0; i < to.size(); ++i) {
            for (int j = i + 1; j < to.size(); ++j) {
                for (int k = j + 1; k < to.size(); ++k) {
                    // Cross product: positive when p is left of the direction from a to b. For a =
                    // (0, 0), b = (1, 0), p = (0, 1) it is 1.
                    const auto side = [&p](const QPointF &a, const QPointF &b) {
                        return (b.x() - a.x()) * (p.y() - a.y()) - (b.y() - a.y()) * (p.x() - a.x());
                    };
                    const double s0 = side(to.at(i), to.at(j)), s1 = side(to.at(j), to.at(k)),
                                 s2 = side(to.at(k), to.at(i));
                    // The triples come in either orientation, so all three signs may be positive
                    // or all negative. The 1e-9 slack admits points that rounding puts just off an
                    // edge.
                    if ((s0 > -1e-9 && s1 > -1e-9 && s2 > -1e-9)
                        || (s0 < 1e-9 && s1 < 1e-9 && s2 < 1e-9))
                        return true;
                }
            }
        }
        return false;
    };
    // Gives 41 * 42 / 2 = 861 grid points. It has to stay a compile-time constant, because
    // gridPoint uses it without capturing it.
    const int steps = 40;
    const auto gridPoint = [&from](int a, int b) {
        // The weights add up to steps: a = 10, b = 10 leaves 20 for the third corner, which is
        // shares of 0.25, 0.25 and 0.5.
        return (a * from.at(0) + b * from.at(1) + (steps - a - b) * from.at(2)) / double(steps);
    };
    for (int a = 0; a <= steps; ++a) {
        for (int b = 0; a + b <= steps; ++b) {
            const QPointF p = gridPoint(a, b);
            const QPointF mapped = gamutMapXy(source, huelock, target, huelock, p);
            QVERIFY2(inHull(mapped), text(p) + " -> " + text(mapped));
            if (identity)
                QVERIFY2(near(mapped, p, 1e-9), text(p) + " -> " + text(mapped));
            // On the last point of a row the third weight is already 0, and one more step in b
            // would leave the source triangle.
            if (a + b < steps) {
                const QPointF next = gridPoint(a, b + 1);
                const QPointF nextMapped = gamutMapXy(source, huelock, target, huelock, next);
                // Neighbours must keep more than a thousandth of their distance. This bounds
                // shrinking only, and only along b, from the third corner toward the second.
                QVERIFY2(QLineF(mapped, nextMapped).length() > 1e-3 * QLineF(p, next).length(),
                         text(p) + " and " + text(next) + " -> " + text(mapped));
            }
        }
    }
}

void tst_GamutMapping::referenceCornersOutsideAShapeArePulledIn()
{
    // Into the RGBAW fixture the reference triangle fits as it is; into the
    // sRGB primaries its green corner moves toward the triangle's centre,
    // inside the sRGB green-blue edge, and the other corners stay.
    const PointList srgb = channelChromaticities(*profileForFlag(0, true));
    const PointList universal = channelChromaticities(*profileForFlag(UniversalProfile, true));
    const HullOrder order = convexHullOrder(srgb, hullStartMarks(srgb), Quadrant::UpLeft, 0);
    const BoundaryTable table = boundaryTable(srgb, order, keyChannels(srgb), universal);
    QCOMPARE(table.size(), 4);
    QCOMPARE(table.at(0).reference, referenceGamut[0]);
    QCOMPARE(table.at(2).reference, referenceGamut[2]);
    const QPointF green = table.at(1).reference;
    const QPointF centre = (referenceGamut[0] + referenceGamut[1] + referenceGamut[2]) / 3.0;
    const QPointF pulled = green - centre, original = referenceGamut[1] - centre;
    // Three checks together say the corner moved straight toward the centre: a zero cross product
    // keeps it on the line, a positive dot product on the same side, and the smaller square makes
    // it closer.
    QVERIFY(std::fabs(pulled.x() * original.y() - pulled.y() * original.x()) < 1e-12);
    QVERIFY(QPointF::dotProduct(pulled, original) > 0.0);
    QVERIFY(QPointF::dotProduct(pulled, pulled) < QPointF::dotProduct(original, original));
    const QPointF edge = srgb.at(2) - srgb.at(1), offset = green - srgb.at(1);
    QVERIFY(edge.x() * offset.y() - edge.y() * offset.x() > 0.0);   // left of green -> blue: inside
}

void tst_GamutMapping::degenerateShapesReturnThePoint_data()
{
    QTest::addColumn<QList<QPointF>>("sourcePoints");
    QTest::addColumn<QList<QPointF>>("targetPoints");
    QTest::addColumn<QPointF>("xy");

    const QList<QPointF> rgb{QPointF(0.665, 0.335), QPointF(0.222, 0.65), QPointF(0.18, 0.16)};
    const QPointF saturated(0.55, 0.30);
    const QPointF amber(0.56, 0.43);

    // Two points span no area, so neither this shape nor the next can form a triangle. The
    // coincident rows reach the same state with three channels.
    QTest::newRow("two target channels") << rgb << rgb.mid(0, 2) << saturated;
    QTest::newRow("two source channels") << rgb.mid(0, 2) << rgb << saturated;
    QTest::newRow("coincident target channels") << rgb << QList<QPointF>{amber, amber, amber}
                                                << saturated;
    QTest::newRow("two target channels alike")
            << rgb << QList<QPointF>{rgb.at(0), rgb.at(0), rgb.at(2)} << saturated;
    QTest::newRow("coincident source channels") << QList<QPointF>{amber, amber, amber} << rgb
                                                << saturated;
    // Channels 0 and 3 share the largest x, 0.665, so the choice of the walk's start point is a
    // tie.
    QTest::newRow("target rightmost point twice")
            << rgb << QList<QPointF>{QPointF(0.665, 0.30), QPointF(0.222, 0.65),
                                     QPointF(0.18, 0.16), QPointF(0.665, 0.335)}
            << saturated;
    QTest::newRow("undefined point") << rgb << rgb << QPointF(qQNaN(), qQNaN());
}

void tst_GamutMapping::degenerateShapesReturnThePoint()
{
    QFETCH(QList<QPointF>, sourcePoints);
    QFETCH(QList<QPointF>, targetPoints);
    QFETCH(QPointF, xy);
    // The profiles are built from the points directly, which allows shapes regardless of what the
    // database holds.
    const auto source = syntheticProfile(sourcePoints);
    const auto target = syntheticProfile(targetPoints);
    const QPointF mapped = gamutMapXy(*source, *target, xy);
    // NaN compares unequal even to itself, so this row needs its own test and must leave before
    // the range checks, which it could not pass.
    if (std::isnan(xy.x())) {
        QVERIFY(std::isnan(mapped.x()) && std::isnan(mapped.y()));
        return;
    }
    QVERIFY2(std::isfinite(mapped.x()) && std::isfinite(mapped.y()), text(mapped));
    QVERIFY(mapped.x() >= 0.0 && mapped.x() <= 1.0 && mapped.y() >= 0.0 && mapped.y() <= 1.0);
}

void tst_GamutMapping::everyProfilePairStaysFinite()
{
    // Whatever shapes the profile data take, the mapping ends and stays on
    // the chromaticity plane.
    const QList<QPointF> points{QPointF(0.70, 0.29), QPointF(0.55, 0.42), QPointF(0.17, 0.72),
                                QPointF(0.14, 0.03), QPointF(0.33, 0.33), QPointF(0.45, 0.20),
                                QPointF(0.25, 0.45)};
    for (int source = 0; source <= 54; ++source) {
        for (int target = 0; target <= 54; ++target) {
            // The target takes the opposite flag, so each pass mixes the two profile variants.
            for (bool huelock : {true, false}) {
                for (const QPointF &point : points) {
                    const QPointF mapped = gamutMapXy(source, huelock, target, !huelock, point);
                    // These comparisons are false for NaN, so the range check also rejects an
                    // undefined result.
                    QVERIFY2(mapped.x() >= 0.0 && mapped.x() <= 1.0 && mapped.y() >= 0.0
                                     && mapped.y() <= 1.0,
                             QByteArray::number(source) + " -> " + QByteArray::number(target)
                                     + ": " + text(mapped));
                }
            }
        }
    }
}

// A pair prepared once maps every point (inside, outside, on the corners,
// not finite) as gamutMapXy does.
void tst_GamutMapping::preparedPairMapsAsGamutMapXy()
{
    QList<QPointF> points{QPointF(qQNaN(), 0.3), QPointF(0.3, qInf()), QPointF(0.0, 0.0),
                          QPointF(1.0, 0.0), referenceGamut[0], referenceGamut[1],
                          referenceGamut[2]};
    // Adds a slanting line of 40 points from (0.05, 0.8) to (0.83, 0.098), crossing the
    // chromaticity plane from the green side to the red.
    for (int i = 0; i < 40; ++i)
        points.append(QPointF(0.05 + 0.02 * i, 0.8 - 0.018 * i));
    for (int source = 0; source <= 54; source += 3) {
        for (int target = 0; target <= 54; ++target) {
            for (bool huelock : {true, false}) {
                const FixtureProfile &from = *profileForFlag(source, huelock);
                const FixtureProfile &to = *profileForFlag(target, !huelock);
                // Prepared outside the point loop on purpose: one mapping has to serve all 47
                // points, so a result that depended on earlier points would show.
                const PreparedMapping prepared = prepareMapping(from, to);
                for (const QPointF &point : points) {
                    const QPointF expected = gamutMapXy(from, to, point);
                    const QPointF mapped = mapPrepared(prepared, point);
                    // Compares bytes because NaN never equals itself and the equality of QPointF
                    // is approximate. Even a difference in the last bit or in the sign of a zero
                    // fails.
                    QVERIFY2(std::memcmp(&expected, &mapped, sizeof mapped) == 0,
                             QByteArray::number(source) + " -> " + QByteArray::number(target)
                                     + ": " + text(point));
                }
            }
        }
    }
}

// The strips' triangles worked out once find the strip that the table's own
// walk finds, and the point maps bit for bit the same.
void tst_GamutMapping::preparedStripsMapAsTheBoundaryTable()
{
    // With the 26 by 26 grid below this makes 679 points, up to x = 0.76 and y = 0.835, so many
    // fall outside any one triangle.
    QList<QPointF> points{referenceGamut[0], referenceGamut[1], referenceGamut[2]};
    for (int i = 0; i <= 25; ++i) {
        for (int j = 0; j <= 25; ++j)
            points.append(QPointF(0.01 + 0.03 * i, 0.01 + 0.033 * j));
    }
    int mapped = 0;
    for (int source = 0; source <= 54; source += 6) {
        for (int target = 0; target <= 54; target += 4) {
            const FixtureProfile &from = *profileForFlag(source, false);
            const FixtureProfile &to = *profileForFlag(target, true);
            const PreparedMapping prepared = prepareMapping(from, to);
            // Pairs without an applicable mapping are left out, as the comparison is about walking
            // the prepared table.
            if (!prepared.applies)
                continue;
            for (const QPointF &point : points) {
                const QPointF expected =
                        mapThroughBoundaryTable(prepared.table, prepared.firstRow, point);
                const QPointF result = mapPrepared(prepared, point);
                QVERIFY2(std::memcmp(&expected, &result, sizeof result) == 0,
                         QByteArray::number(source) + " -> " + QByteArray::number(target) + ": "
                                 + text(point));
                // Adds 1 when the table moved the point; a point returned as it came proves little
                // about which strip was found.
                mapped += expected != point;
            }
        }
    }
    // Keeps the sweep from passing emptily, as it would if every pair were skipped or every point
    // came back unchanged.
    QVERIFY(mapped > 500);
}

// Supplies main with a QCoreApplication, enough for tests without windows. The moc include has to
// follow because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_GUILESS_MAIN(tst_GamutMapping)
#include "tst_gamutmapping.moc"
