#include "color/DmxValues.h"

#include "color/ColorTranslation.h"
#include "color/ColorUtils.h"
#include "color/FixtureProfileDatabase.h"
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
    void toProfileDmxMatchesTranslation();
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

// Profile output over a seeded sweep of colours and fixture layouts, each
// conversion run twice (the second one finds earlier results), against
// translateChannels of the colour's own 8-bit values.
void tst_DmxValues::toProfileDmxMatchesTranslation()
{
    QRandomGenerator random(20261214);
    const int profiles[] = {0, 1, 3, 5, 23, 27, 40, 48, 52};
    for (int round = 0; round < 3000; ++round) {
        VTColor color;
        switch (round % 3) {
        case 0:
            color = VTColor::fromRgb(random.bounded(256), random.bounded(256), random.bounded(256),
                                     random.bounded(256), profiles[random.bounded(9)]);
            break;
        case 1: {
            const int type = 1 + random.bounded(11);
            QList<double> levels{random.bounded(1.0)};
            for (int i = 0; i < channelCountForType(type); ++i)
                levels.append(random.bounded(4) == 0 ? 0.0 : random.bounded(1.0));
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
