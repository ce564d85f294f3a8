/*
 * Checks the simplex solver that turns a target chromaticity into a drive ratio for each channel
 * of a fixture profile. One group of tests runs whole solves by profile id or on a profile object,
 * and compares them with tabulated ratios, with the chromaticity the ratios mix back to, or with
 * the vertex search. The other group drives the solver's steps on small hand-filled tableaus:
 * choosing the entering column, choosing the leaving row, and pivoting. The expectations pin
 * tie-breaking, thresholds and even the bits of the results, so a change in pivot order or
 * arithmetic can fail tests although the new mix is valid.
 */
#include "color/ChannelRatioSolver.h"
#include "color/FixtureProfile.h"
#include "color/FixtureProfileDatabase.h"
#include "color/GamutMapping.h"

#include "SyntheticProfile.h"

#include <QtTest>

#include <cmath>
#include <cstring>

using namespace ChannelRatioSolver;
using GamutMapping::PointList;

namespace {

// The expected ratios are given to four places.
constexpr double RatioTolerance = 0.5e-4;

// Weighs each ratio by its channel's Y value, so two mixes on one profile can be ranked by
// brightness. The profile needs at least as many Y values as there are ratios.
double luminance(const FixtureProfile &profile, const QList<double> &ratios)
{
    double sum = 0.0;
    for (qsizetype i = 0; i < ratios.size(); ++i)
        sum += profile.yValues().at(i) * ratios.at(i);
    return sum;
}

// The comparison is exact: -0.0 passes, NaN and tiny residues fail. An empty list passes too, so
// callers that care about the length check it separately.
bool allZero(const QList<double> &ratios)
{
    return std::all_of(ratios.cbegin(), ratios.cend(), [](double r) { return r == 0.0; });
}

// A fresh three-channel tableau with the given objective row.
Tableau tableauWithObjective(const QList<double> &costs)
{
    Tableau tableau(3);
    // Row 0 is the objective row. Just the three channel costs are written; the other entries stay
    // as the constructor leaves them.
    for (int i = 0; i < 3; ++i)
        tableau.at(0, i) = costs.at(i);
    return tableau;
}

} // namespace

// Qt Test runs the private slots in declaration order, initTestCase first, and feeds a slot from
// the one of the same name ending in _data. Renaming one of such a pair means renaming both.
class tst_ChannelRatioSolver : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void ratiosForXy_data();
    void ratiosForXy();
    void stopsShortOfTheBrighterMixture();
    void inGamutTargetsAreMetAtFullBrightness_data();
    void inGamutTargetsAreMetAtFullBrightness();
    void withoutNormalisingRatiosKeepTheirProportions();
    void outsideTargetsGoToTheNearestHullPoint();

    void degenerateInputGivesZeros_data();
    void degenerateInputGivesZeros();
    void coincidentChannelsStayFinite();
    void fixedSizeTableausGiveTheGeneralRatios_data();
    void fixedSizeTableausGiveTheGeneralRatios();

    void enteringColumnTakesTheEarliestMostNegative();
    void leavingRowTakesTheLatestSmallestPositiveRatio();
    void pivotLeavesItsRowUnscaledAndFlushesTinyEntries();
    void pivotOutOfRangeDoesNothing();
};

void tst_ChannelRatioSolver::initTestCase()
{
    // A failure here stops the whole run, which matters because later tests dereference looked-up
    // profiles without a null check.
    QVERIFY(FixtureProfileDatabase::instance());
}

void tst_ChannelRatioSolver::ratiosForXy_data()
{
    QTest::addColumn<int>("profileId");
    QTest::addColumn<bool>("huelock");
    QTest::addColumn<QPointF>("xy");
    QTest::addColumn<QList<double>>("expected");
    // What the vertex search that backs the simplex up finds: the brightest
    // mixture, the same where three channels mix a chromaticity one way only.
    QTest::addColumn<QList<double>>("brightest");

    const QPointF warmWhite(0.3805, 0.3768);
    QTest::newRow("sRGB primaries, warm white")
            << 0 << true << warmWhite << QList<double>{1, 0.6531, 0.3773}
            << QList<double>{1, 0.6531, 0.3773};
    QTest::newRow("Universal, warm white")
            << 48 << true << warmWhite << QList<double>{1, 0.9999, 0.9993}
            << QList<double>{1, 0.9999, 0.9993};
    QTest::newRow("RGBAW nominal, warm white")
            << 1 << false << warmWhite << QList<double>{0.3463, 1, 0.2689, 1, 1}
            << QList<double>{0.3463, 1, 0.2689, 1, 1};
    // With x and y fixed by two equations, a corner of the solution space has at most two channels
    // strictly between 0 and 1. The two lists are different corners: channels 2 and 3 are partial
    // in the first, 0 and 2 in the second.
    QTest::newRow("RGBAW nominal, (0.45, 0.40)")
            << 1 << false << QPointF(0.45, 0.40) << QList<double>{1, 1, 0.0876, 0.092, 1}
            << QList<double>{0.8454, 1, 0.1287, 1, 1};
    QTest::newRow("RGBA nominal, (0.45, 0.40)")
            << 5 << false << QPointF(0.45, 0.40) << QList<double>{1, 0.9445, 0.2016, 1}
            << QList<double>{1, 0.9445, 0.2016, 1};
    QTest::newRow("sRGB primaries, outside the triangle")
            << 0 << true << QPointF(0.25, 0.55) << QList<double>{0, 0, 0}
            << QList<double>{0, 0, 0};
    // A target on a primary is expected to give zeros from both solvers, not that primary alone.
    QTest::newRow("sRGB primaries, exactly on red")
            << 0 << true << QPointF(0.64, 0.33) << QList<double>{0, 0, 0}
            << QList<double>{0, 0, 0};
}

void tst_ChannelRatioSolver::ratiosForXy()
{
    QFETCH(int, profileId);
    QFETCH(bool, huelock);
    QFETCH(QPointF, xy);
    QFETCH(QList<double>, expected);
    QFETCH(QList<double>, brightest);

    const QList<double> ratios = channelRatiosForXy(profileId, huelock, xy, true);
    // The search takes a profile object, so the id and flag are resolved to the same profile that
    // the first call uses.
    const QList<double> searched = brightestMixtureRatios(*profileForFlag(profileId, huelock), xy, true);
    for (const auto &[found, wanted] : {qMakePair(ratios, expected), qMakePair(searched, brightest)}) {
        // Comparing sizes first keeps the indexing below within both lists.
        QCOMPARE(found.size(), wanted.size());
        for (qsizetype i = 0; i < found.size(); ++i) {
            // A NaN ratio fails here as well, since a comparison with NaN is false.
            QVERIFY2(std::fabs(found.at(i) - wanted.at(i)) < RatioTolerance,
                     qPrintable(QStringLiteral("channel %1: %2").arg(i).arg(found.at(i), 0, 'f', 6)));
        }
    }
}

void tst_ChannelRatioSolver::stopsShortOfTheBrighterMixture()
{
    // The pivot rules end at a valid mixture although a brighter one with the
    // same chromaticity exists.
    const FixtureProfile &profile = *profileForFlag(1, false);
    const QPointF target(0.45, 0.40);
    // These are the \"brightest\" ratios of the (0.45, 0.40) row in ratiosForXy_data; the two
    // places have to change together.
    const QList<double> brighter{0.8454, 1, 0.1287, 1, 1};
    const QPointF brighterXy = mixedChromaticity(profile, brighter);
    // The tolerance is loose because the ratios above are rounded to four places.
    QVERIFY(std::fabs(brighterXy.x() - target.x()) < 1e-4);
    QVERIFY(std::fabs(brighterXy.y() - target.y()) < 1e-4);

    const QList<double> ratios = channelRatiosForXy(1, false, target, true);
    QVERIFY(luminance(profile, ratios) < luminance(profile, brighter));
    // Channel 0 tells the two mixtures apart: 1 where the pivot rules stop, 0.8454 in the brighter
    // one.
    QVERIFY(std::fabs(ratios.at(0) - 1.0) < RatioTolerance);
}

void tst_ChannelRatioSolver::inGamutTargetsAreMetAtFullBrightness_data()
{
    // The rows carry no expected ratios: the test mixes the result back and checks its properties,
    // so several valid mixes would pass.
    QTest::addColumn<int>("profileId");
    QTest::addColumn<bool>("huelock");
    QTest::addColumn<QPointF>("xy");

    QTest::newRow("RGBA calibrated, warm white") << 5 << true << QPointF(0.3805, 0.3768);
    QTest::newRow("RGBW, cool white") << 6 << true << QPointF(0.31, 0.32);
    QTest::newRow("red-orange/BSY, warm white") << 13 << true << QPointF(0.40, 0.39);
    QTest::newRow("RGBMW, mint-ish") << 2 << false << QPointF(0.30, 0.45);
    QTest::newRow("lime layout, yellow") << 33 << true << QPointF(0.42, 0.45);
    QTest::newRow("Universal, pale blue") << 48 << true << QPointF(0.25, 0.25);
    // The pivot rules end on a mix far from these targets (at (0.52, 0.24)
    // mint and white, 0.28 away in u'v'): solved again.
    QTest::newRow("RGBMW nominal, (0.52, 0.24)") << 2 << false << QPointF(0.52, 0.24);
    QTest::newRow("RGBMW nominal, (0.54, 0.23)") << 2 << false << QPointF(0.54, 0.23);
    QTest::newRow("RGBMW calibrated, (0.52, 0.24)") << 2 << true << QPointF(0.52, 0.24);
}

void tst_ChannelRatioSolver::inGamutTargetsAreMetAtFullBrightness()
{
    QFETCH(int, profileId);
    QFETCH(bool, huelock);
    QFETCH(QPointF, xy);

    const FixtureProfile &profile = *profileForFlag(profileId, huelock);
    const QList<double> ratios = channelRatiosForXy(profileId, huelock, xy, true);
    QCOMPARE(ratios.size(), qsizetype(profile.channelCount()));
    // Starting from 0 makes an all-zero answer fail the full-brightness check after the loop.
    double largest = 0.0;
    for (double ratio : ratios) {
        // The 1e-9 margin on both sides allows for rounding in the pivots.
        QVERIFY(ratio > -1e-9 && ratio < 1.0 + 1e-9);
        largest = qMax(largest, ratio);
    }
    QVERIFY(std::fabs(largest - 1.0) < 1e-9);
    const QPointF mixed = mixedChromaticity(profile, ratios);
    QVERIFY(std::fabs(mixed.x() - xy.x()) < 1e-5);
    QVERIFY(std::fabs(mixed.y() - xy.y()) < 1e-5);
}

void tst_ChannelRatioSolver::withoutNormalisingRatiosKeepTheirProportions()
{
    const QList<double> normalised = channelRatiosForXy(1, false, QPointF(0.3805, 0.3768), true);
    const QList<double> raw = channelRatiosForXy(1, false, QPointF(0.3805, 0.3768), false);
    QCOMPARE(raw.size(), normalised.size());
    // Channel 1 is at 1 in the normalised mix for this target (see the RGBAW warm white row), so
    // the division is well defined and gives the common factor.
    const double scale = raw.at(1) / normalised.at(1);
    QVERIFY(scale > 0.0);
    // The tolerance grows with the scale, so the check is equally strict whatever size the raw
    // ratios have.
    for (qsizetype i = 0; i < raw.size(); ++i)
        QVERIFY(std::fabs(raw.at(i) - scale * normalised.at(i)) < 1e-9 * scale);
}

void tst_ChannelRatioSolver::outsideTargetsGoToTheNearestHullPoint()
{
    // Beyond the sRGB green-blue edge: the mix sits at the foot of the
    // perpendicular on that edge, at full brightness.
    const FixtureProfile &profile = *profileForFlag(0, true);
    const PointList corners = GamutMapping::channelChromaticities(profile);
    const QPointF target(0.20, 0.45);
    const QList<double> ratios = nearestMixtureRatios(profile, target, true);
    QVERIFY(std::fabs(*std::max_element(ratios.cbegin(), ratios.cend()) - 1.0) < 1e-9);
    // QCOMPARE on doubles is relative, so against 0.0 it accepts nothing but zero: red must be
    // fully off.
    QCOMPARE(ratios.at(0), 0.0);
    const QPointF mixed = mixedChromaticity(profile, ratios);
    const QPointF edge = corners.at(2) - corners.at(1);
    const QPointF offset = mixed - corners.at(1);
    // A zero cross product puts the mix on the green-blue line, and the zero dot product below
    // makes the way to the target perpendicular to it. With green at (0.30, 0.60) and blue at
    // (0.15, 0.06), the foot is about 0.306 of the way to blue, near (0.254, 0.435). Distance is
    // thus measured in xy.
    QVERIFY(std::fabs(offset.x() * edge.y() - offset.y() * edge.x()) < 1e-9);
    QVERIFY(std::fabs(QPointF::dotProduct(target - mixed, edge)) < 1e-9);

    // Past a corner: the corner's channel alone.
    const QList<double> pastRed = nearestMixtureRatios(profile, QPointF(0.75, 0.25), true);
    // From red at (0.64, 0.33) the target is offset by (0.11, -0.08). Its dot products with the
    // edges towards green and blue are about -0.059 and -0.032, both negative, so both
    // perpendicular feet fall beyond the red end.
    QCOMPARE(pastRed, QList<double>({1, 0, 0}));
    // Inside, as brightestMixtureRatios; undefined, all zeros.
    QCOMPARE(nearestMixtureRatios(profile, QPointF(0.3805, 0.3768), true),
             brightestMixtureRatios(profile, QPointF(0.3805, 0.3768), true));
    QVERIFY(allZero(nearestMixtureRatios(profile, QPointF(qQNaN(), qQNaN()), true)));
}

void tst_ChannelRatioSolver::degenerateInputGivesZeros_data()
{
    QTest::addColumn<QList<double>>("xs");
    QTest::addColumn<QList<double>>("ys");
    QTest::addColumn<QList<double>>("zs");
    QTest::addColumn<int>("channels");
    QTest::addColumn<QPointF>("xy");

    const QList<double> x{0.4123152, 0.35765, 0.18025};
    const QList<double> y{0.2126, 0.7153, 0.0721};
    const QList<double> z{0.0193273, 0.1192167, 0.9493167};
    const QPointF white(0.3127, 0.329);
    const double nan = qQNaN();

    QTest::newRow("undefined target") << x << y << z << 3 << QPointF(nan, nan);
    // Scaling a chromaticity to X, Y and Z divides by y, so this target has no finite tristimulus
    // values.
    QTest::newRow("target with y = 0") << x << y << z << 3 << QPointF(0.3, 0.0);
    QTest::newRow("infinite target") << x << y << z << 3 << QPointF(qInf(), 0.3);
    QTest::newRow("Y values sum to 0") << x << QList<double>{0, 0, 0} << z << 3 << white;
    // Three names but two values per list: the result must still have one entry per name.
    QTest::newRow("fewer values than channels") << x.mid(0, 2) << y.mid(0, 2) << z.mid(0, 2)
                                                << 3 << white;
    QTest::newRow("no channels") << x << y << z << 0 << white;
}

void tst_ChannelRatioSolver::degenerateInputGivesZeros()
{
    QFETCH(QList<double>, xs);
    QFETCH(QList<double>, ys);
    QFETCH(QList<double>, zs);
    QFETCH(int, channels);
    QFETCH(QPointF, xy);

    // The profile is built here and passed as an object, so the value lists can be inconsistent in
    // ways the test chooses.
    FixtureProfile profile(-2);
    profile.setXValues(xs);
    profile.setYValues(ys);
    profile.setZValues(zs);
    QStringList names;
    for (int i = 0; i < channels; ++i)
        names.append(QStringLiteral("C%1").arg(i));
    profile.setChannelNames(names);

    // Without normalising the zeros must come straight from the solve; with it, dividing by a
    // largest ratio of 0 would give NaN and fail.
    for (bool normalise : {true, false}) {
        const QList<double> ratios = channelRatiosForProfile(profile, xy, normalise);
        QCOMPARE(ratios.size(), qsizetype(channels));
        QVERIFY(allZero(ratios));
    }
}

void tst_ChannelRatioSolver::coincidentChannelsStayFinite()
{
    // Three channels of one colour, and two pairs of equal colours.
    const QPointF amber(0.56, 0.43);
    const auto same = syntheticProfile({amber, amber, amber});
    const auto pairs = syntheticProfile({QPointF(0.69, 0.30), QPointF(0.69, 0.30),
                                         QPointF(0.15, 0.05), QPointF(0.15, 0.05)});
    // Amber is the one colour the first profile can make, and (0.15, 0.05) is an end of the second
    // one's line. The other two lie off that line: at x = 0.3 it passes y = 0.119.
    const QList<QPointF> targets{amber, QPointF(0.40, 0.30), QPointF(0.3, 0.3),
                                 QPointF(0.15, 0.05)};
    // Whether a target gives zeros or a mix is left open in this loop; it checks the length and
    // the range.
    for (const FixtureProfile *profile : {same.get(), pairs.get()}) {
        for (const QPointF &target : targets) {
            const QList<double> ratios = channelRatiosForProfile(*profile, target, true);
            QCOMPARE(ratios.size(), qsizetype(profile->channelCount()));
            for (double ratio : ratios)
                QVERIFY(std::isfinite(ratio) && ratio > -1e-9 && ratio < 1.0 + 1e-9);
        }
    }
    // Off the line that two colours span, nothing mixes to the target.
    QVERIFY(allZero(channelRatiosForProfile(*pairs, QPointF(0.3, 0.3), true)));
}

void tst_ChannelRatioSolver::enteringColumnTakesTheEarliestMostNegative()
{
    ExclusionFlags none(3, false);
    // Columns 1 and 2 tie at -3 and the lower index wins.
    QCOMPARE(enteringColumn(tableauWithObjective({-1, -3, -3}), none), 1);
    // With no negative cost nothing can enter, which is reported as NoIndex.
    QCOMPARE(enteringColumn(tableauWithObjective({0, 2, 0}), none), NoIndex);

    ExclusionFlags second(3, false);
    second[1] = true;
    // Column 1 has the lowest cost but is excluded, so -2 in column 2 wins over -1.
    QCOMPARE(enteringColumn(tableauWithObjective({-1, -3, -2}), second), 2);
    QVERIFY(!hasNegativeReducedCost(tableauWithObjective({0, -3, 1}), second));
    // The sign test has no tolerance: even -1e-20 counts as negative, unlike the ratios in
    // leavingRow, which must exceed 1e-13.
    QVERIFY(hasNegativeReducedCost(tableauWithObjective({0, -3, -1e-20}), second));
}

void tst_ChannelRatioSolver::leavingRowTakesTheLatestSmallestPositiveRatio()
{
    Tableau tableau(3);
    const int rhs = tableau.rhsColumn();
    // Column 0 over rows 4..6 (X, Y, Z): ratios 2, 2 and 4.
    tableau.at(4, 0) = 1;
    tableau.at(4, rhs) = 2;
    tableau.at(5, 0) = 2;
    tableau.at(5, rhs) = 4;
    tableau.at(6, 0) = 1;
    tableau.at(6, rhs) = 4;
    // The ratio is right-hand side over coefficient: 2/1, 4/2 and 4/1. Rows 4 and 5 tie at 2 and
    // the later one is taken.
    QCOMPARE(leavingRow(tableau, 0, 4), 5);
    // Rows before the first row do not compete.
    tableau.at(1, 0) = 10;
    // Row 1 now has the smallest ratio, 1/10, but may win only when the search starts at or before
    // it.
    tableau.at(1, rhs) = 1;
    QCOMPARE(leavingRow(tableau, 0, 4), 5);
    QCOMPARE(leavingRow(tableau, 0, 1), 1);

    // Ratios at or below 1e-13, and zero coefficients, never qualify.
    Tableau flat(3);
    // Row 4 sits exactly on the threshold, row 5 gives a ratio of -1, and row 6 keeps a zero
    // coefficient in column 1.
    flat.at(4, 1) = 1;
    flat.at(4, flat.rhsColumn()) = 1e-13;
    flat.at(5, 1) = -1;
    flat.at(5, flat.rhsColumn()) = 1;
    flat.at(6, flat.rhsColumn()) = 1;
    QCOMPARE(leavingRow(flat, 1, 4), NoIndex);
    // A missing entering column can be passed straight on and gives NoIndex again.
    QCOMPARE(leavingRow(flat, NoIndex, 4), NoIndex);
}

void tst_ChannelRatioSolver::pivotLeavesItsRowUnscaledAndFlushesTinyEntries()
{
    Tableau tableau(1); // 5 rows by 3 columns
    const double rows[5][3] = {
        {-4, 0, -8},
        {1, 0, 0},
        {2, 1, 6},
        {4, 3, 1e-14},
        {1, 0.5 + 2e-14, 3},
    };
    for (int j = 0; j < 5; ++j) {
        for (int k = 0; k < 3; ++k)
            tableau.at(j, k) = rows[j][k];
    }
    // The basis maps a column to the row it is basic in, and 0, the objective row, means not
    // basic. Columns 0 and 1 both start in row 2.
    Basis basis{2, 2, 0};
    pivotTableau(tableau, 2, 0, basis);

    // As the pivot row stays {2, 1, 6}, a basic value has to be read as right-hand side over pivot
    // coefficient, here 6/2 = 3.
    for (int k = 0; k < 3; ++k)
        QCOMPARE(tableau.at(2, k), rows[2][k]);
    for (int j : {0, 1, 3, 4})
        QCOMPARE(tableau.at(j, 0), 0.0);
    // Row 0 has the factor -4/2 = -2, so twice the pivot row is added: 0 + 2 = 2 and -8 + 12 = 4.
    // Row 1 has the factor 1/2: 0 - 3 = -3.
    QCOMPARE(tableau.at(0, 1), 2.0);
    QCOMPARE(tableau.at(0, 2), 4.0);
    QCOMPARE(tableau.at(1, 2), -3.0);
    QCOMPARE(tableau.at(3, 1), 1.0);
    // 0.5 + 2e-14 - 0.5 is below 1e-13: flushed to exactly 0.
    QCOMPARE(tableau.at(4, 1), 0.0);
    // Every column basic in the pivot row leaves it; the pivot column enters.
    QCOMPARE(basis.at(0), 2);
    QCOMPARE(basis.at(1), 0);
    QCOMPARE(basis.at(2), 0);
}

void tst_ChannelRatioSolver::pivotOutOfRangeDoesNothing()
{
    Tableau tableau(2);
    tableau.at(3, 0) = 1;
    tableau.at(4, 0) = 2;
    Basis basis(tableau.columnCount(), 0);
    // This tableau has 6 rows and 4 columns, so row 6 and column 4 are just past the end. The last
    // pair is in range, but its pivot element is zero.
    for (const auto &rowColumn : {qMakePair(NoIndex, 0), qMakePair(3, NoIndex),
                                  qMakePair(6, 0), qMakePair(3, 4), qMakePair(2, 0)}) {
        pivotTableau(tableau, rowColumn.first, rowColumn.second, basis);
        // A pivot on (3, 0) would clear this entry, 2 - 2 * 1 = 0, and set the basis of column 0
        // to 3, so unchanged values show that nothing ran.
        QCOMPARE(tableau.at(4, 0), 2.0);
        QCOMPARE(basis.at(0), 0);
    }
}

void tst_ChannelRatioSolver::fixedSizeTableausGiveTheGeneralRatios_data()
{
    QTest::addColumn<int>("profileId");
    QTest::addColumn<bool>("huelock");
    QTest::newRow("RGB nominal") << 7 << false;
    QTest::newRow("RGB calibrated") << 7 << true;
    QTest::newRow("RGBW") << 6 << true;
    QTest::newRow("RGBA") << 5 << false;
    QTest::newRow("RGBAW") << 1 << false;
    QTest::newRow("RGBMW") << 2 << true;
}

void tst_ChannelRatioSolver::fixedSizeTableausGiveTheGeneralRatios()
{
    QFETCH(int, profileId);
    QFETCH(bool, huelock);
    const FixtureProfile &profile = *profileForFlag(profileId, huelock);
    QVERIFY(profile.channelCount() >= 3 && profile.channelCount() <= 5);
    // Inside, on and outside the gamut, and through the degenerate corners.
    QList<double> fixed;
    // Both lists are reused for all 3362 solves, so a call has to replace the earlier contents,
    // length included.
    QList<double> general;
    for (int i = 0; i <= 40; ++i) {
        for (int j = 0; j <= 40; ++j) {
            // x runs from 0.001 to 0.801 and y from 0 to 0.8, so the grid includes targets with y
            // = 0.
            const QPointF xy(0.02 * i + 0.001, 0.02 * j);
            for (bool normalise : {true, false}) {
                // Both paths must do the same floating-point operations in the same order;
                // regrouping a sum in one of them can change the last bit and fail the comparison.
                channelRatiosForProfile(profile, xy, normalise, fixed);
                ratiosOnGeneralTableau(profile, xy, normalise, general);
                // The sizes must match before memcmp, which reads as many doubles from both lists
                // as the first one holds.
                QCOMPARE(fixed.size(), general.size());
                // Bit for bit, signs of zeros included.
                QVERIFY2(std::memcmp(fixed.constData(), general.constData(),
                                     size_t(fixed.size()) * sizeof(double)) == 0,
                         qPrintable(QStringLiteral("at (%1, %2)").arg(xy.x()).arg(xy.y())));
            }
        }
    }
}

// Runs the tests on a QCoreApplication, without a GUI. The moc output is included below because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(tst_ChannelRatioSolver)
#include "tst_channelratiosolver.moc"
