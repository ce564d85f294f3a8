// Cost of translating a colour into a fixture profile and of the channel-ratio
// solver at its heart, per channel layout. Not a test: run it by hand on an
// optimised build and read the nanoseconds per call.

#include "color/ChannelRatioSolver.h"
#include "color/ColorTranslation.h"
#include "color/FixtureProfile.h"
#include "color/FixtureProfileDatabase.h"
#include "color/GamutMapping.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QPointF>

#include <cstdio>

namespace {

constexpr qint64 MinimumRunNs = 300 * 1000 * 1000;

struct Layout
{
    const char *name;
    int profileId;
    bool huelock;
};

constexpr Layout Layouts[] = {
    {"RGB", 7, false},
    {"RGBA", 5, false},
    {"RGBW", 6, true},
    {"RO-G-B-BSY", 13, true},
    {"RO-G-RB-Lime", 33, true},
    {"RGBAW", 1, false},
    {"RGBMW", 2, false},
};

// The source side of a plain RGB colour.
constexpr TranslationSide UniversalRgb{48, false, false, DimmingCurveCode::Linear, 3};

// Runs body over the inputs until enough time has passed; ns per call.
template<typename Input, typename Body>
double nsPerCall(const QList<Input> &inputs, Body body, double &sink)
{
    QElapsedTimer timer;
    qint64 calls = 0;
    timer.start();
    do {
        for (const Input &input : inputs)
            sink += body(input);
        calls += inputs.size();
    } while (timer.nsecsElapsed() < MinimumRunNs);
    return double(timer.nsecsElapsed()) / double(calls);
}

// Chromaticities spread over the inside of the layout's first three channels.
QList<QPointF> chromaticitiesInside(const FixtureProfile &profile)
{
    const GamutMapping::PointList corners = GamutMapping::channelChromaticities(profile);
    QList<QPointF> points;
    for (int a = 0; a <= 8; ++a) {
        for (int b = 0; a + b <= 8; ++b) {
            const double fa = (a + 0.5) / 10.0, fb = (b + 0.5) / 10.0;
            points.append(corners.at(0) * fa + corners.at(1) * fb + corners.at(2) * (1.0 - fa - fb));
        }
    }
    return points;
}

QList<QList<quint16>> rgbColours()
{
    QList<QList<quint16>> colours;
    for (quint16 r = 0; r <= 255; r += 51) {
        for (quint16 g = 0; g <= 255; g += 51) {
            for (quint16 b = 0; b <= 255; b += 51)
                colours.append({r, g, b});
        }
    }
    return colours;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    FixtureProfileDatabase::instance();

    const QList<QList<quint16>> colours = rgbColours();
    double sink = 0.0;
    std::printf("%-14s %7s %9s %22s %24s %24s\n", "layout", "profile", "channels",
                "channelRatiosForXy ns", "translateChannels 8-bit", "translateChannels 16-bit");
    for (const Layout &layout : Layouts) {
        const FixtureProfile &profile = *profileForFlag(layout.profileId, layout.huelock);
        const QList<QPointF> points = chromaticitiesInside(profile);
        const double solver = nsPerCall(points, [&](const QPointF &xy) {
            return channelRatiosForXy(layout.profileId, layout.huelock, xy, true).at(0);
        }, sink);

        TranslationSide target{layout.profileId, layout.huelock, false,
                               DimmingCurveCode::Quadratic, profile.channelCount()};
        const auto translate = [&](const QList<quint16> &values) {
            return double(translateChannels(values, UniversalRgb, target, true, true).at(0));
        };
        const double eightBit = nsPerCall(colours, translate, sink);
        target.sixteenBit = true;
        const double sixteenBit = nsPerCall(colours, translate, sink);

        std::printf("%-14s %7d %9d %22.0f %24.0f %24.0f\n", layout.name, layout.profileId,
                    profile.channelCount(), solver, eightBit, sixteenBit);
    }
    std::printf("(checksum %g)\n", sink);
    return 0;
}
