#include "FadeSteps.h"

#include "color/ChannelRatioSolver.h"
#include "color/ColorTranslation.h"
#include "color/GamutMapping.h"
#include "color/FixtureProfile.h"
#include "color/FixtureProfileDatabase.h"
#include "color/VTColor.h"

#include <QList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int RampSteps = 256;
constexpr int MaxBytes = 32;

// As a fixture dims a colour: each stored component times the factor.
quint32 scaled(quint32 value, double factor)
{
    const double s = double(value) * factor + 0.5;
    return s >= 4294967295.0 ? 0xFFFFFFFFu : quint32(s);
}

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
    return colours;
}

struct Worst
{
    int step = 0;
    int red = 0, green = 0, blue = 0;
    int level = 0;       // ramp step (255 = full) before the jump
    int channel = 0;
    int from = 0, to = 0;
};

// A colour dimmed to ramp step k of its full level.
VTColor dimmed(const VTColor &colour, int k)
{
    VTColor c = colour;
    const double factor = double(k) / double(RampSteps - 1);
    c.ct.rgb.red = scaled(c.ct.rgb.red, factor);
    c.ct.rgb.green = scaled(c.ct.rgb.green, factor);
    c.ct.rgb.blue = scaled(c.ct.rgb.blue, factor);
    return c;
}

// The channel values as toProfileDmx gives them, or with the brightest
// mixture in place of the simplex's answer.
int channelValues(const VTColor &c, int profile, bool huelock, int width, int channels,
                  bool brightest, int *values)
{
    if (!brightest) {
        char bytes[MaxBytes] = {};
        const int written = c.toProfileDmx(bytes, MaxBytes, profile, huelock, width, 0, channels);
        for (int i = 0; i < written / width; ++i) {
            values[i] = width == 1 ? quint8(bytes[i])
                                   : quint8(bytes[2 * i]) << 8 | quint8(bytes[2 * i + 1]);
        }
        return written / width;
    }
    // The sides as toProfileDmx sets them up for an RGB colour (profile 0
    // stands for the Universal profile 48).
    const TranslationSide source{48, false, false, DimmingCurveCode::Linear, 3};
    profile = profile == 0 ? 48 : profile;
    const TranslationSide target{profile, huelock, width != 1, DimmingCurveCode::Linear, channels};
    if (translationPassesThrough(source, target))
        return channelValues(c, profile, huelock, width, channels, false, values);
    const QList<quint16> rgb{quint16(c.red8()), quint16(c.green8()), quint16(c.blue8())};
    const QPointF mapped = gamutMapXy(48, false, profile, huelock, xyOfChannels(rgb, source));
    QList<double> ratios =
            ChannelRatioSolver::brightestMixtureRatios(*profileForFlag(profile, huelock), mapped, true);
    const QList<quint16> out = ColorTranslation::toTargetValues(
            ColorTranslation::scaleToLevels16(
                    ColorTranslation::translationIntensity(rgb, source, target), ratios),
            target);
    for (int i = 0; i < out.size(); ++i)
        values[i] = out.at(i);
    return int(out.size());
}

// The largest change of any channel between adjacent steps of every ramp.
Worst worstStep(const QList<VTColor> &colours, int profile, bool huelock, int width,
                int channels, bool brightest = false)
{
    Worst worst;
    for (const VTColor &colour : colours) {
        int previous[MaxBytes] = {};
        for (int k = RampSteps - 1; k >= 0; --k) {
            int values[MaxBytes] = {};
            const int count = channelValues(dimmed(colour, k), profile, huelock, width, channels,
                                            brightest, values);
            for (int i = 0; i < count; ++i) {
                if (k < RampSteps - 1) {
                    const int step = std::abs(values[i] - previous[i]);
                    if (step > worst.step) {
                        worst = {step, colour.red8(), colour.green8(), colour.blue8(), k + 1, i,
                                 previous[i], values[i]};
                    }
                }
                previous[i] = values[i];
            }
        }
    }
    return worst;
}

} // namespace

void printFadeSteps()
{
    const QList<VTColor> colours = rampColours();
    std::printf("Largest step of any channel between adjacent steps of a %d-step dim ramp\n"
                "(%d colours: a 6-level RGB grid and 72 full hues), linear fixture curve;\n"
                "a smooth ramp steps about 1 (8-bit) or 257 (16-bit).\n",
                RampSteps, int(colours.size()));
    std::printf("Last two columns: the same ramps with the brightest mixture in place of the\n"
                "simplex's answer (where they differ, the simplex stopped short of it).\n");
    std::printf("%-8s %-5s %-10s %8s  %-28s %8s  %-28s %9s %9s\n", "profile", "chan", "flag",
                "8-bit", "worst at (rgb, step, ch a->b)", "16-bit", "worst at", "bright 8",
                "bright 16");
    for (int profile = 0; profile <= 54; ++profile) {
        if (!profileSupportsColor(profile))
            continue;
        for (bool huelock : {false, true}) {
            const int channels = profileForFlag(profile, huelock)->channelCount();
            const Worst eight = worstStep(colours, profile, huelock, 1, channels);
            const Worst sixteen = worstStep(colours, profile, huelock, 2, channels);
            char a[64], b[64];
            std::snprintf(a, sizeof a, "(%d,%d,%d) @%d ch%d %d->%d", eight.red, eight.green,
                          eight.blue, eight.level, eight.channel, eight.from, eight.to);
            std::snprintf(b, sizeof b, "(%d,%d,%d) @%d ch%d %d->%d", sixteen.red, sixteen.green,
                          sixteen.blue, sixteen.level, sixteen.channel, sixteen.from, sixteen.to);
            const Worst brightEight = worstStep(colours, profile, huelock, 1, channels, true);
            const Worst brightSixteen = worstStep(colours, profile, huelock, 2, channels, true);
            std::printf("%-8d %-5d %-10s %8d  %-28s %8d  %-28s %9d %9d\n", profile, channels,
                        huelock ? "calibrated" : "nominal", eight.step, a, sixteen.step, b,
                        brightEight.step, brightSixteen.step);
        }
    }
}
