#include "color/OutputLevels.h"

#include "color/ColorInLayouts.h"
#include "color/ColorTranslation.h"
#include "color/DmxValues.h"
#include "color/FixtureProfile.h"
#include "color/FixtureProfileDatabase.h"
#include "color/VTColor.h"
#include "color/WhiteChromaticity.h"
#include "EmittedLight.h"
#include "SameColorMembers.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <cmath>

using OutputLevels::FixtureLayout;

namespace {

// A fixture of a profile variant with one colour channel per profile
// channel, linear curve unless given.
FixtureLayout fixture(int profile, bool huelock, int width, int curve = DimmingCurveCode::Linear)
{
    FixtureLayout layout;
    layout.profileId = profile;
    layout.huelockEnabled = huelock;
    layout.bytesPerChannel = width;
    layout.dimmingCurve = curve;
    layout.colorChannelCount = profileForFlag(profile == 0 ? 48 : profile, huelock)->channelCount();
    layout.dmxChannelCount = width * layout.colorChannelCount;
    return layout;
}

// The values a fixture of the layout is sent for the colour it holds, as
// the frame output converts it.
QList<int> sent(const VTColor &held, const FixtureLayout &layout)
{
    char bytes[32] = {};
    int written = ownLayoutDmx8(held, bytes, sizeof bytes, layout.profileId, layout.huelockEnabled,
                                layout.bytesPerChannel, layout.dimmingCurve, layout.dmxChannelCount);
    if (written < 0) {
        written = held.toProfileDmx(bytes, sizeof bytes, layout.profileId, layout.huelockEnabled,
                                    layout.bytesPerChannel, layout.dimmingCurve, layout.dmxChannelCount);
    }
    QList<int> values;
    const int width = layout.bytesPerChannel;
    for (int i = 0; i + width <= written; i += width)
        values.append(width == 1 ? quint8(bytes[i]) : quint8(bytes[i]) << 8 | quint8(bytes[i + 1]));
    return values;
}

// The colours laid over the fixture's zero colour one after the other, in
// the form the fixture holds them with its colours sent through its
// profile (output levels where they are translated) or not.
template<typename... Tops>
QList<int> sentFor(const FixtureLayout &layout, bool outputLevels, const Tops &...tops)
{
    VTColor held = OutputLevels::zeroColour(layout, outputLevels);
    (VTColor::blendOver(tops, held, 1.0), ...);
    return sent(held, layout);
}

// The values a colour alone is sent: on a colour-consistent fixture of more
// channels than red, green and blue those of its own conversion to the
// fixture's profile, whose values are quadratic light; on others those of
// the form the fixture holds it in without output levels.
QList<int> sentAlone(const FixtureLayout &layout, const VTColor &colour)
{
    if (!layout.huelockEnabled || layout.colorChannelCount <= 3)
        return sentFor(layout, false, colour);
    VTColor full = colour;
    full.alpha = VTColorStorage::MaxStored;
    return sent(full, layout);
}

} // namespace

class tst_OutputLevels : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { FixtureProfileDatabase::instance(); }
    void translatedAndConsistentLayoutsHoldOutputLevels_data();
    void translatedAndConsistentLayoutsHoldOutputLevels();
    void aColourAloneIsSentAsBefore();
    void levelsWrittenInEitherWidth();
    void rememberedLevelsMatchFresh();
    void crossFadesMoveEveryChannelSteadily_data();
    void crossFadesMoveEveryChannelSteadily();
    void whitesComeOutAsAsked_data();
    void whitesComeOutAsAsked();
    void consistentFixturesSendTheirProfilesConversion_data();
    void consistentFixturesSendTheirProfilesConversion();
};

void tst_OutputLevels::translatedAndConsistentLayoutsHoldOutputLevels_data()
{
    QTest::addColumn<int>("profile");
    QTest::addColumn<bool>("huelock");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("curve");
    QTest::addColumn<bool>("translated");

    QTest::newRow("generic RGB, 8-bit") << 0 << false << 3 << 1 << 0 << false;
    QTest::newRow("RGB, 8-bit, own curve") << 7 << false << 3 << 1 << 1 << true;
    QTest::newRow("generic RGB, 16-bit") << 0 << false << 3 << 2 << 0 << true;
    QTest::newRow("RGB, colour consistent") << 7 << true << 3 << 1 << 0 << true;
    QTest::newRow("RGBAW, 8-bit") << 1 << false << 5 << 1 << 0 << false;
    QTest::newRow("RGBAW, 8-bit, colour consistent") << 1 << true << 5 << 1 << 0 << true;
    QTest::newRow("RGBAW, 16-bit") << 1 << true << 5 << 2 << 0 << true;
    QTest::newRow("RGBW, three-piece curve") << 3 << false << 4 << 1 << 2 << true;
    QTest::newRow("two whites, 16-bit") << 27 << false << 2 << 2 << 0 << false;
    QTest::newRow("single channel, 16-bit") << 4 << false << 1 << 2 << 0 << false;
}

// Fixtures whose colours pass through as they hold them keep their own
// colour (and so their bytes); translated and colour-consistent ones hold
// output levels, as many as their profile has channels, and only while the
// colours go through the profile at all.
void tst_OutputLevels::translatedAndConsistentLayoutsHoldOutputLevels()
{
    QFETCH(int, profile);
    QFETCH(bool, huelock);
    QFETCH(int, channels);
    QFETCH(int, width);
    QFETCH(int, curve);
    QFETCH(bool, translated);
    FixtureLayout layout;
    layout.profileId = profile;
    layout.huelockEnabled = huelock;
    layout.bytesPerChannel = width;
    layout.dimmingCurve = curve;
    layout.colorChannelCount = channels;
    layout.dmxChannelCount = width * channels;

    const int type = OutputLevels::typeFor(layout);
    QCOMPARE(type != 0, translated);
    const VTColor zero = OutputLevels::zeroColour(layout, true);
    QCOMPARE(zero.alpha, 0u);
    QCOMPARE(isOutputLevelsType(zero.colorType), translated);
    if (translated) {
        QCOMPARE(zero.spec, VTColor::Nchannel);
        QCOMPARE(int(zero.channelCount()), profileForFlag(profile == 0 ? 48 : profile, huelock)->channelCount());
        QCOMPARE(zero.profileId, profile);
        QCOMPARE(zero.huelockEnabled, huelock);
    }
    QVERIFY(!isOutputLevelsType(OutputLevels::zeroColour(layout, false).colorType));
}

// A colour laid over a fixture on its own (any alpha: the weight it lays on
// with, which at full gives the colour itself) is sent exactly the values
// it is sent alone (sentAlone): as before fixtures held output levels, but
// on colour-consistent fixtures of more than three channels, which are
// sent its own conversion. Seeded sweep of layouts and colours of every
// kind.
void tst_OutputLevels::aColourAloneIsSentAsBefore()
{
    QRandomGenerator random(20261217);
    const int profiles[] = {0, 1, 2, 3, 5, 7, 14, 23, 24, 33, 47, 48, 52};
    int translated = 0;
    for (int round = 0; round < 1500; ++round) {
        const int profile = profiles[random.bounded(int(std::size(profiles)))];
        FixtureLayout layout = fixture(profile, random.bounded(2) == 1, 1 + random.bounded(2), random.bounded(3));
        // Now and then a footprint or a channel count the profile does not have.
        if (random.bounded(6) == 0)
            layout.dmxChannelCount += 1;
        if (random.bounded(6) == 0)
            layout.colorChannelCount = 3;
        VTColor colour;
        switch (round % 4) {
        case 0:
            colour = VTColor::fromRgb(random.bounded(256), random.bounded(256), random.bounded(256));
            break;
        case 1:
            colour.setRgb16(random.bounded(65536), random.bounded(65536), random.bounded(65536));
            break;
        case 2:
            colour = VTColor::fromHsv(random.bounded(360), random.bounded(256), random.bounded(256));
            break;
        default: {
            QList<double> levels {1.0};
            const int type = 2 + random.bounded(5);
            for (int i = 0; i < channelCountForType(type); ++i)
                levels.append(random.bounded(1.0));
            colour = VTColor::fromNchannelF(levels, type, profiles[random.bounded(int(std::size(profiles)))],
                                            random.bounded(2) == 1);
            break;
        }
        }
        translated += OutputLevels::typeFor(layout) != 0;
        QCOMPARE(sentFor(layout, true, colour), sentAlone(layout, colour));
    }
    QVERIFY(translated > 1000);
}

// Levels held at 8 or 16 bits are written in the width asked for.
void tst_OutputLevels::levelsWrittenInEitherWidth()
{
    const FixtureLayout wide = fixture(7, true, 2);
    const FixtureLayout narrow = fixture(7, true, 1, DimmingCurveCode::Quadratic);
    const VTColor orange = VTColor::fromRgb(255, 120, 10);
    for (const FixtureLayout &layout : {wide, narrow}) {
        const int type = OutputLevels::typeFor(layout);
        QVERIFY(type != 0);
        const VTColor levels = OutputLevels::of(orange, type, layout.profileId,
                                                variantForHuelock(layout.huelockEnabled));
        char eight[8] = {};
        char sixteen[8] = {};
        QCOMPARE(OutputLevels::write(levels, eight, 8, 1), 3);
        QCOMPARE(OutputLevels::write(levels, sixteen, 8, 2), 6);
        for (int i = 0; i < 3; ++i) {
            const int word = quint8(sixteen[2 * i]) << 8 | quint8(sixteen[2 * i + 1]);
            QCOMPARE(quint8(eight[i]), quint8((word + 128) / 257));
        }
        // Too little room: only whole values.
        QCOMPARE(OutputLevels::write(levels, sixteen, 5, 2), 4);
    }
}

// Levels found again come out as fresh ones, every member, with the alpha
// of the colour asked for; colours and layouts that differ in one thing
// never share them.
void tst_OutputLevels::rememberedLevelsMatchFresh()
{
    struct Case
    {
        VTColor colour;
        int type;
        int profile;
        int variant;
    };
    QRandomGenerator random(20261216);
    const int profiles[] = {0, 1, 3, 7, 23, 24, 47, 52};
    const auto layoutCase = [&](const VTColor &colour) {
        for (;;) {
            const int profile = profiles[random.bounded(int(std::size(profiles)))];
            const bool huelock = random.bounded(2) == 1;
            const FixtureLayout layout = fixture(profile, huelock, 1 + random.bounded(2), random.bounded(3));
            if (const int type = OutputLevels::typeFor(layout))
                return Case {colour, type, profile, variantForHuelock(huelock)};
        }
    };
    QList<Case> cases;
    for (int i = 0; i < 300; ++i) {
        VTColor colour;
        if (i % 3 == 2)
            colour = VTColor::fromHsv(random.bounded(360), random.bounded(256), random.bounded(256));
        else
            colour.setRgb16(random.bounded(65536), random.bounded(65536), random.bounded(65536), 65535,
                            profiles[random.bounded(int(std::size(profiles)))]);
        colour.alpha = random.generate();
        const Case base = layoutCase(colour);
        cases.append(base);
        // Its neighbours, each differing in one thing the levels depend on.
        Case next = base;
        next.colour.profileId = base.colour.profileId == 7 ? 3 : 7;
        cases.append(next);
        next = base;
        next.colour.huelockEnabled = !base.colour.huelockEnabled;
        cases.append(next);
        next = base;
        next.colour.ct.rgb.blue ^= 0x01000000u;
        cases.append(next);
        next = layoutCase(base.colour);
        cases.append(next);
        next = base;
        next.variant = variantForHuelock(base.variant != variantForHuelock(true));
        cases.append(next);
    }

    const auto levels = [](const Case &k) { return OutputLevels::of(k.colour, k.type, k.profile, k.variant); };
    // Each fresh (nothing remembered under a new generation), then found
    // again after the same colour under another alpha.
    QList<VTColor> fresh;
    for (const Case &k : cases) {
        FixtureProfileDatabase::advanceGeneration();
        fresh.append(levels(k));
        QCOMPARE(fresh.last().alpha, k.colour.alpha);
        Case other = k;
        other.colour.alpha = ~k.colour.alpha;
        QCOMPARE(levels(other).alpha, other.colour.alpha);
        QVERIFY2(sameMembers(levels(k), fresh.last()), qPrintable(k.colour.name()));
    }
    // All of them in one generation, twice, sharing (and fighting over) slots.
    for (int pass = 0; pass < 2; ++pass) {
        for (qsizetype i = 0; i < cases.size(); ++i)
            QVERIFY2(sameMembers(levels(cases.at(i)), fresh.at(i)), qPrintable(cases.at(i).colour.name()));
    }
}

void tst_OutputLevels::crossFadesMoveEveryChannelSteadily_data()
{
    QTest::addColumn<int>("profile");
    QTest::addColumn<bool>("huelock");
    QTest::addColumn<int>("width");
    QTest::addColumn<VTColor>("from");
    QTest::addColumn<VTColor>("to");

    const auto rgb = [](int r, int g, int b) { return VTColor::fromRgb(r, g, b); };
    // The worst cross-fades: each had a channel leap from one end of its
    // range to the other, or move against the fade.
    QTest::newRow("RGBMW calibrated, white to blue-violet, 16-bit")
            << 2 << true << 2 << rgb(255, 255, 255) << rgb(51, 51, 255);
    QTest::newRow("RGBAW calibrated, red to blue") << 1 << true << 1 << rgb(255, 0, 0) << rgb(0, 0, 255);
    QTest::newRow("RGBAW, red to white") << 1 << false << 1 << rgb(255, 0, 0) << rgb(255, 255, 255);
    QTest::newRow("RGBAW, azure to magenta, 16-bit") << 1 << false << 2 << rgb(0, 128, 255) << rgb(255, 0, 255);
    QTest::newRow("RGBA, yellow to pink, 16-bit") << 8 << false << 2 << rgb(255, 255, 0) << rgb(255, 102, 204);
    QTest::newRow("RGBA calibrated, blue to blue-violet") << 5 << true << 1 << rgb(0, 0, 255) << rgb(51, 51, 255);
    QTest::newRow("RGBW, yellow to green") << 6 << false << 1 << rgb(255, 255, 0) << rgb(0, 255, 0);
    QTest::newRow("RGBA calibrated, azure to magenta, 16-bit")
            << 11 << true << 2 << rgb(0, 128, 255) << rgb(255, 0, 255);
    QTest::newRow("RGBA, warm white to lime, 16-bit") << 23 << false << 2 << rgb(255, 180, 120) << rgb(128, 255, 0);
    QTest::newRow("RGBW calibrated, blue to cyan") << 47 << true << 1 << rgb(0, 0, 255) << rgb(0, 255, 255);
    QTest::newRow("RGBW, light cyan to green") << 20 << false << 1 << rgb(255, 255, 128) << rgb(0, 255, 0);
    QTest::newRow("RGB calibrated, teal to green") << 7 << true << 1 << rgb(0, 128, 128) << rgb(0, 255, 0);
    QTest::newRow("RGB calibrated, blue to purple-blue, 16-bit")
            << 0 << true << 2 << rgb(0, 0, 255) << rgb(10, 0, 255);
    QTest::newRow("issue's neighbours, RGBAW") << 1 << false << 1 << rgb(144, 72, 36) << rgb(100, 50, 251);
    // Whites by colour temperature, on fixtures that hold their own red,
    // green and blue.
    const auto white = [](int kelvin) {
        double x = 0.0;
        double y = 0.0;
        WhiteChromaticity::blackBodyXy(kelvin, x, y);
        VTColor colour;
        colour.setYxyF(1.0, x, y, 1.0, 0);
        return colour;
    };
    QTest::newRow("universal RGB, red to 2700 K") << 48 << false << 1 << rgb(255, 0, 0) << white(2700);
    QTest::newRow("RGB, 10000 K to yellow") << 10 << false << 1 << white(10000) << rgb(255, 255, 0);
    QTest::newRow("generic RGB, 2000 K to 10000 K") << 0 << false << 1 << white(2000) << white(10000);
}

// A cross-fade, as the effect writes its steps and as a row fading in over
// a row below lays them: every channel moves from the first colour's value
// to the second's, never back, and by no more per step than the ramp asks
// (|last - first| / 255) plus 2 levels (2 x 257 at 16 bits). Its ends are
// sent exactly as the two colours alone.
void tst_OutputLevels::crossFadesMoveEveryChannelSteadily()
{
    QFETCH(int, profile);
    QFETCH(bool, huelock);
    QFETCH(int, width);
    QFETCH(VTColor, from);
    QFETCH(VTColor, to);
    const FixtureLayout layout = fixture(profile, huelock, width);
    const QList<int> first = sentAlone(layout, from);
    const QList<int> last = sentAlone(layout, to);
    const int slack = 2 * (width == 1 ? 1 : 257);

    for (bool rows : {false, true}) {
        QList<int> previous = first;
        for (int k = 0; k <= 255; ++k) {
            const double amount = k / 255.0;
            QList<int> values;
            if (rows) {
                VTColor above = to;
                above.setAlphaF(amount);
                values = sentFor(layout, true, from, above);
            } else {
                values = sentFor(layout, true, ColorInLayouts(VTColor::mix(from, to, amount), from, to, amount));
            }
            QCOMPARE(values.size(), first.size());
            for (int i = 0; i < values.size(); ++i) {
                const int step = values[i] - previous[i];
                const int asked = int(std::ceil(std::abs(last[i] - first[i]) / 255.0));
                const bool backwards = last[i] >= first[i] ? step < 0 : step > 0;
                if (backwards || std::abs(step) > asked + slack) {
                    qWarning() << (rows ? "row fade" : "cross-fade") << "step" << k << previous << "->" << values;
                    QFAIL("a channel leapt or moved against the fade");
                }
            }
            if (k == 0)
                QCOMPARE(values, first);
            previous = values;
        }
        QCOMPARE(previous, last);
    }
}

void tst_OutputLevels::whitesComeOutAsAsked_data()
{
    QTest::addColumn<int>("profile");
    QTest::addColumn<bool>("huelock");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("kelvin");

    QTest::newRow("RGBW calibrated, 2000 K") << 36 << true << 1 << 2000;
    QTest::newRow("RGBW calibrated, 2000 K, 16-bit") << 36 << true << 2 << 2000;
    QTest::newRow("RGB, 6000 K") << 7 << false << 1 << 6000;
    QTest::newRow("RGB calibrated, 6000 K") << 7 << true << 1 << 6000;
    QTest::newRow("RGBA, 2000 K, 16-bit") << 35 << false << 2 << 2000;
    QTest::newRow("RGBAW calibrated, 9000 K") << 1 << true << 1 << 9000;
    QTest::newRow("universal RGB, 3000 K") << 48 << false << 1 << 3000;
}

// A white by its colour temperature, laid over a fixture as the frame lays
// it and converted straight to the fixture's profile: the light of the
// values either way (the profile's emitters, each through the fixture's
// curve, quadratic where it is colour consistent) has the temperature's
// chromaticity, within 0.004 u'v' at 16 bits, and at 8 bits every value
// lies within 1 of the brightest mix of the emitters with that
// chromaticity, rounded. Either way sends the same values.
void tst_OutputLevels::whitesComeOutAsAsked()
{
    QFETCH(int, profile);
    QFETCH(bool, huelock);
    QFETCH(int, width);
    QFETCH(int, kelvin);
    const FixtureLayout layout = fixture(profile, huelock, width);
    double x = 0.0;
    double y = 0.0;
    QVERIFY(WhiteChromaticity::blackBodyXy(kelvin, x, y));
    VTColor white;
    white.setYxyF(1.0, x, y, 1.0, 0);

    const QList<int> held = sentFor(layout, true, white);
    const QList<int> direct = sent(white, layout);
    const FixtureProfile &emitters = *profileForFlag(profile, huelock);
    const bool wide = width == 2;
    for (const QList<int> &values : {held, direct}) {
        QCOMPARE(int(values.size()), emitters.channelCount());
        const double error = EmittedLight::distance(EmittedLight::emitted(emitters, values, wide, huelock),
                                                    EmittedLight::uvOfXy(x, y));
        if (error > 0.004 || (!wide && EmittedLight::offIdealMix(emitters, values, x, y, false, huelock) > 1)) {
            qWarning() << "sent" << values << "u'v' off" << error;
            QFAIL("the white came out as another colour");
        }
    }
    QCOMPARE(held, direct);
}

void tst_OutputLevels::consistentFixturesSendTheirProfilesConversion_data()
{
    QTest::addColumn<int>("profile");
    QTest::addColumn<int>("width");
    QTest::addColumn<VTColor>("colour");
    QTest::addColumn<QList<int>>("expected");

    QTest::newRow("RGBW, cyan") << 3 << 1 << VTColor::fromRgb(0, 255, 255) << QList<int> {0, 255, 141, 0};
    QTest::newRow("RGBW, cyan, 16-bit") << 3 << 2 << VTColor::fromRgb(0, 255, 255) << QList<int>();
    QTest::newRow("RGBW, warm orange") << 6 << 1 << VTColor::fromRgb(255, 120, 10) << QList<int>();
    QTest::newRow("RGBAW, violet, as hue") << 1 << 1 << VTColor::fromHsv(270, 255, 255) << QList<int>();
    QTest::newRow("RGBA, levels of another profile")
            << 14 << 1 << VTColor::fromNchannelF({1.0, 0.2, 0.9, 0.4}, 1, 7, false) << QList<int>();
}

// A colour on a colour-consistent fixture of more channels than red, green
// and blue is sent, through the frame, the values its own conversion to the
// fixture's profile gives: the same colour gives the same bytes by either
// way, which reads the fixture's values as quadratic light.
void tst_OutputLevels::consistentFixturesSendTheirProfilesConversion()
{
    QFETCH(int, profile);
    QFETCH(int, width);
    QFETCH(VTColor, colour);
    QFETCH(QList<int>, expected);
    const FixtureLayout layout = fixture(profile, true, width);
    const QList<int> direct = sent(colour, layout);
    if (!expected.isEmpty())
        QCOMPARE(direct, expected);
    QCOMPARE(sentFor(layout, true, colour), direct);
}

QTEST_GUILESS_MAIN(tst_OutputLevels)
#include "tst_outputlevels.moc"
