#include "color/DmxValues.h"

#include "color/ColorTranslation.h"
#include "color/ColorUtils.h"
#include "color/FixtureProfile.h"
#include "color/FixtureProfileDatabase.h"
#include "color/FixtureProfileInfoTable.h"
#include "color/GammaCurveRegistry.h"
#include "color/VTColor.h"
#include "color/VTColorStorage.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <functional>

using ColorMaker = std::function<VTColor()>;
Q_DECLARE_METATYPE(ColorMaker)

namespace {

// Bytes written, as a byte array of exactly that length.
QByteArray writeLevels(const QList<double> &levels, int width, int curve, int kind)
{
    char buffer[32];
    std::fill(std::begin(buffer), std::end(buffer), char(0x5A));
    const int written = writeChannelDmx(int(levels.size()), width, levels.constData(), buffer,
                                        int(sizeof buffer), curve, kind);
    return QByteArray(buffer, written);
}

QByteArray colorDmx(const VTColor &c, int width)
{
    char buffer[16];
    std::fill(std::begin(buffer), std::end(buffer), char(0x5A));
    return QByteArray(buffer, c.toDmx(buffer, int(sizeof buffer), width, 1));
}

QByteArray profileDmx(const VTColor &c, int profile, bool huelock, int width, int curve,
                      int count)
{
    char buffer[16];
    std::fill(std::begin(buffer), std::end(buffer), char(0x5A));
    return QByteArray(buffer,
                      c.toProfileDmx(buffer, int(sizeof buffer), profile, huelock, width, curve,
                                     count));
}

VTColor withType(VTColor c, int colorType)
{
    c.colorType = colorType;
    return c;
}

// The channel values that toProfileDmx writes (one or two bytes each).
QList<int> profileValues(const VTColor &c, int profile, bool huelock, int width, int curve, int count)
{
    const QByteArray written = profileDmx(c, profile, huelock, width, curve, count);
    QList<int> values;
    for (int i = 0; i + width <= written.size(); i += width)
        values.append(width == 1 ? quint8(written[i]) : quint8(written[i]) << 8 | quint8(written[i + 1]));
    return values;
}

// Ramp step k (255 = full) of a colour at full. Components scaled as the
// master brightness scales them; a colour held in a fixture's own layout of
// profile `held` (-1: none) is laid over the fixture's cleared levels at
// alpha k / 255, as a fade lays it.
VTColor rampStep(const VTColor &full, int k, int held, bool huelock)
{
    const double factor = k / 255.0;
    if (held >= 0) {
        const int channels = profileForFlag(held, huelock)->channelCount();
        VTColor cleared;
        cleared.setNchannelF(QList<double>(channels + 1, 0.0),
                             FixtureProfileInfoTable::instance()->colorType(held), held, huelock);
        VTColor faded = full;
        faded.setAlphaF(factor);
        return VTColor::blend(faded, cleared, VTColor::NormalBlendMode, 1.0);
    }
    const auto scaled = [factor](quint32 level) {
        const double s = double(level) * factor + 0.5;
        return s >= 4294967295.0 ? VTColorStorage::MaxStored : quint32(s);
    };
    VTColor c = full;
    c.ct.rgb.red = scaled(c.ct.rgb.red);
    c.ct.rgb.green = scaled(c.ct.rgb.green);
    c.ct.rgb.blue = scaled(c.ct.rgb.blue);
    return c;
}

// True for a colour whose levels are finer than 8 bits but, as shares of
// its largest, whole numbers of 1/p for an 8-bit peak p below full: the
// shares of a colour of 8-bit levels below full.
bool sharesOfAnEightBitPeak(const VTColor &c)
{
    QList<quint32> levels;
    if (c.spec == VTColor::Rgb) {
        levels = {c.ct.rgb.red, c.ct.rgb.green, c.ct.rgb.blue};
    } else {
        for (quint32 i = 0; i < c.ct.nchannel.channelCount; ++i)
            levels.append(c.ct.nchannel.channels[i]);
    }
    const quint32 peak = *std::max_element(levels.cbegin(), levels.cend());
    bool eightBit = true;
    for (quint32 level : levels)
        eightBit = eightBit && level == VTColorStorage::from8(VTColorStorage::to8(level));
    // Levels a colour at full mostly holds (whole 8-bit values, whole
    // quarters of one, 256ths of full) show its 8-bit values' mix.
    bool held = true;
    for (quint32 level : levels) {
        const double quarters = 4.0 * level / double(VTColorStorage::from8(1));
        const double edges = level / double(1u << 24);
        held = held && (std::fabs(quarters - std::round(quarters)) < 1e-6 || std::fabs(edges - std::round(edges)) < 1e-6);
    }
    if (eightBit || held || peak == 0)
        return false;
    for (int p = 1; p < 255; ++p) {
        bool whole = true;
        for (quint32 level : levels) {
            const double share = double(level) / double(peak) * p;
            whole = whole && std::fabs(share - std::round(share)) < 1e-6;
        }
        if (whole)
            return true;
    }
    return false;
}

} // namespace

class tst_DmxValues : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void writeChannelDmx_data();
    void writeChannelDmx();
    void destinationSize();

    void gammaTablePoints_data();
    void gammaTablePoints();
    void gammaTableExpansion();
    void registry();

    void toDmx_data();
    void toDmx();
    void toProfileDmx_data();
    void toProfileDmx();
    void toProfileDmxKeepsColour();
    void coloursAtFullMatchTheirTranslation();
    void dimmedColoursShowTheirFullMix();
    void fadesNeverLeap_data();
    void fadesNeverLeap();
    void crossFadesOnTheColoursOwnProfileStayMonotonic();
    void eightBitColoursBelowFullKeepTheirChromaticity_data();
    void eightBitColoursBelowFullKeepTheirChromaticity();
    void neighbouringColoursStayNeighbours_data();
    void neighbouringColoursStayNeighbours();
    void fadesOfHuesNeverLeap_data();
    void fadesOfHuesNeverLeap();
    void ownLayoutBytesAreTheProfileBytes();
};

void tst_DmxValues::initTestCase()
{
    FixtureProfileDatabase::instance();
}

void tst_DmxValues::writeChannelDmx_data()
{
    QTest::addColumn<QList<double>>("levels");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("curve");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("expected");

    const int rgb = VTColor::Rgb;
    const int yxy = VTColor::Yxy;
    QTest::newRow("half, 8-bit") << QList<double> {0.5} << 1 << 0 << rgb << QByteArray("\x80", 1);
    QTest::newRow("half, 16-bit") << QList<double> {0.5} << 2 << 0 << rgb
                                  << QByteArray("\x7F\xFF", 2);
    QTest::newRow("half, 16-bit, Yxy") << QList<double> {0.5} << 2 << 0 << yxy
                                       << QByteArray("\x80\x00", 2);
    QTest::newRow("half, 8-bit, Yxy") << QList<double> {0.5} << 1 << 0 << yxy
                                      << QByteArray("\x80", 1);
    QTest::newRow("Yxy ignores the curve") << QList<double> {0.5} << 1 << 1 << yxy
                                           << QByteArray("\x80", 1);
    QTest::newRow("three levels, 16-bit")
            << QList<double> {1.0, 0.0, 0.25} << 2 << 0 << int(VTColor::Nchannel)
            << QByteArray("\xFF\xFF\x00\x00\x3F\xFF", 6);
    QTest::newRow("8-bit rounds half away from zero")
            << QList<double> {0.5 / 255.0 + 1e-12, 0.4999 / 255.0} << 1 << 0 << rgb
            << QByteArray("\x01\x00", 2);
    QTest::newRow("normal gamma, 8-bit") << QList<double> {0.5, 1.0} << 1 << 1 << rgb
                                         << QByteArray("\x45\xFF", 2);   // 17588 -> 0x45
    QTest::newRow("normal gamma, 16-bit") << QList<double> {1.0} << 2 << 1 << rgb
                                          << QByteArray("\xFF\xF0", 2);  // 65520
    QTest::newRow("unknown curve is the identity") << QList<double> {0.5} << 1 << 9 << rgb
                                                   << QByteArray("\x80", 1);
    QTest::newRow("width 3 writes nothing") << QList<double> {0.5} << 3 << 0 << rgb
                                            << QByteArray();
    QTest::newRow("width 3, Yxy, one byte") << QList<double> {0.5} << 3 << 0 << yxy
                                            << QByteArray("\x80", 1);

    // Levels past full must not wrap to black (the 8-bit index 256 has low
    // byte 0; trunc(1.003 * 65535) is past 16 bits), nor below black to full.
    QTest::newRow("1.003, 8-bit") << QList<double> {1.003} << 1 << 0 << rgb
                                  << QByteArray("\xFF", 1);
    QTest::newRow("1.003, 16-bit") << QList<double> {1.003} << 2 << 0 << rgb
                                   << QByteArray("\xFF\xFF", 2);
    QTest::newRow("1.003, 16-bit, gamma") << QList<double> {1.003} << 2 << 2 << rgb
                                          << QByteArray("\xFF\xFF", 2);
    QTest::newRow("1.003, 8-bit, gamma") << QList<double> {1.003} << 1 << 1 << rgb
                                         << QByteArray("\xFF", 1);
    QTest::newRow("1.003, Yxy") << QList<double> {1.003} << 2 << 0 << yxy
                                << QByteArray("\xFF\xFF", 2);
    QTest::newRow("negative and NaN are black")
            << QList<double> {-0.2, qQNaN()} << 2 << 0 << rgb << QByteArray(4, '\0');
    QTest::newRow("infinity is full") << QList<double> {qInf()} << 1 << 0 << rgb
                                      << QByteArray("\xFF", 1);
}

void tst_DmxValues::writeChannelDmx()
{
    QFETCH(QList<double>, levels);
    QFETCH(int, width);
    QFETCH(int, curve);
    QFETCH(int, kind);
    QFETCH(QByteArray, expected);
    QCOMPARE(writeLevels(levels, width, curve, kind).toHex(' '), expected.toHex(' '));
}

void tst_DmxValues::destinationSize()
{
    // Only whole channels that fit are written, never past the destination.
    const double levels[3] = {1.0, 1.0, 1.0};
    char buffer[8] = {};
    QCOMPARE(::writeChannelDmx(3, 2, levels, buffer, 5, 0, VTColor::Rgb), 4);
    QCOMPARE(buffer[4], '\0');
    QCOMPARE(::writeChannelDmx(3, 1, levels, buffer, 0, 0, VTColor::Rgb), 0);

    const VTColor white = VTColor::fromRgb(255, 255, 255);
    QCOMPARE(white.toDmx(buffer, 2, 1, 0), 2);
    QCOMPARE(white.toProfileDmx(buffer, 3, 3, false, 2, 0, 4), 2);
}

void tst_DmxValues::gammaTablePoints_data()
{
    QTest::addColumn<int>("curve");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("output");

    const int levels[] = {0, 1, 16, 64, 128, 192, 255};
    const int normal[] = {0, 16, 512, 4940, 17588, 37948, 65520};
    const int tungsten[] = {0, 1, 43, 1586, 12331, 33801, 65535};
    for (int i = 0; i < 7; ++i) {
        QTest::addRow("normal %d", levels[i]) << 1 << levels[i] << normal[i];
        QTest::addRow("tungsten %d", levels[i]) << 2 << levels[i] << tungsten[i];
    }
}

void tst_DmxValues::gammaTablePoints()
{
    QFETCH(int, curve);
    QFETCH(int, level);
    QFETCH(int, output);
    const Curve *c = GammaCurveRegistry::instance()->curve(curve);
    // The 16-bit table holds the output of input level i at index i * 256.
    QCOMPARE(int(c->lookup16(quint16(level * 256))), output);
    const int high = output >> 8;
    QCOMPARE(int(c->lookup8(quint16(level))), high + ((output & 0x80) && high < 255 ? 1 : 0));
}

void tst_DmxValues::gammaTableExpansion()
{
    const Curve *normal = GammaCurveRegistry::instance()->curve(1);
    QCOMPARE(int(normal->lookup16(256)), 16);
    QCOMPARE(int(normal->lookup16(128)), 8);        // halfway between 0 and 16
    for (int i = 65280; i <= 65535; i += 85)
        QCOMPARE(int(normal->lookup16(quint16(i))), 65520);
    QCOMPARE(int(normal->lookup8(1)), 0);           // 16 / 256 rounds to 0
    QCOMPARE(int(normal->lookup8(255)), 255);
    QCOMPARE(int(normal->lookup8(4000)), 255);      // past the table: its last entry

    for (int id : {1, 2}) {
        const Curve *c = GammaCurveRegistry::instance()->curve(id);
        for (int i = 1; i < 65536; ++i)
            QVERIFY(c->lookup16(quint16(i)) >= c->lookup16(quint16(i - 1)));
        for (int i = 1; i < 256; ++i)
            QVERIFY(c->lookup8(quint16(i)) >= c->lookup8(quint16(i - 1)));
    }

    // Building again changes nothing.
    GammaCurveTungsten tungsten;
    const quint16 before = tungsten.lookup16(40000);
    tungsten.build();
    QCOMPARE(tungsten.lookup16(40000), before);
}

void tst_DmxValues::registry()
{
    GammaCurveRegistry *registry = GammaCurveRegistry::instance();
    QCOMPARE(registry, GammaCurveRegistry::instance());
    const Curve *identity = registry->curve(0);
    QCOMPARE(registry->curve(7), identity);
    QCOMPARE(registry->curve(-1), identity);
    QVERIFY(!identity->hasTable8() && !identity->hasTable16());
    QCOMPARE(int(identity->lookup8(0x1234)), 0x34);
    QCOMPARE(int(identity->lookup16(0x1234)), 0x1234);
    QVERIFY(registry->curve(1) != identity && registry->curve(1)->hasTable16());
    QVERIFY(registry->curve(2) != registry->curve(1));
}

void tst_DmxValues::toDmx_data()
{
    QTest::addColumn<ColorMaker>("make");
    QTest::addColumn<int>("width");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("RGB red on a four-channel layout")
            << ColorMaker([] { return withType(VTColor::fromRgb(255, 0, 0), 3); }) << 1
            << QByteArray("\xFF\x00\x00\x00", 4);
    QTest::newRow("RGB, 16-bit") << ColorMaker([] { return VTColor::fromRgb(255, 128, 0); })
                                 << 2 << QByteArray("\xFF\xFF\x80\x80\x00\x00", 6);
    QTest::newRow("one channel writes red only")
            << ColorMaker([] { return withType(VTColor::fromRgb(10, 20, 30), 4); }) << 1
            << QByteArray("\x0A", 1);
    QTest::newRow("alpha does not scale")
            << ColorMaker([] { return VTColor::fromRgb(200, 100, 50, 0); }) << 1
            << QByteArray("\xC8\x64\x32", 3);
    QTest::newRow("HSV through RGB") << ColorMaker([] { return VTColor::fromHsv(240, 255, 255); })
                                     << 1 << QByteArray("\x00\x00\xFF", 3);
    QTest::newRow("levels with intensity 0 still written") << ColorMaker([] {
        return VTColor::fromNchannelF({0.0, 1.0, 0.5, 0.0, 0.25}, 3, 3, false);
    }) << 1 << QByteArray("\xFF\x80\x00\x40", 4);
    QTest::newRow("channels not held are 0") << ColorMaker([] {
        return VTColor::fromNchannelF({1.0, 1.0, 1.0}, 2, 1, false);
    }) << 1 << QByteArray("\xFF\xFF\x00\x00\x00", 5);
    QTest::newRow("invalid writes zeros") << ColorMaker([] { return VTColor(); }) << 1
                                          << QByteArray(3, '\0');
    QTest::newRow("Yxy white rounds without a curve") << ColorMaker([] {
        VTColor c;
        c.setYxyF(0.5, 0.3127, 0.3290, 1.0, 0);
        return c;
    }) << 2 << QByteArray("\x80\x00\x80\x00\x80\x00", 6);
}

void tst_DmxValues::toDmx()
{
    QFETCH(ColorMaker, make);
    QFETCH(int, width);
    QFETCH(QByteArray, expected);
    const QByteArray bytes = colorDmx(make(), width);
    if (QByteArray(QTest::currentDataTag()).startsWith("Yxy")) {
        // The solved levels are 0.5 give or take rounding of the profile.
        QCOMPARE(bytes.size(), expected.size());
        for (int i = 0; i < bytes.size(); i += 2) {
            const int word = quint8(bytes[i]) << 8 | quint8(bytes[i + 1]);
            QVERIFY2(std::abs(word - 32768) < 80, qPrintable(QString::number(word)));
        }
        return;
    }
    QCOMPARE(bytes.toHex(' '), expected.toHex(' '));
}

void tst_DmxValues::toProfileDmx_data()
{
    QTest::addColumn<ColorMaker>("make");
    QTest::addColumn<int>("profile");
    QTest::addColumn<bool>("huelock");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("curve");
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("expected");

    // Profile 0 stands for the universal profile on both sides, so the
    // same layout passes straight through.
    QTest::newRow("generic to generic passes through")
            << ColorMaker([] { return VTColor::fromRgb(12, 200, 99); }) << 0 << false << 1 << 0
            << 3 << QByteArray("\x0C\xC8\x63", 3);
    QTest::newRow("generic to universal passes through")
            << ColorMaker([] { return VTColor::fromRgb(12, 200, 99); }) << 48 << false << 1
            << 0 << 3 << QByteArray("\x0C\xC8\x63", 3);
    QTest::newRow("16-bit passes the 8-bit peak on")
            << ColorMaker([] { return VTColor::fromRgb(255, 0, 0); }) << 0 << false << 2 << 0
            << 3 << QByteArray("\xFF\xFF\x00\x00\x00\x00", 6);
    QTest::newRow("red on an RGBW fixture")
            << ColorMaker([] { return VTColor::fromRgb(255, 0, 0); }) << 3 << false << 1 << 0
            << 4 << QByteArray("\xFF\x00\x00\x00", 4);
    QTest::newRow("blue on an RGBA fixture")
            << ColorMaker([] { return VTColor::fromRgb(0, 0, 255); }) << 23 << true << 1 << 1
            << 4 << QByteArray("\x00\x00\xFF\x00", 4);
    QTest::newRow("white-only target copies the values") << ColorMaker([] {
        return VTColor::fromNchannelF({1.0, 0.2, 0.4, 0.6, 0.8}, 11, 40, true);
    }) << 40 << true << 1 << 1 << 4 << QByteArray("\x33\x66\x99\xCC", 4);
    // The copied values are 8-bit: a 16-bit white fixture gets them widened,
    // not driven at 1/256 of the level.
    QTest::newRow("16-bit white-only target widens the copied values") << ColorMaker([] {
        return VTColor::fromNchannelF({1.0, 0.2, 0.4, 0.6, 0.8}, 11, 40, true);
    }) << 40 << true << 2 << 1 << 8 << QByteArray("\x33\x33\x66\x66\x99\x99\xCC\xCC", 8);
    QTest::newRow("black stays black")
            << ColorMaker([] { return VTColor::fromRgb(0, 0, 0); }) << 1 << false << 1 << 1
            << 5 << QByteArray(5, '\0');
}

void tst_DmxValues::toProfileDmx()
{
    QFETCH(ColorMaker, make);
    QFETCH(int, profile);
    QFETCH(bool, huelock);
    QFETCH(int, width);
    QFETCH(int, curve);
    QFETCH(int, count);
    QFETCH(QByteArray, expected);
    QCOMPARE(profileDmx(make(), profile, huelock, width, curve, count).toHex(' '),
             expected.toHex(' '));
}

void tst_DmxValues::toProfileDmxKeepsColour()
{
    // A colour of another kind is converted to levels first; the colour
    // itself does not change.
    VTColor hsv = VTColor::fromHsv(0, 255, 255);
    const VTColor copy = hsv;
    const QByteArray fromHsv = profileDmx(hsv, 3, false, 1, 0, 4);
    QCOMPARE(hsv, copy);
    QCOMPARE(fromHsv.size(), 4);
    QCOMPARE(quint8(fromHsv[0]), quint8(255));

    // Target profile 0 is the universal profile.
    const VTColor orange = VTColor::fromRgb(255, 128, 0);
    QCOMPARE(profileDmx(orange, 0, true, 2, 1, 3), profileDmx(orange, 48, true, 2, 1, 3));
}

// Profile output of colours at full over a seeded sweep of colours and
// fixture layouts, each conversion run twice (the second one finds earlier
// results), against translateChannels of the colour's own 8-bit values.
// (Black too: it shows nothing either way.)
void tst_DmxValues::coloursAtFullMatchTheirTranslation()
{
    QRandomGenerator random(20261214);
    const int profiles[] = {0, 1, 3, 5, 23, 27, 40, 48, 52};
    for (int round = 0; round < 3000; ++round) {
        VTColor color;
        switch (round % 3) {
        case 0: {
            int rgb[3] = {random.bounded(256), random.bounded(256), random.bounded(256)};
            rgb[random.bounded(3)] = 255;
            color = VTColor::fromRgb(rgb[0], rgb[1], rgb[2], random.bounded(256), profiles[random.bounded(9)]);
            break;
        }
        case 1: {
            const int type = 1 + random.bounded(11);
            QList<double> levels{random.bounded(1.0)};
            for (int i = 0; i < channelCountForType(type); ++i)
                levels.append(random.bounded(4) == 0 ? 0.0 : random.bounded(1.0));
            levels[1 + random.bounded(int(levels.size()) - 1)] = 1.0;
            color = VTColor::fromNchannelF(levels, type, profiles[random.bounded(9)],
                                           random.bounded(2) == 1);
            break;
        }
        default:
            color = VTColor::fromRgb(random.bounded(2) * 255, random.bounded(2) * 255, 0);
            break;
        }
        QVERIFY(color.spec != VTColor::Invalid);
        const int profile = profiles[random.bounded(9)];
        const bool huelock = random.bounded(2) == 1;
        const int width = 1 + random.bounded(2);
        const int curve = random.bounded(3);
        const int count = 3 + random.bounded(3);

        // The colour's own 8-bit values and sides.
        const int n = std::clamp(channelCountForType(color.colorType), 3, int(VTColor::MaxChannels));
        QList<quint16> values;
        if (color.spec == VTColor::Rgb) {
            values = {quint16(color.red8()), quint16(color.green8()), quint16(color.blue8())};
        } else {
            const int held = int(color.ct.nchannel.channelCount);
            for (int i = 0; i < n; ++i)
                values.append(quint16(i < held ? VTColorStorage::to8(color.ct.nchannel.channels[i]) : 0));
        }
        const auto universal = [](int id) { return id == 0 ? 48 : id; };
        const TranslationSide source{universal(color.profileId),
                                     color.spec == VTColor::Nchannel && color.huelockEnabled, false,
                                     DimmingCurveCode::Linear, n};
        const TranslationSide target{universal(profile), huelock, width == 2, curve, count};
        const QList<quint16> translated = translateChannels(values, source, target, true, true);
        const bool widen = width == 2 && !profileSupportsColor(target.profileId);
        QByteArray expected;
        for (quint16 value : translated) {
            if (width == 2) {
                const int wide = widen ? value * 257 : value;
                expected.append(char(quint8(wide >> 8)));
                expected.append(char(quint8(wide)));
            } else {
                expected.append(char(quint8(value)));
            }
        }
        expected.truncate(16 / width * width);

        for (int pass = 0; pass < 2; ++pass) {
            QCOMPARE(profileDmx(color, profile, huelock, width, curve, count).toHex(' '),
                     expected.toHex(' '));
        }
    }
}

// A colour below full shows the mix of its colour at full, scaled by its
// own intensity: on 16-bit fixtures, whose levels show it closely (and take
// the intensity of its largest level in 16 bits), every channel's light is
// the full colour's times the intensity. Seeded sweep of
// full colours (8- and 16-bit RGB, hues, N-channel levels), dims, profiles
// and both variants, each conversion run twice. A colour at full finer than
// 8 bits whose levels are shares of an 8-bit peak below full (as some hues
// of partial saturation are) dims as that colour of 8-bit levels below full
// does, on its own chromaticity: those are counted (25 of 2000).
void tst_DmxValues::dimmedColoursShowTheirFullMix()
{
    QRandomGenerator random(20261216);
    int alsoBelowFull = 0;
    const int profiles[] = {0, 1, 2, 3, 5, 7, 14, 23, 24, 33, 47, 48, 52};
    constexpr int ProfileCount = int(sizeof profiles / sizeof profiles[0]);
    int compared = 0;
    for (int round = 0; round < 2000; ++round) {
        const int profile = profiles[random.bounded(ProfileCount)];
        const bool huelock = random.bounded(2) == 1;
        const int channels = profileForFlag(profile, huelock)->channelCount();
        VTColor full;
        int rgb[3] = {random.bounded(256), random.bounded(256), random.bounded(256)};
        rgb[random.bounded(3)] = 255;
        switch (round % 4) {
        case 0:
            full = VTColor::fromRgb(rgb[0], rgb[1], rgb[2]);
            break;
        case 1:
            full.setRgb16(std::max(0, rgb[0] * 257 - random.bounded(257)),
                          std::max(0, rgb[1] * 257 - random.bounded(257)), 65535);
            break;
        case 2:
            full = VTColor::fromHsv(random.bounded(360), random.bounded(256), 255).toRgb();
            break;
        default: {
            // Levels of a fixture's own layout, as an RGB colour becomes.
            const VTColor top = VTColor::fromRgb(rgb[0], rgb[1], rgb[2]);
            full = top.convertTo(VTColor::Nchannel, FixtureProfileInfoTable::instance()->colorType(profile),
                                 profile, variantForHuelock(huelock));
            break;
        }
        }
        const int k = 16 + random.bounded(239);
        const VTColor dimmed = rampStep(full, k, full.spec == VTColor::Nchannel ? profile : -1, huelock);

        const QList<int> fullValues = profileValues(full, profile, huelock, 2, 0, channels);
        QList<int> dimmedValues;
        for (int pass = 0; pass < 2; ++pass) {
            dimmedValues = profileValues(dimmed, profile, huelock, 2, 0, channels);
            QCOMPARE(dimmedValues.size(), fullValues.size());
        }
        // The intensities of the largest level in 16 bits.
        const auto intensityOf = [&](const VTColor &c) {
            quint32 peak = 0;
            if (c.spec == VTColor::Rgb) {
                peak = std::max({c.ct.rgb.red, c.ct.rgb.green, c.ct.rgb.blue});
            } else {
                for (quint32 i = 0; i < c.ct.nchannel.channelCount; ++i)
                    peak = std::max(peak, c.ct.nchannel.channels[i]);
            }
            peak = quint32(VTColorStorage::to16(peak));
            const TranslationSide source{48, false, true, DimmingCurveCode::Linear, 1};
            const TranslationSide target{profile == 0 ? 48 : profile, huelock, true, DimmingCurveCode::Linear,
                                         channels};
            return ColorTranslation::translationIntensity({quint16(peak)}, source, target);
        };
        if (sharesOfAnEightBitPeak(full)) {
            ++alsoBelowFull;
            continue;
        }
        const double intensity = intensityOf(dimmed) / intensityOf(full);
        const int valueCurve = huelock ? DimmingCurveCode::Quadratic : DimmingCurveCode::Linear;
        const bool sourceHuelock = dimmed.spec == VTColor::Nchannel && dimmed.huelockEnabled;
        const auto universal = [](int id) { return id == 0 ? 48 : id; };
        if (universal(dimmed.profileId) == universal(profile) && sourceHuelock == huelock && channels == 3) {
            // The colour's own three-channel profile keeps its levels: its
            // own 8-bit values translate as they are.
            const QList<int> own = dimmed.spec == VTColor::Rgb
                    ? QList<int>{dimmed.red8(), dimmed.green8(), dimmed.blue8()}
                    : dimmed.nchannelValues8().mid(1, 3);
            const TranslationSide source{universal(profile), sourceHuelock, false, DimmingCurveCode::Linear, 3};
            const TranslationSide target{universal(profile), huelock, true, DimmingCurveCode::Linear, 3};
            const QList<quint16> expected =
                    translateChannels({quint16(own[0]), quint16(own[1]), quint16(own[2])}, source, target, true, true);
            QCOMPARE(dimmedValues, QList<int>(expected.cbegin(), expected.cend()));
            continue;
        }
        for (int i = 0; i < fullValues.size(); ++i) {
            const double fullLight = forwardDimmingCurve(quint16(fullValues[i]), true, valueCurve);
            const double light = forwardDimmingCurve(quint16(dimmedValues[i]), true, valueCurve);
            if (std::fabs(light - intensity * fullLight) > 3.0) {
                qWarning() << "profile" << profile << "calibrated" << huelock << "step" << k << "full"
                           << fullValues << "dimmed" << dimmedValues;
                QFAIL("a dimmed colour left its full colour's mix");
            }
            ++compared;
        }
    }
    QVERIFY(compared > 6000);
    QVERIFY2(alsoBelowFull < 50, qPrintable(QString::number(alsoBelowFull)));
}

void tst_DmxValues::fadesNeverLeap_data()
{
    QTest::addColumn<VTColor>("full");
    QTest::addColumn<int>("profile");
    QTest::addColumn<bool>("huelock");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("curve");
    QTest::addColumn<bool>("held");   // laid over the fixture's own levels, faded by alpha

    const auto rgb = [](int r, int g, int b) { return VTColor::fromRgb(r, g, b); };
    const auto hue = [](int h) { return VTColor::fromHsv(h, 255, 255).toRgb(); };
    // The worst ramps and the pairs of neighbouring colours whose mixes
    // differ most, one 8-bit level apart.
    QTest::newRow("profile 14 nominal (51,51,255)") << rgb(51, 51, 255) << 14 << false << 1 << 0 << false;
    QTest::newRow("profile 14 nominal (51,51,255), 16-bit") << rgb(51, 51, 255) << 14 << false << 2 << 0 << false;
    QTest::newRow("profile 1 nominal (255,102,204)") << rgb(255, 102, 204) << 1 << false << 1 << 0 << false;
    QTest::newRow("profile 24 nominal (255,102,204), 16-bit") << rgb(255, 102, 204) << 24 << false << 2 << 0
                                                              << false;
    QTest::newRow("profile 1 nominal (144,72,36)") << rgb(144, 72, 36) << 1 << false << 1 << 0 << false;
    QTest::newRow("profile 47 calibrated (102,51,255)") << rgb(102, 51, 255) << 47 << true << 1 << 0 << false;
    QTest::newRow("profile 47 calibrated (100,50,251)") << rgb(100, 50, 251) << 47 << true << 1 << 0 << false;
    QTest::newRow("profile 23 calibrated (153,204,204)") << rgb(153, 204, 204) << 23 << true << 1 << 0 << false;
    QTest::newRow("profile 2 calibrated (51,153,153), 16-bit") << rgb(51, 153, 153) << 2 << true << 2 << 0
                                                               << false;
    QTest::newRow("profile 8 nominal (204,255,102)") << rgb(204, 255, 102) << 8 << false << 1 << 0 << false;
    // Colours of 8-bit levels below full: a fade starts on their own mix.
    QTest::newRow("profile 1 nominal (17,17,221), 16-bit") << rgb(17, 17, 221) << 1 << false << 2 << 0 << false;
    QTest::newRow("profile 14 nominal (151,251,100)") << rgb(151, 251, 100) << 14 << false << 1 << 0 << false;
    QTest::newRow("profile 14 nominal (151,251,100), 16-bit") << rgb(151, 251, 100) << 14 << false << 2 << 0
                                                             << false;
    // Three channels: one mix per chromaticity, but the chromaticity of the
    // 8-bit values moved with every step.
    QTest::newRow("profile 7 nominal, hue 235") << hue(235) << 7 << false << 1 << 0 << false;
    // Colours with a level at the edge between two 8-bit values once at
    // full: a quarter, three quarters.
    QTest::newRow("profile 37 nominal, hue 45") << hue(45) << 37 << false << 1 << 0 << false;
    QTest::newRow("profile 10 nominal, hue 75, 16-bit") << hue(75) << 10 << false << 2 << 0 << false;
    QTest::newRow("profile 31 nominal, hue 15") << hue(15) << 31 << false << 1 << 0 << false;
    QTest::newRow("profile 2 nominal (51,153,204), 16-bit") << rgb(51, 153, 204) << 2 << false << 2 << 0
                                                            << false;
    // Fixtures with their own dimming curve (steps as large as the curve
    // makes them, but never up).
    QTest::newRow("profile 14 nominal (51,51,255), quadratic") << rgb(51, 51, 255) << 14 << false << 1 << 1
                                                              << false;
    QTest::newRow("profile 1 nominal (255,102,204), three-piece")
            << rgb(255, 102, 204) << 1 << false << 1 << 2 << false;
    // Fixtures of four and five channels hold their levels; a fade lays
    // the colour over them. 16-bit fixtures translate the faded levels.
    QTest::newRow("held, profile 1 nominal (255,51,255), 16-bit") << rgb(255, 51, 255) << 1 << false << 2 << 0
                                                                << true;
    QTest::newRow("held, profile 8 nominal (255,204,51), 16-bit") << rgb(255, 204, 51) << 8 << false << 2 << 0
                                                                << true;
    QTest::newRow("held, profile 2 calibrated (102,204,255), 16-bit")
            << rgb(102, 204, 255) << 2 << true << 2 << 0 << true;
    QTest::newRow("held, profile 11 nominal, hue 95, 16-bit") << hue(95) << 11 << false << 2 << 0 << true;
}

// Along a 256-step dim ramp no channel rises, and on a linear fixture none
// steps by more than 2 levels (2 x 257 at 16 bits): a smooth ramp steps by
// 1 (257), so nothing leaps beyond what the ramp itself asks.
void tst_DmxValues::fadesNeverLeap()
{
    QFETCH(VTColor, full);
    QFETCH(int, profile);
    QFETCH(bool, huelock);
    QFETCH(int, width);
    QFETCH(int, curve);
    QFETCH(bool, held);
    const int channels = profileForFlag(profile, huelock)->channelCount();
    const int largestStep = curve != DimmingCurveCode::Linear ? 65535 : width == 1 ? 2 : 2 * 257;
    QList<int> previous;
    for (int k = 255; k >= 0; --k) {
        const QList<int> values =
                profileValues(rampStep(full, k, held ? profile : -1, huelock), profile, huelock, width, curve, channels);
        QCOMPARE(values.size(), channels);
        for (int i = 0; i < values.size() && !previous.isEmpty(); ++i) {
            if (values[i] > previous[i] || previous[i] - values[i] > largestStep) {
                qWarning() << "step" << k + 1 << previous << "->" << k << values;
                QFAIL("a channel leapt");
            }
        }
        previous = values;
    }
    QCOMPARE(previous, QList<int>(channels, 0));
}

// A 16-bit fixture of the colours' own three-channel profile shows every
// step of a cross-fade (VTColor::mix, as the effect makes it) in its own
// levels: each channel moves steadily from one end's value to the other's.
void tst_DmxValues::crossFadesOnTheColoursOwnProfileStayMonotonic()
{
    const VTColor ends[] = {VTColor::fromRgb(0, 128, 255), VTColor::fromRgb(255, 180, 120),
                            VTColor::fromRgb(255, 0, 0), VTColor::fromHsv(200, 255, 255).toRgb()};
    for (const VTColor &from : ends) {
        for (const VTColor &to : ends) {
            const QList<int> first = profileValues(from, 48, false, 2, 0, 3);
            const QList<int> last = profileValues(to, 48, false, 2, 0, 3);
            QList<int> previous = first;
            for (int k = 1; k <= 255; ++k) {
                const QList<int> values = profileValues(VTColor::mix(from, to, k / 255.0), 48, false, 2, 0, 3);
                for (int i = 0; i < 3; ++i) {
                    const int step = values[i] - previous[i];
                    if ((last[i] >= first[i] ? step < 0 : step > 0) || std::abs(step) > 2 * 257) {
                        qWarning() << "step" << k << previous << "->" << values;
                        QFAIL("a channel moved against the cross-fade");
                    }
                }
                previous = values;
            }
            QCOMPARE(previous, last);
        }
    }
}

void tst_DmxValues::eightBitColoursBelowFullKeepTheirChromaticity_data()
{
    QTest::addColumn<VTColor>("colour");
    QTest::addColumn<int>("profile");
    QTest::addColumn<bool>("huelock");
    QTest::addColumn<QList<int>>("expected");   // empty: as its own values translate

    const VTColor blue = VTColor::fromRgb(17, 17, 221);
    QTest::newRow("(17,17,221), profile 1 nominal") << blue << 1 << false << QList<int>{0, 19629, 56797, 0, 47619};
    QTest::newRow("(17,17,221), profile 33 calibrated") << blue << 33 << true << QList<int>{};
    QTest::newRow("(17,17,221), profile 7 nominal") << blue << 7 << false << QList<int>{};
    QTest::newRow("(151,251,100), profile 14 nominal") << VTColor::fromRgb(151, 251, 100) << 14 << false
                                                       << QList<int>{};
}

// A colour of 8-bit levels below full (a picture's pixel) whose undimmed
// form is no colour at full that a finer dim could come from shows the
// chromaticity of its own values on a 16-bit fixture, exactly as they
// translate, not that of its undimmed form taken to 8-bit values.
void tst_DmxValues::eightBitColoursBelowFullKeepTheirChromaticity()
{
    QFETCH(VTColor, colour);
    QFETCH(int, profile);
    QFETCH(bool, huelock);
    QFETCH(QList<int>, expected);
    const int channels = profileForFlag(profile, huelock)->channelCount();
    if (expected.isEmpty()) {
        const TranslationSide source{48, false, false, DimmingCurveCode::Linear, 3};
        const TranslationSide target{profile, huelock, true, DimmingCurveCode::Linear, 2 * channels};
        const QList<quint16> own = translateChannels(
                {quint16(colour.red8()), quint16(colour.green8()), quint16(colour.blue8())}, source, target, true, true);
        expected = QList<int>(own.cbegin(), own.cend());
    }
    QCOMPARE(profileValues(colour, profile, huelock, 2, DimmingCurveCode::Linear, 2 * channels), expected);
}

void tst_DmxValues::neighbouringColoursStayNeighbours_data()
{
    QTest::addColumn<VTColor>("first");
    QTest::addColumn<VTColor>("second");
    QTest::addColumn<int>("profile");
    QTest::addColumn<bool>("huelock");
    QTest::addColumn<int>("width");

    // Two steps of a dim of (153,255,102) delivered as 8-bit colours: their
    // undimmed forms taken to 8 bits were colours at full of two mixes.
    const VTColor first = VTColor::fromRgb(151, 252, 101);
    const VTColor second = VTColor::fromRgb(151, 251, 100);
    QTest::newRow("profile 14 nominal") << first << second << 14 << false << 1;
    QTest::newRow("profile 14 nominal, 16-bit") << first << second << 14 << false << 2;
}

// Colours one level apart per component give values a few levels apart (3,
// 3 x 257 at 16 bits), not two different mixes of the channels.
void tst_DmxValues::neighbouringColoursStayNeighbours()
{
    QFETCH(VTColor, first);
    QFETCH(VTColor, second);
    QFETCH(int, profile);
    QFETCH(bool, huelock);
    QFETCH(int, width);
    const int channels = profileForFlag(profile, huelock)->channelCount();
    const QList<int> a = profileValues(first, profile, huelock, width, DimmingCurveCode::Linear, width * channels);
    const QList<int> b = profileValues(second, profile, huelock, width, DimmingCurveCode::Linear, width * channels);
    QCOMPARE(a.size(), channels);
    QCOMPARE(b.size(), channels);
    for (int i = 0; i < channels; ++i) {
        if (std::abs(a[i] - b[i]) > 3 * (width == 1 ? 1 : 257)) {
            qWarning() << a << b;
            QFAIL("neighbouring colours took mixes far apart");
        }
    }
}

void tst_DmxValues::fadesOfHuesNeverLeap_data()
{
    QTest::addColumn<int>("profile");
    QTest::addColumn<bool>("huelock");
    QTest::addColumn<int>("width");
    for (int profile : {1, 7, 14, 54}) {
        for (bool huelock : {false, true}) {
            for (int width : {1, 2}) {
                QTest::addRow("profile %d %s, %d-bit", profile, huelock ? "calibrated" : "nominal", 8 * width)
                        << profile << huelock << width;
            }
        }
    }
}

// A fade of a hue of whole degrees (its levels dimmed finely, as a frame's
// brightness dims them) shows the hue's mix at full at every step: whenever
// its levels happen to be whole 8-bit values the step is also a colour of
// 8-bit levels, and it must not leave the fade's mix. No value rises, none
// steps by more than 2 levels (2 x 257 at 16 bits).
void tst_DmxValues::fadesOfHuesNeverLeap()
{
    QFETCH(int, profile);
    QFETCH(bool, huelock);
    QFETCH(int, width);
    const int channels = profileForFlag(profile, huelock)->channelCount();
    for (int hue = 0; hue < 360; hue += 7) {
        const VTColor full = VTColor::fromHsv(hue, 255, 255).toRgb();
        QList<int> previous;
        for (int k = 255; k >= 0; --k) {
            const QList<int> values = profileValues(rampStep(full, k, -1, huelock), profile, huelock, width,
                                                    DimmingCurveCode::Linear, width * channels);
            for (int i = 0; i < values.size() && !previous.isEmpty(); ++i) {
                if (values[i] > previous[i] || previous[i] - values[i] > 2 * (width == 1 ? 1 : 257)) {
                    qWarning() << "hue" << hue << "step" << k + 1 << previous << "->" << k << values;
                    QFAIL("a channel leapt");
                }
            }
            previous = values;
        }
    }
}

// The short way for colours shown on their own layout: wherever it writes,
// its bytes are toProfileDmx's; it declines every target that differs from
// the colour's own layout in any way, and colours of other kinds.
void tst_DmxValues::ownLayoutBytesAreTheProfileBytes()
{
    QRandomGenerator random(20261215);
    const int profiles[] = {0, 1, 3, 5, 23, 40, 48};
    int written = 0;
    int declined = 0;
    for (int round = 0; round < 4000; ++round) {
        VTColor color;
        const int profile = profiles[random.bounded(7)];
        if (round % 2 == 0) {
            color = VTColor::fromRgb(random.bounded(256), random.bounded(256), random.bounded(256),
                                     random.bounded(256), profile);
        } else {
            const int type = 1 + random.bounded(11);
            QList<double> levels{random.bounded(1.0)};
            for (int i = 0; i < channelCountForType(type); ++i)
                levels.append(random.bounded(4) == 0 ? 0.0 : random.bounded(1.0));
            color = VTColor::fromNchannelF(levels, type, profile, random.bounded(2) == 1);
            // Fewer levels held than the layout has, now and then.
            if (random.bounded(5) == 0)
                color.ct.nchannel.channelCount = quint32(random.bounded(3));
        }
        const int n = std::clamp(channelCountForType(color.colorType), 3, int(VTColor::MaxChannels));
        // The colour's own layout, changed in one respect now and then.
        int targetProfile = profile == 0 ? 48 : profile == 48 ? 0 : profile;
        bool huelock = color.spec == VTColor::Nchannel && color.huelockEnabled;
        int width = 1;
        int curve = 0;
        int count = n + (random.bounded(2) == 0 ? 0 : 256);   // only the low 8 bits count
        int size = 16;
        switch (random.bounded(2) == 0 ? -1 : random.bounded(7)) {
        case 0: targetProfile = profiles[random.bounded(7)]; break;
        case 1: huelock = !huelock; break;
        case 2: width = 2; break;
        case 3: curve = 1 + random.bounded(2); break;
        case 4: count = 3 + random.bounded(3); break;
        case 5: size = random.bounded(4); break;
        case 6: color = VTColor::fromHsv(random.bounded(360), 255, 255, 255, profile); break;
        default: break;
        }
        char fast[16];
        std::fill(std::begin(fast), std::end(fast), char(0x5A));
        const int made = ownLayoutDmx8(color, fast, size, targetProfile, huelock, width, curve, count);
        if (made < 0) {
            ++declined;
            QVERIFY(std::all_of(std::begin(fast), std::end(fast), [](char c) { return c == char(0x5A); }));
            continue;
        }
        ++written;
        QVERIFY(color.spec == VTColor::Rgb || color.spec == VTColor::Nchannel);
        QCOMPARE(width, 1);
        QCOMPARE(curve, 0);
        char general[16];
        std::fill(std::begin(general), std::end(general), char(0x5A));
        const int expected = color.toProfileDmx(general, size, targetProfile, huelock, width, curve, count);
        QCOMPARE(QByteArray(fast, made).toHex(' '), QByteArray(general, expected).toHex(' '));
    }
    // Both ways were taken often.
    QVERIFY(written > 1500);
    QVERIFY(declined > 1000);
}

QTEST_GUILESS_MAIN(tst_DmxValues)
#include "tst_dmxvalues.moc"
