#pragma once

#include <QList>
#include <QPointF>
#include <QVarLengthArray>

class FixtureProfile;

// How strongly to drive each channel of a fixture profile so that the
// channels mix to the CIE 1931 chromaticity xy, as brightly as they allow:
// one ratio per channel (FixtureProfile::channelCount), the largest normally
// 1 when normalise is set. All zeros when the channels cannot produce xy, for
// an undefined xy (NaN), y = 0, a profile whose Y values sum to 0 and a
// profile with fewer values than channels.
QList<double> channelRatiosForXy(int profileId, bool huelockEnabled, const QPointF &xy,
                                 bool normalise);
QList<double> channelRatiosForProfile(const FixtureProfile &profile, const QPointF &xy,
                                      bool normalise);
// The same into a list the caller keeps, which needs no allocation once it
// has held as many channels.
void channelRatiosForProfile(const FixtureProfile &profile, const QPointF &xy, bool normalise,
                             QList<double> &ratios);

// The simplex's answer is checked: ratios whose mix misses xy (or leaves
// 0..1) are replaced by those of brightestMixtureRatios.

// The steps of the solver: a two-phase simplex on a dense tableau whose
// pivot rows are never normalised. Pivot order, ties and tolerances decide
// which of several valid mixtures comes out, so they are kept exactly.
namespace ChannelRatioSolver {

// Entries this close to 0 are taken as 0.
inline constexpr double ZeroTolerance = 1e-13;
// Start of the ratio test: slightly below the largest double.
inline constexpr double NoRatio = 1.7976931348623e308;
inline constexpr int NoIndex = -1;

// Rows: 0 objective, 1..n one bound row per channel, n+1..n+3 the X, Y and
// Z rows. Columns: 0..n-1 the channels, n the auxiliary, n+1 the RHS.
class Tableau
{
public:
    explicit Tableau(int channelCount);

    int channelCount() const { return m_channels; }
    int rowCount() const { return m_channels + 4; }
    int columnCount() const { return m_channels + 2; }
    int auxiliaryColumn() const { return m_channels; }
    int rhsColumn() const { return m_channels + 1; }
    int xRow() const { return m_channels + 1; }
    // Cells from one row to the next: the columns rounded up to an even
    // count, so that a pivot works on pairs of cells. The padding cells are
    // 0 to start with and never read.
    int stride() const { return m_stride; }

    double at(int row, int column) const { return m_cells[row * m_stride + column]; }
    double &at(int row, int column) { return m_cells[row * m_stride + column]; }
    double rhs(int row) const { return at(row, rhsColumn()); }

private:
    int m_channels;
    int m_stride;
    // Room for eight channels ((8 + 4) rows of 8 + 2 columns) without the heap.
    QVarLengthArray<double, 120> m_cells;
};

// Per column: the row in which its variable is basic, 0 for none.
using Basis = QVarLengthArray<int, 8>;
// Per channel column: set when phase 2 must leave it out.
using ExclusionFlags = QVarLengthArray<bool, 8>;

// The channel column with the most negative objective coefficient (the
// earliest on a tie); NoIndex when none is negative.
int enteringColumn(const Tableau &tableau, const ExclusionFlags &excluded);
// The row from firstRow on with the smallest ratio RHS / coefficient above
// ZeroTolerance (the latest on a tie); NoIndex when none qualifies.
int leavingRow(const Tableau &tableau, int column, int firstRow);
// Eliminates column from every row but row (which is left unscaled);
// nothing happens for a missing or out-of-range row or column.
void pivotTableau(Tableau &tableau, int row, int column, Basis &basis);
bool hasNegativeReducedCost(const Tableau &tableau, const ExclusionFlags &excluded);

// channelRatiosForProfile on a Tableau whatever the channel count: the
// common counts (three to five) are solved on tableaus of fixed size, which
// must give the same ratios bit for bit.
void ratiosOnGeneralTableau(const FixtureProfile &profile, const QPointF &xy, bool normalise,
                            QList<double> &ratios);

// A mix counts as xy when its chromaticity lies this close in uv (far
// below what an eye tells apart, far above the solver's rounding).
inline constexpr double MixTolerance = 1e-4;

// The brightest mix, every ratio 0..1, whose chromaticity is xy: every
// vertex of that set of mixes (two channels solved, each other channel off
// or full) is tried, so the search cannot stall; slower than the simplex.
// All zeros when no mix gives xy (or with fewer than three channels).
QList<double> brightestMixtureRatios(const FixtureProfile &profile, const QPointF &xy,
                                     bool normalise);
// brightestMixtureRatios for xy or, when no mix gives it, for the nearest
// chromaticity (in xy) that the channels can mix: the colour the fixture
// comes closest to, never black for a defined xy.
QList<double> nearestMixtureRatios(const FixtureProfile &profile, const QPointF &xy,
                                   bool normalise);

// Profiles of more channels are not mixed by the two searches above.
inline constexpr int MaxMixChannels = 8;
// nearestMixtureRatios (normalised) into levels, room for the profile's
// channels, without a list: the luminance of the mix, 0 (and all zeros)
// where there is none.
double nearestMixtureLevels(const FixtureProfile &profile, const QPointF &xy, double *levels);

} // namespace ChannelRatioSolver
