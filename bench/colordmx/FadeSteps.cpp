#include "FadeSteps.h"

#include "color/ColorTranslation.h"
#include "color/ColorUtils.h"
#include "color/FixtureProfile.h"
#include "color/FixtureProfileDatabase.h"
#include "color/FixtureProfileInfoTable.h"
#include "color/VTColor.h"

#include <QList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int RampSteps = 256;
constexpr int MaxBytes = 32;

// As the master brightness dims a colour: each stored component times the
// factor.
quint32 scaled(quint32 value, double factor)
{
    const double s = double(value) * factor + 0.5;
    return s >= 4294967295.0 ? 0xFFFFFFFFu : quint32(s);
}

// A 6-level RGB grid, full hues every 5 degrees and every 6 degrees (those
// of both kept once).
QList<VTColor> rampColours()
{
    QList<VTColor> colours;
    for (int r = 0; r <= 255; r += 51)
        for (int g = 0; g <= 255; g += 51)
            for (int b = 0; b <= 255; b += 51)
                if (r + g + b > 0)
                    colours.append(VTColor::fromRgb(r, g, b));
    for (int hue = 0; hue < 360; hue += 5)
        colours.append(VTColor::fromHsv(hue, 255, 255).toRgb());
    for (int hue = 0; hue < 360; hue += 6) {
        if (hue % 5 != 0)
            colours.append(VTColor::fromHsv(hue, 255, 255).toRgb());
    }
    return colours;
}

// The ends of the cross-fades: every pair of these.
QList<VTColor> crossFadeEnds()
{
    QList<VTColor> colours;
    for (int hue = 0; hue < 360; hue += 30)
        colours.append(VTColor::fromHsv(hue, 255, 255).toRgb());
    colours.append(VTColor::fromRgb(255, 255, 255));
    colours.append(VTColor::fromRgb(255, 180, 120));
    colours.append(VTColor::fromRgb(51, 51, 255));
    colours.append(VTColor::fromRgb(102, 51, 255));
    colours.append(VTColor::fromRgb(255, 102, 204));
    colours.append(VTColor::fromRgb(153, 204, 204));
    return colours;
}

// A fixture of a profile variant, 8- or 16-bit, linear curve. `held`: its
// colour is held in its own channel layout (as a fixture of four or more
// channels holds it, where effects' colours are laid over its levels),
// else an RGB colour goes to the output as it is.
struct Fixture
{
    int profile;
    bool huelock;
    int width;
    int channels;
    bool held;
};

struct Worst
{
    int step = 0;
    QByteArray colours;  // the ramp's colour, or the cross-fade's two
    int level = 0;       // step (255 = full, or the start of a cross-fade) before the jump
    int channel = 0;
    int from = 0, to = 0;
};

QByteArray rgbText(const VTColor &c)
{
    return QByteArray::number(c.red8()) + ',' + QByteArray::number(c.green8()) + ','
            + QByteArray::number(c.blue8());
}

// The colour as the fixture holds it: laid over its cleared levels, as the
// first write of a frame lays it.
VTColor heldBy(const VTColor &colour, const Fixture &f)
{
    if (!f.held)
        return colour;
    const int type = FixtureProfileInfoTable::instance()->colorType(f.profile);
    VTColor cleared;
    cleared.setNchannelF(QList<double>(f.channels + 1, 0.0), type, f.profile, f.huelock);
    return VTColor::blend(colour, cleared, VTColor::NormalBlendMode, 1.0);
}

// Ramp step k of a colour at full: its components scaled, or (a held
// colour) the colour at alpha k / 255, as a fade lays it over.
VTColor dimmed(const VTColor &colour, int k, const Fixture &f)
{
    VTColor c = colour;
    const double factor = double(k) / double(RampSteps - 1);
    if (f.held) {
        c.setAlphaF(factor);
        return c;
    }
    c.ct.rgb.red = scaled(c.ct.rgb.red, factor);
    c.ct.rgb.green = scaled(c.ct.rgb.green, factor);
    c.ct.rgb.blue = scaled(c.ct.rgb.blue, factor);
    return c;
}

// The channel values as toProfileDmx gives them.
int channelValues(const VTColor &c, const Fixture &f, int *values)
{
    char bytes[MaxBytes] = {};
    const int written = heldBy(c, f).toProfileDmx(bytes, MaxBytes, f.profile, f.huelock, f.width, 0, f.channels);
    for (int i = 0; i < written / f.width; ++i) {
        values[i] = f.width == 1 ? quint8(bytes[i]) : quint8(bytes[2 * i]) << 8 | quint8(bytes[2 * i + 1]);
    }
    return written / f.width;
}

// Walks the steps colourAt(k), k from RampSteps - 1 down to 0, and keeps
// the largest change of any channel between adjacent steps; with
// `againstEnds` only changes against the direction from the channel's first
// value to its last (a channel that starts and ends alike counts none).
template<typename ColourAt>
void walk(const QByteArray &label, ColourAt colourAt, const Fixture &f, bool againstEnds, Worst &worst)
{
    int path[RampSteps][MaxBytes] = {};
    int count = 0;
    for (int k = RampSteps - 1; k >= 0; --k)
        count = channelValues(colourAt(k), f, path[RampSteps - 1 - k]);
    for (int i = 0; i < count; ++i) {
        const int direction = path[RampSteps - 1][i] - path[0][i];
        for (int s = 1; s < RampSteps; ++s) {
            const int change = path[s][i] - path[s - 1][i];
            const int step = !againstEnds ? std::abs(change)
                    : direction > 0      ? -change
                    : direction < 0      ? change
                                         : 0;
            if (step > worst.step)
                worst = {step, label, RampSteps - s, i, path[s - 1][i], path[s][i]};
        }
    }
}

// The largest change of any channel between adjacent steps of every ramp.
Worst worstDimStep(const QList<VTColor> &colours, const Fixture &f)
{
    Worst worst;
    for (const VTColor &colour : colours)
        walk(rgbText(colour), [&](int k) { return dimmed(colour, k, f); }, f, false, worst);
    return worst;
}

// The same over cross-fades (VTColor::mix of the two ends, as the effect
// makes them), as a jump or against the ends' direction.
Worst worstCrossFadeStep(const QList<VTColor> &ends, const Fixture &f, bool againstEnds)
{
    Worst worst;
    for (qsizetype a = 0; a < ends.size(); ++a) {
        for (qsizetype b = a + 1; b < ends.size(); ++b) {
            const VTColor &from = ends.at(a);
            const VTColor &to = ends.at(b);
            walk(rgbText(from) + ")-(" + rgbText(to),
                 [&](int k) { return VTColor::mix(from, to, 1.0 - double(k) / (RampSteps - 1)); }, f,
                 againstEnds, worst);
        }
    }
    return worst;
}

QByteArray describe(const Worst &w)
{
    char text[96];
    std::snprintf(text, sizeof text, "(%s) @%d ch%d %d->%d", w.colours.constData(), w.level, w.channel,
                  w.from, w.to);
    return QByteArray(text);
}

struct Variant
{
    int profile;
    bool huelock;
    int channels;
};

QList<Variant> variants()
{
    QList<Variant> all;
    for (int profile = 0; profile <= 54; ++profile) {
        if (!profileSupportsColor(profile))
            continue;
        for (bool huelock : {false, true})
            all.append({profile, huelock, profileForFlag(profile, huelock)->channelCount()});
    }
    return all;
}

void printDimTable(const QList<VTColor> &colours, bool held)
{
    std::printf("%-8s %-5s %-10s %6s  %-30s %6s  %-32s\n", "profile", "chan", "flag", "8-bit",
                "worst at (rgb, step, ch a->b)", "16-bit", "worst at");
    for (const Variant &v : variants()) {
        if (held && v.channels < 4)
            continue;
        const Worst eight = worstDimStep(colours, {v.profile, v.huelock, 1, v.channels, held});
        const Worst sixteen = worstDimStep(colours, {v.profile, v.huelock, 2, v.channels, held});
        std::printf("%-8d %-5d %-10s %6d  %-30s %6d  %-32s\n", v.profile, v.channels,
                    v.huelock ? "calibrated" : "nominal", eight.step, describe(eight).constData(), sixteen.step,
                    describe(sixteen).constData());
    }
}

void printCrossFadeTable(const QList<VTColor> &ends, bool held)
{
    std::printf("%-8s %-5s %-10s %6s  %-44s %6s %6s  %-48s %6s\n", "profile", "chan", "flag", "8-bit",
                "worst at (rgb, step, ch a->b)", "back 8", "16-bit", "worst at", "back16");
    for (const Variant &v : variants()) {
        if (held && v.channels < 4)
            continue;
        const Fixture eightBit {v.profile, v.huelock, 1, v.channels, held};
        const Fixture sixteenBit {v.profile, v.huelock, 2, v.channels, held};
        const Worst fade8 = worstCrossFadeStep(ends, eightBit, false);
        const Worst back8 = worstCrossFadeStep(ends, eightBit, true);
        const Worst fade16 = worstCrossFadeStep(ends, sixteenBit, false);
        const Worst back16 = worstCrossFadeStep(ends, sixteenBit, true);
        std::printf("%-8d %-5d %-10s %6d  %-44s %6d %6d  %-48s %6d\n", v.profile, v.channels,
                    v.huelock ? "calibrated" : "nominal", fade8.step, describe(fade8).constData(), back8.step,
                    fade16.step, describe(fade16).constData(), back16.step);
    }
}

} // namespace

void printFadeSteps()
{
    const QList<VTColor> colours = rampColours();
    const QList<VTColor> ends = crossFadeEnds();
    std::printf("Largest step of any channel between adjacent steps of a %d-step dim ramp\n"
                "(%d colours: a 6-level RGB grid and full hues every 5 and every 6 degrees),\n"
                "linear fixture curve; a smooth ramp steps about 1 (8-bit) or 257 (16-bit).\n\n"
                "RGB colours, their components dimmed, to each profile:\n",
                RampSteps, int(colours.size()));
    printDimTable(colours, false);
    std::printf("\nThe same colours faded in (alpha), held in the fixture's own layout first, as\n"
                "a fixture of four or more channels holds them:\n");
    printDimTable(colours, true);

    std::printf("\nCross-fades between every pair of %d colours (VTColor::mix, %d steps): the largest\n"
                "step of a channel (8-bit, 16-bit) and the largest step against the direction\n"
                "from its first value to its last (back 8, back 16).\n\n"
                "RGB colours to each profile:\n",
                int(ends.size()), RampSteps);
    printCrossFadeTable(ends, false);
    std::printf("\nHeld in the fixture's own layout first:\n");
    printCrossFadeTable(ends, true);
}
