/*
 * Checks the conversions between a colour temperature (CCT) with tint and a chromaticity, in xy
 * and in u'v', against fixed numbers and against the segment table they work from. Qt Test runs
 * each private slot, and a slot with a matching _data function runs once for each row that
 * function adds. Some tests go one way, from CCT and tint to a point or back, and the round trips
 * feed the first result into the second. Others call the geometric helpers directly: moving a
 * point by a tint, locating it along a segment, measuring distances and intersecting lines. Output
 * variables are mostly seeded with values a correct call would not leave by chance, so a test can
 * tell written from untouched. The tests share no mutable state, so they do not depend on their
 * order.
 */
#include "color/WhiteChromaticity.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace WhiteChromaticity;

namespace {

// The expected xy values are written with six decimals, so their own rounding can reach 5e-7; the
// tolerance leaves room for that.
constexpr double xyTolerance = 1e-6;
constexpr int intMax = std::numeric_limits<int>::max();
constexpr int intMin = std::numeric_limits<int>::min();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// Finds the segment independently of the code under test. The interval is half open, so a knot
// shared by two segments belongs to the upper one: 4000 gives the segment that starts at 4000 K,
// not the one that ends there. A CCT outside the table, even one below its first knot, gets the
// last index, so callers must pass a value within the limits.
int segmentOf(int cct)
{
    for (int i = 0; i < cctSegmentCount; ++i) {
        if (cctSegments[i].cctLow <= cct && cct < cctSegments[i].cctHigh)
            return i;
    }
    return cctSegmentCount - 1;
}

} // namespace

// Several slots carry the name of the function they test. Inside the class that name finds the
// slot first, so those calls need the WhiteChromaticity:: prefix, while functions without a
// namesake slot, such as applyTint, are called without it.
class tst_WhiteChromaticity : public QObject
{
    Q_OBJECT

private slots:
    void table();

    void cctTintToXy_data();
    void cctTintToXy();
    void cctBetweenGridPointsFallsToTheLowerOne_data();
    void cctBetweenGridPointsFallsToTheLowerOne();
    void flooredProductShiftsSixteenCcts();
    void tintZeroIsTheLocusKnot_data();
    void tintZeroIsTheLocusKnot();
    void extremeTintsExtrapolate();

    void xyToCctTint_data();
    void xyToCctTint();
    void xyToCctTintRejects_data();
    void xyToCctTintRejects();
    void roundTrip_data();
    void roundTrip();
    void cctAboveUpperLimitIsRefusedOnTheWayBack();
    void uvToCctTintDegenerate_data();
    void uvToCctTintDegenerate();

    void applyTintMovesAlongTheFocusLine_data();
    void applyTintMovesAlongTheFocusLine();
    void applyTintBeyondTheFocusTurnsAround();
    void applyTintLeavesPointUnchanged_data();
    void applyTintLeavesPointUnchanged();
    void segmentFraction_data();
    void segmentFraction();

    void uvDistance_data();
    void uvDistance();
    void uvWithinDecidesAsUvDistance();
    void boundedIntersection_data();
    void boundedIntersection();
};

void tst_WhiteChromaticity::table()
{
    // The accepted CCT range is narrower than the table, which runs on to 12500 K. Converting from
    // CCT stops at 11000, but converting back can return values from the whole table.
    QCOMPARE(cctLowerLimit(), 1900);
    QCOMPARE(cctUpperLimit(), 11000);
    QCOMPARE(tintLowerLimit(), -32767);
    QCOMPARE(tintUpperLimit(), 32767);

    QCOMPARE(cctSegments.front().cctLow, 1900);
    QCOMPARE(cctSegments.back().cctHigh, 12500);
    for (int i = 0; i < cctSegmentCount; ++i) {
        const CctSegment &s = cctSegments[i];
        // Other tests rely on this step when they check that a returned CCT is a multiple of 10.
        QCOMPARE(s.cctStep, 10);
        QVERIFY(s.cctLow < s.cctHigh);
        // The focus has a larger u' than both ends of the locus. The tint direction depends on
        // which side of the focus a point lies, so this order is what makes a positive tint move
        // locus points away from the focus.
        QVERIFY2(s.focus.x() > s.locusLow.x() && s.focus.x() > s.locusHigh.x(),
                 qPrintable(QString::number(i)));
        if (i + 1 < cctSegmentCount) {
            const CctSegment &next = cctSegments[i + 1];
            // Neighbouring segments must share their knot in CCT, locus and tint point. A gap in
            // CCT would leave values that segmentOf finds in no segment, and unequal end points
            // would make the result jump at the knot.
            QCOMPARE(s.cctHigh, next.cctLow);
            QCOMPARE(s.locusHigh, next.locusLow);
            QCOMPARE(s.tintHigh, next.tintLow);
        }
    }
    // The full tint length shrinks from 0.0300 at 1900 K to 0.0217 at 12500 K.
    QVERIFY(qAbs(pointDistance(cctSegments.front().tintLow, cctSegments.front().locusLow) - 0.0300) < 5e-5);
    QVERIFY(qAbs(pointDistance(cctSegments.back().tintHigh, cctSegments.back().locusHigh) - 0.0217) < 5e-5);

    // A 3-4-5 triangle: the offsets are 3 and 4, so the distance is exactly 5.
    QCOMPARE(pointDistance(QPointF(1, 1), QPointF(4, 5)), 5.0);
}

void tst_WhiteChromaticity::cctTintToXy_data()
{
    QTest::addColumn<int>("cct");
    QTest::addColumn<int>("tint");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");

    QTest::newRow("2000 K") << 2000 << 0 << true << 0.526681 << 0.413296;
    QTest::newRow("4000 K") << 4000 << 0 << true << 0.380442 << 0.376749;
    QTest::newRow("10000 K") << 10000 << 0 << true << 0.280634 << 0.288289;
    QTest::newRow("4000 K full green") << 4000 << 32767 << true << 0.395691 << 0.432974;
    QTest::newRow("4000 K full magenta") << 4000 << -32767 << true << 0.367635 << 0.329524;
    // The first knot, and 11000 K inside the 10000 to 12500 K segment.
    QTest::newRow("1900 K lower limit") << 1900 << 0 << true << 0.537781 << 0.411201;
    QTest::newRow("11000 K upper limit") << 11000 << 0 << true << 0.276365 << 0.283089;

    // Refused rows expect 0.0 for both coordinates, because a failed conversion must clear its
    // outputs.
    QTest::newRow("1899 K") << 1899 << 0 << false << 0.0 << 0.0;
    QTest::newRow("11001 K") << 11001 << 0 << false << 0.0 << 0.0;
    QTest::newRow("12500 K, in the table but above the limit") << 12500 << 0 << false << 0.0 << 0.0;
    QTest::newRow("0 K with tint") << 0 << 5000 << false << 0.0 << 0.0;
    QTest::newRow("int min") << intMin << 0 << false << 0.0 << 0.0;
    QTest::newRow("int max") << intMax << 0 << false << 0.0 << 0.0;
}

void tst_WhiteChromaticity::cctTintToXy()
{
    QFETCH(int, cct);
    QFETCH(int, tint);
    QFETCH(bool, ok);
    QFETCH(double, x);
    QFETCH(double, y);

    // The seed of 0.5 is neither zero nor an expected coordinate, so a refused call that leaves
    // its outputs alone fails the comparison with 0.
    double gotX = 0.5;
    double gotY = 0.5;
    QCOMPARE(WhiteChromaticity::cctTintToXy(cct, tint, gotX, gotY), ok);
    QVERIFY2(qAbs(gotX - x) <= xyTolerance, qPrintable(QString::number(gotX, 'f', 7)));
    QVERIFY2(qAbs(gotY - y) <= xyTolerance, qPrintable(QString::number(gotY, 'f', 7)));

    double u = 0.5;
    double v = 0.5;
    QCOMPARE(cctTintToUv(cct, tint, u, v), ok);
    if (!ok) {
        // The check above allows 1e-6 of slack. QCOMPARE on doubles is relative, so against 0.0 it
        // accepts nothing but zero.
        QCOMPARE(gotX, 0.0);
        QCOMPARE(gotY, 0.0);
        QCOMPARE(u, 0.0);
        QCOMPARE(v, 0.0);
    }
    // With no tint the point is the black body itself, so blackBodyXy has to agree, both in the
    // coordinates and in refusing a CCT out of range. The refused rows with tint 0 come through
    // here too.
    if (tint == 0) {
        double bx = 0.5;
        double by = 0.5;
        QCOMPARE(blackBodyXy(cct, bx, by), ok);
        QCOMPARE(bx, gotX);
        QCOMPARE(by, gotY);
    }
}

void tst_WhiteChromaticity::cctBetweenGridPointsFallsToTheLowerOne_data()
{
    QTest::addColumn<int>("cct");
    QTest::addColumn<int>("sameAs");

    QTest::newRow("2005 K") << 2005 << 2000;
    // 4290 is itself a multiple of 10 and still gives the point of 4280. It is the first of the
    // CCTs listed in flooredProductShiftsSixteenCcts.
    QTest::newRow("4290 K") << 4290 << 4280;
    QTest::newRow("10999 K") << 10999 << 10990;
}

void tst_WhiteChromaticity::cctBetweenGridPointsFallsToTheLowerOne()
{
    QFETCH(int, cct);
    QFETCH(int, sameAs);

    // Tints of both signs are included because the tint shift, and not only the locus point, must
    // come from the lower grid point.
    for (int tint : { 0, 20000, -20000 }) {
        double x = 0, y = 0, ex = 0, ey = 0;
        QVERIFY(WhiteChromaticity::cctTintToXy(cct, tint, x, y));
        QVERIFY(WhiteChromaticity::cctTintToXy(sameAs, tint, ex, ey));
        QCOMPARE(x, ex);
        QCOMPARE(y, ey);
    }
}

// The grid step is taken from a floored double product; for exactly these
// CCTs it lands one step below the integer quotient.
void tst_WhiteChromaticity::flooredProductShiftsSixteenCcts()
{
    QList<int> shifted;
    // Visits every grid CCT from 1900 to 11000, both ends included, which makes 911 values.
    for (int cct = cctLowerLimit(); cct <= cctUpperLimit(); cct += 10) {
        const int segment = segmentOf(cct);
        const CctSegment &s = cctSegments[segment];
        // The number of grid steps in the segment, for example (12500 - 10000) / 10 = 250 in the
        // last one.
        const int steps = (s.cctHigh - s.cctLow) / s.cctStep;
        double u = 0, v = 0;
        QVERIFY(cctTintToUv(cct, 0, u, v));
        // Recovers the step the conversion used from the point it returned. The fraction along the
        // segment times the number of steps is close to a whole number, and lround removes the
        // remaining rounding noise. At 11000 K the fraction is 0.4 and 0.4 * 250 gives step 100,
        // equal to (11000 - 10000) / 10, so that CCT is not listed.
        const long step = std::lround(WhiteChromaticity::segmentFraction(u, v, segment) * steps);
        if (step != (cct - s.cctLow) / s.cctStep)
            shifted << cct;
    }
    // The list is exact and in ascending order. Rearranging the floating-point arithmetic of the
    // conversion, even in a way that is mathematically equal, can move a CCT across the floor and
    // change it.
    const QList<int> expected { 4290, 4790, 5290, 6290, 7050, 7290, 7470, 7600,
                                7730, 8290, 8570, 8580, 9130, 9140, 9150, 9160 };
    QCOMPARE(shifted, expected);
}

void tst_WhiteChromaticity::tintZeroIsTheLocusKnot_data()
{
    QTest::addColumn<int>("cct");
    QTest::addColumn<double>("u");
    QTest::addColumn<double>("v");

    // Each CCT here is the low end of a segment, where no interpolation is needed.
    QTest::newRow("1900 K") << 1900 << 0.31362707 << 0.539567105;
    QTest::newRow("3250 K") << 3250 << 0.242485875 << 0.51630497;
    QTest::newRow("4000 K") << 4000 << 0.225110551 << 0.501581061;
    QTest::newRow("10000 K") << 10000 << 0.190318787 << 0.439897086;
}

void tst_WhiteChromaticity::tintZeroIsTheLocusKnot()
{
    QFETCH(int, cct);
    QFETCH(double, u);
    QFETCH(double, v);

    double gotU = 0, gotV = 0;
    QVERIFY(cctTintToUv(cct, 0, gotU, gotV));
    // Plain equality is intended, as QCOMPARE would accept a small relative error. At a knot with
    // tint 0 the table value must come through without any rounding.
    QVERIFY(gotU == u);
    QVERIFY(gotV == v);
}

void tst_WhiteChromaticity::extremeTintsExtrapolate()
{
    double u0 = 0, v0 = 0, u1 = 0, v1 = 0, u2 = 0, v2 = 0;
    QVERIFY(cctTintToUv(4000, 0, u0, v0));
    QVERIFY(cctTintToUv(4000, 32767, u1, v1));
    QVERIFY(cctTintToUv(4000, 65534, u2, v2));
    // 65534 is twice 32767, so the shift from the locus must double as well. A clamp at the tint
    // limits would make both shifts equal and fail here.
    QVERIFY(qAbs((u2 - u0) - 2 * (u1 - u0)) < 1e-12);
    QVERIFY(qAbs((v2 - v0) - 2 * (v1 - v0)) < 1e-12);

    // The negation of the smallest int does not fit in an int, so the conversion must not negate
    // the tint or take its absolute value in that type.
    for (int tint : { intMax, intMin }) {
        double x = 0, y = 0;
        QVERIFY(WhiteChromaticity::cctTintToXy(4000, tint, x, y));
        QVERIFY(std::isfinite(x) && std::isfinite(y));
    }
}

void tst_WhiteChromaticity::xyToCctTint_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<int>("cctMin");
    QTest::addColumn<int>("cctMax");
    QTest::addColumn<int>("tintMin");
    QTest::addColumn<int>("tintMax");

    // Equal minimum and maximum pin a value exactly, while intMin to intMax leaves the tint
    // unchecked.
    QTest::newRow("D65") << 0.3127 << 0.3290 << 6510 << 6510 << 5258 << 5258;
    QTest::newRow("illuminant A") << 0.4476 << 0.4074 << 2860 << 2860 << -23 << -23;
    // 11490 lies above the 11000 K limit but inside the table, and the conversion from xy still
    // reports it.
    QTest::newRow("beyond the CCT limit") << 0.25 << 0.25 << 11490 << 11490 << intMin << intMax;
    // Far from white the tint is not clamped.
    QTest::newRow("saturated blue") << 0.15 << 0.06 << 1900 << 12500 << intMin << -100000;
    QTest::newRow("origin") << 0.0 << 0.0 << 1900 << 12500 << intMin << intMax;
}

void tst_WhiteChromaticity::xyToCctTint()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(int, cctMin);
    QFETCH(int, cctMax);
    QFETCH(int, tintMin);
    QFETCH(int, tintMax);

    int cct = -1;
    int tint = -1;
    QVERIFY(WhiteChromaticity::xyToCctTint(x, y, cct, tint));
    QVERIFY2(cct >= cctMin && cct <= cctMax, qPrintable(QString::number(cct)));
    QVERIFY2(tint >= tintMin && tint <= tintMax, qPrintable(QString::number(tint)));
    QCOMPARE(cct % 10, 0);
}

void tst_WhiteChromaticity::xyToCctTintRejects_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");

    QTest::newRow("x above 0.8") << 0.81 << 0.1;
    QTest::newRow("y above 0.9") << 0.3 << 0.95;
    QTest::newRow("negative x") << -0.01 << 0.3;
    QTest::newRow("negative y") << 0.3 << -0.01;
    // Here x and y are within their own limits and the point fails only after conversion. With u'
    // = 4x / (-2x + 12y + 3), the point (0.8, 0) gives 3.2 / 1.4, about 2.29.
    QTest::newRow("u' above 0.6") << 0.8 << 0.0;
    // With v' = 9y / (-2x + 12y + 3), the point (0.7, 0.6) gives 5.4 / 8.8, about 0.614, just over
    // the limit, while u' is only about 0.32.
    QTest::newRow("v' above 0.6") << 0.7 << 0.6;
    QTest::newRow("NaN x") << notANumber << 0.3;
    QTest::newRow("NaN y") << 0.3 << notANumber;
    QTest::newRow("infinite x") << infinity << 0.3;
    QTest::newRow("minus infinite y") << 0.3 << -infinity;
}

void tst_WhiteChromaticity::xyToCctTintRejects()
{
    QFETCH(double, x);
    QFETCH(double, y);

    // A rejected point must leave both outputs as they were, so the seeds are checked afterwards.
    // This differs from cctTintToXy, which sets its outputs to zero on failure.
    int cct = 4321;
    int tint = -1234;
    QVERIFY(!WhiteChromaticity::xyToCctTint(x, y, cct, tint));
    QCOMPARE(cct, 4321);
    QCOMPARE(tint, -1234);
}

void tst_WhiteChromaticity::roundTrip_data()
{
    QTest::addColumn<int>("cct");
    QTest::addColumn<int>("tint");
    QTest::addColumn<int>("tintMin");
    QTest::addColumn<int>("tintMax");

    QTest::newRow("4000 K") << 4000 << 0 << 0 << 0;
    QTest::newRow("6500 K magenta") << 6500 << -16000 << -16000 << -16000;
    // Matched in the 3750 to 4000 K segment, whose focus differs.
    QTest::newRow("4000 K full magenta") << 4000 << -32767 << -33000 << -32768;
    // Only found through the chord line's extension past the segment's low end.
    QTest::newRow("1900 K magenta") << 1900 << -24576 << -24576 << -24576;
}

void tst_WhiteChromaticity::roundTrip()
{
    QFETCH(int, cct);
    QFETCH(int, tint);
    QFETCH(int, tintMin);
    QFETCH(int, tintMax);

    double x = 0, y = 0;
    QVERIFY(WhiteChromaticity::cctTintToXy(cct, tint, x, y));
    int gotCct = 0;
    int gotTint = 0;
    QVERIFY(WhiteChromaticity::xyToCctTint(x, y, gotCct, gotTint));
    // The CCT must come back exactly, so the starting values are grid points that the floored
    // product does not shift. Only the tint may have a range.
    QCOMPARE(gotCct, cct);
    QVERIFY2(gotTint >= tintMin && gotTint <= tintMax, qPrintable(QString::number(gotTint)));
}

void tst_WhiteChromaticity::cctAboveUpperLimitIsRefusedOnTheWayBack()
{
    int cct = 0;
    int tint = 0;
    // The same point as the "beyond the CCT limit" row, which gives 11490 K. A caller that feeds a
    // result straight back must therefore be ready for a refusal.
    QVERIFY(WhiteChromaticity::xyToCctTint(0.25, 0.25, cct, tint));
    QVERIFY(cct > cctUpperLimit());
    double x = 1, y = 1;
    QVERIFY(!WhiteChromaticity::cctTintToXy(cct, tint, x, y));
    QCOMPARE(x, 0.0);
    QCOMPARE(y, 0.0);
}

void tst_WhiteChromaticity::uvToCctTintDegenerate_data()
{
    QTest::addColumn<double>("u");
    QTest::addColumn<double>("v");
    QTest::addColumn<bool>("finite");

    // The finite column says whether both coordinates are finite, not whether the result is
    // meaningful.
    QTest::newRow("NaN u") << notANumber << 0.5 << false;
    QTest::newRow("NaN v") << 0.2 << notANumber << false;
    QTest::newRow("infinite u") << infinity << 0.5 << false;
    QTest::newRow("minus infinite v") << 0.2 << -infinity << false;
    QTest::newRow("huge") << 1e300 << 1e300 << true;
    // Near the largest double, about 1.8e308, squares and even plain differences can overflow to
    // infinity. The search must still end on a segment.
    QTest::newRow("huge negative") << -1.7e308 << 0.3 << true;
    QTest::newRow("largest doubles") << std::numeric_limits<double>::max()
                                     << -std::numeric_limits<double>::max() << true;
    for (int i = 0; i < cctSegmentCount; ++i) {
        // At its focus a point has no direction to the focus and no distance from it, so a
        // calculation that divides by either has to cope with zero.
        QTest::addRow("focus of segment %d", i)
            << cctSegments[i].focus.x() << cctSegments[i].focus.y() << true;
    }
}

void tst_WhiteChromaticity::uvToCctTintDegenerate()
{
    QFETCH(double, u);
    QFETCH(double, v);
    QFETCH(bool, finite);

    int cct = -1;
    int tint = -1;
    uvToCctTint(u, v, cct, tint);
    if (!finite) {
        // No CCT at all: a value that the way back refuses.
        QCOMPARE(cct, 0);
        QCOMPARE(tint, 0);
        return;
    }
    // However far away the point is, a finite input yields a grid CCT within the table, whose
    // upper end is 12500 and not the 11000 of cctUpperLimit().
    QVERIFY2(cct >= 1900 && cct <= 12500, qPrintable(QString::number(cct)));
    QCOMPARE(cct % 10, 0);
}

void tst_WhiteChromaticity::applyTintMovesAlongTheFocusLine_data()
{
    QTest::addColumn<int>("segment");
    QTest::addColumn<int>("tint");
    QTest::addColumn<bool>("atLowEnd");
    // The expected shift as a multiple of the full tint length at that end of the segment;
    // positive means away from the focus.
    QTest::addColumn<double>("lengths");

    QTest::newRow("full green at 4000 K") << 13 << 32767 << true << 1.0;
    QTest::newRow("full magenta at 4000 K") << 13 << -32767 << true << -1.0;
    QTest::newRow("twice green extrapolates") << 13 << 65534 << true << 2.0;
    // -16384 / 32767 is slightly more than half, about -0.500015, so the quotient is written out.
    // The 12500 K knot is the low end of no segment, so it has to be reached as the high end of
    // the last one, index 21.
    QTest::newRow("half magenta at 12500 K") << 21 << -16384 << false << -16384 / 32767.0;
    QTest::newRow("full green at 1900 K") << 0 << 32767 << true << 1.0;
}

void tst_WhiteChromaticity::applyTintMovesAlongTheFocusLine()
{
    QFETCH(int, segment);
    QFETCH(int, tint);
    QFETCH(bool, atLowEnd);
    QFETCH(double, lengths);

    const CctSegment &s = cctSegments[segment];
    const QPointF locus = atLowEnd ? s.locusLow : s.locusHigh;
    const QPointF tintPoint = atLowEnd ? s.tintLow : s.tintHigh;
    double u = locus.x();
    double v = locus.y();
    // applyTint changes u and v in place, so the starting point is kept in locus for the
    // comparisons below.
    applyTint(segment, tint, u, v);
    const QPointF moved(u, v);

    // The tint point supplies only the length; the direction is the focus line.
    const double expected = qAbs(lengths) * pointDistance(tintPoint, locus);
    QVERIFY(qAbs(pointDistance(moved, locus) - expected) < 1e-12);
    // A point that moves straight along the line to the focus changes its distance from the focus
    // by exactly the length it moved. A sideways move would change it by less, so this together
    // with the check above proves the direction as well as the length.
    const double focusShift = pointDistance(moved, s.focus) - pointDistance(locus, s.focus);
    QVERIFY(qAbs(qAbs(focusShift) - expected) < 1e-12);
    QCOMPARE(focusShift > 0, lengths > 0);
}

// The direction comes from the arctangent of the slope alone, so past the
// focus's u' a green tint moves the point toward the focus, not away.
void tst_WhiteChromaticity::applyTintBeyondTheFocusTurnsAround()
{
    const QPointF focus = cctSegments[13].focus;
    // Starts 0.04 to the right of the focus in u', on the side opposite the locus.
    const QPointF start = focus + QPointF(0.04, 0.02);
    double u = start.x();
    double v = start.y();
    applyTint(13, 32767, u, v);
    const QPointF moved(u, v);
    QVERIFY(pointDistance(moved, focus) < pointDistance(start, focus));
    // Still on the line through the focus.
    const QPointF a = start - focus;
    const QPointF b = moved - focus;
    // The cross product of the two offsets from the focus is zero when both lie on one line
    // through it; the tolerance covers rounding only.
    QVERIFY(qAbs(a.x() * b.y() - a.y() * b.x()) < 1e-15);
}

void tst_WhiteChromaticity::applyTintLeavesPointUnchanged_data()
{
    QTest::addColumn<int>("segment");
    QTest::addColumn<int>("tint");
    QTest::addColumn<QPointF>("point");

    QTest::newRow("tint 0") << 5 << 0 << cctSegments[5].locusLow;
    // Valid indices run from 0 to 21, so -1 and 22 lie just outside at either end and must have no
    // effect.
    QTest::newRow("segment -1") << -1 << 32767 << QPointF(0.2, 0.5);
    QTest::newRow("segment 22") << 22 << 32767 << QPointF(0.2, 0.5);
    // The focus line has no direction at the focus itself, so even a full tint must leave the
    // point there.
    QTest::newRow("at the focus") << 13 << 32767 << cctSegments[13].focus;
}

void tst_WhiteChromaticity::applyTintLeavesPointUnchanged()
{
    QFETCH(int, segment);
    QFETCH(int, tint);
    QFETCH(QPointF, point);

    double u = point.x();
    double v = point.y();
    applyTint(segment, tint, u, v);
    // Compared exactly, since no arithmetic at all should show in a point that is left alone.
    QVERIFY(u == point.x());
    QVERIFY(v == point.y());
}

void tst_WhiteChromaticity::segmentFraction_data()
{
    QTest::addColumn<int>("segment");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<double>("fraction");

    const CctSegment &s = cctSegments[9];
    QTest::newRow("low end") << 9 << s.locusLow << 0.0;
    QTest::newRow("high end") << 9 << s.locusHigh << 1.0;
    QTest::newRow("middle") << 9 << (s.locusLow + s.locusHigh) / 2 << 0.5;
    // An index past the last segment yields 0, although this point would yield 1 in segment 9.
    QTest::newRow("unknown segment") << 22 << s.locusHigh << 0.0;
}

void tst_WhiteChromaticity::segmentFraction()
{
    QFETCH(int, segment);
    QFETCH(QPointF, point);
    QFETCH(double, fraction);

    const double got = WhiteChromaticity::segmentFraction(point.x(), point.y(), segment);
    QVERIFY2(qAbs(got - fraction) < 1e-12, qPrintable(QString::number(got)));
}

void tst_WhiteChromaticity::uvDistance_data()
{
    QTest::addColumn<QPointF>("a");
    QTest::addColumn<QPointF>("b");
    QTest::addColumn<double>("distance");

    QTest::newRow("same point") << QPointF(0.3127, 0.3290) << QPointF(0.3127, 0.3290) << 0.0;
    // The distance is measured in the 1960 uv plane, where v is two thirds of v'. The points
    // convert to about (0.19783, 0.31221) and (0.25601, 0.34952), so the distance is sqrt(0.05818²
    // + 0.03731²), about 0.0691. With v' it would be about 0.0807.
    QTest::newRow("D65 to illuminant A") << QPointF(0.3127, 0.3290) << QPointF(0.4476, 0.4074)
                                         << 0.069110;
    // At (1.5, 0) the divisor -2x + 12y + 3 is zero, so the point has no uv and its distance
    // counts as infinite.
    QTest::newRow("point without uv") << QPointF(1.5, 0.0) << QPointF(0.3127, 0.3290) << infinity;
}

void tst_WhiteChromaticity::uvDistance()
{
    QFETCH(QPointF, a);
    QFETCH(QPointF, b);
    QFETCH(double, distance);

    const double ab = WhiteChromaticity::uvDistance(a.x(), a.y(), b.x(), b.y());
    const double ba = WhiteChromaticity::uvDistance(b.x(), b.y(), a.x(), a.y());
    QCOMPARE(ab, ba);
    // Infinity needs its own branch, because infinity minus infinity is NaN and would never pass
    // the tolerance check.
    if (std::isinf(distance))
        QVERIFY(std::isinf(ab));
    else
        QVERIFY2(qAbs(ab - distance) < 1e-6, qPrintable(QString::number(ab, 'f', 7)));
}

// The quick test against the limit answers as the distance itself, close to
// the limit (within rounding of it), far off it, and without a uv.
void tst_WhiteChromaticity::uvWithinDecidesAsUvDistance()
{
    const QPointF centre(0.3127, 0.3290);
    const double nearLimits[] = {1e-4, 0.025};
    int within = 0;
    int outside = 0;
    for (double limit : nearLimits) {
        for (int i = 0; i < 2000; ++i) {
            // Points on rays from the centre at distances around the limit, a
            // few hundred of them a rounding step apart.
            const double angle = i * 0.0031;
            // The factor on the limit follows one of three patterns by turns: within about 1e-13
            // of 1, spread from 0.501 to 2.499, and within about 1e-7 of 1. The angle grows to
            // about 6.2, so the points cover nearly a full turn.
            const double scale = (i % 3 == 0) ? 1.0 + (i - 1000) * 1e-16
                                              : (i % 3 == 1) ? 0.5 + i * 1e-3 : 1.0 + (i - 1000) * 1e-10;
            const double step = limit * scale;
            const QPointF p = centre + QPointF(std::cos(angle), std::sin(angle)) * step;
            const bool expected =
                    WhiteChromaticity::uvDistance(p.x(), p.y(), centre.x(), centre.y()) <= limit;
            QCOMPARE(WhiteChromaticity::uvWithin(p.x(), p.y(), centre.x(), centre.y(), limit),
                     expected);
            expected ? ++within : ++outside;
        }
    }
    // Guards the loop itself: if nearly all points fell on one side of the limit, the comparisons
    // would pass without testing much.
    QVERIFY(within > 100 && outside > 100);
    // No uv, NaN, and limits the quick test leaves to the distance.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double points[][4] = {{1.5, 0.0, 0.3, 0.3}, {nan, 0.3, 0.3, 0.3}, {0.3, 0.3, 0.3, 0.3},
                                {0.31, 0.3, 0.3, 0.3}};
    for (const auto &q : points) {
        // Zero accepts identical points, since 0 <= 0. A negative limit accepts nothing, which a
        // test on squared values alone would get wrong because (-1)² is positive. A NaN limit
        // makes the comparison false, and an infinite one accepts even an infinite distance.
        for (double limit : {1e-4, 0.0, -1.0, inf, nan}) {
            QCOMPARE(WhiteChromaticity::uvWithin(q[0], q[1], q[2], q[3], limit),
                     WhiteChromaticity::uvDistance(q[0], q[1], q[2], q[3]) <= limit);
        }
    }
}

void tst_WhiteChromaticity::boundedIntersection_data()
{
    QTest::addColumn<QLineF>("a");
    QTest::addColumn<QLineF>("b");
    QTest::addColumn<bool>("bounded");
    QTest::addColumn<QPointF>("point");

    // Equals the seed in the test function, so a row that expects it says that no point may be
    // written.
    const QPointF untouched(-7, -7);
    QTest::newRow("crossing") << QLineF(0, 0, 2, 2) << QLineF(0, 2, 2, 0) << true << QPointF(1, 1);
    QTest::newRow("meeting at an end point")
        << QLineF(0, 0, 1, 1) << QLineF(1, 1, 2, 0) << true << QPointF(1, 1);
    // The lines meet at (2, 2), past the end of the first one. The result is false, yet the point
    // is still written, so a false result alone does not mean there is no intersection.
    QTest::newRow("meeting beyond one line")
        << QLineF(0, 0, 1, 1) << QLineF(0, 4, 4, 0) << false << QPointF(2, 2);
    QTest::newRow("parallel") << QLineF(0, 0, 1, 1) << QLineF(0, 1, 1, 2) << false << untouched;
    // A line of zero length has no direction, so it is treated like a parallel one even though its
    // point (1, 1) lies on the other line.
    QTest::newRow("zero length") << QLineF(1, 1, 1, 1) << QLineF(0, 2, 2, 0) << false << untouched;
}

void tst_WhiteChromaticity::boundedIntersection()
{
    QFETCH(QLineF, a);
    QFETCH(QLineF, b);
    QFETCH(bool, bounded);
    QFETCH(QPointF, point);

    QPointF got(-7, -7);
    QCOMPARE(WhiteChromaticity::boundedIntersection(a, b, &got), bounded);
    QCOMPARE(got, point);
    // The output pointer is optional, and leaving it out must not change the answer.
    QCOMPARE(WhiteChromaticity::boundedIntersection(a, b, nullptr), bounded);
}

// Creates a main function without a GUI application. The moc output is included after it because
// the class with Q_OBJECT is defined in this source file and must be known before that code is
// compiled.
QTEST_GUILESS_MAIN(tst_WhiteChromaticity)
#include "tst_whitechromaticity.moc"
