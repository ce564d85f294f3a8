#include "color/ChannelRatioSolver.h"

#include "color/ColorUtils.h"
#include "color/FixtureProfile.h"
#include "color/FixtureProfileDatabase.h"
#include "color/WhiteChromaticity.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace ChannelRatioSolver {

namespace {

// Shifts the target a hair toward equal-energy white, so that a target on
// the edge of the gamut does not leave the equations exactly degenerate.
constexpr double WhiteShiftDivisor = 10000000.0;
// Phase 1 accepts the colour equations as met within this factor of the
// square root of the objective's magnitude.
constexpr double SatisfiedToleranceFactor = 1e-12;

bool inRange(int index, int count)
{
    return index >= 0 && index < count;
}

// Solved levels this close outside 0..1 are rounding: they count as the bound.
constexpr double VertexLevelTolerance = 1e-9;
// Normalised ratios may pass 1 by this much through rounding.
constexpr double RatioOvershoot = 1e-6;

// Channels that take part: those with values in all three lists.
int measuredChannels(const FixtureProfile &profile)
{
    return int(qMin(qMin(qsizetype(qMax(profile.channelCount(), 0)), profile.xValues().size()),
                    qMin(profile.yValues().size(), profile.zValues().size())));
}

bool allZero(const QList<double> &ratios)
{
    return std::all_of(ratios.cbegin(), ratios.cend(), [](double r) { return r == 0.0; });
}

// Whether the ratios are a mix of 0..1 (normalised) with chromaticity xy.
bool mixMeets(const FixtureProfile &profile, const QList<double> &ratios, const QPointF &xy,
              bool normalise)
{
    double X = 0.0, Y = 0.0, Z = 0.0;
    for (qsizetype i = 0; i < ratios.size(); ++i) {
        const double ratio = ratios.at(i);
        if (ratio < -VertexLevelTolerance || (normalise && ratio > 1.0 + RatioOvershoot))
            return false;
        X += profile.xValues().at(i) * ratio;
        Y += profile.yValues().at(i) * ratio;
        Z += profile.zValues().at(i) * ratio;
    }
    const double sum = X + Y + Z;
    // False for NaN too.
    return WhiteChromaticity::uvWithin(X / sum, Y / sum, xy.x(), xy.y(), MixTolerance);
}

} // namespace

Tableau::Tableau(int channelCount)
    : m_channels(channelCount)
    , m_stride((channelCount + 3) & ~1)
    , m_cells((channelCount + 4) * ((channelCount + 3) & ~1), 0.0)
{
}

namespace {

// A tableau whose channel count is known when compiling, for the common
// layouts: the same cells in the same order as Tableau, with the loops over
// them unrolled.
template <int N>
class FixedTableau
{
public:
    explicit FixedTableau(int /*channelCount*/) {}

    static constexpr int channelCount() { return N; }
    static constexpr int rowCount() { return N + 4; }
    static constexpr int columnCount() { return N + 2; }
    static constexpr int auxiliaryColumn() { return N; }
    static constexpr int rhsColumn() { return N + 1; }
    static constexpr int xRow() { return N + 1; }
    static constexpr int stride() { return (N + 3) & ~1; }

    double at(int row, int column) const { return m_cells[row * stride() + column]; }
    double &at(int row, int column) { return m_cells[row * stride() + column]; }
    double rhs(int row) const { return at(row, rhsColumn()); }

private:
    alignas(16) double m_cells[rowCount() * stride()] = {};
};

// The steps of the solver over either kind of tableau.
template <typename T>
int enteringColumnOf(const T &tableau, const bool *excluded)
{
    int column = NoIndex;
    double smallest = 0.0;
    for (int i = 0; i < tableau.channelCount(); ++i) {
        if (excluded[i])
            continue;
        const double cost = tableau.at(0, i);
        if (cost < smallest) {
            smallest = cost;
            column = i;
        }
    }
    return column;
}

template <typename T>
int leavingRowOf(const T &tableau, int column, int firstRow)
{
    if (!inRange(column, tableau.columnCount()))
        return NoIndex;
    int row = NoIndex;
    double best = NoRatio;
    for (int j = qMax(firstRow, 0); j < tableau.rowCount(); ++j) {
        const double coefficient = tableau.at(j, column);
        if (coefficient == 0.0)
            continue;
        const double ratio = tableau.rhs(j) / coefficient;
        if (ratio > ZeroTolerance && ratio <= best) {
            best = ratio;
            row = j;
        }
    }
    return row;
}

template <typename T>
void pivotOf(T &tableau, int row, int column, int *basis, int basisSize)
{
    if (!inRange(row, tableau.rowCount()) || !inRange(column, tableau.columnCount()))
        return;
    const double pivot = tableau.at(row, column);
    if (pivot == 0.0)
        return;
    const int stride = tableau.stride();
    const double *pivotRow = &tableau.at(row, 0);
    for (int j = 0; j < tableau.rowCount(); ++j) {
        if (j == row)
            continue;
        const double factor = tableau.at(j, column) / pivot;
        // The pivot column's own cell is worked out too, then set to 0.
        double *cells = &tableau.at(j, 0);
#ifdef __SSE2__
        // Two cells at a time, without branches: the same multiply and
        // subtract per cell, and a nonzero cell below the tolerance becomes
        // +0 (a zero keeps its sign).
        const __m128d f = _mm_set1_pd(factor);
        const __m128d zero = _mm_setzero_pd();
        const __m128d tolerance = _mm_set1_pd(ZeroTolerance);
        const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFFll));
        for (int k = 0; k < stride; k += 2) {
            const __m128d cell = _mm_sub_pd(_mm_loadu_pd(cells + k),
                                            _mm_mul_pd(f, _mm_loadu_pd(pivotRow + k)));
            const __m128d tiny = _mm_and_pd(_mm_cmpneq_pd(cell, zero),
                                            _mm_cmplt_pd(_mm_and_pd(cell, magnitude), tolerance));
            _mm_storeu_pd(cells + k, _mm_andnot_pd(tiny, cell));
        }
#else
        for (int k = 0; k < stride; ++k) {
            double &cell = cells[k];
            cell -= factor * pivotRow[k];
            if (cell != 0.0 && std::fabs(cell) < ZeroTolerance)
                cell = 0.0;
        }
#endif
        cells[column] = 0.0;
    }
    for (int i = 0; i < basisSize; ++i) {
        if (basis[i] == row)
            basis[i] = 0;
    }
    if (inRange(column, basisSize))
        basis[column] = row;
}

template <typename T>
bool hasNegativeReducedCostOf(const T &tableau, const bool *excluded)
{
    for (int i = 0; i < tableau.channelCount(); ++i) {
        if (!excluded[i] && tableau.at(0, i) < 0.0)
            return true;
    }
    return false;
}

} // namespace

int enteringColumn(const Tableau &tableau, const ExclusionFlags &excluded)
{
    return enteringColumnOf(tableau, excluded.constData());
}

int leavingRow(const Tableau &tableau, int column, int firstRow)
{
    return leavingRowOf(tableau, column, firstRow);
}

void pivotTableau(Tableau &tableau, int row, int column, Basis &basis)
{
    pivotOf(tableau, row, column, basis.data(), int(basis.size()));
}

bool hasNegativeReducedCost(const Tableau &tableau, const ExclusionFlags &excluded)
{
    return hasNegativeReducedCostOf(tableau, excluded.constData());
}

namespace {

// The simplex from its set-up on, over a tableau of type T; false where it
// gives up (the ratios are then all zeros).
template <typename T>
bool solveRatios(int n, const QList<double> &xs, const QList<double> &ys, const QList<double> &zs,
                 double targetX, double targetY, double targetZ, bool normalise,
                 QList<double> &ratios)
{
    T tableau(n);
    const int rhs = tableau.rhsColumn();
    const int xRow = tableau.xRow();
    for (int i = 0; i < n; ++i) {
        tableau.at(xRow, i) = xs.at(i);
        tableau.at(xRow + 1, i) = ys.at(i);
        tableau.at(xRow + 2, i) = zs.at(i);
        tableau.at(0, i) = -(xs.at(i) + ys.at(i) + zs.at(i));
        tableau.at(i + 1, i) = 1.0;
    }
    tableau.at(xRow, rhs) = targetX;
    tableau.at(xRow + 1, rhs) = targetY;
    tableau.at(xRow + 2, rhs) = targetZ;
    tableau.at(0, rhs) = -(targetX + targetY + targetZ);

    Basis basisCells(tableau.columnCount(), 0);
    ExclusionFlags excludedCells(n, false);
    int *basis = basisCells.data();
    bool *excluded = excludedCells.data();
    const int basisSize = tableau.columnCount();
    const double tolerance = SatisfiedToleranceFactor * std::sqrt(std::fabs(tableau.rhs(0)));

    // Phase 1: meet the three colour equations; only the X, Y, Z rows leave.
    int lastLeavingRow = NoIndex;
    for (int iteration = 0; iteration < 2 * n; ++iteration) {
        const int column = enteringColumnOf(tableau, excluded);
        lastLeavingRow = leavingRowOf(tableau, column, xRow);
        pivotOf(tableau, lastLeavingRow, column, basis, basisSize);
        if (tableau.rhs(0) > -tolerance) {
            tableau.at(0, rhs) = 0.0;
            for (int i = 0; i < n; ++i) {
                if (std::fabs(tableau.at(0, i)) > tolerance)
                    excluded[i] = true;
                else
                    tableau.at(0, i) = 0.0;
            }
            break;
        }
        if (!hasNegativeReducedCostOf(tableau, excluded))
            return false; // no mixture of the channels gives this chromaticity
    }

    // Phase 2 set-up: bound the mixture by its largest channel.
    int boundRow = NoIndex;
    double mostNegative = 0.0;
    for (int j = 1; j <= xRow; ++j) {
        if (tableau.rhs(j) < mostNegative) {
            mostNegative = tableau.rhs(j);
            boundRow = j;
        }
    }
    if (boundRow == NoIndex)
        boundRow = lastLeavingRow;
    if (boundRow == NoIndex)
        return false;
    for (int k = 0; k < tableau.columnCount(); ++k)
        tableau.at(0, k) += tableau.at(boundRow, k);
    for (int j = 1; j <= n; ++j) {
        if (j == boundRow)
            continue;
        for (int k = 0; k < tableau.columnCount(); ++k)
            tableau.at(j, k) -= tableau.at(boundRow, k);
    }
    tableau.at(boundRow, tableau.auxiliaryColumn()) = 1.0;

    // Phase 2: brighten; every row but the objective may leave.
    if (hasNegativeReducedCostOf(tableau, excluded)) {
        for (int iteration = 0; iteration < 2 * n; ++iteration) {
            const int column = enteringColumnOf(tableau, excluded);
            pivotOf(tableau, leavingRowOf(tableau, column, 1), column, basis, basisSize);
            if (std::fabs(tableau.rhs(0)) < ZeroTolerance)
                break;
            if (!hasNegativeReducedCostOf(tableau, excluded))
                break;
        }
    }

    // Read-out: rows are unscaled, so divide by the channel's own coefficient.
    const double objective = tableau.rhs(0);
    for (int j = 0; j < n; ++j) {
        const int row = basis[j];
        double ratio = row != 0 ? tableau.rhs(row) / tableau.at(row, j) : 0.0;
        if (normalise)
            ratio = -ratio / objective;
        if (!std::isfinite(ratio)) {
            ratios.fill(0.0);
            return false;
        }
        ratios[j] = ratio;
    }
    return true;
}

// channelRatiosForProfile, on tableaus of fixed size for the common
// channel counts when fixedSizes is set.
void solveForProfile(const FixtureProfile &profile, const QPointF &xy, bool normalise,
                     QList<double> &ratios, bool fixedSizes)
{

    const int n = qMax(profile.channelCount(), 0);
    ratios.fill(0.0, n);
    const QList<double> &xs = profile.xValues();
    const QList<double> &ys = profile.yValues();
    const QList<double> &zs = profile.zValues();
    if (n == 0 || xs.size() < n || ys.size() < n || zs.size() < n)
        return;

    double luminanceSum = 0.0;
    for (double y : ys)
        luminanceSum += y;
    const double x = xy.x();
    const double y = xy.y();
    // An undefined target or a zero sum or y would only divide by zero below.
    if (!std::isfinite(x) || !std::isfinite(y) || y == 0.0 || luminanceSum == 0.0
        || !std::isfinite(luminanceSum))
        return;

    // Set-up.
    const double shift = luminanceSum / WhiteShiftDivisor;
    const double targetX = x * luminanceSum / y + shift;
    const double targetY = luminanceSum + shift;
    const double targetZ = (1.0 - x - y) * luminanceSum / y + shift;

    const auto solve = [&](auto *tableauType) {
        using T = std::remove_pointer_t<decltype(tableauType)>;
        return solveRatios<T>(n, xs, ys, zs, targetX, targetY, targetZ, normalise, ratios);
    };
    // The common layouts on tableaus of fixed size.
    const bool solved = !fixedSizes ? solve(static_cast<Tableau *>(nullptr))
            : n == 3                ? solve(static_cast<FixedTableau<3> *>(nullptr))
            : n == 4                ? solve(static_cast<FixedTableau<4> *>(nullptr))
            : n == 5                ? solve(static_cast<FixedTableau<5> *>(nullptr))
                                    : solve(static_cast<Tableau *>(nullptr));
    if (!solved)
        return;
    // The pivot rules can end on a basis whose mix is not the target at all:
    // then solve again by the search that cannot stall. An answer that meets
    // the target stays, brightest or not.
    if (!allZero(ratios) && !mixMeets(profile, ratios, xy, normalise))
        ratios = brightestMixtureRatios(profile, xy, normalise);
}

} // namespace

void ratiosOnGeneralTableau(const FixtureProfile &profile, const QPointF &xy, bool normalise,
                            QList<double> &ratios)
{
    solveForProfile(profile, xy, normalise, ratios, false);
}

} // namespace ChannelRatioSolver

void channelRatiosForProfile(const FixtureProfile &profile, const QPointF &xy, bool normalise,
                             QList<double> &ratios)
{
    ChannelRatioSolver::solveForProfile(profile, xy, normalise, ratios, true);
}

QList<double> channelRatiosForXy(int profileId, bool huelockEnabled, const QPointF &xy,
                                 bool normalise)
{
    return channelRatiosForProfile(*profileForFlag(profileId, huelockEnabled), xy, normalise);
}

QList<double> channelRatiosForProfile(const FixtureProfile &profile, const QPointF &xy,
                                      bool normalise)
{
    QList<double> ratios;
    channelRatiosForProfile(profile, xy, normalise, ratios);
    return ratios;
}

namespace ChannelRatioSolver {

namespace {

// The vertex levels (every level 0..1) of the brightest mix of the
// profile's n channels whose chromaticity is xy, into best; the luminance
// of that mix, 0 when no mix gives xy.
double brightestMix(const FixtureProfile &profile, const QPointF &xy, double *best)
{
    const int n = measuredChannels(profile);
    std::fill(best, best + n, 0.0);
    const double x = xy.x();
    const double y = xy.y();
    if (n < 3 || !std::isfinite(x) || !std::isfinite(y))
        return 0.0;

    // A mix L has chromaticity (x, y) when sum L_k (X_k - x S_k) = 0 and
    // sum L_k (Y_k - y S_k) = 0, with S_k = X_k + Y_k + Z_k.
    const QList<double> &xs = profile.xValues();
    const QList<double> &ys = profile.yValues();
    const QList<double> &zs = profile.zValues();
    QVarLengthArray<double, 8> a1(n), a2(n);
    double scale = 0.0;
    for (int k = 0; k < n; ++k) {
        const double sum = xs.at(k) + ys.at(k) + zs.at(k);
        a1[k] = xs.at(k) - x * sum;
        a2[k] = ys.at(k) - y * sum;
        scale = qMax(scale, qMax(std::fabs(a1.at(k)), std::fabs(a2.at(k))));
    }
    if (!(scale > 0.0) || !std::isfinite(scale))
        return 0.0;

    QVarLengthArray<double, 8> levels(n);
    double bestLuminance = 0.0;
    const quint32 patterns = 1u << (n - 2);
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            const double determinant = a1.at(i) * a2.at(j) - a1.at(j) * a2.at(i);
            if (std::fabs(determinant) <= 1e-12 * scale * scale)
                continue; // the two channels share a line through the target
            // Every other channel off or full, at least one full: a mix with
            // them all off is black.
            for (quint32 pattern = 1; pattern < patterns; ++pattern) {
                double b1 = 0.0, b2 = 0.0;
                int bit = 0;
                for (int k = 0; k < n; ++k) {
                    if (k == i || k == j)
                        continue;
                    levels[k] = (pattern >> bit++) & 1u ? 1.0 : 0.0;
                    b1 -= a1.at(k) * levels.at(k);
                    b2 -= a2.at(k) * levels.at(k);
                }
                levels[i] = (b1 * a2.at(j) - a1.at(j) * b2) / determinant;
                levels[j] = (a1.at(i) * b2 - b1 * a2.at(i)) / determinant;
                bool valid = true;
                for (int k : {i, j}) {
                    if (!(levels.at(k) >= -VertexLevelTolerance
                          && levels.at(k) <= 1.0 + VertexLevelTolerance)) {
                        valid = false;
                        break;
                    }
                    levels[k] = qBound(0.0, levels.at(k), 1.0);
                }
                if (!valid)
                    continue;
                double luminance = 0.0;
                for (int k = 0; k < n; ++k)
                    luminance += ys.at(k) * levels.at(k);
                if (luminance > bestLuminance) {
                    bestLuminance = luminance;
                    std::copy(levels.cbegin(), levels.cend(), best);
                }
            }
        }
    }
    if (!(bestLuminance > 0.0)) {
        std::fill(best, best + n, 0.0);
        return 0.0;
    }
    return bestLuminance;
}

// QList<double> of n ratios from the vertex levels of a mix of that
// luminance: as they are when normalised, else scaled to the solver's
// target luminance, the sum of the profile's Y values.
QList<double> ratiosOfMix(const FixtureProfile &profile, const double *levels, double luminance,
                          bool normalise)
{
    const int n = qMax(profile.channelCount(), 0);
    QList<double> ratios(n, 0.0);
    if (!(luminance > 0.0))
        return ratios;
    double luminanceSum = 0.0;
    for (double value : profile.yValues())
        luminanceSum += value;
    const double factor = normalise ? 1.0 : luminanceSum / luminance;
    for (int k = 0; k < n; ++k)
        ratios[k] = levels[k] * factor;
    return ratios;
}

// Mixes of fewer channels than the profile names are not solved: the
// caller's levels would leave channels out.
bool solvable(const FixtureProfile &profile)
{
    const int n = qMax(profile.channelCount(), 0);
    return n <= MaxMixChannels && measuredChannels(profile) == n;
}

} // namespace

QList<double> brightestMixtureRatios(const FixtureProfile &profile, const QPointF &xy,
                                     bool normalise)
{
    double levels[MaxMixChannels] = {};
    const double luminance = solvable(profile) ? brightestMix(profile, xy, levels) : 0.0;
    return ratiosOfMix(profile, levels, luminance, normalise);
}

double nearestMixtureLevels(const FixtureProfile &profile, const QPointF &xy, double *levels)
{
    const int n = qMax(profile.channelCount(), 0);
    std::fill(levels, levels + qMin(n, MaxMixChannels), 0.0);
    if (!solvable(profile))
        return 0.0;
    const double luminance = brightestMix(profile, xy, levels);
    if (luminance > 0.0 || !std::isfinite(xy.x()) || !std::isfinite(xy.y()))
        return luminance;
    // Outside the channels' hull: its nearest point lies on a hull edge, and
    // every hull edge joins two channels, so the nearest point of all the
    // segments between two channels is the nearest point of the hull.
    QVarLengthArray<QPointF, 8> points;
    for (int k = 0; k < n; ++k) {
        const double sum = profile.xValues().at(k) + profile.yValues().at(k) + profile.zValues().at(k);
        if (sum != 0.0 && std::isfinite(sum))
            points.append(QPointF(profile.xValues().at(k) / sum, profile.yValues().at(k) / sum));
    }
    QPointF nearest;
    double nearestDistance = qInf();
    for (qsizetype i = 0; i < points.size(); ++i) {
        for (qsizetype j = i + 1; j < points.size(); ++j) {
            double distance = 0.0;
            const QPointF candidate = nearestPointOnSegment(points.at(i), points.at(j), xy, &distance);
            if (distance < nearestDistance) {
                nearestDistance = distance;
                nearest = candidate;
            }
        }
    }
    if (!std::isfinite(nearestDistance))
        return 0.0;
    return brightestMix(profile, nearest, levels);
}

QList<double> nearestMixtureRatios(const FixtureProfile &profile, const QPointF &xy,
                                   bool normalise)
{
    double levels[MaxMixChannels] = {};
    const double luminance = nearestMixtureLevels(profile, xy, levels);
    return ratiosOfMix(profile, levels, luminance, normalise);
}

} // namespace ChannelRatioSolver
