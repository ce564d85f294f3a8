/*
 * Measures how fixtures render whites given by colour temperature while they fade, and prints a
 * table with totals. For each profile variant and width, measureFades steps through the
 * cross-fades of whitePairs and compares the sent values with those of the two ends alone, while
 * measureDims compares the frame route with the direct conversion at each brightness. Both add to
 * figures the caller has zeroed. printWhiteFades keeps these per variant for the rows and sums
 * them for the closing lines, with index 0 for 8-bit and 1 for 16-bit throughout.
 */
#include "WhiteFades.h"

#include "FrameFixture.h"
#include "ProfileVariants.h"

#include "color/VTColor.h"
#include "color/WhiteChromaticity.h"

#include <QList>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int FadeSteps = 256;
const int Whites[] = {2000, 2700, 4000, 6500, 10000};
// Whites dimmed by their brightness: every DimCctStep K, at every
// 1/DimLevels of full.
constexpr int DimFirstCct = 2000;
// The range should stay a multiple of DimCctStep: the loop in measureDims then ends exactly on
// this temperature. With these numbers there are 8000 / 500 + 1 = 17 temperatures, or 17000 dimmed
// whites per fixture.
constexpr int DimLastCct = 10000;
constexpr int DimCctStep = 500;
constexpr int DimLevels = 1000;

// Brightness goes in as the Y of the colour, next to the black-body x and y, so dimming a white
// leaves its chromaticity as it was. No RGB value is involved on the way in.
VTColor white(int cct, double brightness)
{
    double x = 0.0;
    double y = 0.0;
    WhiteChromaticity::blackBodyXy(cct, x, y);
    VTColor colour;
    colour.setYxyF(brightness, x, y, 1.0, 0);
    return colour;
}

// Primaries, secondaries and a teal, each faded to and from every white,
// and every white to every other: 90 ordered pairs.
QList<QPair<VTColor, VTColor>> whitePairs()
{
    const int rgb[][3] = {{255, 0, 0}, {0, 255, 0},   {0, 0, 255},  {0, 255, 255},
                          {255, 0, 255}, {255, 255, 0}, {0, 201, 187}};
    QList<QPair<VTColor, VTColor>> pairs;
    // Each white gives 7 colours times 2 directions plus 4 other whites, 18 pairs; 5 whites make
    // 90. The white-to-white pairs are added one way here, since the reverse comes up when the
    // other white has its turn.
    for (int cct : Whites) {
        for (const auto &c : rgb) {
            const VTColor colour = VTColor::fromRgb(c[0], c[1], c[2]);
            pairs.append({colour, white(cct, 1.0)});
            pairs.append({white(cct, 1.0), colour});
        }
        for (int other : Whites) {
            if (other != cct)
                pairs.append({white(cct, 1.0), white(other, 1.0)});
        }
    }
    return pairs;
}

// Sums over the pairs of one fixture, or over the variants when used as a total. measureFades only
// adds, so a new count needs a fresh object.
struct FadeFigures
{
    int elsewhere = 0;   // pairs whose first or last step is not its end alone
    int back = 0;        // moves of a channel against the fade
    int backPairs = 0;   // pairs with such a move
};

// A channel moves against the fade where it steps away from the value its
// end alone gets, the direction set by its two ends alone (any step of a
// channel whose ends are equal).
void measureFades(const Fixture &f, FadeFigures &figures)
{
    for (const auto &[from, to] : whitePairs()) {
        int first[MaxBytes];
        int last[MaxBytes];
        // The reference values come from each end laid alone, without a cross-fade step, so a fade
        // that treats its ends differently shows up. The count found here serves for the steps
        // too, as they go to the same fixture.
        const int count = sentValues(heldBy(from, f), f, first);
        sentValues(heldBy(to, f), f, last);
        int previous[MaxBytes];
        int values[MaxBytes];
        bool elsewhere = false;
        int back = 0;
        for (int s = 0; s < FadeSteps; ++s) {
            // Each step starts again from the zero colour, as a frame does, so nothing of the step
            // before shows through.
            VTColor held = zeroOf(f);
            // Dividing by FadeSteps - 1 puts both ends on the grid: s = 0 gives amount 0 and s =
            // 255 gives exactly 1.
            layCrossFadeStep(from, to, double(s) / (FadeSteps - 1), held);
            sentValues(held, f, values);
            // The first step sets the flag and the last one may only add to it, so a pair that
            // misses both ends still counts once.
            if (s == 0)
                elsewhere = !std::equal(values, values + count, first);
            else if (s == FadeSteps - 1)
                elsewhere = elsewhere || !std::equal(values, values + count, last);
            // The s > 0 test keeps the first step out, when previous has not been filled yet.
            for (int i = 0; s > 0 && i < count; ++i) {
                const int change = values[i] - previous[i];
                // For a channel going from 10 to 200, a step from 50 to 48 has change -2 and
                // counts one move; the same step in a fade from 200 to 10 counts none. Size does
                // not matter: a move of 1 level weighs as much as one of 100.
                back += last[i] > first[i] ? change < 0 : last[i] < first[i] ? change > 0 : change != 0;
            }
            std::copy(values, values + count, previous);
        }
        figures.elsewhere += elsewhere;
        figures.back += back;
        figures.backPairs += back > 0;
    }
}

// dark and single cannot both count the same white, as one needs no channel lit in the frame and
// the other exactly one. A white that differs in another way is in apart alone.
struct DimFigures
{
    int apart = 0;     // whites the frame sends otherwise than converted directly
    int dark = 0;      // of them, black in the frame where the direct conversion lights a channel
    int single = 0;    // of them, one channel lit in the frame where the direct conversion lights more
};

int lit(const int *values, int count)
{
    return int(std::count_if(values, values + count, [](int v) { return v > 0; }));
}

void measureDims(const Fixture &f, DimFigures &figures)
{
    for (int cct = DimFirstCct; cct <= DimLastCct; cct += DimCctStep) {
        // Starts at 1 because black has no colour to compare; the last step, 1000 / 1000, is the
        // white at full.
        for (int k = 1; k <= DimLevels; ++k) {
            const VTColor dim = white(cct, double(k) / DimLevels);
            int frame[MaxBytes];
            int direct[MaxBytes];
            const int count = sentValues(heldBy(dim, f), f, frame);
            const int directCount = profileValues(dim, f, direct);
            // The counts are compared first, so equal() does not read past the values written to
            // direct. Routes that give different counts are apart whatever the values.
            if (count == directCount && std::equal(frame, frame + count, direct))
                continue;
            ++figures.apart;
            // The comparisons add 0 or 1. A frame value set of 0, 0, 0 against 1, 0, 2 adds to
            // dark; 0, 0, 2 against 1, 0, 2 adds to single.
            figures.dark += lit(frame, count) == 0 && lit(direct, directCount) > 0;
            figures.single += lit(frame, count) == 1 && lit(direct, directCount) > 1;
        }
    }
}

} // namespace

void printWhiteFades()
{
    const int pairs = int(whitePairs().size());
    // Has to match the loops of measureDims, as it is the denominator of the dim totals below.
    const int dims = ((DimLastCct - DimFirstCct) / DimCctStep + 1) * DimLevels;
    std::printf("Cross-fades that hold a white (%d ordered pairs: red, green, blue, cyan, magenta,\n"
                "yellow and teal 0,201,187 to and from whites of 2000, 2700, 4000, 6500 and\n"
                "10000 K, and every white to every other), %d steps each, laid over a fixture\n"
                "as the cross-fade effects write them; linear fixture curve. end: pairs whose\n"
                "first or last step differs from its end alone; back: moves of a channel against\n"
                "the fade (the direction from its value for the first end alone to the last; any\n"
                "move where those are equal), in pairs (bp).\n"
                "Whites dimmed by their own brightness (%d to %d K every %d K, brightness k/%d,\n"
                "%d whites): apart: whites the frame path sends otherwise than their direct\n"
                "conversion; dark: of them, black where the direct conversion lights a channel;\n"
                "one: one channel lit where the direct conversion lights more.\n\n",
                pairs, FadeSteps, DimFirstCct, DimLastCct, DimCctStep, DimLevels, dims);
    std::printf("%-7s %-4s %-10s | %4s %6s %4s | %4s %6s %4s | %6s %5s %5s | %6s %5s %5s\n", "profile", "chan",
                "flag", "end8", "back8", "bp8", "end16", "back16", "bp16", "apart8", "dark8", "one8", "apart16",
                "dark16", "one16");
    FadeFigures fadeTotals[2];
    DimFigures dimTotals[2];
    int elsewhereVariants[2] = {};
    int backVariants[2] = {};
    for (const Variant &v : variants()) {
        FadeFigures fades[2];
        DimFigures dimmed[2];
        for (int width : {1, 2}) {
            // Built with held set and the default linear curve, which is what the printed heading
            // promises.
            const Fixture f {v.profile, v.huelock, width, v.channels, true};
            measureFades(f, fades[width - 1]);
            measureDims(f, dimmed[width - 1]);
            FadeFigures &total = fadeTotals[width - 1];
            total.elsewhere += fades[width - 1].elsewhere;
            total.back += fades[width - 1].back;
            total.backPairs += fades[width - 1].backPairs;
            // Counts variants rather than pairs: a variant adds 1 however many of its fades end
            // elsewhere.
            elsewhereVariants[width - 1] += fades[width - 1].elsewhere > 0;
            backVariants[width - 1] += fades[width - 1].back > 0;
            dimTotals[width - 1].apart += dimmed[width - 1].apart;
            dimTotals[width - 1].dark += dimmed[width - 1].dark;
            dimTotals[width - 1].single += dimmed[width - 1].single;
        }
        std::printf("%-7d %-4d %-10s | %4d %6d %4d | %4d %6d %4d | %6d %5d %5d | %6d %5d %5d\n", v.profile,
                    v.channels, v.huelock ? "calibrated" : "nominal", fades[0].elsewhere, fades[0].back,
                    fades[0].backPairs, fades[1].elsewhere, fades[1].back, fades[1].backPairs, dimmed[0].apart,
                    dimmed[0].dark, dimmed[0].single, dimmed[1].apart, dimmed[1].dark, dimmed[1].single);
    }
    // The totals run over all variants, so the pairs and whites of one fixture are multiplied by
    // this to give what they are out of.
    const int variantCount = int(variants().size());
    for (int w = 0; w < 2; ++w) {
        std::printf("%d-bit: cross-fades ending elsewhere %d of %d (%d of %d variants); moves against the fade "
                    "%d in %d pairs (%d variants); dim whites apart %d of %d, dark %d, one channel %d\n",
                    w == 0 ? 8 : 16, fadeTotals[w].elsewhere, pairs * variantCount, elsewhereVariants[w],
                    variantCount, fadeTotals[w].back, fadeTotals[w].backPairs, backVariants[w], dimTotals[w].apart,
                    dims * variantCount, dimTotals[w].dark, dimTotals[w].single);
    }
}
