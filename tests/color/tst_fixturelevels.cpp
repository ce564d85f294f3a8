/*
 * Checks the functions that turn a chromaticity into per-channel fixture levels, find and snap to
 * a nearby channel, and mix five levels down to a display colour. Small helpers read profiles from
 * the shared database and compute chromaticities directly from their XYZ values, so expected
 * results come from the profile data instead of fixed level tables. Levels are checked by mixing
 * them forward again and comparing with the requested point. Colour distances are measured in
 * u'v', the space in which the snapping radius is expressed.
 */
#include "color/FixtureLevels.h"

#include "color/FixtureProfile.h"
#include "color/FixtureProfileDatabase.h"

#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {

// Takes the profile id before the colour type, while channelsForXy and the data rows put the
// colour type first. The combination has to exist, because the result is dereferenced directly.
const FixtureProfile &profileOf(int id, int colorType, int variant)
{
    return *FixtureProfileDatabase::instance()->profile(id, colorType, variant);
}

// Projects one channel's XYZ to xy by dividing by X + Y + Z, so its brightness drops out. The sum
// must not be zero.
QPointF channelXy(const FixtureProfile &p, int k)
{
    const double sum = p.xValues().at(k) + p.yValues().at(k) + p.zValues().at(k);
    return QPointF(p.xValues().at(k) / sum, p.yValues().at(k) / sum);
}

// Chromaticity of all channels of the profile at full level.
QPointF allOnXy(const FixtureProfile &p, int n)
{
    double x = 0, y = 0, z = 0;
    for (int k = 0; k < n; ++k) {
        x += p.xValues().at(k);
        y += p.yValues().at(k);
        z += p.zValues().at(k);
    }
    return QPointF(x / (x + y + z), y / (x + y + z));
}

// Chromaticity that the levels mix to on the profile.
QPointF mixXy(const FixtureProfile &p, const ChannelLevels &levels, int n)
{
    // Light adds linearly in XYZ but not in xy, so the weighted channels are summed first and
    // projected once at the end. A common factor on all levels cancels out. If every level is
    // zero, the division gives NaN, which fails any "less than" tolerance check.
    double x = 0, y = 0, z = 0;
    for (int k = 0; k < n; ++k) {
        x += p.xValues().at(k) * levels[k];
        y += p.yValues().at(k) * levels[k];
        z += p.zValues().at(k) * levels[k];
    }
    return QPointF(x / (x + y + z), y / (x + y + z));
}

// CIE 1931 xy to CIE 1976 u'v'. Equal steps there are closer to equal visible differences than in
// xy.
QPointF uvOf(QPointF xy)
{
    const double d = -2 * xy.x() + 12 * xy.y() + 3;
    return QPointF(4 * xy.x() / d, 9 * xy.y() / d);
}

// Inverse of uvOf, needed because the tested functions take xy while the tests place points by
// u'v' distance.
QPointF xyOfUv(QPointF uv)
{
    const double d = 6 * uv.x() - 16 * uv.y() + 12;
    return QPointF(9 * uv.x() / d, 4 * uv.y() / d);
}

double uvDistance(QPointF a, QPointF b)
{
    const QPointF d = uvOf(a) - uvOf(b);
    return std::hypot(d.x(), d.y());
}

} // namespace

// Qt Test runs the private slots as test functions. A slot ending in _data fills the table for the
// slot with the same name before the suffix, which then runs once per row, so both must be renamed
// together.
class tst_FixtureLevels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void reproducesChromaticity_data();
    void reproducesChromaticity();
    void fewChannelsGiveZeros_data();
    void fewChannelsGiveZeros();
    void whitePointAndPureChannel();
    void gamutClamp();

    void nearestChannel_data();
    void nearestChannel();
    void snapToChannel();
    void snapKeepsPureChannel();

    void rgbawDisplayMix_data();
    void rgbawDisplayMix();
};

// Qt Test calls this before the other slots, so the database is first requested here and not
// inside a test.
void tst_FixtureLevels::initTestCase()
{
    FixtureProfileDatabase::instance();
}

// For layouts of three to five channels the levels mix back to the asked
// chromaticity, the brightest is Y and none lies outside 0..Y.
void tst_FixtureLevels::reproducesChromaticity_data()
{
    // Column names and types must match the QFETCH calls in the test function, and each row
    // streams its values in this column order.
    QTest::addColumn<int>("colorType");
    QTest::addColumn<int>("profile");
    QTest::addColumn<int>("variant");
    QTest::addColumn<QPointF>("xy");

    QTest::newRow("RGB warm white") << 1 << 0 << 0 << QPointF(0.42, 0.39);
    QTest::newRow("RGB cyan-ish") << 1 << 48 << 0 << QPointF(0.22, 0.30);
    QTest::newRow("RGBW near white") << 3 << 3 << 0 << QPointF(0.33, 0.34);
    QTest::newRow("RGBW nominal") << 3 << 3 << 1 << QPointF(0.30, 0.30);
    QTest::newRow("RGBA orange") << 6 << 23 << 0 << QPointF(0.50, 0.40);
    QTest::newRow("RGBAW white") << 2 << 1 << 0 << QPointF(0.3127, 0.3290);
    QTest::newRow("RGBMW pale green") << 5 << 2 << 1 << QPointF(0.30, 0.40);
}

void tst_FixtureLevels::reproducesChromaticity()
{
    QFETCH(int, colorType);
    QFETCH(int, profile);
    QFETCH(int, variant);
    QFETCH(QPointF, xy);

    const double Y = 0.7;
    // Clamping is off, so each row must lie inside its profile's gamut; an unreachable point gives
    // all zeros, as gamutClamp shows, and would fail the maximum check below.
    const ChannelLevels levels =
            channelsForXy({Y, xy.x(), xy.y()}, colorType, profile, variant, false);
    const int n = channelCountForType(colorType);
    const FixtureProfile &p = profileOf(profile, colorType, variant);
    QCOMPARE(*std::max_element(levels.begin(), levels.begin() + n), Y);
    for (int k = 0; k < n; ++k)
        QVERIFY2(levels[k] >= 0.0 && levels[k] <= Y, qPrintable(QString::number(k)));
    // With four or five channels many level sets give the same chromaticity, so the test compares
    // the resulting mix and not individual levels.
    const QPointF mixed = mixXy(p, levels, n);
    QVERIFY2(uvDistance(mixed, xy) < 1e-4,
             qPrintable(QStringLiteral("%1, %2").arg(mixed.x()).arg(mixed.y())));
    for (int k = n; k < VTColor::MaxChannels; ++k)
        QCOMPARE(levels[k], 0.0);
}

void tst_FixtureLevels::fewChannelsGiveZeros_data()
{
    QTest::addColumn<int>("colorType");
    QTest::addColumn<int>("profile");
    QTest::newRow("two whites") << 7 << 27;
    QTest::newRow("one intensity on two channels") << 10 << 30;
    QTest::newRow("single channel") << 4 << 4;
    QTest::newRow("unknown layout") << 0 << 0;
}

void tst_FixtureLevels::fewChannelsGiveZeros()
{
    QFETCH(int, colorType);
    QFETCH(int, profile);
    // Clamping is on here, which shows that the zeros come from the layout and not from a point
    // outside the gamut.
    const ChannelLevels levels = channelsForXy({1.0, 0.45, 0.41}, colorType, profile, 0, true);
    QVERIFY(std::all_of(levels.begin(), levels.end(), [](double l) { return l == 0.0; }));
}

void tst_FixtureLevels::whitePointAndPureChannel()
{
    // The generic profile's own white point needs every channel at Y.
    const FixtureProfile &generic = profileOf(0, 1, 0);
    const QPointF white = allOnXy(generic, 3);
    const ChannelLevels w = channelsForXy({0.6, white.x(), white.y()}, 1, 0, 0, false);
    // Three independent primaries have only one set of ratios for a given chromaticity. The white
    // point is the equal sum of all three, so the ratios are 1:1:1 and scaling the brightest to
    // 0.6 puts each level at 0.6.
    for (int k = 0; k < 3; ++k)
        QVERIFY2(std::fabs(w[k] - 0.6) < 1e-5, qPrintable(QString::number(w[k])));

    // A channel's own chromaticity is that channel alone (RGBW blue).
    const FixtureProfile &rgbw = profileOf(3, 3, 0);
    const QPointF blue = channelXy(rgbw, 2);
    const ChannelLevels b = channelsForXy({1.0, blue.x(), blue.y()}, 3, 3, 0, false);
    QCOMPARE(b[2], 1.0);
    QVERIFY(b[0] < 1e-4 && b[1] < 1e-4 && b[3] < 1e-4);
}

void tst_FixtureLevels::gamutClamp()
{
    // Deep amber lies beyond the red-green edge of the generic RGB triangle.
    const QPointF amber(0.58, 0.41);
    const ChannelLevels unclamped = channelsForXy({1.0, amber.x(), amber.y()}, 1, 0, 0, false);
    QVERIFY(std::all_of(unclamped.begin(), unclamped.end(), [](double l) { return l == 0.0; }));

    // Same point as above with clamping on: the result moves to the red-green edge, where two
    // channels suffice and blue drops out.
    const ChannelLevels clamped = channelsForXy({1.0, amber.x(), amber.y()}, 1, 0, 0, true);
    QCOMPARE(clamped[0], 1.0);        // red full, green partial, blue off
    QVERIFY(clamped[1] > 0.1 && clamped[1] < 1.0);
    QVERIFY(clamped[2] < 1e-4);

    // An undefined chromaticity has no mix.
    const ChannelLevels undefined = channelsForXy({1.0, qQNaN(), 0.3}, 1, 0, 0, false);
    QVERIFY(std::all_of(undefined.begin(), undefined.end(), [](double l) { return l == 0.0; }));
}

void tst_FixtureLevels::nearestChannel_data()
{
    QTest::addColumn<double>("distance");   // u'v' distance from the green channel
    QTest::addColumn<double>("closeness");
    QTest::addColumn<int>("channel");

    // Closeness falls linearly from 1 on the channel to 0 at a radius of 0.025: 1 - 0.0125 / 0.025
    // = 0.5. Beyond the radius the hint is closeness 0 with channel 0, even though green is
    // channel 1.
    QTest::newRow("on the channel") << 0.0 << 1.0 << 1;
    QTest::newRow("half the radius") << 0.0125 << 0.5 << 1;
    QTest::newRow("beyond the radius") << 0.03 << 0.0 << 0;
}

void tst_FixtureLevels::nearestChannel()
{
    QFETCH(double, distance);
    QFETCH(double, closeness);
    QFETCH(int, channel);

    // Moved from green towards the centre of the generic triangle.
    const FixtureProfile &p = profileOf(0, 1, 1);
    const QPointF greenUv = uvOf(channelXy(p, 1));
    const QPointF towards = uvOf(QPointF(0.3127, 0.329)) - greenUv;
    // Dividing by the vector's length makes it a unit step, so the point ends up exactly the row's
    // distance from green, whatever the distance to the centre.
    const QPointF uv = greenUv + towards * (distance / std::hypot(towards.x(), towards.y()));
    const QPointF xy = xyOfUv(uv);

    // The leading :: is required, since inside this member function the plain name would find the
    // test slot and not the free function.
    const SnapHint hint = ::nearestChannel(xy.x(), xy.y(), 1, 0, 1);
    QVERIFY2(std::fabs(hint.closeness - closeness) < 1e-9, qPrintable(QString::number(hint.closeness)));
    QCOMPARE(hint.channel, channel);
}

void tst_FixtureLevels::snapToChannel()
{
    const FixtureProfile &rgbw = profileOf(3, 3, 0);
    const QPointF red = channelXy(rgbw, 0);
    const QPointF start(0.45, 0.33);

    struct Case
    {
        const char *name;
        SnapHint source;
        SnapHint target;
        int colorType;
        bool moves;
    };
    // Each hint is {closeness, channel}. The source's channel picks the attracting primary; in the
    // last row the target's own nearest channel is 1, yet the point is pulled to channel 0.
    const Case cases[] = {
        {"no hint", {0.0, 0}, {0.0, 0}, 3, false},
        {"too far from its channel", {0.02, 0}, {0.0, 0}, 3, false},
        {"target already as close", {0.6, 0}, {0.6, 0}, 3, false},
        {"channel the profile lacks", {0.6, 7}, {0.0, 0}, 3, false},
        {"closer source pulls", {0.6, 0}, {0.2, 1}, 3, true},
    };
    for (const Case &c : cases) {
        // The coordinates are changed in place, so each case starts from a fresh copy.
        double x = start.x();
        double y = start.y();
        ::snapToChannel(x, y, c.source, c.target, c.colorType, 3, 0);
        // The comparison is exact on purpose: a case that must not move has to leave both values
        // untouched, and even rounding from a conversion to u'v' and back would count as a move.
        const bool moved = x != start.x() || y != start.y();
        QVERIFY2(moved == c.moves, c.name);
        if (!c.moves)
            continue;
        // Same distance from the target's red as the source had from its own.
        QVERIFY2(std::fabs(uvDistance(QPointF(x, y), red) - 0.4 * 0.025) < 1e-9, c.name);
        // ... on the line from the red channel through the start point.
        const QPointF a = uvOf(start) - uvOf(red);
        // The cross product of the two offsets from red is zero when they are parallel, so this
        // checks direction while the check above fixes the length: closeness 0.6 means (1 - 0.6) *
        // 0.025 = 0.01.
        const QPointF b = uvOf(QPointF(x, y)) - uvOf(red);
        QVERIFY2(std::fabs(a.x() * b.y() - a.y() * b.x()) < 1e-12, c.name);
    }

    // A point on the channel itself has no direction and stays.
    double x = red.x();
    double y = red.y();
    ::snapToChannel(x, y, {0.6, 0}, {}, 3, 3, 0);
    QCOMPARE(x, red.x());
    QCOMPARE(y, red.y());
}

void tst_FixtureLevels::snapKeepsPureChannel()
{
    // Generic pure green, moved into an RGBA profile with the snap hint of
    // its source, lands on that profile's green channel alone.
    const FixtureProfile &generic = profileOf(0, 1, 1);
    const QPointF green = channelXy(generic, 1);
    const SnapHint source = ::nearestChannel(green.x(), green.y(), 1, 0, 1);
    QCOMPARE(source.closeness, 1.0);
    QCOMPARE(source.channel, 1);

    // Closeness 1 means distance 0, so the point is pulled fully onto channel 1 of the new profile
    // before the levels are solved, although the two greens come from different profiles.
    const ChannelLevels snapped = channelsForXy({1.0, green.x(), green.y()}, 6, 23, 0, true, source);
    QCOMPARE(snapped[1], 1.0);
    QVERIFY(snapped[0] < 1e-4 && snapped[2] < 1e-4 && snapped[3] < 1e-4);
}

void tst_FixtureLevels::rgbawDisplayMix_data()
{
    QTest::addColumn<QList<double>>("levels");
    QTest::addColumn<QList<double>>("expected");

    // Inputs are red, green, blue, amber, white; outputs are red, green, blue and the largest
    // input. With all inputs at 1 the sums are 3, 2.4 and 2, and dividing by 3 gives 1, 0.8 and
    // 2/3.
    QTest::newRow("black") << QList<double> {0, 0, 0, 0, 0} << QList<double> {0, 0, 0, 0};
    QTest::newRow("red") << QList<double> {1, 0, 0, 0, 0} << QList<double> {1, 0, 0, 1};
    QTest::newRow("amber adds to red and 0.4 to green")
            << QList<double> {0, 0, 0, 0.5, 0} << QList<double> {0.5, 0.2, 0, 0.5};
    QTest::newRow("white adds to all") << QList<double> {0, 0, 0, 0, 0.5}
                                       << QList<double> {0.5, 0.5, 0.5, 0.5};
    QTest::newRow("all full scaled to the largest input")
            << QList<double> {1, 1, 1, 1, 1} << QList<double> {1, 0.8, 2.0 / 3.0, 1};
}

void tst_FixtureLevels::rgbawDisplayMix()
{
    QFETCH(QList<double>, levels);
    QFETCH(QList<double>, expected);
    const QList<double> mix = rgbawToRgbF(levels[0], levels[1], levels[2], levels[3], levels[4]);
    QCOMPARE(mix.size(), 4);
    for (int i = 0; i < 4; ++i)
        QVERIFY2(std::fabs(mix[i] - expected[i]) < 1e-12, qPrintable(QString::number(i)));
}

// Runs the tests on a QCoreApplication, so no display is needed. The .moc include has to follow
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_FixtureLevels)
#include "tst_fixturelevels.moc"
