// Cost of translating a colour into a fixture profile and of the channel-ratio
// solver at its heart, per channel layout. Not a test: run it by hand on an
// optimised build and read the nanoseconds per call.

#include "color/ChannelRatioSolver.h"
#include "color/ColorTranslation.h"
#include "color/FixtureProfile.h"
#include "color/FixtureProfileDatabase.h"
#include "color/FixtureProfileInfoTable.h"
#include "color/ColorUtils.h"
#include "color/GamutMapping.h"
#include "color/VTColor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QPointF>

#include <cstdio>
#include <cstring>

namespace {

// Shortest timed run, 0.3 s. The clock is checked only between whole passes over the inputs, so a
// run lasts at least this long and can overshoot by up to one pass.
constexpr qint64 MinimumRunNs = 300 * 1000 * 1000;

// One row of the timing table. The channel count is not stored here: it is read from the profile
// that profileId and huelock select, so the two cannot disagree.
struct Layout
{
    const char *name;
    int profileId;
    bool huelock;
};

// Used by the timing table and by digestTranslations, so adding, removing or reordering rows also
// changes the translateChannels digest, and digests from before and after such an edit cannot be
// compared.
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
    // The inputs must not be empty, as the elapsed time is divided by the calls made. Reading the
    // clock once per pass spreads its cost over all inputs, and adding each result to sink keeps
    // the optimiser from dropping the calls.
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
    // The first three entries serve as the corners of a triangle, so the profile needs at least
    // three channels; further channels are ignored.
    const GamutMapping::PointList corners = GamutMapping::channelChromaticities(profile);
    QList<QPointF> points;
    for (int a = 0; a <= 8; ++a) {
        for (int b = 0; a + b <= 8; ++b) {
            // Weights of a point, summing to 1. The half steps and the divisor 10 keep each weight
            // above zero, so no point lies on an edge: a = 8, b = 0 gives 0.85, 0.05 and 0.10, and
            // a = b = 0 gives 0.05, 0.05 and 0.90. The loops yield 45 points.
            const double fa = (a + 0.5) / 10.0, fb = (b + 0.5) / 10.0;
            points.append(corners.at(0) * fa + corners.at(1) * fb + corners.at(2) * (1.0 - fa - fb));
        }
    }
    return points;
}

// Six levels per channel, 0 to 255 in steps of 51, give 216 colours as raw 8-bit channel values,
// the form translateChannels takes.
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

// RGB colours of a fixture's own nominal profile, many more than the
// translation memo holds, so that nearly every call translates.
QList<VTColor> manyColours(int profileId)
{
    // Steps of 7 end at 252, so each channel has 37 levels and the list 50,653 colours. Blue
    // changes fastest and red slowest, which matters to callers that take only the start of the
    // list.
    QList<VTColor> colours;
    for (int r = 0; r <= 255; r += 7) {
        for (int g = 0; g <= 255; g += 7) {
            for (int b = 0; b <= 255; b += 7)
                colours.append(VTColor::fromRgb(r, g, b, 255, profileId));
        }
    }
    return colours;
}

// The frame output's translation of an RGB colour into the calibrated variant
// of its own profile (colour consistency on), through the memo: distinct
// colours (mostly translated) and a few repeated ones (memo hits).
void frameOutputTranslation(double &sink)
{
    constexpr int ProfileId = 7;
    const QList<VTColor> many = manyColours(ProfileId);
    // The first 512 entries all have red 0 and green up to 91, so the repeated run covers a narrow
    // range of colours. Its first pass may still translate; the many passes after it outweigh
    // that.
    const QList<VTColor> few = many.mid(0, 512);
    const auto toDmx = [&](const VTColor &colour) {
        // Sized above the three bytes that three 8-bit channels need. The bytes are read back as
        // quint8 because char may be signed, which would turn levels above 127 negative.
        char bytes[16] = {};
        colour.toProfileDmx(bytes, int(sizeof bytes), ProfileId, true, 1, DimmingCurveCode::Linear, 3);
        return double(quint8(bytes[0]) + quint8(bytes[1]) + quint8(bytes[2]));
    };
    const double distinct = nsPerCall(many, toDmx, sink);
    const double repeated = nsPerCall(few, toDmx, sink);
    // Source and target differ in the huelock flag alone, matching the true passed to toProfileDmx
    // above. Change both together, or the printed figures no longer describe the same translation.
    const TranslationSide source{ProfileId, false, false, DimmingCurveCode::Linear, 3};
    const TranslationSide target{ProfileId, true, false, DimmingCurveCode::Linear, 3};
    // The channel lists are built before the timer starts, so the third figure leaves out reading
    // them from the colours.
    QList<QList<quint16>> values;
    for (const VTColor &colour : many)
        values.append({quint16(colour.red8()), quint16(colour.green8()), quint16(colour.blue8())});
    const double translate = nsPerCall(values, [&](const QList<quint16> &v) {
        return double(translateChannels(v, source, target, true, true).at(0));
    }, sink);
    std::printf("\nframe output, RGB profile %d into its consistent variant (ns per call):\n"
                "  toProfileDmx distinct colours %.0f, repeated colours %.0f; translateChannels %.0f\n",
                ProfileId, distinct, repeated, translate);
}

// --digest: a digest of what the translation gives over many inputs, so that
// two builds can be compared bit for bit (not timed).
class Digest
{
public:
    // The hash depends on order as well as on values: adding the same values in another sequence
    // gives another result, so reordering the loops below changes the digests. The product wraps
    // modulo 2^64. Callers cast integers to quint64, since an int or quint16 would be ambiguous
    // between the two overloads.
    void add(quint64 value) { m_hash = (m_hash ^ value) * 0x100000001B3ull; ++m_count; }
    void add(double value)
    {
        // The bit pattern is hashed, not a rounded number, so a difference in the last bit shows,
        // and so does 0.0 against -0.0.
        quint64 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        add(bits);
    }
    quint64 hash() const { return m_hash; }
    qint64 count() const { return m_count; }

private:
    // Must not be zero: a hash starting at zero would stay zero through any leading zero values.
    quint64 m_hash = 0xCBF29CE484222325ull;
    qint64 m_count = 0;
};

void digestTranslations(Digest &digest)
{
    constexpr int curves[] = {DimmingCurveCode::Linear, DimmingCurveCode::Quadratic,
                              DimmingCurveCode::ThreePieceQuadratic};
    const TranslationSide sources[] = {
        UniversalRgb,
        {7, false, false, DimmingCurveCode::Linear, 3},
        {7, true, false, DimmingCurveCode::Quadratic, 3},
        {6, true, false, DimmingCurveCode::Linear, 4},
        {1, false, true, DimmingCurveCode::ThreePieceQuadratic, 5},
    };
    for (const TranslationSide &source : sources) {
        for (const Layout &layout : Layouts) {
            // Taken from the layout's own variant and used for both huelock settings below.
            const int channels = profileForFlag(layout.profileId, layout.huelock)->channelCount();
            for (bool huelock : {false, true}) {
                for (bool sixteenBit : {false, true}) {
                    for (int curve : curves) {
                        const TranslationSide target{layout.profileId, huelock, sixteenBit, curve,
                                                     channels};
                        // Both steps reach the top exactly: 255 / 17 gives 16 levels per axis,
                        // 65535 / 13107 gives 6. The coarser 16-bit grid keeps the work down, 216
                        // combinations against 4,096.
                        const int step = source.sixteenBit ? 4369 * 3 : 17;
                        const int top = source.sixteenBit ? 65535 : 255;
                        QList<quint16> values(source.channelCount, 0);
                        for (int a = 0; a <= top; a += step) {
                            for (int b = 0; b <= top; b += step) {
                                for (int c = 0; c <= top; c += step) {
                                    values.fill(0);
                                    values[0] = quint16(a);
                                    values[1] = quint16(b);
                                    values[2] = quint16(c);
                                    // The fourth channel is mixed from two others and wrapped into
                                    // range: a = c = 255 gives 765 % 256 = 253.
                                    if (source.channelCount > 3)
                                        values[3] = quint16((a + 2 * c) % (top + 1));
                                    if (source.channelCount > 4)
                                        values[4] = quint16(b / 2);
                                    // The two trailing flags are tried both on and both off; mixed
                                    // settings are not part of the digest.
                                    for (quint16 v : translateChannels(values, source, target, true, true))
                                        digest.add(quint64(v));
                                    for (quint16 v : translateChannels(values, source, target, false, false))
                                        digest.add(quint64(v));
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}

void digestRatiosAndMapping(Digest &digest)
{
    const int profiles[] = {1, 2, 3, 5, 6, 7, 13, 33, 48};
    for (int id : profiles) {
        for (bool huelock : {false, true}) {
            const FixtureProfile &profile = *profileForFlag(id, huelock);
            for (int i = 0; i <= 160; ++i) {
                for (int j = 0; j <= 160; ++j) {
                    // The grid runs to about 0.80 in x and 0.84 in y, so it includes points with x
                    // + y above 1, which no real colour has, and exercises out-of-gamut handling
                    // too. The small offsets keep y from being zero.
                    const QPointF xy(i / 200.0 + 0.0013, j / 190.0 + 0.0007);
                    for (bool normalise : {true, false}) {
                        for (double r : channelRatiosForProfile(profile, xy, normalise))
                            digest.add(r);
                    }
                    for (int other : {7, 48, 6}) {
                        const QPointF mapped = gamutMapXy(*profileForFlag(other, false), profile, xy);
                        digest.add(mapped.x());
                        digest.add(mapped.y());
                    }
                }
            }
        }
    }
}

void digestProfileDmx(Digest &digest)
{
    const int profiles[] = {0, 1, 2, 3, 5, 6, 7, 13, 33, 48};
    // Five colours per grid step, 18 levels per axis, make 29,160 colours, each built through a
    // different constructor or setter path.
    QList<VTColor> colours;
    for (int r = 0; r <= 255; r += 15) {
        for (int g = 0; g <= 255; g += 15) {
            for (int b = 0; b <= 255; b += 15) {
                colours.append(VTColor::fromRgb(r, g, b, 255, 7));
                colours.append(VTColor::fromRgb(r, g, b, 200, 0));
                // Scales 0 to 255 onto hues 0 to 359, so the hue never reaches 360.
                colours.append(VTColor::fromHsv((r * 359) / 255, g, b, 255, 6));
                // Dividing by 510 keeps the sum of two levels within 0 to 1. The last flag
                // alternates over the grid, as r and b are multiples of 15.
                colours.append(VTColor::fromNchannelF({b / 255.0, r / 255.0, g / 255.0, b / 255.0,
                                                       (r + g) / 510.0},
                                                      3, 6, (r + b) % 2 == 0));
                VTColor yxy;
                yxy.setYxyF(b / 255.0, 0.05 + r / 400.0, 0.05 + g / 400.0, 1.0, 1);
                colours.append(yxy);
            }
        }
    }
    for (const VTColor &colour : colours) {
        for (int id : profiles) {
            const int type = FixtureProfileInfoTable::instance()->colorType(id);
            const int channels = channelCountForType(type);
            for (bool huelock : {false, true}) {
                for (int width : {1, 2}) {
                    for (int curve : {0, 1, 2, 3}) {
                        char bytes[32] = {};
                        const int n = colour.toProfileDmx(bytes, int(sizeof bytes), id, huelock,
                                                          width, curve, channels);
                        // The returned length is hashed before the bytes, so a changed length
                        // shows even where the bytes agree. A result of zero or less adds no
                        // bytes.
                        digest.add(quint64(n));
                        for (int i = 0; i < n; ++i)
                            digest.add(quint64(quint8(bytes[i])));
                    }
                }
            }
            // The levels are hashed as doubles, which reveals differences that rounding to DMX
            // bytes would hide.
            const VTColor levels = colour.toNchannel(type, id, 0);
            for (double level : levels.nchannelValuesF())
                digest.add(level);
        }
    }
}

int printDigest()
{
    // Separate digests show which stage changed between two builds. Nothing is compared here, and
    // the exit code is 0 whatever the hashes are.
    Digest translations, ratios, dmx;
    digestTranslations(translations);
    digestRatiosAndMapping(ratios);
    digestProfileDmx(dmx);
    std::printf("translateChannels %016llx (%lld values)\n", translations.hash(), translations.count());
    std::printf("ratios and gamut mapping %016llx (%lld values)\n", ratios.hash(), ratios.count());
    std::printf("toProfileDmx and toNchannel %016llx (%lld values)\n", dmx.hash(), dmx.count());
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Called before any measurement, so that the cost of a first call falls outside the timed
    // runs.
    FixtureProfileDatabase::instance();
    if (app.arguments().contains(QStringLiteral("--digest")))
        return printDigest();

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

        // Not const: sixteenBit is switched between the two runs below, and the lambda captures
        // target by reference, so the second run sees the change. The source stays 8-bit in both.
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
    frameOutputTranslation(sink);
    // Printing the sum makes the results observable, so the timed calls cannot be optimised away.
    // It varies with the number of passes made, so it cannot serve to compare builds; --digest
    // does that.
    std::printf("(checksum %g)\n", sink);
    return 0;
}
