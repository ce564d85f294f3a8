/*
 * Measures how closely fixtures show whites by colour temperature, and how far ramp colours drift
 * in hue when dimmed. measureWhites sends each white along two routes, held as in a frame and
 * converted directly, and scores both against the black-body chromaticity and the ideal emitter
 * mix. printWhites runs it for each variant at both widths, prints a row and gathers totals by
 * route and width. It then passes the full-strength ramp colours to dimsThroughFrame on 8-bit
 * fixtures, and sums up the calibrated variants by how they hold their colours.
 */
#include "Whites.h"

#include "EmittedLight.h"
#include "FadeSteps.h"
#include "FrameFixture.h"
#include "ProfileVariants.h"

#include "color/DmxValues.h"
#include "color/FixtureProfile.h"
#include "color/FixtureProfileDatabase.h"
#include "color/OutputLevels.h"
#include "color/VTColor.h"
#include "color/WhiteChromaticity.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int FirstCct = 2000;
constexpr int LastCct = 10000;
// Gives 8000 / 10 + 1 = 801 whites. The range should stay a multiple of the step, so that the loop
// ends on LastCct and the count printed by printWhites matches it.
constexpr int CctStep = 10;
// A chromaticity change an eye just tells apart (CIE 1976 u'v').
constexpr double VisibleError = 0.004;
// Steps from here down to black count for the drift of 8-bit dims (a
// quarter), below which rounding alone moves the mix.
constexpr int DimDriftFrom = 64;

// Figures of one route on one fixture. They start at zero and measureWhites adds to them or raises
// them, so each variant and width needs its own object.
struct WhiteFigures
{
    double worst = 0.0;        // u'v' from the temperature's chromaticity
    int worstCct = 0;
    int offIdeal = 0;          // levels from the ideal mix rounded (8-bit)
    int overOff = 0;           // whites more than 1 level from it (8-bit)
    int overVisible = 0;       // whites over VisibleError (16-bit)
    int differ = 0;            // whites the two routes send apart
    int unreachable = 0;       // whites no mix of the emitters has
};

// Fills both routes in one pass, so that each pair of value sets compared comes from the same
// white. The figures are gathered at either width; printWhites picks the ones that suit the width.
void measureWhites(const Fixture &f, WhiteFigures &frame, WhiteFigures &direct)
{
    for (int cct = FirstCct; cct <= LastCct; cct += CctStep) {
        double x = 0.0;
        double y = 0.0;
        WhiteChromaticity::blackBodyXy(cct, x, y);
        VTColor white;
        white.setYxyF(1.0, x, y, 1.0, 0);
        int held[MaxBytes];
        int straight[MaxBytes];
        const int count = sentValues(heldBy(white, f), f, held);
        const int straightCount = profileValues(white, f, straight);
        // The count test comes first, so equal() does not read past the values written to
        // straight.
        const bool differ = count != straightCount || !std::equal(held, held + count, straight);
        const FixtureProfile &emitters = *profileForFlag(universalIfGeneric(f.profile), f.huelock);
        const Uv asked = uvOfXy(x, y);
        // Shared by both routes, so that they are scored by the same rules. It captures the white
        // of this turn by reference and is called before the turn ends.
        const auto measure = [&](const int *values, int n, WhiteFigures &figures) {
            // Added before the reachability test, so differ covers unreachable whites as well, and
            // both routes get the same number.
            figures.differ += differ;
            // The ideal mix: the brightest of the emitters with the
            // chromaticity, worked out from them alone.
            const int off = EmittedLight::offIdealMix(emitters, QList<int>(values, values + n), x, y, f.width != 1,
                                                      f.huelock);
            // A negative distance means the emitters have no mix for this chromaticity. The return
            // leaves only the lambda, so the other route is still measured, and the white stays
            // out of the error figures.
            if (off < 0) {
                ++figures.unreachable;
                return;
            }
            const Uv shown = emitted(values, n, f);
            // Black has to count as a failure, but uvDistance gives 0 for it. An error of 1.0
            // exceeds the distance between any two real chromaticities in u'v', so a dark white
            // becomes the worst one.
            const double error = shown.dark ? 1.0 : uvDistance(asked, shown);
            // Being strict, this keeps the lowest temperature when several share the largest
            // error.
            if (error > figures.worst) {
                figures.worst = error;
                figures.worstCct = cct;
            }
            figures.overVisible += error > VisibleError;
            figures.offIdeal = std::max(figures.offIdeal, off);
            figures.overOff += off > 1;
        };
        measure(held, count, frame);
        measure(straight, straightCount, direct);
    }
}

} // namespace

void printWhites()
{
    const int whites = (LastCct - FirstCct) / CctStep + 1;
    std::printf("Whites by colour temperature, %d to %d K every %d K on the black-body locus\n"
                "(%d whites), each laid over a fixture as the frame lays it (frame) and\n"
                "converted straight to its profile (direct); linear fixture curve. err: the\n"
                "largest u'v' distance of the emitted light (each emitter's X, Y, Z times its\n"
                "light through the fixture's curve, quadratic where colour consistent) from\n"
                "the temperature's; @K where it is largest. off: the largest distance of a\n"
                "value from the ideal mix rounded (the brightest mix of the emitters with the\n"
                "temperature's chromaticity), n>1 the whites more than 1 level from it\n"
                "(8-bit); n>%.3f the whites further than that (16-bit); diff: whites the two\n"
                "routes send apart (8 / 16 bit); out: whites no mix of the emitters has,\n"
                "left out of the rest.\n\n",
                FirstCct, LastCct, CctStep, whites, VisibleError);
    std::printf("%-7s %-4s %-10s | %-29s | %-23s | %-29s | %-23s | %-9s | %3s\n", "profile", "chan", "flag",
                "frame 8-bit: err @K off n>1", "frame 16-bit: err @K n>", "direct 8-bit: err @K off n>1",
                "direct 16-bit: err @K n>", "diff 8/16", "out");
    // First index the route (0 frame, 1 direct), second the width (0 for 8-bit, 1 for 16-bit), as
    // in routes below.
    double worst[2][2] = {};
    int over[2][2] = {};
    int differ[2] = {};
    for (const Variant &v : variants()) {
        WhiteFigures frame[2];
        WhiteFigures direct[2];
        for (int width : {1, 2})
            measureWhites({v.profile, v.huelock, width, v.channels, true}, frame[width - 1], direct[width - 1]);
        std::printf("%-7d %-4d %-10s | %.4f @%5d %4d %4d | %.4f @%5d %4d | %.4f @%5d %4d %4d | %.4f @%5d %4d | "
                    "%4d %4d | %3d\n",
                    v.profile, v.channels, v.huelock ? "calibrated" : "nominal", frame[0].worst, frame[0].worstCct,
                    frame[0].offIdeal, frame[0].overOff, frame[1].worst, frame[1].worstCct, frame[1].overVisible,
                    direct[0].worst, direct[0].worstCct, direct[0].offIdeal, direct[0].overOff, direct[1].worst,
                    direct[1].worstCct, direct[1].overVisible, frame[0].differ, frame[1].differ,
                    frame[0].unreachable);
        // Pointers into this variant's figures, laid out like worst and over so that one pair of
        // loops can total them. They are valid only within this turn.
        const WhiteFigures *routes[2][2] = {{&frame[0], &frame[1]}, {&direct[0], &direct[1]}};
        for (int r = 0; r < 2; ++r) {
            for (int w = 0; w < 2; ++w) {
                worst[r][w] = std::max(worst[r][w], routes[r][w]->worst);
                // The two widths are judged by different measures: at 8 bits by levels from the
                // ideal mix, since rounding alone shifts the chromaticity, and at 16 bits by the
                // visible error.
                over[r][w] += w == 0 ? routes[r][w]->overOff : routes[r][w]->overVisible;
            }
        }
        // Taken from the frame figures alone, because both routes carry the same differ count;
        // adding both would double it.
        differ[0] += frame[0].differ;
        differ[1] += frame[1].differ;
    }
    const int all = whites * int(variants().size());
    for (int r = 0; r < 2; ++r) {
        std::printf("%s: worst 8-bit %.4f, whites more than 1 level from the ideal mix %d of %d; worst 16-bit "
                    "%.4f, whites over %.3f %d of %d\n",
                    r == 0 ? "frame" : "direct", worst[r][0], over[r][0], all, worst[r][1], VisibleError, over[r][1],
                    all);
    }
    std::printf("whites the two routes send apart: %d (8-bit), %d (16-bit) of %d\n", differ[0], differ[1], all);

    // The ramp colours at full: the drift of dimmer ones at 8 bits is their
    // rounding more than their hue.
    QList<VTColor> colours;
    for (const VTColor &colour : rampColours()) {
        // Keeps a colour with at least one component at 255: 255, 51, 0 stays, 204, 51, 0 goes.
        if (std::max({colour.red8(), colour.green8(), colour.blue8()}) == 255)
            colours.append(colour);
    }
    std::printf("\nDims of the %d ramp colours at full on 8-bit fixtures of a linear curve,\n"
                "through the frame path (faded by alpha and by the master brightness); held:\n"
                "how the fixture holds its colours (own: in its own layout, which passes\n"
                "untranslated; levels: as the values it is sent). drift: the largest u'v'\n"
                "distance from the colour at full at steps %d/255 and above; off: the largest\n"
                "distance of a value from the ideal mix rounded (every emitter's light scaled\n"
                "alike).\n\n",
                int(colours.size()), DimDriftFrom);
    std::printf("%-7s %-4s %-10s %-6s %8s %4s  %s\n", "profile", "chan", "flag", "held", "drift", "off",
                "worst at (rgb @step)");
    // In these three arrays index 1 stands for variants held in their own layout and index 0 for
    // those held as levels, following the bool own.
    int offRows[2] = {};
    int rows[2] = {};
    double worstDrift[2] = {};
    for (const Variant &v : variants()) {
        const Fixture f {v.profile, v.huelock, 1, v.channels, true};
        // Type 0 is taken as the own layout; any other type is printed as levels. The flag also
        // picks the summary column below.
        const bool own = OutputLevels::typeFor(layoutOf(f)) == 0;
        DimFigures worstOf;
        for (bool master : {false, true}) {
            const DimFigures figures = dimsThroughFrame(colours, f, master, DimDriftFrom);
            // The colour and step move together with the drift, so the row names the place where
            // the larger of the two drifts was found. If neither dim drifts at all, the colour
            // stays empty and the step 0.
            if (figures.drift > worstOf.drift) {
                worstOf.drift = figures.drift;
                worstOf.worstColour = figures.worstColour;
                worstOf.worstLevel = figures.worstLevel;
            }
            // Raised apart from the drift, so it may come from the other way of dimming, or from
            // another colour than the one printed.
            worstOf.offIdeal = std::max(worstOf.offIdeal, figures.offIdeal);
        }
        std::printf("%-7d %-4d %-10s %-6s %8.4f %4d  (%s) @%d\n", v.profile, v.channels,
                    v.huelock ? "calibrated" : "nominal", own ? "own" : "levels", worstOf.drift, worstOf.offIdeal,
                    worstOf.worstColour.constData(), worstOf.worstLevel);
        // Nominal variants have their rows above but stay out of the summary, which speaks of
        // calibrated ones only.
        if (v.huelock) {
            ++rows[own];
            // Adds one per variant whose worst value is 2 or more levels off; a distance of 1 is
            // let pass as rounding.
            offRows[own] += worstOf.offIdeal > 1;
            worstDrift[own] = std::max(worstDrift[own], worstOf.drift);
        }
    }
    std::printf("calibrated variants: held in their own layout %d, worst drift %.4f, more than 1 level from the "
                "ideal mix %d; held as levels %d, worst drift %.4f, more than 1 level from it %d\n",
                rows[1], worstDrift[1], offRows[1], rows[0], worstDrift[0], offRows[0]);
}
