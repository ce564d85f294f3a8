#include "color/ChannelRatioSolver.h"

#include "color/FixtureProfile.h"
#include "color/FixtureProfileDatabase.h"

#include <cmath>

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

} // namespace

Tableau::Tableau(int channelCount)
    : m_channels(channelCount)
    , m_cells((channelCount + 4) * (channelCount + 2), 0.0)
{
}

int enteringColumn(const Tableau &tableau, const ExclusionFlags &excluded)
{
    int column = NoIndex;
    double smallest = 0.0;
    for (int i = 0; i < tableau.channelCount(); ++i) {
        if (excluded.at(i))
            continue;
        const double cost = tableau.at(0, i);
        if (cost < smallest) {
            smallest = cost;
            column = i;
        }
    }
    return column;
}

int leavingRow(const Tableau &tableau, int column, int firstRow)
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

void pivotTableau(Tableau &tableau, int row, int column, Basis &basis)
{
    if (!inRange(row, tableau.rowCount()) || !inRange(column, tableau.columnCount()))
        return;
    const double pivot = tableau.at(row, column);
    if (pivot == 0.0)
        return;
    const int columns = tableau.columnCount();
    for (int j = 0; j < tableau.rowCount(); ++j) {
        if (j == row)
            continue;
        const double factor = tableau.at(j, column) / pivot;
        // The pivot column's own cell is worked out too, then set to 0.
        double *cells = &tableau.at(j, 0);
        const double *pivotRow = &tableau.at(row, 0);
        for (int k = 0; k < columns; ++k) {
            double &cell = cells[k];
            cell -= factor * pivotRow[k];
            if (cell != 0.0 && std::fabs(cell) < ZeroTolerance)
                cell = 0.0;
        }
        cells[column] = 0.0;
    }
    for (int &basicRow : basis) {
        if (basicRow == row)
            basicRow = 0;
    }
    if (inRange(column, int(basis.size())))
        basis[column] = row;
}

bool hasNegativeReducedCost(const Tableau &tableau, const ExclusionFlags &excluded)
{
    for (int i = 0; i < tableau.channelCount(); ++i) {
        if (!excluded.at(i) && tableau.at(0, i) < 0.0)
            return true;
    }
    return false;
}

} // namespace ChannelRatioSolver

QList<double> channelRatiosForXy(int profileId, bool huelockEnabled, const QPointF &xy,
                                 bool normalise)
{
    return channelRatiosForProfile(*profileForFlag(profileId, huelockEnabled), xy, normalise);
}

QList<double> channelRatiosForProfile(const FixtureProfile &profile, const QPointF &xy,
                                      bool normalise)
{
    using namespace ChannelRatioSolver;

    const int n = qMax(profile.channelCount(), 0);
    QList<double> ratios(n, 0.0);
    const QList<double> &xs = profile.xValues();
    const QList<double> &ys = profile.yValues();
    const QList<double> &zs = profile.zValues();
    if (n == 0 || xs.size() < n || ys.size() < n || zs.size() < n)
        return ratios;

    double luminanceSum = 0.0;
    for (double y : ys)
        luminanceSum += y;
    const double x = xy.x();
    const double y = xy.y();
    // An undefined target or a zero sum or y would only divide by zero below.
    if (!std::isfinite(x) || !std::isfinite(y) || y == 0.0 || luminanceSum == 0.0
        || !std::isfinite(luminanceSum))
        return ratios;

    // Set-up.
    const double shift = luminanceSum / WhiteShiftDivisor;
    const double targetX = x * luminanceSum / y + shift;
    const double targetY = luminanceSum + shift;
    const double targetZ = (1.0 - x - y) * luminanceSum / y + shift;

    Tableau tableau(n);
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

    Basis basis(tableau.columnCount(), 0);
    ExclusionFlags excluded(n, false);
    const double tolerance = SatisfiedToleranceFactor * std::sqrt(std::fabs(tableau.rhs(0)));

    // Phase 1: meet the three colour equations; only the X, Y, Z rows leave.
    int lastLeavingRow = NoIndex;
    for (int iteration = 0; iteration < 2 * n; ++iteration) {
        const int column = enteringColumn(tableau, excluded);
        lastLeavingRow = leavingRow(tableau, column, xRow);
        pivotTableau(tableau, lastLeavingRow, column, basis);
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
        if (!hasNegativeReducedCost(tableau, excluded))
            return ratios; // no mixture of the channels gives this chromaticity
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
        return ratios;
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
    if (hasNegativeReducedCost(tableau, excluded)) {
        for (int iteration = 0; iteration < 2 * n; ++iteration) {
            const int column = enteringColumn(tableau, excluded);
            pivotTableau(tableau, leavingRow(tableau, column, 1), column, basis);
            if (std::fabs(tableau.rhs(0)) < ZeroTolerance)
                break;
            if (!hasNegativeReducedCost(tableau, excluded))
                break;
        }
    }

    // Read-out: rows are unscaled, so divide by the channel's own coefficient.
    const double objective = tableau.rhs(0);
    for (int j = 0; j < n; ++j) {
        const int row = basis.at(j);
        double ratio = row != 0 ? tableau.rhs(row) / tableau.at(row, j) : 0.0;
        if (normalise)
            ratio = -ratio / objective;
        if (!std::isfinite(ratio)) {
            ratios.fill(0.0);
            return ratios;
        }
        ratios[j] = ratio;
    }
    return ratios;
}
