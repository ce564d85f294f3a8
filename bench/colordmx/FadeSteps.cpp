/*
 * Measures how smoothly a fixture's channel values move while a colour dims or two colours
 * cross-fade, and prints the figures as tables. The dim and cross-fade measurements convert a
 * whole ramp of 256 steps into a Path, then walk each channel from step to step and keep the worst
 * change found. A separate pass compares colours at full that lie one level apart, to see whether
 * their dims could stay within a step limit at all. printFadeSteps builds one list of colours and
 * one of pairs and hands them to the table printers, which go through the profile variants at 8
 * and 16 bit. The ramps sit in function-local statics that each call overwrites, so none of these
 * measurements may run on two threads at once.
 */
#include "FadeSteps.h"

#include "FrameFixture.h"
#include "ProfileVariants.h"

#include "color/ColorTranslation.h"
#include "color/ColorUtils.h"
#include "color/DmxValues.h"
#include "color/FixtureProfile.h"
#include "color/FixtureProfileDatabase.h"
#include "color/OutputLevels.h"
#include "color/VTColor.h"

#include <QList>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Steps run from 0 to 255, so a step divided by RampSteps - 1 reaches exactly 0 and exactly 1 at
// the ends. The Path rows and the divisors below depend on this count.
constexpr int RampSteps = 256;

} // namespace

QList<VTColor> rampColours()
{
    // The list comes to 335 colours: 215 from the grid (6 x 6 x 6 less black, whose ramp would be
    // flat), 72 hues at 5 degrees and 48 more at 6 degrees.
    QList<VTColor> colours;
    for (int r = 0; r <= 255; r += 51)
        for (int g = 0; g <= 255; g += 51)
            for (int b = 0; b <= 255; b += 51)
                if (r + g + b > 0)
                    colours.append(VTColor::fromRgb(r, g, b));
    for (int hue = 0; hue < 360; hue += 5)
        colours.append(VTColor::fromHsv(hue, 255, 255).toRgb());
    for (int hue = 0; hue < 360; hue += 6) {
        // Multiples of 30 degrees are already in from the loop above; leaving them out keeps a hue
        // from being measured twice.
        if (hue % 5 != 0)
            colours.append(VTColor::fromHsv(hue, 255, 255).toRgb());
    }
    return colours;
}

namespace {

// The colours whose cross-fades are measured: primaries, secondaries,
// white, a warm white, and colours whose neighbours convert very
// differently (among them a purple-blue that some calibrated fixtures
// cannot show exactly).
QList<VTColor> namedColours()
{
    // The order matters: crossFadePairs takes the first seven entries as the primaries,
    // secondaries and white, so new colours belong after them.
    const int rgb[][3] = {{255, 0, 0},     {0, 255, 0},     {0, 0, 255},     {0, 255, 255},
                          {255, 0, 255},   {255, 255, 0},   {255, 255, 255}, {255, 180, 120},
                          {51, 51, 255},   {102, 51, 255},  {255, 102, 204}, {153, 204, 204},
                          {144, 72, 36},   {100, 50, 251},  {10, 0, 255},    {255, 128, 0}};
    QList<VTColor> colours;
    for (const auto &c : rgb)
        colours.append(VTColor::fromRgb(c[0], c[1], c[2]));
    return colours;
}

// Every pair of the named colours, and every colour of a 3-level RGB grid
// with each of the first seven (primaries, secondaries and white).
QList<QPair<VTColor, VTColor>> crossFadePairs()
{
    const QList<VTColor> named = namedColours();
    QList<QPair<VTColor, VTColor>> pairs;
    // Starting b at a + 1 takes each pair once and in one direction, 16 x 15 / 2 = 120 pairs for
    // the 16 named colours.
    for (qsizetype a = 0; a < named.size(); ++a)
        for (qsizetype b = a + 1; b < named.size(); ++b)
            pairs.append({named.at(a), named.at(b)});
    const int levels[] = {0, 128, 255};
    for (int r : levels)
        for (int g : levels)
            for (int b : levels) {
                if (r + g + b == 0)
                    continue;
                const VTColor grid = VTColor::fromRgb(r, g, b);
                for (int k = 0; k < 7; ++k) {
                    // The grid contains the seven colours themselves, and a colour faded to itself
                    // would only give a flat ramp. That leaves 26 x 7 - 7 = 175 pairs. Those
                    // between two of the seven come up here in both directions, besides once in
                    // the loop above, and each entry counts on its own in the figures.
                    if (!(grid == named.at(k)))
                        pairs.append({grid, named.at(k)});
                }
            }
    return pairs;
}

// Ramp step k of a colour at full: its components scaled, or (a held
// colour) the colour at alpha k / 255, as a fade lays it over.
VTColor dimmed(const VTColor &colour, int k, const Fixture &f)
{
    // Works on a copy, so the caller can derive every step from the same colour at full and no
    // rounding builds up from one step to the next.
    VTColor c = colour;
    const double factor = double(k) / double(RampSteps - 1);
    if (f.held) {
        c.setAlphaF(factor);
        return c;
    }
    // As the master brightness dims a colour.
    c.scaleBrightness(factor);
    return c;
}

// The channel values of a dim ramp's step.
int dimValues(const VTColor &c, const Fixture &f, int *values)
{
    // A held colour takes the way of a colour on a fixture in the frame, where its alpha takes
    // effect; the other has its components scaled already and is converted directly.
    if (f.held)
        return sentValues(heldBy(c, f), f, values);
    char bytes[MaxBytes] = {};
    const int written = c.toProfileDmx(bytes, MaxBytes, f.profile, f.huelock, f.width, 0, f.channels);
    return valuesOf(bytes, written, f.width, values);
}

// A default Worst has step 0, and the measuring loops replace it only on a strictly larger step.
// So the first of several equal jumps is the one reported, and a ramp that never moves leaves it
// blank.
struct Worst
{
    // In a dim this is the size of the jump itself; in CrossFadeFigures it is only the part beyond
    // the ramp's own step, so there it can be smaller than the distance between from and to.
    int step = 0;
    QByteArray colours;  // the ramp's colour, or the cross-fade's two
    int level = 0;       // step (255 = full, or the start of a cross-fade) before the jump
    int channel = 0;
    int from = 0, to = 0;
};

// Gives the bare numbers without brackets, since describe puts one pair of brackets around the
// whole text.
QByteArray rgbText(const VTColor &c)
{
    return QByteArray::number(c.red8()) + ',' + QByteArray::number(c.green8()) + ','
            + QByteArray::number(c.blue8());
}

QByteArray describe(const Worst &w)
{
    // The longest text, two colours with 16-bit values, takes well under 96 characters, and
    // snprintf would cut a longer one short rather than overrun. A blank Worst prints as "() @0
    // ch0 0->0".
    char text[96];
    std::snprintf(text, sizeof text, "(%s) @%d ch%d %d->%d", w.colours.constData(), w.level, w.channel,
                  w.from, w.to);
    return QByteArray(text);
}

// Channel values along a ramp: path[s] is step s.
struct Path
{
    // Row 0 is where the ramp starts: the colour at full for a dim, the first colour for a
    // cross-fade.
    int values[RampSteps][MaxBytes] = {};
    // Set anew at every step, so the last step's count stands for the whole ramp; this needs a
    // conversion that gives the same number of values at each step. Entries past it may be left
    // over from an earlier ramp and must not be read.
    int count = 0;
};

// The largest change of any channel between adjacent steps of every dim
// ramp, walked from full down to black.
Worst worstDimStep(const QList<VTColor> &colours, const Fixture &f)
{
    Worst worst;
    // Static to keep the large table off the stack. Each colour refills all 256 rows before they
    // are read, so nothing carries over.
    static Path path;
    for (const VTColor &colour : colours) {
        // Row 0 takes k = 255 and row 255 takes k = 0, so going up the rows means going down the
        // dim.
        for (int k = RampSteps - 1; k >= 0; --k)
            path.count = dimValues(dimmed(colour, k, f), f, path.values[RampSteps - 1 - k]);
        for (int i = 0; i < path.count; ++i) {
            for (int s = 1; s < RampSteps; ++s) {
                // The absolute value lets a channel that rises during the dim count as much as one
                // that falls.
                const int step = std::abs(path.values[s][i] - path.values[s - 1][i]);
                // Row s - 1 holds dim step 256 - s, the level just before the jump: for s = 1 that
                // is 255, full.
                if (step > worst.step)
                    worst = {step, rgbText(colour), RampSteps - s, i, path.values[s - 1][i], path.values[s][i]};
            }
        }
    }
    return worst;
}

// What a cross-fade does beyond a steady move of each channel from its
// first value to its last: the largest step beyond the ramp's own
// (|last - first| / 255, rounded up) and the largest step against that
// direction (any move of a channel whose ends are equal); pairs with a
// channel moving against its ends.
struct CrossFadeFigures
{
    Worst excess;
    int back = 0;
    int nonMonotonicPairs = 0;
};

// Adds one finished ramp to figures that run over all pairs of a variant. It is called once per
// pair, after all 256 rows are filled, as the first and last rows decide what each channel was
// asked to do.
void measure(const Path &path, const QByteArray &label, CrossFadeFigures &figures)
{
    bool monotonic = true;
    for (int i = 0; i < path.count; ++i) {
        const int first = path.values[0][i];
        const int last = path.values[RampSteps - 1][i];
        // Division rounded up: ends 0 apart ask for steps of 0, 1 to 255 apart for 1, 256 apart
        // for 2, and the full 16-bit range of 65535 for exactly 257.
        const int asked = (std::abs(last - first) + RampSteps - 2) / (RampSteps - 1);
        for (int s = 1; s < RampSteps; ++s) {
            const int change = path.values[s][i] - path.values[s - 1][i];
            // Negative where a channel moves less than its share; such a step never beats the
            // starting 0, so only steps beyond the ramp's own are recorded.
            const int excess = std::abs(change) - asked;
            // The level here counts up from 0 at the first colour, unlike in a dim, where it
            // counts down from 255.
            if (excess > figures.excess.step)
                figures.excess = {excess, label, s - 1, i, path.values[s - 1][i], path.values[s][i]};
            // A channel that goes from 200 to 50 and rises by 3 on the way gives 3; its falls give
            // negative numbers, which are ignored. With equal ends there is no right direction, so
            // every move counts.
            const int back = last > first ? -change : last < first ? change : std::abs(change);
            if (back > 0)
                monotonic = false;
            figures.back = std::max(figures.back, back);
        }
    }
    // Counted once per pair, however many channels or steps go the wrong way.
    if (!monotonic)
        ++figures.nonMonotonicPairs;
}

// Cross-fades as the Cross Fade effect writes them (a step from the first
// colour to the second), and as a fading row lays the second colour, its
// alpha rising, over a row below that shows the first.
void crossFades(const QList<QPair<VTColor, VTColor>> &pairs, const Fixture &f, CrossFadeFigures &effect,
                CrossFadeFigures &rows)
{
    static Path path;
    for (const auto &pair : pairs) {
        // The inner brackets complete the outer ones that describe adds, so the pair prints as
        // (255,0,0)-(0,255,0).
        const QByteArray label = rgbText(pair.first) + ")-(" + rgbText(pair.second);
        for (int s = 0; s < RampSteps; ++s) {
            // Each step starts from a fresh zero value; laying it over the step before would mix
            // in what that step left behind.
            VTColor held = zeroOf(f);
            layCrossFadeStep(pair.first, pair.second, double(s) / (RampSteps - 1), held);
            path.count = sentValues(held, f, path.values[s]);
        }
        measure(path, label, effect);
        for (int s = 0; s < RampSteps; ++s) {
            VTColor held = zeroOf(f);
            // The row below has to be laid first and in full, so that the second colour, with
            // alpha s / 255, mixes with the first and not with the fixture's zero value.
            VTColor::blendOver(pair.first, held, 1.0);
            VTColor above = pair.second;
            above.setAlphaF(double(s) / (RampSteps - 1));
            VTColor::blendOver(above, held, 1.0);
            path.count = sentValues(held, f, path.values[s]);
        }
        measure(path, label, rows);
    }
}

// Measures each variant twice, with one and with two bytes per channel. The held flag selects
// which way dimmed and dimValues take, so both calls from printFadeSteps share this code.
void printDimTable(const QList<VTColor> &colours, bool held)
{
    std::printf("%-8s %-5s %-10s %6s  %-30s %6s  %-32s\n", "profile", "chan", "flag", "8-bit",
                "worst at (rgb, step, ch a->b)", "16-bit", "worst at");
    for (const Variant &v : variants()) {
        const Worst eight = worstDimStep(colours, {v.profile, v.huelock, 1, v.channels, held});
        const Worst sixteen = worstDimStep(colours, {v.profile, v.huelock, 2, v.channels, held});
        std::printf("%-8d %-5d %-10s %6d  %-30s %6d  %-32s\n", v.profile, v.channels,
                    v.huelock ? "calibrated" : "nominal", eight.step, describe(eight).constData(), sixteen.step,
                    describe(sixteen).constData());
    }
}

void printCrossFadeTable(const QList<QPair<VTColor, VTColor>> &pairs)
{
    std::printf("%-7s %-4s %-10s | %5s %5s %3s %6s %6s %3s | %5s %5s %3s %6s %6s %3s | %s\n", "profile", "chan",
                "flag", "ex8", "back8", "nm8", "ex16", "back16", "nm16", "rex8", "rbk8", "rn8", "rex16", "rbk16",
                "rn16", "worst step of the effect, 16-bit (pair @step ch a->b)");
    // The three arrays share the index of the list all below: even places are 8-bit, odd ones
    // 16-bit. over and nonMonotonic count variants, not pairs.
    int over[4] = {};
    int nonMonotonic[4] = {};
    int largest[4] = {};
    for (const Variant &v : variants()) {
        CrossFadeFigures effect8, rows8, effect16, rows16;
        crossFades(pairs, {v.profile, v.huelock, 1, v.channels, true}, effect8, rows8);
        crossFades(pairs, {v.profile, v.huelock, 2, v.channels, true}, effect16, rows16);
        std::printf("%-7d %-4d %-10s | %5d %5d %3d %6d %6d %3d | %5d %5d %3d %6d %6d %3d | %s\n", v.profile,
                    v.channels, v.huelock ? "calibrated" : "nominal", effect8.excess.step, effect8.back,
                    effect8.nonMonotonicPairs, effect16.excess.step, effect16.back, effect16.nonMonotonicPairs,
                    rows8.excess.step, rows8.back, rows8.nonMonotonicPairs, rows16.excess.step, rows16.back,
                    rows16.nonMonotonicPairs, describe(effect16.excess).constData());
        const CrossFadeFigures *all[4] = {&effect8, &effect16, &rows8, &rows16};
        for (int i = 0; i < 4; ++i) {
            // Two levels at 8 bit and the same share of the range at 16 bit, 2 x 257 = 514, since
            // 65535 = 255 x 257. The summary line below writes out the same limits, so both have
            // to change together.
            const int limit = i % 2 == 0 ? 2 : 2 * 257;
            over[i] += all[i]->excess.step > limit;
            nonMonotonic[i] += all[i]->nonMonotonicPairs > 0;
            largest[i] = std::max(largest[i], all[i]->excess.step);
        }
    }
    const char *names[4] = {"effect 8-bit", "effect 16-bit", "rows 8-bit", "rows 16-bit"};
    for (int i = 0; i < 4; ++i) {
        std::printf("%-13s: largest step beyond the ramp's %6d; variants over %d: %2d; with a channel "
                    "moving against its ends: %2d of %d\n",
                    names[i], largest[i], i % 2 == 0 ? 2 : 2 * 257, over[i], nonMonotonic[i],
                    int(variants().size()));
    }
}

// --- Chromaticity along dims, and dims delivered as 8-bit colours --------

// Steps from here down to black count for the chromaticity (about a tenth).
constexpr int DriftFrom = 26;
// A chromaticity change an eye just tells apart (CIE 1976 u'v').
constexpr double VisibleDrift = 0.004;
// The index is the table's column c0, c1 or c2, and printDriftTable takes any index but 0 as a
// curve that is not linear, so the linear one must stay first.
const int Curves[] = {DimmingCurveCode::Linear, DimmingCurveCode::Quadratic, DimmingCurveCode::ThreePieceQuadratic};

// Raises the figures passed in and never resets them, so repeated calls gather the worst over many
// colours. Two passes are needed: the whole ramp is filled first, then each step is compared with
// the row at full.
void dimThroughFrame(const VTColor &colour, const Fixture &f, bool master, int driftFrom, DimFigures &figures)
{
    static Path path;
    const bool wide = f.width != 1;
    const int curve = lightCurve(f);
    for (int k = RampSteps - 1; k >= 0; --k) {
        VTColor held = zeroOf(f);
        // The master scales what the fixture already holds after the colour is laid, while a fade
        // puts the factor in the alpha before laying it. The two can round differently, which is
        // why both are measured.
        if (master) {
            VTColor::blendOver(colour, held, 1.0);
            held.scaleBrightness(double(k) / (RampSteps - 1));
        } else {
            VTColor faded = colour;
            faded.setAlphaF(double(k) / (RampSteps - 1));
            VTColor::blendOver(faded, held, 1.0);
        }
        path.count = sentValues(held, f, path.values[RampSteps - 1 - k]);
    }
    const int *full = path.values[0];
    // Picks the channel with the highest value at full, the lowest index on a tie. Having the most
    // levels to move through, it gives the finest measure of how far the dim has come.
    int peak = 0;
    for (int i = 0; i < path.count; ++i)
        peak = full[i] > full[peak] ? i : peak;
    const Uv atFull = emitted(full, path.count, f);
    const double peakLight = dimmingCurveLight(full[peak], wide, curve);
    for (int s = 1; s < RampSteps; ++s) {
        // Here k is the step that row s itself holds, 254 for s = 1, not the one before it as in
        // Worst.
        const int k = RampSteps - 1 - s;
        const int *values = path.values[s];
        // Only the drift stops at driftFrom. Further down a channel has few levels left, so
        // rounding alone shifts the mix; the checks below still run to black.
        if (k >= driftFrom) {
            const double drift = uvDistance(atFull, emitted(values, path.count, f));
            if (drift > figures.drift) {
                figures.drift = drift;
                figures.worstColour = rgbText(colour);
                figures.worstLevel = k;
            }
        }
        // How much of the brightest channel's light is left at this step. If that channel gives no
        // light at full, the share is 0 instead of a division by zero.
        const double share = peakLight > 0.0 ? dimmingCurveLight(values[peak], wide, curve) / peakLight : 0.0;
        for (int i = 0; i < path.count; ++i) {
            // Scales in light, not in levels, and goes back through the curve. Where light is
            // proportional to the level, a colour at 200 and 100 whose brighter channel has come
            // down to 50 has a share of 0.25, so the other should be at 25; a value of 27 would be
            // 2 off.
            const double ideal = dimmingCurveValue(dimmingCurveLight(full[i], wide, curve) * share, wide, curve);
            figures.offIdeal = std::max(figures.offIdeal, int(std::abs(values[i] - std::lround(ideal))));
            const int change = values[i] - path.values[s - 1][i];
            figures.up = figures.up || change > 0;
            // Only falls count as steps here; a rise is negative in this sum and shows in up
            // instead.
            figures.step = std::max(figures.step, -change);
        }
    }
}


// Runs twelve dims' worth of figures per variant: fade and master, three curves, two widths. The
// 8-bit runs supply the distance from the ideal mix and the 16-bit runs the drift, while step and
// up are taken from both.
void printDriftTable(const QList<VTColor> &colours)
{
    std::printf("%-7s %-4s %-10s | %-34s | %-34s | %-14s | %5s %6s %2s\n", "profile", "chan", "flag",
                "16-bit drift: fade c0, c1, c2", "master c0, c1, c2", "8-bit off c0-2", "step8", "step16", "up");
    int rows = 0, over = 0, offRows = 0, offOwnRows = 0, ownRows = 0, upRows = 0;
    double worstCalibrated = 0.0, worstNominalCurved = 0.0, worstLinearNominal = 0.0;
    int worstStep8 = 0, worstStep16 = 0;
    for (const Variant &v : variants()) {
        double drift[2][3] = {};
        int off[3] = {};
        bool own[3] = {};
        int step[2] = {};
        // Counts the variant's runs, at most 12, in which at least one colour made a channel rise;
        // it is not a count of colours.
        int up = 0;
        for (int master = 0; master < 2; ++master) {
            for (int c = 0; c < 3; ++c) {
                for (int width : {1, 2}) {
                    const Fixture f {v.profile, v.huelock, width, v.channels, true, Curves[c]};
                    const DimFigures figures = dimsThroughFrame(colours, f, master, DriftFrom);
                    up += figures.up;
                    upRows += figures.up;
                    step[width - 1] = std::max(step[width - 1], figures.step);
                    if (width == 1) {
                        off[c] = std::max(off[c], figures.offIdeal);
                        // A fixture that holds its own levels (which pass
                        // through untranslated) rather than output levels.
                        own[c] = OutputLevels::typeFor(layoutOf({v.profile, v.huelock, 1, v.channels, true,
                                                                 Curves[c]})) == 0;
                        (own[c] ? offOwnRows : offRows) += figures.offIdeal > 1;
                        // Counted in the fade and again in the master pass, to match the 6 runs at
                        // 8 bit per variant. The summary can therefore take variantCount * 6 -
                        // ownRows as the number of the other kind.
                        ownRows += own[c];
                        // Leaves the 8-bit run here, so rows and over count the 16-bit runs only,
                        // 6 per variant.
                        continue;
                    }
                    drift[master][c] = figures.drift;
                    ++rows;
                    over += figures.drift > VisibleDrift;
                    // A reference to the one maximum this run belongs to. The calibrated flag
                    // decides first, whatever the curve; only nominal variants are split into
                    // linear and curved.
                    double &worst = v.huelock ? worstCalibrated : c != 0 ? worstNominalCurved : worstLinearNominal;
                    worst = std::max(worst, figures.drift);
                }
            }
        }
        worstStep8 = std::max(worstStep8, step[0]);
        worstStep16 = std::max(worstStep16, step[1]);
        char offText[3][8];
        for (int c = 0; c < 3; ++c)
            std::snprintf(offText[c], sizeof offText[c], "%d%s", off[c], own[c] ? "*" : "");
        std::printf("%-7d %-4d %-10s | %10.4f %11.4f %11.4f | %10.4f %11.4f %11.4f | %4s %4s %4s | %5d %6d %2d\n",
                    v.profile, v.channels, v.huelock ? "calibrated" : "nominal", drift[0][0], drift[0][1],
                    drift[0][2], drift[1][0], drift[1][1], drift[1][2], offText[0], offText[1], offText[2], step[0],
                    step[1], up);
    }
    const int variantCount = int(variants().size());
    std::printf("16-bit: worst drift calibrated %.4f, nominal with curve 1 or 2 %.4f, nominal linear %.4f; "
                "dims over %.3f: %d of %d (variant, curve, fade or master)\n",
                worstCalibrated, worstNominalCurved, worstLinearNominal, VisibleDrift, over, rows);
    std::printf("8-bit: dims with a value more than 1 from the ideal mix rounded: %d of %d on fixtures that hold "
                "output levels, %d of %d on fixtures that hold their own (*)\n",
                offRows, variantCount * 6 - ownRows, offOwnRows, ownRows);
    std::printf("largest step %d (8-bit), %d (16-bit); dims with a channel moving against the dim: %d of %d\n",
                worstStep8, worstStep16, upRows, variantCount * 12);
}

// A dim delivered as 8-bit colours (eightBitLevel), each step converted on
// its own.
VTColor eightBitStep(const VTColor &colour, int k)
{
    // Rounding each component by itself shifts the hue near black: at k = 1 the colour (255, 128,
    // 0) becomes (1, 1, 0), as 128 / 255 rounds up to 1.
    return VTColor::fromRgb(eightBitLevel(colour.red8(), k), eightBitLevel(colour.green8(), k),
                            eightBitLevel(colour.blue8(), k));
}

struct StepFigures
{
    // The largest change in either direction, so a rise can be the worst step as well as set up.
    Worst worst;
    bool up = false;
};

StepFigures eightBitDims(const QList<VTColor> &colours, const Fixture &f)
{
    StepFigures figures;
    static Path path;
    for (const VTColor &colour : colours) {
        for (int k = RampSteps - 1; k >= 0; --k)
            path.count = profileValues(eightBitStep(colour, k), f, path.values[RampSteps - 1 - k]);
        for (int i = 0; i < path.count; ++i) {
            for (int s = 1; s < RampSteps; ++s) {
                // Kept signed, unlike in worstDimStep, because a rise down the dim has to be told
                // from a fall.
                const int change = path.values[s][i] - path.values[s - 1][i];
                figures.up = figures.up || change > 0;
                if (std::abs(change) > figures.worst.step) {
                    figures.worst = {std::abs(change), rgbText(colour), RampSteps - s, i, path.values[s - 1][i],
                                     path.values[s][i]};
                }
            }
        }
    }
    return figures;
}

// The level at which dims of the colours at full a and a + 1 (the other
// components alike) first meet: the largest k < 255 at which a * k / 255 and
// (a + 1) * k / 255 round alike; -1 when they never do.
int meetingLevel(int a)
{
    // Searches from the top, so the first match is the highest level. 127 and 128 meet at k = 254
    // already, where 126.50 and 127.498 both round to 127; 0 and 1 meet only at k = 127, where
    // 0.498 rounds to 0.
    for (int k = RampSteps - 2; k >= 0; --k) {
        if (eightBitLevel(a, k) == eightBitLevel(a + 1, k))
            return k;
    }
    return -1;
}

// Colours at full one level apart (one component 255, another one level
// up), which the conversion keeps as it is: the largest difference of a
// channel between two of them, and the pairs whose dims meet after j steps
// each while their conversions differ by more than 2 j steps of the limit
// allow. For such a pair, no conversion that keeps both colours at full as
// they are can step within the limit along both dims.
struct FullNeighbours
{
    int worst = 0;
    int unreachable = 0;
    QByteArray example;
};

// Converts each colour with exactly one component at 255, 3 x 255 x 255 of them, and compares it
// with the neighbours one level down in either free component.
FullNeighbours fullNeighbours(const Fixture &f, int limit)
{
    constexpr int Levels = RampSteps - 1;   // the free components, 0..254
    constexpr int Channels = 8;             // the most a variant has
    // Holds the values converted so far for the current peak. As a and b both rise, the entries at
    // a - 1 and b - 1 have been written for this peak before they are read, so what an earlier
    // peak or call left is never used.
    static int grid[Levels][Levels][Channels];
    // Worked out once, on the first call, as it depends on neither the fixture nor the limit. The
    // entry for 254 stays 0 and is not read, as the lower of two neighbours is at most 253.
    static const std::array<int, Levels> meets = [] {
        std::array<int, Levels> levels {};
        for (int a = 0; a + 1 < Levels; ++a)
            levels[size_t(a)] = meetingLevel(a);
        return levels;
    }();
    FullNeighbours figures;
    for (int peak = 0; peak < 3; ++peak) {
        for (int a = 0; a < Levels; ++a) {
            for (int b = 0; b < Levels; ++b) {
                int rgb[3];
                rgb[peak] = Levels;
                rgb[(peak + 1) % 3] = a;
                rgb[(peak + 2) % 3] = b;
                int values[MaxBytes];
                // Clipped to the width of a grid entry, so the copy at the end of the loop cannot
                // run past it.
                const int count =
                        std::min(profileValues(VTColor::fromRgb(rgb[0], rgb[1], rgb[2]), f, values), Channels);
                // The neighbour one level down in each free component.
                for (int side = 0; side < 2; ++side) {
                    const int lower = side == 0 ? a - 1 : b - 1;
                    if (lower < 0)
                        continue;
                    const int *other = side == 0 ? grid[a - 1][b] : grid[a][b - 1];
                    int apart = 0;
                    for (int i = 0; i < count; ++i)
                        apart = std::max(apart, std::abs(values[i] - other[i]));
                    figures.worst = std::max(figures.worst, apart);
                    const int k = meets[size_t(lower)];
                    // From one colour down to the meeting point and up to the other is 2 x (255 -
                    // k) steps. With 127 and 128 meeting at 254 that is 2 steps, so at a limit of
                    // 3 a channel may differ by 6 and a difference of 7 bars the pair. For 0 and 1
                    // it is 256 steps, more than the whole range needs.
                    if (k >= 0 && apart > 2 * (Levels - k) * limit) {
                        // Counts every such pair but describes only the first one found.
                        if (figures.unreachable++ == 0) {
                            int low[3] = {rgb[0], rgb[1], rgb[2]};
                            // Side 0 lowers the component that holds a, side 1 the one that holds
                            // b, following the same turn from the peak as above.
                            low[(peak + 1 + side) % 3] = lower;
                            figures.example = QByteArrayLiteral("(") + rgbText(VTColor::fromRgb(low[0], low[1], low[2]))
                                    + " and " + rgbText(VTColor::fromRgb(rgb[0], rgb[1], rgb[2])) + ": "
                                    + QByteArray::number(apart) + " apart, dims meet at " + QByteArray::number(k)
                                    + ")";
                        }
                    }
                }
                // Stored only after both comparisons, for the colours at a + 1 and b + 1 still to
                // come.
                std::copy(values, values + count, grid[a][b]);
            }
        }
    }
    return figures;
}

// Sets the steps measured along sample dims beside what the neighbours at full make unavoidable.
// The arrays are indexed by width - 1, so 0 is 8-bit and 1 is 16-bit.
void printEightBitDimTable(const QList<VTColor> &colours)
{
    std::printf("%-8s %-5s %-10s %6s %2s %5s %4s  %-30s %6s %2s %6s %4s  %-32s\n", "profile", "chan", "flag", "8-bit",
                "up", "full", "bar", "worst at (rgb, step, ch a->b)", "16-bit", "up", "full", "bar", "worst at");
    int over[2] = {};
    int overFull[2] = {};
    int barred[2] = {};
    int upRows = 0;
    Worst worst[2];
    QByteArray example[2];
    for (const Variant &v : variants()) {
        StepFigures figures[2];
        FullNeighbours atFull[2];
        for (int width : {1, 2}) {
            const Fixture f {v.profile, v.huelock, width, v.channels, false};
            // Three levels, or 3 x 257 = 771 at 16 bit. The headings and summaries state this
            // limit in words, so a change here has to be made there too.
            const int limit = 3 * (width == 1 ? 1 : 257);
            figures[width - 1] = eightBitDims(colours, f);
            atFull[width - 1] = fullNeighbours(f, limit);
            over[width - 1] += figures[width - 1].worst.step > limit;
            // Counts a variant only if its dims exceed the limit and its neighbours at full are
            // also further apart than that, which makes it a part of over and never more.
            overFull[width - 1] += figures[width - 1].worst.step > limit && atFull[width - 1].worst > limit;
            barred[width - 1] += atFull[width - 1].unreachable > 0;
            // Keeps the first variant with a barred pair for each width; the summary prints an
            // empty text where there is none.
            if (example[width - 1].isEmpty() && atFull[width - 1].unreachable > 0)
                example[width - 1] = QByteArray::number(v.profile) + " " + (v.huelock ? "calibrated " : "nominal ")
                        + atFull[width - 1].example;
            upRows += figures[width - 1].up;
            if (figures[width - 1].worst.step > worst[width - 1].step)
                worst[width - 1] = figures[width - 1].worst;
        }
        std::printf("%-8d %-5d %-10s %6d %2s %5d %4d  %-30s %6d %2s %6d %4d  %-32s\n", v.profile, v.channels,
                    v.huelock ? "calibrated" : "nominal", figures[0].worst.step, figures[0].up ? "up" : "",
                    atFull[0].worst, atFull[0].unreachable, describe(figures[0].worst).constData(),
                    figures[1].worst.step, figures[1].up ? "up" : "", atFull[1].worst, atFull[1].unreachable,
                    describe(figures[1].worst).constData());
    }
    const int variantCount = int(variants().size());
    std::printf("8-bit: worst step %d %s; variants over 3: %d of %d (of them with colours at full one level "
                "apart over 3 apart: %d)\n",
                worst[0].step, describe(worst[0]).constData(), over[0], variantCount, overFull[0]);
    std::printf("16-bit: worst step %d %s; variants over 3 x 257: %d of %d (of them with colours at full one level "
                "apart over 3 x 257 apart: %d)\n",
                worst[1].step, describe(worst[1]).constData(), over[1], variantCount, overFull[1]);
    std::printf("variants where colours at full kept as they are bar the limit (bar > 0): %d of %d (8-bit), "
                "%d of %d (16-bit); e.g. %s; %s\n",
                barred[0], variantCount, barred[1], variantCount, example[0].constData(), example[1].constData());
    std::printf("rows (variant, 8 or 16 bit) with a channel moving against the dim: %d of %d\n", upRows,
                2 * variantCount);
}

} // namespace

// Starts from blank figures, so the result is the worst over all the colours given. The worst
// colour and level belong to the drift alone; step, up and the distance from the ideal may come
// from other colours.
DimFigures dimsThroughFrame(const QList<VTColor> &colours, const Fixture &f, bool master, int driftFrom)
{
    DimFigures figures;
    for (const VTColor &colour : colours)
        dimThroughFrame(colour, f, master, driftFrom, figures);
    return figures;
}

void printFadeSteps()
{
    // The same colours serve every dim table, so their figures can be compared from one table to
    // the next.
    const QList<VTColor> colours = rampColours();
    std::printf("Largest step of any channel between adjacent steps of a %d-step dim ramp\n"
                "(%d colours: a 6-level RGB grid and full hues every 5 and every 6 degrees),\n"
                "linear fixture curve; a smooth ramp steps about 1 (8-bit) or 257 (16-bit).\n\n"
                "RGB colours, their components dimmed, to each profile:\n",
                RampSteps, int(colours.size()));
    printDimTable(colours, false);
    std::printf("\nThe same colours faded in (alpha) on a fixture, which holds them as the frame\n"
                "holds a fixture's colour:\n");
    printDimTable(colours, true);

    // Built once and used at both widths and for both ways of fading, so the columns of the
    // cross-fade table cover the same pairs.
    const QList<QPair<VTColor, VTColor>> pairs = crossFadePairs();
    std::printf("\nCross-fades between %d pairs of colours (%d steps) on a fixture of each profile,\n"
                "linear curve: as the Cross Fade effect writes them (ex, back, nm) and as a row\n"
                "fading in over a row below (rex, rbk, rn). ex: the largest step of a channel\n"
                "beyond the ramp's own (|last - first| / 255, rounded up); back: the largest step\n"
                "against the direction from its first value to its last (any step of a channel\n"
                "whose ends are equal); nm: pairs with a channel moving against its ends.\n\n",
                int(pairs.size()), RampSteps);
    printCrossFadeTable(pairs);

    std::printf("\nChromaticity along dims through the frame path (the colours above at full,\n"
                "faded in by alpha or dimmed by the master brightness, on a fixture that holds\n"
                "them as the frame does), per curve c0 linear, c1 quadratic, c2 three-piece;\n"
                "light from each emitter's X, Y, Z and its curve. drift: the largest u'v' distance\n"
                "from the colour at full at steps %d/255 and above (16-bit); off: the largest\n"
                "distance of a value from the ideal mix rounded, in levels (8-bit, fade and master;\n"
                "ideal: every emitter's light scaled alike, by as much as the brightest value's;\n"
                "*: the fixture holds its own levels, which pass through untranslated, not output\n"
                "levels); step: the largest step of a channel; up: dims with a channel moving\n"
                "against the dim.\n\n",
                DriftFrom);
    printDriftTable(colours);

    std::printf("\nDims delivered as 8-bit colours (each step the colour at full times k/255,\n"
                "every component rounded, as picture and frame effects deliver them), linear\n"
                "curve: the largest step of a channel, and up where one moves against the dim;\n"
                "full: the largest difference of a channel between two colours at full one level\n"
                "apart, which the conversion of colours at full keeps as it is; bar: pairs of such\n"
                "colours whose dims meet after j steps each while they convert more than 2 j x 3\n"
                "levels (x 257 at 16 bit) apart, so that no conversion keeping them can step\n"
                "within 3 levels along both dims.\n\n");
    printEightBitDimTable(colours);
}
