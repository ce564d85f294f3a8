#include "color/VTColor.h"

#include "color/FixtureProfileDatabase.h"
#include "color/FixtureProfileInfoTable.h"
#include "color/WhiteChromaticity.h"

#include <QtTest>

#include <array>
#include <cmath>
#include <functional>
#include <limits>

using ColorMaker = std::function<VTColor()>;
Q_DECLARE_METATYPE(ColorMaker)

namespace {

constexpr quint32 Opaque = 0xFFFFFFFFu;

VTColor yxy(double Y, double x, double y, double alpha = 1.0, int profile = 0)
{
    VTColor c;
    c.setYxyF(Y, x, y, alpha, profile);
    return c;
}

// A white of the given CCT on the locus, as a Yxy colour.
VTColor whiteAt(int cct, double Y)
{
    double x = 0.0;
    double y = 0.0;
    WhiteChromaticity::cctTintToXy(cct, 0, x, y);
    return yxy(Y, x, y);
}

QList<double> channelsOf(const VTColor &c)
{
    return c.nchannelValuesF().mid(1);
}

bool near(const QList<double> &a, const QList<double> &b, double tolerance)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!(std::fabs(a[i] - b[i]) <= tolerance))
            return false;
    return true;
}

// HSV to RGB worked out in full, the stored way: components over
// 0..4294967295, hue in hundredths of a degree (-1 grey, beyond a turn wraps).
double storedToF(quint32 v)
{
    return v / 4294967295.0;
}

quint32 storedFromF(double f)
{
    const double scaled = f * 4294967295.0 + 0.5;
    if (!(scaled > 0.0))
        return 0;
    return scaled >= 4294967296.0 ? 0xFFFFFFFFu : quint32(scaled);
}

std::array<quint32, 3> hsvToRgbReference(qint32 hue, quint32 saturation, quint32 value)
{
    const auto toF = storedToF;
    const auto fromF = storedFromF;
    if (saturation == 0)
        return {value, value, value};
    const double s = toF(saturation);
    const double v = toF(value);
    const double d = (hue == -1 || hue == 36000) ? 0.0 : hue / 6000.0;
    const double e = std::trunc(d);
    const double f = d - e;
    const quint32 V = fromF(v);
    const quint32 P = fromF((1.0 - s) * v);
    const quint32 Q = fromF((1.0 - f * s) * v);
    const quint32 T = fromF((1.0 - (1.0 - f) * s) * v);
    const quint32 table[6][3] = {{V, T, P}, {Q, V, P}, {P, V, T}, {P, Q, V}, {T, P, V}, {V, P, Q}};
    const int sector = ((int(e) % 6) + 6) % 6;
    return {table[sector][0], table[sector][1], table[sector][2]};
}

QString listText(const QList<double> &values)
{
    QStringList parts;
    for (double v : values)
        parts << QString::number(v, 'g', 8);
    return parts.join(QLatin1String(", "));
}

// Equal, and the channels beyond those held too.
bool sameFields(const VTColor &a, const VTColor &b)
{
    const quint32 *channels = a.ct.nchannel.channels;
    return a == b && std::equal(channels, channels + VTColor::MaxChannels, b.ct.nchannel.channels);
}

} // namespace

class tst_ColorConversions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void toRgbOfChromaticity();
    void toRgbOfLevels();
    void toRgbOfHsvSweep();
    void toHsvExamples_data();
    void toHsvExamples();

    void toNchannel();
    void showableColoursNeverTurnBlack_data();
    void showableColoursNeverTurnBlack();
    void noColourOfTheGridTurnsBlack();
    void convertToSpecialLayouts_data();
    void convertToSpecialLayouts();
    void convertToByKind();
    void rememberedLevelsMatchFresh();
    void outsideProfileIdsConvert();

    void blendNchannel();
    void blendRgbAndHsv();
    void blendYxyAndInvalid();
    void transparentTopKeepsBottomLevels_data();
    void transparentTopKeepsBottomLevels();
    void unweightedTopSweep();
};

void tst_ColorConversions::initTestCase()
{
    FixtureProfileDatabase::instance();
}

void tst_ColorConversions::toRgbOfChromaticity()
{
    // The generic profile's white point at half luminance: every channel half.
    const VTColor white = yxy(0.5, 0.3127, 0.3290, 0.25, 7).toRgb();
    QCOMPARE(white.spec, VTColor::Rgb);
    QCOMPARE(white.colorType, 1);
    QCOMPARE(white.profileId, 7);               // the source's profile and alpha
    QCOMPARE(white.alpha, yxy(0.5, 0.3127, 0.3290, 0.25).alpha);
    QVERIFY(std::fabs(white.redF() - 0.5) < 0.002);
    QVERIFY(std::fabs(white.greenF() - 0.5) < 0.002);
    QVERIFY(std::fabs(white.blueF() - 0.5) < 0.002);

    // A stored chromaticity is not moved into the triangle: deep amber is black.
    VTColor amber = yxy(1.0, 0.58, 0.41, 0.5, 3);
    const VTColor black = amber.toRgb();
    QCOMPARE(black.spec, VTColor::Rgb);
    QVERIFY(black.isBlack());
    QCOMPARE(black.alpha, amber.alpha);
    QCOMPARE(black.profileId, 3);

    // Luminance above 1 gives levels above 1: reported, and invalid.
    QTest::ignoreMessage(QtWarningMsg, "VTColor::setRgbF: RGB parameters out of range");
    const VTColor bright = yxy(1.5, 0.3127, 0.3290, 0.5, 9).toRgb();
    QCOMPARE(bright.spec, VTColor::Invalid);
    QCOMPARE(bright.profileId, 9);
    QCOMPARE(bright.alpha, yxy(1.5, 0.3127, 0.3290, 0.5).alpha);
}

void tst_ColorConversions::toRgbOfLevels()
{
    // Pure red of the generic profile comes back as RGB red.
    const VTColor red = VTColor::fromNchannelF({0.2, 1.0, 0.0, 0.0}, 1, 0, true).toRgb();
    QCOMPARE(red.spec, VTColor::Rgb);
    QCOMPARE(red.red8(), 255);
    QCOMPARE(red.green8(), 0);
    QCOMPARE(red.blue8(), 0);
    QCOMPARE(red.alpha, VTColor::fromNchannelF({0.2, 1.0, 0.0, 0.0}, 1, 0, true).alpha);

    // Fixture levels whose chromaticity lies outside the generic triangle are
    // moved onto its edge instead of going black: amber of an RGBA fixture.
    const VTColor amber = VTColor::fromNchannelF({1.0, 0.0, 0.0, 0.0, 1.0}, 6, 23, true);
    const VTColor rgb = amber.toRgb();
    QCOMPARE(rgb.spec, VTColor::Rgb);
    QCOMPARE(rgb.red8(), 255);
    QVERIFY(rgb.green8() > 30 && rgb.green8() < 255);
    QVERIFY(rgb.blue8() <= 1);

    // Black levels give black; an N-channel colour with no channels too.
    QVERIFY(VTColor::fromNchannelF({1.0, 0, 0, 0, 0}, 3, 3, false).toRgb().isBlack());
}

void tst_ColorConversions::toHsvExamples_data()
{
    QTest::addColumn<ColorMaker>("make");
    QTest::addColumn<int>("hue");
    QTest::addColumn<quint32>("saturation");
    QTest::addColumn<quint32>("value");

    QTest::newRow("red") << ColorMaker([] { return VTColor::fromRgb(255, 0, 0); }) << 0
                         << Opaque << Opaque;
    QTest::newRow("grey") << ColorMaker([] { return VTColor::fromRgb(128, 128, 128); }) << -1
                          << 0u << 128u * 0x01010101u;
    QTest::newRow("black") << ColorMaker([] { return VTColor::fromRgb(0, 0, 0); }) << -1 << 0u
                           << 0u;
    QTest::newRow("blue") << ColorMaker([] { return VTColor::fromRgb(0, 0, 255); }) << 24000
                          << Opaque << Opaque;
    QTest::newRow("pure red levels") << ColorMaker([] {
        return VTColor::fromNchannelF({1.0, 1.0, 0.0, 0.0}, 1, 0, true);
    }) << 0 << Opaque << Opaque;
}

void tst_ColorConversions::toRgbOfHsvSweep()
{
    // Every hue of a turn (and hues a stream may carry: beyond a turn,
    // negative, grey) at full, zero, partial and random saturation and value.
    QList<qint32> hues;
    for (qint32 h = 0; h <= 36000; ++h)
        hues.append(h);
    hues << -1 << -2 << -6001 << -36000 << 36001 << 41999 << 42000 << 72000 << 2000000123;
    QRandomGenerator random(20261214);
    const quint32 fixedLevels[] = {Opaque, 0u, 0x80000000u, 0x7FFFFFFFu, 1u, 0xFFFFFFFEu};
    for (const qint32 hue : hues) {
        const int pick = int(quint32(hue) % 6);
        for (int round = 0; round < 4; ++round) {
            const quint32 s = round < 2 ? fixedLevels[(pick + round) % 6] : random.generate();
            const quint32 v = round == 0 ? Opaque : round == 1 ? fixedLevels[(pick + 3) % 6]
                                                               : random.generate();
            for (const bool full : {true, false}) {
                VTColor c;
                c.setHsv16(0, 0, 0, 0, 5);
                c.ct.hsv.hue = hue;
                c.ct.hsv.saturation = full ? Opaque : s;
                c.ct.hsv.value = full ? Opaque : v;
                c.alpha = random.generate();
                const VTColor rgb = c.toRgb();
                const std::array<quint32, 3> expected =
                        hsvToRgbReference(hue, c.ct.hsv.saturation, c.ct.hsv.value);
                QCOMPARE(rgb.spec, VTColor::Rgb);
                QCOMPARE(rgb.alpha, c.alpha);
                QCOMPARE(rgb.profileId, 5);
                if (rgb.ct.rgb.red != expected[0] || rgb.ct.rgb.green != expected[1]
                    || rgb.ct.rgb.blue != expected[2])
                    QFAIL(qPrintable(QStringLiteral("hue %1 s %2 v %3").arg(hue).arg(
                            c.ct.hsv.saturation).arg(c.ct.hsv.value)));
            }
        }
    }
}

void tst_ColorConversions::toHsvExamples()
{
    QFETCH(ColorMaker, make);
    QFETCH(int, hue);
    QFETCH(quint32, saturation);
    QFETCH(quint32, value);
    const VTColor hsv = make().toHsv();
    QCOMPARE(hsv.spec, VTColor::Hsv);
    QCOMPARE(hsv.ct.hsv.hue, hue);
    QCOMPARE(hsv.ct.hsv.saturation, saturation);
    QCOMPARE(hsv.ct.hsv.value, value);
}

void tst_ColorConversions::toNchannel()
{
    // Generic pure green on an RGBA fixture: the snap keeps it on green alone.
    const VTColor green = VTColor::fromRgb(0, 255, 0, 128);
    const VTColor onRgba = green.toNchannel(6, 23, 0);
    QCOMPARE(onRgba.spec, VTColor::Nchannel);
    QCOMPARE(onRgba.colorType, 6);
    QCOMPARE(onRgba.profileId, 23);
    QVERIFY(onRgba.huelockEnabled);            // variant 0
    QCOMPARE(onRgba.fromChromaticity(), 0u);
    QCOMPARE(onRgba.alpha, green.alpha);
    QVERIFY2(near(channelsOf(onRgba), {0, 1, 0, 0}, 1e-4), qPrintable(listText(channelsOf(onRgba))));
    QVERIFY(!green.toNchannel(6, 23, 1).huelockEnabled);

    // The same layout comes back as it is.
    const VTColor levels = VTColor::fromNchannelF({0.5, 0.1, 0.2, 0.3, 0.4}, 3, 3, false);
    QCOMPARE(levels.toNchannel(3, 3, 1), levels);
    QVERIFY(levels.toNchannel(3, 3, 0) != levels);   // other variant: converted

    // A chromaticity keeps its flag and is marked as derived from one.
    VTColor chroma = whiteAt(4000, 0.8);
    chroma.huelockEnabled = true;
    const VTColor fromXy = chroma.toNchannel(3, 3, 1);
    QCOMPARE(fromXy.fromChromaticity(), 1u);
    QVERIFY(fromXy.huelockEnabled);
    QCOMPARE(fromXy.channelCount(), 4u);
    const QList<double> fromXyLevels = channelsOf(fromXy);
    QVERIFY(std::fabs(*std::max_element(fromXyLevels.begin(), fromXyLevels.end()) - 0.8) < 1e-6);

    // Invalid: no channels, the source's alpha.
    const VTColor none = VTColor().toNchannel(3, 3, 0);
    QCOMPARE(none.spec, VTColor::Nchannel);
    QCOMPARE(none.channelCount(), 0u);
    QCOMPARE(none.alpha, Opaque);
}

void tst_ColorConversions::showableColoursNeverTurnBlack_data()
{
    QTest::addColumn<VTColor>("colour");
    QTest::addColumn<int>("profile");
    QTest::addColumn<int>("variant");

    const auto rgb = [](int r, int g, int b) { return VTColor::fromRgb(r, g, b); };
    // Colours that the generic triangle holds but a calibrated variant's
    // channels fall short of: the fixture shows the nearest colour it mixes.
    QTest::newRow("purple-blue, RGBAW calibrated") << rgb(10, 0, 255) << 1 << 0;
    QTest::newRow("a fade into blue, RGBAW calibrated") << rgb(5, 0, 250) << 1 << 0;
    QTest::newRow("dark violet, RGBAW calibrated") << rgb(5, 0, 20) << 1 << 0;
    QTest::newRow("blue, RGBA calibrated") << rgb(0, 5, 75) << 23 << 0;
    QTest::newRow("blue, RGBW calibrated") << rgb(0, 5, 70) << 47 << 0;
    QTest::newRow("green, RGBW calibrated") << rgb(15, 75, 0) << 39 << 0;
    // Pure red snaps onto a red channel whose light holds no blue at all.
    QTest::newRow("dim red, RGBW") << rgb(5, 0, 0) << 3 << 1;
    QTest::newRow("half red, RGBW") << rgb(45, 0, 0) << 3 << 1;
    QTest::newRow("dim red, RGBA") << rgb(25, 0, 0) << 18 << 1;
    QTest::newRow("half red as levels, RGBW")
            << VTColor::fromNchannelF({1.0, 0.5, 0.0, 0.0}, 1, 0, false) << 3 << 1;
}

// A colour a fixture can show converts into levels that show it (or the
// nearest colour its channels mix), its brightest level at the colour's
// own intensity: never all zeros.
void tst_ColorConversions::showableColoursNeverTurnBlack()
{
    QFETCH(VTColor, colour);
    QFETCH(int, profile);
    QFETCH(int, variant);
    const int type = FixtureProfileInfoTable::instance()->colorType(profile);
    const QList<double> levels = channelsOf(colour.toNchannel(type, profile, variant));
    QCOMPARE(levels.size(), channelCountForType(type));
    const double brightest = *std::max_element(levels.cbegin(), levels.cend());
    QVERIFY2(std::fabs(brightest - colour.toXyY().Y) < 1e-6, qPrintable(listText(levels)));
    // The hue stays where the colour is: its largest component's channel
    // (red, green and blue come first in every layout) is the brightest.
    const VTColor shown = colour.toRgb();
    const int components[3] = {shown.red8(), shown.green8(), shown.blue8()};
    const int largest = int(std::max_element(components, components + 3) - components);
    QVERIFY2(levels.at(largest) == brightest, qPrintable(listText(levels)));
}

// Every colour of an RGB grid (its edges, where one component is off, at
// every level), into every colour profile's layout in both variants.
void tst_ColorConversions::noColourOfTheGridTurnsBlack()
{
    QList<VTColor> colours;
    for (int r = 0; r <= 255; r += 17)
        for (int g = 0; g <= 255; g += 17)
            for (int b = 0; b <= 255; b += 17)
                if (r + g + b > 0)
                    colours.append(VTColor::fromRgb(r, g, b));
    for (int level = 1; level < 256; level += 2) {
        colours.append(VTColor::fromRgb(level, 0, 0));
        colours.append(VTColor::fromRgb(level, 0, 255));
        colours.append(VTColor::fromRgb(0, level, 255));
    }
    int converted = 0;
    for (int profile = 0; profile < 55; ++profile) {
        const int type = FixtureProfileInfoTable::instance()->colorType(profile);
        if (type == 4 || type >= 7)
            continue; // white and single-channel layouts have no chromaticity to keep
        for (int variant : {0, 1}) {
            for (const VTColor &colour : colours) {
                const QList<double> levels = channelsOf(colour.toNchannel(type, profile, variant));
                if (std::all_of(levels.cbegin(), levels.cend(), [](double l) { return l == 0.0; })) {
                    qWarning() << "profile" << profile << "variant" << variant << colour.name();
                    QFAIL("a colour the fixture can show turned black");
                }
                ++converted;
            }
        }
    }
    QVERIFY(converted > 100000);
}

void tst_ColorConversions::convertToSpecialLayouts_data()
{
    QTest::addColumn<ColorMaker>("make");
    QTest::addColumn<int>("colorType");
    QTest::addColumn<QList<double>>("expected");

    const double Y = 0.8;
    QTest::newRow("9: white is full")
            << ColorMaker([] { return VTColor::fromRgb(255, 255, 255); }) << 9
            << QList<double> {1.0, 1.0, 1.0};
    QTest::newRow("9: green weighs 16/32")
            << ColorMaker([] { return VTColor::fromRgb(0, 255, 0); }) << 9
            << QList<double> {127 / 255.0, 127 / 255.0, 127 / 255.0};
    QTest::newRow("10: three channels too")
            << ColorMaker([] { return VTColor::fromRgb(255, 0, 0); }) << 10
            << QList<double> {87 / 255.0, 87 / 255.0, 87 / 255.0};
    QTest::newRow("7: green lifts both whites by half")
            << ColorMaker([] { return VTColor::fromRgb(0, 255, 0); }) << 7
            << QList<double> {127 / 255.0, 127 / 255.0, 0.0};
    QTest::newRow("7: warm from red, cool from blue")
            << ColorMaker([] { return VTColor::fromRgb(200, 20, 90); }) << 7
            << QList<double> {200 / 255.0, 90 / 255.0, 0.0};
    QTest::newRow("8: red, green, blue as they are")
            << ColorMaker([] { return VTColor::fromRgb(200, 20, 90); }) << 8
            << QList<double> {200 / 255.0, 20 / 255.0, 90 / 255.0};
    QTest::newRow("11: 3500 K, midway") << ColorMaker([=] { return whiteAt(3500, Y); }) << 11
                                        << QList<double> {0, Y, Y, 0};
    QTest::newRow("11: 3250 K") << ColorMaker([=] { return whiteAt(3250, Y); }) << 11
                                << QList<double> {0, Y, 0.5 * Y, 0};
    QTest::newRow("11: 3000 K exactly") << ColorMaker([=] { return whiteAt(3000, Y); }) << 11
                                        << QList<double> {0, Y, 0, 0};
    QTest::newRow("11: 5000 K, beyond the midpoint")
            << ColorMaker([=] { return whiteAt(5000, Y); }) << 11
            << QList<double> {0, 0, Y, float(1000) / float(1250) * Y};
    QTest::newRow("11: below 2200 K") << ColorMaker([=] { return whiteAt(2000, Y); }) << 11
                                      << QList<double> {Y, 0, 0, 0};
    QTest::newRow("11: 7000 K") << ColorMaker([=] { return whiteAt(7000, Y); }) << 11
                                << QList<double> {0, 0, 0, Y};
    QTest::newRow("11: magenta beyond 11000 K goes warmest") << ColorMaker([=] {
        // 12000 K on the locus, pushed far to the magenta side.
        const WhiteChromaticity::CctSegment &s = WhiteChromaticity::cctSegments[21];
        const QPointF locus = s.locusLow + (s.locusHigh - s.locusLow) * 0.8;
        double u = locus.x();
        double v = locus.y();
        WhiteChromaticity::applyTint(21, -50000, u, v);
        const double d = 6 * u - 16 * v + 12;
        return yxy(Y, 9 * u / d, 4 * v / d);
    }) << 11 << QList<double> {Y, 0, 0, 0};
    QTest::newRow("11: black") << ColorMaker([] { return VTColor::fromRgb(0, 0, 0); }) << 11
                               << QList<double> {0, 0, 0, 0};
}

void tst_ColorConversions::convertToSpecialLayouts()
{
    QFETCH(ColorMaker, make);
    QFETCH(int, colorType);
    QFETCH(QList<double>, expected);

    const VTColor source = make();
    for (int kind : {int(VTColor::Nchannel), int(VTColor::Hsv), 5}) {
        if (kind == source.spec)
            continue;
        const VTColor c = source.convertTo(kind, colorType, 40, 1);
        QCOMPARE(c.spec, VTColor::Nchannel);
        QCOMPARE(c.colorType, colorType);
        QCOMPARE(c.profileId, 40);
        QVERIFY(c.huelockEnabled);
        QCOMPARE(c.alpha, source.alpha);
        QVERIFY2(near(channelsOf(c), expected, 1e-6), qPrintable(listText(channelsOf(c))));
    }
}

void tst_ColorConversions::convertToByKind()
{
    const VTColor hsv = VTColor::fromHsv(120, 255, 255, 255, 0);
    // Its own kind comes back unchanged, even for a white layout.
    QCOMPARE(hsv.convertTo(VTColor::Hsv, 11, 40, 0), hsv);
    QCOMPARE(hsv.convertTo(VTColor::Rgb, 1, 0, 0), hsv.toRgb());
    const VTColor asYxy = hsv.convertTo(VTColor::Yxy, 3, 5, 0);
    QCOMPARE(asYxy.spec, VTColor::Yxy);
    QCOMPARE(asYxy.colorType, 3);
    QCOMPARE(asYxy.profileId, 5);
    QCOMPARE(hsv.convertTo(VTColor::Nchannel, 3, 3, 0), hsv.toNchannel(3, 3, 0));
    QCOMPARE(hsv.convertTo(5, 3, 3, 0).spec, VTColor::Invalid);
    QCOMPARE(hsv.convertTo(VTColor::Invalid, 1, 0, 0).spec, VTColor::Invalid);
}

// Layout levels found again come out as a fresh conversion gives them, every
// field and channel, whatever the alpha of the colour they were worked out
// for; also where a value is out of the range the memo packs (then not
// remembered at all).
void tst_ColorConversions::rememberedLevelsMatchFresh()
{
    struct Case
    {
        VTColor colour;
        int type;
        int profile;
        int variant;
    };
    QRandomGenerator random(20261215);
    const quint32 edges[] = {0u, 1u, 0x80000000u, 0xFFFFFFFEu, Opaque};
    const auto component = [&]() {
        const quint32 pick = random.bounded(8u);
        return pick < 5 ? edges[pick] : random.generate();
    };
    // Outside the packed range: profiles beyond 16 bits, layout codes
    // beyond 8 bits, variants beyond 6 bits.
    const int colourProfiles[] = {-1, 0, 3, 7, 23, 54, 70000};
    const int colourTypes[] = {1, 1, 1, 6, 300};
    const int targetProfiles[] = {0, 3, 7, 23, 30, 54, -1, 70000};
    const int variants[] = {0, 1, 1, 0, 64};
    QList<Case> cases;
    for (int i = 0; i < 1000; ++i) {
        VTColor c;
        if (i % 2) {
            c.setRgb8(0, 0, 0, 255, 0);
            c.ct.rgb.red = component();
            c.ct.rgb.green = component();
            c.ct.rgb.blue = component();
        } else {
            c.setHsv8(0, 0, 0, 255, 0);
            c.ct.hsv.hue = random.bounded(8) == 0 ? -1 : int(random.bounded(36000));
            c.ct.hsv.saturation = component();
            c.ct.hsv.value = component();
        }
        c.alpha = component();
        c.huelockEnabled = random.bounded(2) == 1;
        c.profileId = colourProfiles[random.bounded(7)];
        c.colorType = colourTypes[random.bounded(5)];
        const int type = random.bounded(20) == 0 ? 300 : int(random.bounded(12));
        const Case base {c, type, targetProfiles[random.bounded(8)], variants[random.bounded(5)]};
        cases.append(base);
        // Its neighbours, each differing in one thing the levels depend on.
        Case next = base;
        next.colour.huelockEnabled = !base.colour.huelockEnabled;
        cases.append(next);
        next = base;
        next.colour.profileId = base.colour.profileId == 3 ? 7 : 3;
        cases.append(next);
        next = base;
        next.colour.colorType = base.colour.colorType == 1 ? 6 : 1;
        cases.append(next);
        next = base;
        next.type = base.type == 6 ? 3 : 6;
        cases.append(next);
        next = base;
        next.profile = base.profile == 23 ? 30 : 23;
        cases.append(next);
        next = base;
        next.variant = base.variant == 0 ? 1 : 0;
        cases.append(next);
        next = base;
        if (i % 2)
            next.colour.ct.rgb.blue ^= 1u;
        else
            next.colour.ct.hsv.value ^= 1u;
        cases.append(next);
    }

    // Each fresh (nothing remembered under a new generation), then again.
    QList<VTColor> fresh;
    for (const Case &k : cases) {
        FixtureProfileDatabase::advanceGeneration();
        fresh.append(k.colour.toNchannel(k.type, k.profile, k.variant));
        const VTColor again = k.colour.toNchannel(k.type, k.profile, k.variant);
        QVERIFY2(sameFields(again, fresh.last()), qPrintable(k.colour.name()));

        // Remembered from the same colour under another alpha.
        FixtureProfileDatabase::advanceGeneration();
        VTColor other = k.colour;
        other.alpha = ~k.colour.alpha;
        other.toNchannel(k.type, k.profile, k.variant);
        const VTColor found = k.colour.toNchannel(k.type, k.profile, k.variant);
        QVERIFY2(sameFields(found, fresh.last()), qPrintable(k.colour.name()));
    }
    // All of them in one generation, twice, sharing (and fighting over) slots.
    for (int pass = 0; pass < 2; ++pass) {
        for (qsizetype i = 0; i < cases.size(); ++i) {
            const Case &k = cases.at(i);
            QVERIFY2(sameFields(k.colour.toNchannel(k.type, k.profile, k.variant), fresh.at(i)),
                     qPrintable(k.colour.name()));
        }
    }
}

// Profile ids as a colour text or a map can carry them, at the edges of int
// and of what the conversion memo keeps: converted (twice, so that a kept
// conversion is found again) without overflow, the same both times.
void tst_ColorConversions::outsideProfileIdsConvert()
{
    const int ids[] = {std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), -2, -1,
                       65534, 65535, 3};
    for (int own : ids) {
        for (int target : ids) {
            for (const VTColor &colour : {VTColor::fromRgb(200, 40, 10, 255, own),
                                          VTColor::fromHsv(120, 200, 255, 255, own)}) {
                const VTColor first = colour.toNchannel(3, target, 0);
                const VTColor again = colour.toNchannel(3, target, 0);
                QVERIFY2(sameFields(first, again),
                         qPrintable(QStringLiteral("%1 -> %2").arg(own).arg(target)));
                QCOMPARE(first.profileId, target);
            }
        }
    }
}

void tst_ColorConversions::blendNchannel()
{
    // Same profile and flag: channel by channel, intensity w + (1 - w) a.
    const VTColor a = VTColor::fromNchannelF({0.5, 1.0, 0.0, 0.2, 0.4}, 3, 3, true);
    const VTColor b = VTColor::fromNchannelF({1.0, 0.0, 1.0, 0.6, 0.0}, 3, 3, true);
    const VTColor quarter = VTColor::mix(a, b, 0.25);
    QCOMPARE(quarter.spec, VTColor::Nchannel);
    QCOMPARE(quarter.colorType, 3);
    QVERIFY(quarter.huelockEnabled);
    QVERIFY(near(quarter.nchannelValuesF(), {0.25 + 0.75 * 0.5, 0.75, 0.25, 0.3, 0.3}, 1e-9));

    // Different channel counts: the top's count, pairing by index; a channel
    // the bottom does not hold counts as 0 there.
    const VTColor three = VTColor::fromNchannelF({1.0, 0.2, 0.4, 0.6}, 3, 3, true);
    const VTColor two = VTColor::fromNchannelF({1.0, 1.0, 1.0}, 3, 3, true);
    QVERIFY(near(VTColor::blend(three, two, VTColor::NormalBlendMode, 0.5).nchannelValuesF(),
                 {1.0, 0.6, 0.7, 0.3}, 1e-9));

    // A top of another kind is first converted into the bottom's layout.
    const VTColor whites = VTColor::fromNchannelF({1.0, 0.0, 0.0, 0.0, 0.0}, 11, 40, true);
    const VTColor warm = VTColor::blend(whiteAt(2000, 1.0), whites, 24, 1.0);
    QVERIFY2(near(channelsOf(warm), {1, 0, 0, 0}, 1e-6), qPrintable(listText(channelsOf(warm))));

    // An invalid top is opaque black.
    const VTColor covered = VTColor::blend(VTColor(), a, 24, 1.0);
    QCOMPARE(covered.spec, VTColor::Nchannel);
    QVERIFY(covered.isBlack());
}

void tst_ColorConversions::blendRgbAndHsv()
{
    const VTColor red = VTColor::fromRgb(255, 0, 0, 255, 0);
    const VTColor blue = VTColor::fromRgbF(0, 0, 1, 0.5, 0);

    // Half-transparent blue over red: w = 0.5, alpha 1.
    const VTColor over = VTColor::blend(blue, red, 24, 1.0);
    QCOMPARE(over.spec, VTColor::Rgb);
    QVERIFY(std::fabs(over.redF() - 0.5) < 1e-9 && std::fabs(over.blueF() - 0.5) < 1e-9);
    QCOMPARE(over.alpha, Opaque);

    // Over a transparent bottom the alpha is w.
    const VTColor clear = VTColor::fromRgbF(0, 0, 0, 0, 0);
    QVERIFY(std::fabs(VTColor::blend(blue, clear, 24, 0.5).alpha / 4294967295.0 - 0.25) < 1e-9);

    // mix with amount 0 gives a, with amount 1 an opaque b, both in a's kind;
    // an HSV a comes back as RGB of the same components.
    const VTColor hsv = VTColor::fromHsv(200, 180, 90, 255, 4);
    const VTColor start = VTColor::mix(hsv, red, 0.0);
    QCOMPARE(start.spec, VTColor::Rgb);
    QCOMPARE(start.ct.rgb.red, hsv.toRgb().ct.rgb.red);
    QCOMPARE(start.ct.rgb.green, hsv.toRgb().ct.rgb.green);
    QCOMPARE(start.ct.rgb.blue, hsv.toRgb().ct.rgb.blue);
    QCOMPARE(start.profileId, 4);
    const VTColor end = VTColor::mix(red, VTColor::fromRgb(0, 255, 0), 1.0);
    QCOMPARE(end.green8(), 255);
    QCOMPARE(end.red8(), 0);

    // The flag of the bottom is kept.
    VTColor locked = red;
    locked.huelockEnabled = true;
    QVERIFY(VTColor::blend(blue, locked, 24, 1.0).huelockEnabled);

    // An amount that pushes the alpha past 1 is rejected by the RGB setter.
    QTest::ignoreMessage(QtWarningMsg, "VTColor::setRgbF: RGB parameters out of range");
    QCOMPARE(VTColor::blend(red, clear, 24, 2.0).spec, VTColor::Invalid);
}

void tst_ColorConversions::blendYxyAndInvalid()
{
    const VTColor bottom = yxy(0.4, 0.30, 0.30, 1.0, 6);
    const VTColor top = yxy(0.8, 0.50, 0.40, 1.0, 6);
    const VTColor half = VTColor::mix(bottom, top, 0.5);
    QCOMPARE(half.spec, VTColor::Yxy);
    QCOMPARE(half.profileId, 6);
    QVERIFY(std::fabs(half.luminance() - 0.6) < 1e-12);
    QVERIFY(std::fabs(half.chromaX() - 0.40) < 1e-12);
    QVERIFY(std::fabs(half.chromaY() - 0.35) < 1e-12);

    // An invalid bottom gives an invalid result whatever the top.
    QCOMPARE(VTColor::blend(VTColor::fromRgb(1, 2, 3), VTColor(), 24, 1.0).spec,
             VTColor::Invalid);
    QCOMPARE(VTColor::mix(VTColor(), top, 0.5).spec, VTColor::Invalid);
}


void tst_ColorConversions::transparentTopKeepsBottomLevels_data()
{
    QTest::addColumn<VTColor>("top");
    QTest::addColumn<double>("amount");
    QTest::newRow("clear RGB") << VTColor::fromRgbF(0.9, 0.1, 0.4, 0.0, 0) << 1.0;
    QTest::newRow("clear HSV, other profile") << VTColor::fromHsvF(0.3, 1.0, 1.0, 0.0, 7) << 1.0;
    QTest::newRow("opaque RGB, no weight") << VTColor::fromRgb(10, 200, 30) << 0.0;
}

// Over every profile's layout, a write without weight leaves the bottom's
// levels, in as many channels as the top fills once converted.
void tst_ColorConversions::transparentTopKeepsBottomLevels()
{
    QFETCH(VTColor, top);
    QFETCH(double, amount);
    VTColor solid = top;
    solid.alpha = Opaque;
    const FixtureProfileInfoTable *table = FixtureProfileInfoTable::instance();
    for (int profile : table->profileIds(true)) {
        const int type = table->colorType(profile);
        const int n = std::clamp(channelCountForType(type), 1, VTColor::MaxChannels);
        QList<double> values {0.75};
        for (int i = 0; i < n; ++i)
            values.append(0.1 + 0.1 * i);
        for (bool huelock : {false, true}) {
            const VTColor bottom = VTColor::fromNchannelF(values, type, profile, huelock);
            const VTColor result = VTColor::blend(top, bottom, 24, amount);
            const VTColor converted =
                    solid.convertTo(VTColor::Nchannel, type, profile, variantForHuelock(huelock));
            QCOMPARE(result.channelCount(), converted.channelCount());
            QCOMPARE(result.alpha, bottom.alpha);
            QCOMPARE(result.colorType, type);
            QCOMPARE(result.profileId, profile);
            QCOMPARE(result.huelockEnabled, huelock);
            for (quint32 i = 0; i < result.channelCount(); ++i) {
                const quint32 held = i < bottom.channelCount() ? bottom.ct.nchannel.channels[i] : 0u;
                QCOMPARE(result.ct.nchannel.channels[i], held);
            }
        }
        const VTColor rgbBottom = VTColor::fromRgbF(0.2, 0.6, 0.8, 0.5, profile);
        const VTColor result = VTColor::blend(top, rgbBottom, 24, amount);
        QCOMPARE(result, rgbBottom);
    }
}

// A top without weight (clear, or no amount) over bottoms holding any
// stored values: each level and the alpha come out as the blend's reals
// 0 * t + 1 * b give them.
void tst_ColorConversions::unweightedTopSweep()
{
    QRandomGenerator random(1214);
    const quint32 edges[] = {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFEu, Opaque};
    const auto level = [&](int i) { return i < 6 ? edges[i] : random.generate(); };
    const auto kept = [](double w, quint32 b) { return storedFromF(w * 0.0 + (1.0 - w) * storedToF(b)); };
    for (int round = 0; round < 400; ++round) {
        const int i = round % 12;
        // The top: clear RGB or HSV at full amount, or opaque at no amount.
        VTColor top = round % 2 ? VTColor::fromRgb(200, 10, 90, 255, 3) : VTColor::fromHsv(40, 255, 255);
        const bool clear = round % 4 < 2;
        top.alpha = clear ? 0u : level(i);
        const double amount = clear ? 1.0 : (round % 8 < 4 ? 0.0 : -0.0);
        const double w = storedToF(top.alpha) * amount;
        QVERIFY(w == 0.0);

        // N-channel bottoms: as many channels held as the layout, fewer or more.
        const int type = 1 + round % 6;
        const int held = std::clamp(channelCountForType(type) + round % 3 - 1, 0, VTColor::MaxChannels);
        VTColor bottom = VTColor::fromNchannelF(QList<double>(held + 1, 0.5), type, round % 5, round % 3 == 0);
        bottom.alpha = level(i);
        for (int k = 0; k < held; ++k)
            bottom.ct.nchannel.channels[k] = level((i + k) % 12);
        const VTColor result = VTColor::blend(top, bottom, VTColor::NormalBlendMode, amount);
        const VTColor converted = top.convertTo(VTColor::Nchannel, type, bottom.profileId,
                                                variantForHuelock(bottom.huelockEnabled));
        QCOMPARE(result.spec, VTColor::Nchannel);
        QCOMPARE(result.channelCount(), converted.channelCount());
        QCOMPARE(result.alpha, kept(w, bottom.alpha));
        QCOMPARE(result.fromChromaticity(), 0u);
        for (int k = 0; k < VTColor::MaxChannels; ++k) {
            const bool filled = quint32(k) < result.channelCount();
            const quint32 expected = filled && k < held ? kept(w, bottom.ct.nchannel.channels[k]) : 0u;
            QCOMPARE(result.ct.nchannel.channels[k], expected);
        }

        // RGB and HSV bottoms: their RGB components.
        VTColor rgb;
        rgb.setRgb8(0, 0, 0, 0, round % 5);
        rgb.ct.rgb.red = level(i);
        rgb.ct.rgb.green = level((i + 1) % 12);
        rgb.ct.rgb.blue = level((i + 2) % 12);
        rgb.alpha = level((i + 3) % 12);
        for (const VTColor &b : {rgb, rgb.toHsv()}) {
            const VTColor out = VTColor::blend(top, b, VTColor::NormalBlendMode, amount);
            const VTColor bRgb = b.toRgb();
            QCOMPARE(out.spec, VTColor::Rgb);
            QCOMPARE(out.alpha, kept(w, b.alpha));
            QCOMPARE(out.ct.rgb.red, kept(w, bRgb.ct.rgb.red));
            QCOMPARE(out.ct.rgb.green, kept(w, bRgb.ct.rgb.green));
            QCOMPARE(out.ct.rgb.blue, kept(w, bRgb.ct.rgb.blue));
            QCOMPARE(out.profileId, b.profileId);
        }
    }
}

QTEST_GUILESS_MAIN(tst_ColorConversions)
#include "tst_colorconversions.moc"
