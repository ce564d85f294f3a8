#include <QtTest>

#include "EmittedLight.h"
#include "ModelBuilder.h"
#include "color/ColorInLayouts.h"
#include "color/ColorUtils.h"
#include "color/DisplayColor.h"
#include "color/ColorTranslation.h"
#include "color/FixtureProfile.h"
#include "color/FixtureProfileDatabase.h"
#include "color/OutputLevels.h"
#include "color/WhiteChromaticity.h"
#include "model/DeviceDictionary.h"
#include "model/DmxBytesCache.h"
#include "model/Light.h"
#include "model/MapModel.h"
#include "model/PropertyMapper.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>

using namespace ModelBuilder;

namespace {

// One write of a frame: colour (RGB with alpha) and priority.
struct Write
{
    QColor color;
    int priority;
};
using Writes = QList<Write>;

std::unique_ptr<Light> lightWith(const QString &children)
{
    return std::unique_ptr<Light>(makeLight(children));
}

// The bytes the light writes into a universe prefilled with a marker, from
// its start channel on.
QByteArray written(Light &light, int from, int count)
{
    QByteArray universe(Light::UniverseSize, char(0x5A));
    light.writeDmx(universe.data(), Light::UniverseSize);
    return universe.mid(from, count);
}

// A fixture of the model at channel 0 whose colours the model sends through
// its profile, made from the children of a light element.
Light *addProfileLight(MapModel &model, const QString &light)
{
    model.setProfileOutput(true);
    return addLight(model, 1, 0, 0, "<ch>0</ch>" + light);
}

// The values of the first `channels` channels the light writes from channel
// 0 on, each of `width` bytes (high byte first).
QList<int> writtenValues(Light &light, int channels, int width)
{
    const QByteArray out = written(light, 0, channels * width);
    QList<int> values;
    for (int i = 0; i < channels; ++i)
        values.append(width == 1 ? quint8(out[i]) : quint8(out[2 * i]) << 8 | quint8(out[2 * i + 1]));
    return values;
}

// Built-in RGB (profile 7) and RGBW (profile 6) washes, nominal, 8-bit:
// they hold their colours in their own layout.
constexpr char NominalRgbWash[] = "<sn>268435456</sn><properties><LED_CHEMISTRY>0</LED_CHEMISTRY></properties>";
constexpr char NominalRgbwWash[] = "<sn>285212672</sn><properties><LED_CHEMISTRY>2</LED_CHEMISTRY></properties>";

// A white by its colour temperature at a brightness, as the white page of
// the colour picker makes it.
VTColor whiteOf(int kelvin, double brightness = 1.0)
{
    double x = 0.0;
    double y = 0.0;
    WhiteChromaticity::blackBodyXy(kelvin, x, y);
    VTColor white;
    white.setYxyF(brightness, x, y, 1.0, 0);
    return white;
}

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (int v : values)
        result.append(char(quint8(v)));
    return result;
}

} // namespace

Q_DECLARE_METATYPE(Writes)

class tst_LightColor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void blending_data();
    void blending();
    void displayColor_data();
    void displayColor();
    void opaqueWriteIsTheBlend();
    void resetColor();
    void displayColorsOnDemand();
    void scaleBrightness_data();
    void scaleBrightness();
    void writeDmx_data();
    void writeDmx();
    void cacheSharesBytes();
    void fadesThroughTheProfileNeverLeap_data();
    void fadesThroughTheProfileNeverLeap();
    void crossFadesThroughTheProfileNeverLeap_data();
    void crossFadesThroughTheProfileNeverLeap();
    void dimsKeepTheirHue_data();
    void dimsKeepTheirHue();
    void whitesByTemperatureComeOutAsAsked_data();
    void whitesByTemperatureComeOutAsAsked();
    void crossFadesWithAWhiteEndOnTheirEnds_data();
    void crossFadesWithAWhiteEndOnTheirEnds();
    void dimWhitesSendTheirDirectConversion_data();
    void dimWhitesSendTheirDirectConversion();
    void profileOutputChangeConverts();
    void layoutChangeConverts();
    void cacheCostRule();
    void cacheKeysTellEveryMemberApart();
    void cacheStepsAsideWhenItDoesNotPay();
    void cacheStepsAsideLongerWhileItDoesNotPay();
    void cacheIsPerThread();
    void colorInLayoutsIsTheBlend();
};

void tst_LightColor::initTestCase()
{
    FixtureProfileDatabase::instance();
}

void tst_LightColor::cleanupTestCase()
{
    PropertyMapper::destroyInstance();
    DeviceDictionary::destroyInstance();
}

void tst_LightColor::blending_data()
{
    QTest::addColumn<Writes>("writes");
    QTest::addColumn<QList<int>>("rgb");   // expected 8-bit levels
    QTest::addColumn<int>("alpha");

    const QColor red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255);
    QTest::newRow("one write") << Writes{{red, 1}} << QList<int>{255, 0, 0} << 255;
    QTest::newRow("equal priority averages")
        << Writes{{red, 2}, {blue, 2}} << QList<int>{128, 0, 128} << 255;
    QTest::newRow("a third equal write weighs a third")
        << Writes{{red, 2}, {blue, 2}, {green, 2}} << QList<int>{85, 85, 85} << 255;
    QTest::newRow("higher priority drops the lower ones")
        << Writes{{red, 1}, {green, 1}, {red, 2}, {blue, 2}} << QList<int>{128, 0, 128} << 255;
    QTest::newRow("lower priority is ignored") << Writes{{red, 2}, {blue, 1}} << QList<int>{255, 0, 0} << 255;
    QTest::newRow("priorities are signed")
        << Writes{{red, -5}, {blue, -3}, {green, -10}} << QList<int>{0, 0, 255} << 255;
    QTest::newRow("half-transparent first write over black")
        << Writes{{QColor(255, 0, 0, 128), 1}} << QList<int>{128, 0, 0} << 128;
    QTest::newRow("half-transparent higher write over a lower colour")
        << Writes{{blue, 1}, {QColor(255, 0, 0, 128), 2}} << QList<int>{128, 0, 127} << 255;
}

void tst_LightColor::blending()
{
    QFETCH(Writes, writes);
    QFETCH(QList<int>, rgb);
    QFETCH(int, alpha);
    Light light;
    light.resetColor();
    for (const Write &write : writes)
        light.setColor(VTColor(write.color), write.priority);
    const VTColor &color = light.color();
    QCOMPARE((QList<int>{color.red8(), color.green8(), color.blue8()}), rgb);
    QCOMPARE(int(color.alpha >> 24), alpha);
}

void tst_LightColor::displayColor_data()
{
    QTest::addColumn<Writes>("writes");
    QTest::addColumn<QColor>("shown");

    const QColor red(255, 0, 0), blue(0, 0, 255);
    QTest::newRow("nothing written shows black after a reset") << Writes{} << QColor(Qt::black);
    QTest::newRow("one write") << Writes{{red, 1}} << red;
    QTest::newRow("equal priority averages") << Writes{{red, 2}, {blue, 2}} << QColor(128, 0, 128);
    QTest::newRow("lower priority changes nothing") << Writes{{red, 2}, {blue, 1}} << red;
    QTest::newRow("half-transparent over black") << Writes{{QColor(255, 0, 0, 128), 1}} << QColor(128, 0, 0);
}

void tst_LightColor::displayColor()
{
    QFETCH(Writes, writes);
    QFETCH(QColor, shown);
    Light light;
    light.resetColor();
    // Given the colour's components, the light shows exactly the same.
    Light given;
    given.resetColor();
    for (const Write &write : writes) {
        light.setColor(VTColor(write.color), write.priority);
        light.setDisplayColor(write.color, write.priority);
        given.setColor(VTColor(write.color), write.priority);
        given.setDisplayColor(write.color, displayRgba8(write.color), write.priority);
    }
    QCOMPARE(light.displayColor().rgb(), shown.rgb());
    QCOMPARE(given.displayColor().spec(), light.displayColor().spec());
    QCOMPARE(given.displayColor().rgba64(), light.displayColor().rgba64());
}

// The reset leaves a valid, transparent zero colour of the light's own
// layout, so an unwritten light still writes zeros; the next write starts over.
// A first opaque write gives exactly what laying it over the zero colour
// gives, whichever way the light takes it.
void tst_LightColor::opaqueWriteIsTheBlend()
{
    for (int chemistry : {0, 2, 3}) {
        auto light = lightWith(QString("<properties><LED_CHEMISTRY>%1</LED_CHEMISTRY></properties>").arg(chemistry));
        const VTColor zero = light->color();
        const QList<VTColor> colours = {
            VTColor::fromRgb(255, 0, 0), VTColor::fromRgb(1, 128, 254), VTColor::fromRgb(9, 9, 9, 255, 3),
            VTColor::fromRgbF(0.123456789, 0.5, 1.0), VTColor::fromHsv(200, 100, 50),
            VTColor::fromNchannelF({1.0, 0.1, 0.2, 0.3, 0.4, 0.5}, zero.colorType, zero.profileId, zero.huelockEnabled),
            VTColor::fromNchannelF({1.0, 0.3, 0.2, 0.1}, zero.colorType, zero.profileId, !zero.huelockEnabled),
        };
        for (const VTColor &colour : colours) {
            light->resetColor();
            light->setColor(colour, 1);
            const VTColor expected = VTColor::blend(colour, zero, VTColor::NormalBlendMode, 1.0);
            const VTColor &got = light->color();
            QCOMPARE(got, expected);
            QCOMPARE(got.colorType, expected.colorType);
            QCOMPARE(got.alpha, expected.alpha);
            QCOMPARE(got.huelockEnabled, expected.huelockEnabled);
            if (got.spec == VTColor::Nchannel) {
                QCOMPARE(got.channelCount(), expected.channelCount());
                QCOMPARE(got.fromChromaticity(), expected.fromChromaticity());
            }
        }
    }
}

void tst_LightColor::resetColor()
{
    for (int chemistry : {0, 2}) {   // RGB, RGBW
        auto light = lightWith(QString("<properties><LED_CHEMISTRY>%1</LED_CHEMISTRY></properties>").arg(chemistry));
        light->setColor(VTColor(QColor(Qt::red)), 7);
        light->setDisplayColor(QColor(Qt::red), 7);
        light->resetColor();
        QVERIFY(light->hasColor());
        QCOMPARE(light->color().spec, chemistry == 0 ? VTColor::Rgb : VTColor::Nchannel);
        QVERIFY(light->color().isBlack());
        QCOMPARE(light->displayColor(), QColor(Qt::black));
        light->setColor(VTColor(QColor(Qt::blue)), 1);   // lower than before the reset, still taken
        QVERIFY(!light->color().isBlack());
    }
}

// On demand, only a frame a view asked for ahead works out display colours;
// the output colour is written in every frame all the same.
void tst_LightColor::displayColorsOnDemand()
{
    MapModel model;
    model.setSimulationOnly(true);   // a frame's output only resets the fixtures
    Light *light = addLight(model, 1);
    bool everyOutputWritten = true;   // the output colour, in every frame
    const auto frame = [&](const QColor &color) -> QColor {
        light->setColor(VTColor(color), 1);
        light->setDisplayColor(color, 1);
        light->setDisplayColor(color, displayRgba8(color), 1);   // averaged in: the same colour
        const QColor shown = light->displayColor();
        everyOutputWritten &= !light->color().isBlack();
        model.updateLights();
        return shown;
    };

    QVERIFY(light->displayColorsWanted());   // by default every frame
    QCOMPARE(frame(Qt::red), QColor(Qt::red));

    model.setDisplayColorsOnDemand(true);
    QVERIFY(!light->displayColorsWanted());
    QCOMPARE(frame(Qt::red), QColor(Qt::black));
    model.requestDisplayColors();            // for the next frame, not this one
    QCOMPARE(frame(Qt::green), QColor(Qt::black));
    QVERIFY(light->displayColorsWanted());
    QCOMPARE(frame(Qt::blue), QColor(Qt::blue));
    QCOMPARE(frame(Qt::red), QColor(Qt::black));   // asked for once, worked out once

    model.setDisplayColorsOnDemand(false);
    QCOMPARE(frame(Qt::red), QColor(Qt::red));

    QVERIFY(everyOutputWritten);

    model.setDisplayColorsOnDemand(true);
    light->setMapModel(nullptr);             // outside a model: always wanted
    QVERIFY(light->displayColorsWanted());
    light->setMapModel(&model);
}

// Master brightness scales every level of the colour where it is held: the
// white and amber of a wide layout keep their share, kind and alpha stay.
void tst_LightColor::scaleBrightness_data()
{
    QTest::addColumn<int>("chemistry");
    QTest::addColumn<QList<double>>("levels");
    QTest::addColumn<double>("factor");
    QTest::addColumn<QList<double>>("expected");

    QTest::newRow("RGB") << 0 << QList<double>{0.8, 0.4, 0.2} << 0.5 << QList<double>{0.4, 0.2, 0.1};
    QTest::newRow("RGBAW keeps amber and white")
        << 3 << QList<double>{0.2, 0.4, 0.6, 0.8, 1.0} << 0.5 << QList<double>{0.1, 0.2, 0.3, 0.4, 0.5};
    QTest::newRow("RGBW at full factor")
        << 2 << QList<double>{0.2, 0.4, 0.6, 0.8} << 1.0 << QList<double>{0.2, 0.4, 0.6, 0.8};
    QTest::newRow("zero factor gives valid black")
        << 3 << QList<double>{0.2, 0.4, 0.6, 0.8, 1.0} << 0.0 << QList<double>{0, 0, 0, 0, 0};
}

void tst_LightColor::scaleBrightness()
{
    QFETCH(int, chemistry);
    QFETCH(QList<double>, levels);
    QFETCH(double, factor);
    QFETCH(QList<double>, expected);
    auto light = lightWith(QString("<properties><LED_CHEMISTRY>%1</LED_CHEMISTRY></properties>").arg(chemistry));
    QCOMPARE(light->colorChannelCount(), int(levels.size()));
    // Written in the light's own layout, so the write keeps every level.
    const VTColor zero = light->color();
    if (zero.spec == VTColor::Rgb)
        light->setColor(VTColor::fromRgbF(levels[0], levels[1], levels[2], 1.0, zero.profileId), 1);
    else
        light->setColor(VTColor::fromNchannelF(QList<double>{1.0} + levels, zero.colorType, zero.profileId,
                                               zero.huelockEnabled), 1);
    const VTColor before = light->color();

    light->scaleBrightness(factor);
    const VTColor &scaled = light->color();
    QCOMPARE(scaled.spec, before.spec);
    QCOMPARE(scaled.alpha, before.alpha);
    QList<double> got;
    if (scaled.spec == VTColor::Rgb) {
        got = {scaled.redF(), scaled.greenF(), scaled.blueF()};
    } else {
        got = scaled.nchannelValuesF();
        got.removeFirst();
    }
    QCOMPARE(got.size(), expected.size());
    for (int i = 0; i < got.size(); ++i)
        QVERIFY2(qAbs(got.at(i) - expected.at(i)) < 1e-6, qPrintable(QString::number(i)));
}

void tst_LightColor::writeDmx_data()
{
    QTest::addColumn<QString>("light");     // children of the light element
    QTest::addColumn<QString>("property");  // "name=value" set after reading, or empty
    QTest::addColumn<QColor>("color");      // invalid: nothing written this frame
    QTest::addColumn<double>("alpha");      // set after the write, or -1
    QTest::addColumn<int>("from");
    QTest::addColumn<QByteArray>("expected");

    const QColor red(255, 0, 0), orange(255, 128, 0);
    const QString rgb = "<ch>%1</ch><properties><LED_CHEMISTRY>0</LED_CHEMISTRY></properties>";
    QTest::newRow("unwritten light writes zeros") << rgb.arg(4) << "" << QColor() << -1.0 << 3
                                                  << bytes({0x5A, 0, 0, 0, 0x5A});
    QTest::newRow("written light") << rgb.arg(4) << "" << orange << -1.0 << 3
                                   << bytes({0x5A, 0xFF, 0x80, 0x00, 0x5A});
    QTest::newRow("invalid colour writes nothing") << rgb.arg(4) << "" << orange << 2.0 << 3
                                                   << QByteArray(5, char(0x5A));
    QTest::newRow("channel 509, footprint 3: fits") << rgb.arg(509) << "" << red << -1.0 << 508
                                                    << bytes({0x5A, 0xFF, 0, 0});
    QTest::newRow("channel 510, footprint 3: nothing") << rgb.arg(510) << "" << red << -1.0 << 508
                                                       << QByteArray(4, char(0x5A));
    QTest::newRow("DMX address 0: nothing before the buffer") << rgb.arg(4) << "DMX Address=0" << red
                                                              << -1.0 << 0 << QByteArray(8, char(0x5A));
    QTest::newRow("16-bit RGB") << rgb.arg(0) << "Resolution=16 bit" << red << -1.0 << 0
                                << bytes({0xFF, 0xFF, 0, 0, 0, 0, 0x5A});
    QTest::newRow("LED chemistry 251 switches the last channel off")
        << "<properties><LED_CHEMISTRY>251</LED_CHEMISTRY></properties>" << "" << QColor(10, 20, 30)
        << -1.0 << 0 << bytes({10, 20, 0, 0x5A});
    QTest::newRow("half/full repeats the colour")
        << rgb.arg(0) << "Half / Full Mode=Half Fixture" << orange << -1.0 << 0
        << bytes({0xFF, 0x80, 0, 0xFF, 0x80, 0, 0x5A});
}

void tst_LightColor::writeDmx()
{
    QFETCH(QString, light);
    QFETCH(QString, property);
    QFETCH(QColor, color);
    QFETCH(double, alpha);
    QFETCH(int, from);
    QFETCH(QByteArray, expected);
    auto fixture = lightWith(light);
    if (!property.isEmpty())
        fixture->setProperty(property.section('=', 0, 0), property.section('=', 1));
    fixture->resetColor();
    if (color.isValid())
        fixture->setColor(VTColor(color), 1);
    if (alpha >= 0.0)
        fixture->setColorAlpha(alpha);
    QCOMPARE(written(*fixture, from, int(expected.size())).toHex(' '), expected.toHex(' '));
}

void tst_LightColor::fadesThroughTheProfileNeverLeap_data()
{
    QTest::addColumn<QString>("light");
    QTest::addColumn<VTColor>("colour");

    // A built-in flood RGBAW (profile 1) at 16 bits: its levels are
    // translated into its own profile for every frame of the fade.
    const QString flood = "<sn>140685948747777</sn><properties><LED_CHEMISTRY>3</LED_CHEMISTRY>"
                          "<INPUT_RESOLUTION>0</INPUT_RESOLUTION>%1</properties>";
    QTest::newRow("RGBAW flood, 16 bit") << flood.arg("") << VTColor::fromRgb(255, 51, 255);
    QTest::newRow("RGBAW flood, 16 bit, colour consistent")
            << flood.arg("<HUELOCK_INPUT_MODE>3</HUELOCK_INPUT_MODE>") << VTColor::fromRgb(153, 102, 51);
}

// A fade written frame by frame (the colour's alpha rising, as the meta
// effect makes a fade in) and output through the fixture's profile: from
// one frame to the next no channel moves by more than 2 levels (2 x 257 at
// 16 bits) and none moves against the fade.
void tst_LightColor::fadesThroughTheProfileNeverLeap()
{
    QFETCH(QString, light);
    QFETCH(VTColor, colour);
    MapModel model;
    Light *fixture = addProfileLight(model, light);
    const int width = fixture->bytesPerChannel();
    const int channels = fixture->dmxChannelCount() / width;
    QCOMPARE(width, 2);
    QList<int> previous(channels, 0);
    for (int k = 0; k <= 255; ++k) {
        VTColor faded = colour;
        faded.setAlphaF(k / 255.0);
        fixture->resetColor();
        fixture->setColor(faded, 1);
        const QList<int> values = writtenValues(*fixture, channels, width);
        for (int i = 0; i < channels; ++i) {
            if (values[i] < previous[i] || values[i] - previous[i] > 2 * (width == 1 ? 1 : 257)) {
                qWarning() << "frame" << k - 1 << previous << "->" << k << values;
                QFAIL("a channel leapt");
            }
        }
        previous = values;
    }
    QVERIFY(*std::max_element(previous.cbegin(), previous.cend()) > 0);
}

void tst_LightColor::crossFadesThroughTheProfileNeverLeap_data()
{
    QTest::addColumn<QString>("light");
    QTest::addColumn<VTColor>("from");
    QTest::addColumn<VTColor>("to");
    QTest::addColumn<bool>("translated");

    const QString fixture = "<sn>%1</sn><properties><LED_CHEMISTRY>%2</LED_CHEMISTRY>%3</properties>";
    const QString consistent = "<HUELOCK_INPUT_MODE>3</HUELOCK_INPUT_MODE>";
    const QString sixteenBit = "<INPUT_RESOLUTION>0</INPUT_RESOLUTION>";
    // Translated on the way out: a colour-consistent RGB fixture, and the
    // RGBAW flood at 16 bits; and an RGBW fixture whose levels pass.
    QTest::newRow("RGB, colour consistent") << fixture.arg("268435456", "0", consistent)
                                            << VTColor::fromRgb(0, 128, 128) << VTColor::fromRgb(0, 255, 0) << true;
    QTest::newRow("RGBAW flood, 16 bit") << fixture.arg("140685948747777", "3", sixteenBit)
                                         << VTColor::fromRgb(255, 0, 0) << VTColor::fromRgb(255, 255, 255) << true;
    QTest::newRow("RGBAW flood, 16 bit, colour consistent")
            << fixture.arg("140685948747777", "3", sixteenBit + consistent) << VTColor::fromRgb(0, 128, 255)
            << VTColor::fromRgb(255, 0, 255) << true;
    QTest::newRow("RGBW") << fixture.arg("285212672", "2", "") << VTColor::fromRgb(255, 255, 0)
                          << VTColor::fromRgb(0, 255, 0) << false;
}

// A cross-fade written frame by frame, as the Cross Fade effect writes its
// steps (the ends mixed in the fixture's levels) and as a row fading in
// over a row below lays them: every value moves from the first colour's to
// the second's, never back, and by no more per frame than the fade asks
// plus 2 levels (2 x 257 at 16 bits). The ends are sent exactly as the
// colours alone are, which is as the fixture's profile converts them.
void tst_LightColor::crossFadesThroughTheProfileNeverLeap()
{
    QFETCH(QString, light);
    QFETCH(VTColor, from);
    QFETCH(VTColor, to);
    QFETCH(bool, translated);
    MapModel model;
    Light *fixture = addProfileLight(model, light);
    const int width = fixture->bytesPerChannel();
    const int channels = fixture->dmxChannelCount() / width;
    QVERIFY(channels >= 3);
    // Translated fixtures hold the values they are sent.
    QCOMPARE(isOutputLevelsType(fixture->color().colorType), translated);
    const auto values = [&] { return writtenValues(*fixture, channels, width); };
    // The fixture's values for the colour alone, and the bytes its
    // profile's conversion gives the colour by itself: of the form the
    // fixture holds it in without output levels, or on a colour-consistent
    // fixture of more channels than red, green and blue, of the colour
    // itself.
    const auto alone = [&](const VTColor &colour, QByteArray *expectedBytes) {
        fixture->resetColor();
        fixture->setColor(colour, 1);
        const QList<int> sent = values();
        OutputLevels::FixtureLayout layout;
        layout.profileId = fixture->huelockProfileId();
        layout.huelockEnabled = fixture->huelockEnabled();
        layout.bytesPerChannel = width;
        layout.dimmingCurve = int(fixture->dimmingCurve());
        layout.dmxChannelCount = fixture->dmxChannelCount();
        layout.colorChannelCount = fixture->colorChannelCount();
        VTColor held = OutputLevels::zeroColour(layout, false);
        VTColor::blendOver(colour, held, 1.0);
        if (layout.huelockEnabled && layout.colorChannelCount > 3)
            held = colour;
        char expected[32] = {};
        held.toProfileDmx(expected, sizeof expected, layout.profileId, layout.huelockEnabled, width,
                          layout.dimmingCurve, layout.dmxChannelCount);
        *expectedBytes = QByteArray(expected, channels * width);
        return sent;
    };
    QByteArray expected;
    const QList<int> first = alone(from, &expected);
    QCOMPARE(written(*fixture, 0, channels * width).toHex(' '), expected.toHex(' '));
    const QList<int> last = alone(to, &expected);
    QCOMPARE(written(*fixture, 0, channels * width).toHex(' '), expected.toHex(' '));
    QVERIFY(first != last);
    const int slack = 2 * (width == 1 ? 1 : 257);

    for (bool rows : {false, true}) {
        QList<int> previous = first;
        for (int k = 1; k <= 255; ++k) {
            const double amount = k / 255.0;
            fixture->resetColor();
            if (rows) {
                VTColor above = to;
                above.setAlphaF(amount);
                fixture->setColor(from, 1);
                fixture->setColor(above, 2);
            } else {
                fixture->setColor(ColorInLayouts(VTColor::mix(from, to, amount), from, to, amount), 1);
            }
            const QList<int> current = values();
            for (int i = 0; i < channels; ++i) {
                const int step = current[i] - previous[i];
                const int asked = (std::abs(last[i] - first[i]) + 254) / 255;
                if ((last[i] >= first[i] ? step < 0 : step > 0) || std::abs(step) > asked + slack) {
                    qWarning() << (rows ? "row fade" : "cross-fade") << "frame" << k << previous << "->" << current;
                    QFAIL("a channel leapt or moved against the fade");
                }
            }
            previous = current;
        }
        QCOMPARE(previous, last);
    }
}

// How a dim reaches a fixture, frame by frame.
enum class Dim { Fade, Master, CrossFadeToBlack };
Q_DECLARE_METATYPE(Dim)

void tst_LightColor::dimsKeepTheirHue_data()
{
    QTest::addColumn<QString>("light");
    QTest::addColumn<VTColor>("colour");
    QTest::addColumn<Dim>("dim");

    const QString flood = "<sn>140685948747777</sn><properties><LED_CHEMISTRY>3</LED_CHEMISTRY>%1</properties>";
    const QString consistent16 = flood.arg("<INPUT_RESOLUTION>0</INPUT_RESOLUTION><HUELOCK_INPUT_MODE>3"
                                           "</HUELOCK_INPUT_MODE>");
    const QString quadratic16 = flood.arg("<INPUT_RESOLUTION>0</INPUT_RESOLUTION><DIMMING_CURVE>1</DIMMING_CURVE>");
    const QString quadratic8 = flood.arg("<DIMMING_CURVE>1</DIMMING_CURVE>");
    const QString threePiece16 = flood.arg("<INPUT_RESOLUTION>0</INPUT_RESOLUTION><DIMMING_CURVE>2</DIMMING_CURVE>");
    const QString consistentRgb = "<sn>268435456</sn><properties><LED_CHEMISTRY>0</LED_CHEMISTRY>"
                                  "<HUELOCK_INPUT_MODE>3</HUELOCK_INPUT_MODE></properties>";
    const VTColor magenta = VTColor::fromRgb(255, 0, 255);
    const VTColor peach = VTColor::fromRgb(255, 153, 102);
    QTest::newRow("colour consistent, 16 bit, faded") << consistent16 << magenta << Dim::Fade;
    QTest::newRow("colour consistent, 16 bit, master") << consistent16 << magenta << Dim::Master;
    QTest::newRow("colour consistent, 16 bit, cross-fade to black")
            << consistent16 << VTColor::fromRgb(51, 204, 255) << Dim::CrossFadeToBlack;
    QTest::newRow("curve 1, 16 bit, faded") << quadratic16 << peach << Dim::Fade;
    QTest::newRow("curve 1, 16 bit, master") << quadratic16 << magenta << Dim::Master;
    QTest::newRow("curve 1, 8 bit, faded") << quadratic8 << peach << Dim::Fade;
    QTest::newRow("curve 1, 8 bit, master") << quadratic8 << VTColor::fromRgb(51, 204, 255) << Dim::Master;
    QTest::newRow("curve 2, 16 bit, faded") << threePiece16 << VTColor::fromRgb(102, 255, 51) << Dim::Fade;
    QTest::newRow("colour consistent RGB, 8 bit, faded") << consistentRgb << peach << Dim::Fade;
    // Colour consistent at 8 bits with the layout of its profile, whose
    // values once passed untranslated and were dimmed as if they were light.
    const QString consistentRgbw = "<sn>285212672</sn><properties><LED_CHEMISTRY>2</LED_CHEMISTRY>"
                                   "<HUELOCK_INPUT_MODE>3</HUELOCK_INPUT_MODE></properties>";
    const VTColor cyan = VTColor::fromRgb(0, 255, 255);
    QTest::newRow("colour consistent RGBW, 8 bit, faded") << consistentRgbw << cyan << Dim::Fade;
    QTest::newRow("colour consistent RGBW, 8 bit, master") << consistentRgbw << cyan << Dim::Master;
    QTest::newRow("colour consistent RGBW, 8 bit, cross-fade to black")
            << consistentRgbw << cyan << Dim::CrossFadeToBlack;
    QTest::newRow("colour consistent RGBW, 8 bit, own levels, master")
            << consistentRgbw << VTColor::fromNchannelF({1.0, 0.0, 1.0, 117 / 255.0, 104 / 255.0}, 3, 6, true)
            << Dim::Master;
    QTest::newRow("colour consistent RGBAW, 8 bit, faded") << flood.arg("<HUELOCK_INPUT_MODE>3</HUELOCK_INPUT_MODE>")
                                                           << peach << Dim::Fade;
}

// A colour dimmed frame by frame on a fixture whose values are not its light
// (colour consistent, or with its own dimming curve) keeps its hue: the
// light of every emitter (its X, Y, Z from the fixture's profile, times the
// light its value gives through the curve) falls alike. On a 16-bit
// fixture the chromaticity stays within 0.004 u'v' of the colour at full
// down to a tenth; on an 8-bit one every value lies within 1 of the ideal
// mix rounded. No value rises, and none steps further than the dim itself
// (2 levels, 267 at 16 bits).
void tst_LightColor::dimsKeepTheirHue()
{
    QFETCH(QString, light);
    QFETCH(VTColor, colour);
    QFETCH(Dim, dim);
    MapModel model;
    Light *fixture = addProfileLight(model, light);
    const int width = fixture->bytesPerChannel();
    const int channels = fixture->colorChannelCount();
    const bool wide = width == 2;
    const int curve = fixture->huelockEnabled() ? DimmingCurveCode::Quadratic : int(fixture->dimmingCurve());
    QVERIFY(curve != DimmingCurveCode::Linear);
    const FixtureProfile &profile = *profileForFlag(fixture->huelockProfileId(), fixture->huelockEnabled());
    QCOMPARE(profile.channelCount(), channels);
    // A value's light through the curve and back: from the quadratic
    // curve's own constants, or the three-piece curve's continuum.
    const bool quadratic = curve == DimmingCurveCode::Quadratic;
    const auto lightOf = [&](double value) {
        return quadratic ? EmittedLight::lightOf(value, wide, true) : dimmingCurveLight(value, wide, curve);
    };
    const auto valueOfLight = [&](double share) {
        return quadratic ? EmittedLight::valueOf(share, wide, true) : dimmingCurveValue(share, wide, curve);
    };

    const auto frame = [&](int k) {
        const double factor = k / 255.0;
        fixture->resetColor();
        switch (dim) {
        case Dim::Fade: {
            VTColor faded = colour;
            faded.setAlphaF(factor);
            fixture->setColor(faded, 1);
            break;
        }
        case Dim::Master:
            fixture->setColor(colour, 1);
            fixture->scaleBrightness(factor);
            break;
        case Dim::CrossFadeToBlack: {
            const VTColor black = VTColor::fromRgb(0, 0, 0);
            fixture->setColor(ColorInLayouts(VTColor::mix(black, colour, factor), black, colour, factor), 1);
            break;
        }
        }
        return writtenValues(*fixture, channels, width);
    };
    // u'v' of the light the values give.
    const auto chromaticity = [&](const QList<int> &values) {
        double x = 0.0, y = 0.0, z = 0.0;
        for (int i = 0; i < channels; ++i) {
            const double level = lightOf(values[i]);
            x += level * profile.xValues().at(i);
            y += level * profile.yValues().at(i);
            z += level * profile.zValues().at(i);
        }
        const double d = x + 15.0 * y + 3.0 * z;
        return QPointF(4.0 * x / d, 9.0 * y / d);
    };

    const QList<int> full = frame(255);
    const int peak = int(std::max_element(full.cbegin(), full.cend()) - full.cbegin());
    const QPointF atFull = chromaticity(full);
    QList<int> previous = full;
    for (int k = 254; k >= 0; --k) {
        const QList<int> values = frame(k);
        for (int i = 0; i < channels; ++i) {
            if (values[i] > previous[i] || previous[i] - values[i] > (wide ? 267 : 2)) {
                qWarning() << "frame" << k + 1 << previous << "->" << k << values;
                QFAIL("a value rose or leapt");
            }
        }
        previous = values;
        if (k < 26)
            continue;
        if (wide) {
            const QPointF shift = chromaticity(values) - atFull;
            if (std::hypot(shift.x(), shift.y()) > 0.004) {
                qWarning() << "frame" << k << values << "full" << full << "drift" << std::hypot(shift.x(), shift.y());
                QFAIL("the hue walked");
            }
            continue;
        }
        // Every emitter's light scaled by as much as the brightest value's.
        const double share = lightOf(values[peak]) / lightOf(full[peak]);
        for (int i = 0; i < channels; ++i) {
            const long ideal = std::lround(valueOfLight(lightOf(full[i]) * share));
            if (std::abs(values[i] - ideal) > 1) {
                qWarning() << "frame" << k << values << "full" << full << "channel" << i << "ideal" << ideal;
                QFAIL("a value left the mix of light");
            }
        }
    }
    QCOMPARE(previous, QList<int>(channels, 0));
}

void tst_LightColor::whitesByTemperatureComeOutAsAsked_data()
{
    QTest::addColumn<QString>("light");
    QTest::addColumn<int>("kelvin");

    QTest::newRow("RGB wash, 6000 K") << "<sn>268435456</sn><properties><LED_CHEMISTRY>0</LED_CHEMISTRY></properties>"
                                      << 6000;
    QTest::newRow("RGBW wash, colour consistent, 2000 K")
            << "<sn>285212672</sn><properties><LED_CHEMISTRY>2</LED_CHEMISTRY><HUELOCK_INPUT_MODE>3"
               "</HUELOCK_INPUT_MODE></properties>"
            << 2000;
    QTest::newRow("RGBAW flood, colour consistent, 16 bit, 2000 K")
            << "<sn>140685948747777</sn><properties><LED_CHEMISTRY>3</LED_CHEMISTRY><INPUT_RESOLUTION>0"
               "</INPUT_RESOLUTION><HUELOCK_INPUT_MODE>3</HUELOCK_INPUT_MODE></properties>"
            << 2000;
}

// A white by its colour temperature (as the white page of the colour picker
// makes it) written into a fixture comes out with the temperature's
// chromaticity: the light of the values sent (the profile's emitters, each
// through the fixture's curve, quadratic where it is colour consistent)
// lies within 0.004 u'v' of it, and at 8 bits every value within 1 of the
// brightest mix of the emitters with that chromaticity, rounded. The bytes
// are those the white converted straight to the fixture's profile gives.
void tst_LightColor::whitesByTemperatureComeOutAsAsked()
{
    QFETCH(QString, light);
    QFETCH(int, kelvin);
    MapModel model;
    Light *fixture = addProfileLight(model, light);
    const int width = fixture->bytesPerChannel();
    const int channels = fixture->colorChannelCount();
    const bool wide = width == 2;
    const bool quadratic = fixture->huelockEnabled();
    QCOMPARE(int(fixture->dimmingCurve()), DimmingCurveCode::Linear);
    double x = 0.0;
    double y = 0.0;
    QVERIFY(WhiteChromaticity::blackBodyXy(kelvin, x, y));
    VTColor white;
    white.setChromaX(x);
    white.setChromaY(y);
    white.setLuminance(1.0);

    fixture->resetColor();
    fixture->setColor(white, 1);
    const QList<int> values = writtenValues(*fixture, channels, width);

    const FixtureProfile &emitters = *profileForFlag(fixture->huelockProfileId(), fixture->huelockEnabled());
    QCOMPARE(emitters.channelCount(), channels);
    const double error = EmittedLight::distance(EmittedLight::emitted(emitters, values, wide, quadratic),
                                                EmittedLight::uvOfXy(x, y));
    if (error > 0.004 || (!wide && EmittedLight::offIdealMix(emitters, values, x, y, false, quadratic) > 1)) {
        qWarning() << "sent" << values << "u'v' off" << error;
        QFAIL("the white came out as another colour");
    }
    char direct[32] = {};
    white.toProfileDmx(direct, sizeof direct, fixture->huelockProfileId(), fixture->huelockEnabled(), width,
                       int(fixture->dimmingCurve()), fixture->dmxChannelCount());
    QCOMPARE(written(*fixture, 0, channels * width).toHex(' '), QByteArray(direct, channels * width).toHex(' '));
}

void tst_LightColor::crossFadesWithAWhiteEndOnTheirEnds_data()
{
    QTest::addColumn<QString>("light");
    QTest::addColumn<VTColor>("from");
    QTest::addColumn<VTColor>("to");

    const QString rgb = NominalRgbWash;
    const QString rgbw = NominalRgbwWash;
    const VTColor teal = VTColor::fromRgb(0, 201, 187);
    QTest::newRow("RGB, red to 2700 K") << rgb << VTColor::fromRgb(255, 0, 0) << whiteOf(2700);
    QTest::newRow("RGB, 2700 K to teal") << rgb << whiteOf(2700) << teal;
    QTest::newRow("RGB, teal to 2700 K") << rgb << teal << whiteOf(2700);
    QTest::newRow("RGB, 2700 K to 6500 K") << rgb << whiteOf(2700) << whiteOf(6500);
    // A hue of the fixture's own profile: the step is RGB of that profile.
    QTest::newRow("RGB, its own red as a hue to 2700 K") << rgb << VTColor::fromHsv(0, 255, 255, 255, 7)
                                                         << whiteOf(2700);
    QTest::newRow("RGBW, 2700 K to teal") << rgbw << whiteOf(2700) << teal;
}

// A cross-fade with a white by its colour temperature at either end,
// written frame by frame as the Cross Fade effect writes its steps (the
// mix with its two ends): its first step sends exactly what its first end
// sends alone, its last step what its last end sends alone, and no channel
// moves against the direction from the one to the other. A white alone
// lies within 1 level of the brightest mix of the fixture's emitters with
// the temperature's chromaticity (worked out from the profile's emitter
// X, Y and Z), so the fade ends on the white's own light.
void tst_LightColor::crossFadesWithAWhiteEndOnTheirEnds()
{
    QFETCH(QString, light);
    QFETCH(VTColor, from);
    QFETCH(VTColor, to);
    MapModel model;
    Light *fixture = addProfileLight(model, light);
    QCOMPARE(fixture->bytesPerChannel(), 1);
    QVERIFY(!fixture->huelockEnabled());
    const int channels = fixture->colorChannelCount();
    const FixtureProfile &emitters = *profileForFlag(fixture->huelockProfileId(), false);
    QCOMPARE(emitters.channelCount(), channels);
    const auto alone = [&](const VTColor &colour) {
        fixture->resetColor();
        fixture->setColor(colour, 1);
        const QList<int> values = writtenValues(*fixture, channels, 1);
        if (colour.spec == VTColor::Yxy) {
            const int off = EmittedLight::offIdealMix(emitters, values, colour.chromaX(), colour.chromaY(), false,
                                                      false);
            if (off < 0 || off > 1) {
                qWarning() << "white alone" << values << "levels off the ideal mix" << off;
                return QList<int>();
            }
        }
        return values;
    };
    const QList<int> first = alone(from);
    const QList<int> last = alone(to);
    QVERIFY(!first.isEmpty() && !last.isEmpty());
    QVERIFY(first != last);

    QList<int> previous;
    for (int k = 0; k <= 255; ++k) {
        const double amount = k / 255.0;
        fixture->resetColor();
        fixture->setColor(ColorInLayouts(VTColor::mix(from, to, amount), from, to, amount), 1);
        const QList<int> values = writtenValues(*fixture, channels, 1);
        if (k == 0)
            QCOMPARE(values, first);
        for (int i = 0; k > 0 && i < channels; ++i) {
            const int step = values[i] - previous[i];
            if (last[i] > first[i] ? step < 0 : last[i] < first[i] ? step > 0 : step != 0) {
                qWarning() << "frame" << k - 1 << previous << "->" << k << values << "ends" << first << last;
                QFAIL("a channel moved against the fade");
            }
        }
        previous = values;
    }
    if (previous != last) {
        qWarning() << "last step" << previous << "u'v'"
                   << EmittedLight::distance(EmittedLight::emitted(emitters, previous, false, false),
                                             EmittedLight::emitted(emitters, last, false, false))
                   << "from the last end alone" << last;
    }
    QCOMPARE(previous, last);
}

void tst_LightColor::dimWhitesSendTheirDirectConversion_data()
{
    QTest::addColumn<QString>("light");
    QTest::addColumn<int>("kelvin");
    QTest::addColumn<double>("brightness");

    const QString rgb = NominalRgbWash;
    const QString rgbw = NominalRgbwWash;
    QTest::newRow("RGB, 2000 K at 0.003") << rgb << 2000 << 0.003;
    QTest::newRow("RGB, 2000 K at 0.004") << rgb << 2000 << 0.004;
    QTest::newRow("RGB, 4000 K at 0.02") << rgb << 4000 << 0.02;
    QTest::newRow("RGB, 2700 K at full") << rgb << 2700 << 1.0;
    QTest::newRow("RGBW, 2000 K at 0.003") << rgbw << 2000 << 0.003;
}

// A white by its colour temperature at a brightness of its own, written
// into a fixture that holds its colours in its own layout, is sent the
// bytes it is converted to straight for the fixture's profile; those are
// the brightest mix of the emitters with the temperature's chromaticity
// (worked out from the profile's emitter X, Y and Z), its brightest value
// at the brightness, every value rounded: never black where that mix
// lights a channel, never a single channel where it lights more.
void tst_LightColor::dimWhitesSendTheirDirectConversion()
{
    QFETCH(QString, light);
    QFETCH(int, kelvin);
    QFETCH(double, brightness);
    MapModel model;
    Light *fixture = addProfileLight(model, light);
    QCOMPARE(fixture->bytesPerChannel(), 1);
    QCOMPARE(int(fixture->dimmingCurve()), DimmingCurveCode::Linear);
    const int channels = fixture->colorChannelCount();
    const VTColor white = whiteOf(kelvin, brightness);

    fixture->resetColor();
    fixture->setColor(white, 1);
    const QList<int> frame = writtenValues(*fixture, channels, 1);
    char direct[32] = {};
    white.toProfileDmx(direct, sizeof direct, fixture->huelockProfileId(), false, 1, DimmingCurveCode::Linear,
                       fixture->dmxChannelCount());

    const FixtureProfile &emitters = *profileForFlag(fixture->huelockProfileId(), false);
    const QList<double> ideal = EmittedLight::idealMix(emitters, white.chromaX(), white.chromaY());
    QCOMPARE(int(ideal.size()), channels);
    const double brightest = *std::max_element(ideal.cbegin(), ideal.cend());
    const double peak = std::round(brightness * 255.0);
    QList<int> expected;
    for (double level : ideal)
        expected.append(int(std::lround(level / brightest * peak)));
    QCOMPARE(written(*fixture, 0, channels).toHex(' '), QByteArray(direct, channels).toHex(' '));
    QCOMPARE(frame, expected);
}

// A second light of the same layout showing the same colour takes the bytes
// the first one converted; a light of another layout converts for itself.
void tst_LightColor::cacheSharesBytes()
{
    auto first = lightWith("<ch>0</ch>");
    auto second = lightWith("<ch>3</ch>");
    auto wide = lightWith("<ch>6</ch><properties><INPUT_RESOLUTION>0</INPUT_RESOLUTION></properties>");
    DmxBytesCache *cache = DmxBytesCache::instance();
    const VTColor teal = VTColor::fromRgb(0, 201, 187);

    first->setColor(teal, 1);
    const quint64 missesBefore = cache->misses();
    const quint64 hitsBefore = cache->hits();
    QCOMPARE(written(*first, 0, 3), bytes({0, 201, 187}));
    QCOMPARE(cache->misses(), missesBefore + 1);
    const int size = cache->size();

    second->setColor(teal, 1);
    QCOMPARE(written(*second, 3, 3), bytes({0, 201, 187}));
    QCOMPARE(cache->hits(), hitsBefore + 1);
    QCOMPARE(cache->misses(), missesBefore + 1);
    QCOMPARE(cache->size(), size);

    // Unchanged colour on the next frame: the light's own bytes, no lookup.
    QCOMPARE(written(*second, 3, 3), bytes({0, 201, 187}));
    QCOMPARE(cache->hits() + cache->misses(), hitsBefore + missesBefore + 2);

    QCOMPARE(wide->bytesPerChannel(), 2);
    wide->setColor(teal, 1);
    QCOMPARE(written(*wide, 6, 6), bytes({0, 0, 201, 201, 187, 187}));
    QCOMPARE(cache->size(), size + 1);
}

// Bytes converted while the model output plain levels are never served once
// it outputs through the fixture profiles, neither by the light's own
// short-cut nor by the shared cache, and back again.
void tst_LightColor::profileOutputChangeConverts()
{
    MapModel model;
    const QString children = "<properties><LED_CHEMISTRY>0</LED_CHEMISTRY><DIMMING_CURVE>1</DIMMING_CURVE>"
                             "</properties>";
    Light *a = addLight(model, 1, 0, 0, children);
    Light *b = addLight(model, 2, 0, 0, children);
    const VTColor color = VTColor::fromRgb(200, 90, 20);

    char plain[3];
    char profiled[3];
    a->resetColor();
    a->setColor(color, 1);
    const VTColor converted = a->color();
    QCOMPARE(converted.toDmx(plain, 3, 1, 1), 3);
    QCOMPARE(converted.toProfileDmx(profiled, 3, a->huelockProfileId(), a->huelockEnabled(), 1, 1, 3), 3);
    QVERIFY2(QByteArray(plain, 3) != QByteArray(profiled, 3), "the two outputs must differ to tell");

    for (bool profileOutput : {false, true, false}) {
        model.setProfileOutput(profileOutput);
        const QByteArray expected = profileOutput ? QByteArray(profiled, 3) : QByteArray(plain, 3);
        for (Light *light : {a, b}) {
            light->resetColor();
            light->setColor(color, 1);
            QCOMPARE(written(*light, 0, 3).toHex(' '), expected.toHex(' '));
        }
    }
}

// After a layout change the next frame never reuses the old layout's bytes,
// also for edits that do not recompute the whole layout (dimming curve).
void tst_LightColor::layoutChangeConverts()
{
    MapModel model;
    Light *light = addLight(model, 1, 0, 0, "<properties><LED_CHEMISTRY>0</LED_CHEMISTRY></properties>");
    model.setProfileOutput(true);
    const VTColor color = VTColor::fromRgb(200, 90, 20);
    light->setColor(color, 1);
    const QByteArray linear = written(*light, 0, 3);

    light->setProperty("Dimming Curve", PropertyMapper::instance()->rawToDisplay("Dimming Curve", "1"));
    QCOMPARE(light->dimmingCurve(), 1u);
    light->resetColor();
    light->setColor(color, 1);
    char expected[3];
    light->color().toProfileDmx(expected, 3, light->huelockProfileId(), light->huelockEnabled(), 1, 1, 3);
    QCOMPARE(written(*light, 0, 3).toHex(' '), QByteArray(expected, 3).toHex(' '));
    QVERIFY(QByteArray(expected, 3) != linear);

    light->setProperty("Resolution", "16 bit");
    light->setColor(color, 1);
    QCOMPARE(written(*light, 0, 6).size(), 6);
    QVERIFY(written(*light, 0, 7).endsWith(char(0x5A)));
}

// Costs grow with the number of entries held, so a cache filled with new
// colours settles near 450 entries, dropping the least recently used.
void tst_LightColor::cacheCostRule()
{
    DmxBytesCache cache;
    DmxCacheKey key;
    key.channels = 3;
    key.bytes = 1;
    DmxBytesCache::Block block {};
    int largest = 0;
    for (int i = 0; i < 2000; ++i) {
        key.color = VTColor::fromRgb(i & 0xFF, (i >> 8) & 0xFF, 7);
        block[0] = quint8(i);
        cache.insert(key, block);
        if (i >= 1) {   // keep the very first colour in use
            DmxCacheKey first = key;
            first.color = VTColor::fromRgb(0, 0, 7);
            QVERIFY(cache.find(first));
        }
        QVERIFY(cache.totalCost() <= DmxBytesCache::MaxTotalCost);
        largest = std::max(largest, cache.size());
    }
    QVERIFY2(largest >= 440 && largest <= 460, qPrintable(QString::number(largest)));
    // Late entries are expensive: fewer of them fit.
    QVERIFY2(cache.size() >= 300 && cache.size() < largest, qPrintable(QString::number(cache.size())));

    key.color = VTColor::fromRgb(0, 0, 7);
    const DmxBytesCache::Block *kept = cache.find(key);
    QVERIFY(kept);
    QCOMPARE(int((*kept)[0]), 0);
    key.color = VTColor::fromRgb(1999 & 0xFF, 1999 >> 8, 7);
    QVERIFY(cache.find(key));
    key.color = VTColor::fromRgb(5, 0, 7);
    QVERIFY(!cache.find(key));

    // Removing works through the probe runs: every entry left stays found.
    key.color = VTColor::fromRgb(1998 & 0xFF, 1998 >> 8, 7);
    QVERIFY(cache.remove(key));
    QVERIFY(!cache.find(key));
    key.color = VTColor::fromRgb(1999 & 0xFF, 1999 >> 8, 7);
    QVERIFY(cache.find(key));
}

// Keys that differ in any one member are separate entries, of every colour
// kind and channel count; a key equal to a stored one finds it even when the
// colour holds stale bytes its kind does not read.
void tst_LightColor::cacheKeysTellEveryMemberApart()
{
    DmxCacheKey base;
    base.channels = 3;
    base.bytes = 1;
    QList<DmxCacheKey> keys;
    const auto add = [&](const std::function<void(DmxCacheKey &)> &change) {
        DmxCacheKey key = base;
        change(key);
        keys.append(key);
    };
    const VTColor rgb = VTColor::fromRgb(10, 20, 30);
    add([&](DmxCacheKey &k) { k.color = rgb; });
    add([&](DmxCacheKey &k) { k.color = VTColor::fromRgb(10, 20, 31); });
    add([&](DmxCacheKey &k) { k.color = VTColor::fromRgb(30, 20, 10); });
    add([&](DmxCacheKey &k) { k.color = VTColor::fromRgb(10, 20, 30, 128); });
    add([&](DmxCacheKey &k) { k.color = VTColor::fromRgb(10, 20, 30, 255, 3); });
    add([&](DmxCacheKey &k) { k.color = VTColor::fromHsv(120, 200, 100); });
    add([&](DmxCacheKey &k) { k.color = VTColor::fromHsv(121, 200, 100); });
    add([&](DmxCacheKey &k) { k.color.setYxyF(0.5, 0.3, 0.4); });
    add([&](DmxCacheKey &k) { k.color.setYxyF(0.5, 0.4, 0.3); });
    for (int type : {2, 3, 5, 6, 9, 11}) {
        QList<double> levels{1.0};
        for (int i = 0; i < channelCountForType(type); ++i)
            levels.append(0.1 * (i + 1));
        add([&](DmxCacheKey &k) { k.color = VTColor::fromNchannelF(levels, type, 1, false); });
        add([&](DmxCacheKey &k) { k.color = VTColor::fromNchannelF(levels, type, 1, true); });
        for (int i = 1; i < levels.size(); ++i) {
            QList<double> changed = levels;
            changed[i] = 0.95;
            add([&](DmxCacheKey &k) { k.color = VTColor::fromNchannelF(changed, type, 1, false); });
        }
    }
    add([&](DmxCacheKey &k) { k.color = rgb; k.huelock = true; });
    add([&](DmxCacheKey &k) { k.color = rgb; k.channels = 4; });
    add([&](DmxCacheKey &k) { k.color = rgb; k.bytes = 2; });
    add([&](DmxCacheKey &k) { k.color = rgb; k.reserved = 1; });
    add([&](DmxCacheKey &k) { k.color = rgb; k.curve = 1; });
    add([&](DmxCacheKey &k) { k.color = rgb; k.profile = 5; });
    add([&](DmxCacheKey &k) { k.color = rgb; k.inputMode = 16; });
    add([&](DmxCacheKey &k) { k.color = rgb; k.halfFull = true; });
    add([&](DmxCacheKey &k) { k.color = rgb; k.chemistry = 254; });
    add([&](DmxCacheKey &k) { k.color = rgb; k.profileOutput = true; });

    DmxBytesCache cache;
    for (int i = 0; i < keys.size(); ++i) {
        for (int j = 0; j < i; ++j)
            QVERIFY2(keys.at(i) != keys.at(j), qPrintable(QStringLiteral("%1 %2").arg(i).arg(j)));
        DmxBytesCache::Block block {};
        block[0] = quint8(i);
        cache.insert(keys.at(i), block);
    }
    QCOMPARE(cache.size(), int(keys.size()));
    for (int i = 0; i < keys.size(); ++i) {
        const DmxBytesCache::Block *found = cache.find(keys.at(i));
        QVERIFY(found);
        QCOMPARE(int((*found)[0]), i);
    }

    // An RGB colour written over an N-channel one keeps its channel bytes
    // in the unused part of the colour.
    DmxCacheKey stale = keys.at(0);
    stale.color = VTColor::fromNchannelF({1.0, 0.7, 0.6, 0.5, 0.4}, 3, 1, false);
    stale.color.setRgb8(10, 20, 30);
    QVERIFY(stale == keys.at(0));
    const DmxBytesCache::Block *found = cache.find(stale);
    QVERIFY(found);
    QCOMPARE(int((*found)[0]), 0);

    // A zero chromaticity is equal to its negative.
    DmxCacheKey zero = base;
    zero.color.setYxyF(0.5, 0.0, 0.3);
    DmxCacheKey negativeZero = zero;
    negativeZero.color.ct.yxy.x = -0.0;
    QVERIFY(zero == negativeZero);
    DmxBytesCache::Block block {};
    block[0] = 99;
    cache.insert(zero, block);
    cache.find(keys.at(0));   // not the entry found last
    found = cache.find(negativeZero);
    QVERIFY(found);
    QCOMPARE(int((*found)[0]), 99);
}

// A window of lookups that mostly miss makes findOrConvert convert without
// the store for a while (counting neither hits nor misses); then it looks up
// again. A window that hits keeps the store in use.
void tst_LightColor::cacheStepsAsideWhenItDoesNotPay()
{
    DmxBytesCache cache;
    DmxCacheKey key;
    key.channels = 3;
    key.bytes = 1;
    int conversions = 0;
    const DmxBytesCache::Block made {};
    const auto convert = [&]() -> const DmxBytesCache::Block & {
        ++conversions;
        return made;
    };

    key.color = VTColor::fromRgb(1, 2, 3);
    for (int i = 0; i < DmxBytesCache::WindowLookups; ++i)
        cache.findOrConvert(key, convert);
    QCOMPARE(conversions, 1);
    QVERIFY(!cache.steppingAside());

    for (int i = 0; i < DmxBytesCache::WindowLookups; ++i) {
        key.color = VTColor::fromRgb(i & 0xFF, i >> 8, 9);
        cache.findOrConvert(key, convert);
    }
    QVERIFY(cache.steppingAside());
    const quint64 lookups = cache.hits() + cache.misses();
    conversions = 0;
    for (int i = 0; i < DmxBytesCache::AsideConversions; ++i)
        cache.findOrConvert(key, convert);
    QCOMPARE(conversions, DmxBytesCache::AsideConversions);
    QCOMPARE(cache.hits() + cache.misses(), lookups);
    QVERIFY(!cache.steppingAside());

    conversions = 0;
    key.color = VTColor::fromRgb(4, 5, 6);
    cache.findOrConvert(key, convert);
    cache.findOrConvert(key, convert);
    QCOMPARE(conversions, 1);
    QCOMPARE(cache.hits() + cache.misses(), lookups + 2);
}

// Windows that keep missing double the time aside, up to a limit; a window
// that pays brings it back to the first length.
void tst_LightColor::cacheStepsAsideLongerWhileItDoesNotPay()
{
    DmxBytesCache cache;
    DmxCacheKey key;
    key.channels = 3;
    key.bytes = 1;
    const DmxBytesCache::Block made {};
    int conversions = 0;
    const auto convert = [&]() -> const DmxBytesCache::Block & {
        ++conversions;
        return made;
    };
    int next = 0;
    const auto window = [&](bool hitting) {
        for (int i = 0; i < DmxBytesCache::WindowLookups; ++i) {
            key.color = hitting ? VTColor::fromRgb(1, 2, 3) : VTColor::fromRgb(next & 0xFF, (next >> 8) & 0xFF, 7);
            ++next;
            cache.findOrConvert(key, convert);
        }
    };
    // Conversions made without the store before it looks up again.
    const auto timeAside = [&]() {
        const quint64 lookups = cache.hits() + cache.misses();
        int aside = 0;
        while (cache.steppingAside()) {
            cache.findOrConvert(key, convert);
            ++aside;
        }
        return cache.hits() + cache.misses() == lookups ? aside : -1;
    };

    for (int doubling = 0; doubling <= DmxBytesCache::MaxAsideDoublings + 1; ++doubling) {
        window(false);
        const int limited = std::min(doubling, DmxBytesCache::MaxAsideDoublings);
        QCOMPARE(timeAside(), DmxBytesCache::AsideConversions << limited);
    }
    window(true);
    QVERIFY(!cache.steppingAside());
    window(false);
    QCOMPARE(timeAside(), DmxBytesCache::AsideConversions);
}

// Each thread that writes frames has a store of its own, so output
// interfaces can be written in parallel: bytes converted on one thread are
// not in another's store.
void tst_LightColor::cacheIsPerThread()
{
    auto here = lightWith("<ch>0</ch>");
    const VTColor colour = VTColor::fromRgb(3, 1, 4);
    here->setColor(colour, 1);
    QCOMPARE(written(*here, 0, 3), bytes({3, 1, 4}));
    DmxBytesCache *mine = DmxBytesCache::existing();
    QVERIFY(mine);
    const int size = mine->size();

    DmxBytesCache *theirs = nullptr;
    bool madeThere = false;
    QByteArray writtenThere;
    std::thread([&] {
        madeThere = DmxBytesCache::existing() == nullptr;
        auto there = lightWith("<ch>0</ch>");
        theirs = DmxBytesCache::instance();
        there->setColor(colour, 1);
        writtenThere = written(*there, 0, 3);
        madeThere = madeThere && theirs->misses() == 1;
    }).join();
    QVERIFY(madeThere);
    QVERIFY(theirs != mine);
    QCOMPARE(writtenThere, bytes({3, 1, 4}));
    QCOMPARE(DmxBytesCache::existing(), mine);
    QCOMPARE(mine->size(), size);
}

// A colour written into many fixtures through ColorInLayouts gives exactly
// the colours that writing it into each fixture gives, over more layouts
// than it keeps, for first writes and equal-priority averages alike.
void tst_LightColor::colorInLayoutsIsTheBlend()
{
    std::vector<std::unique_ptr<Light>> plain;
    std::vector<std::unique_ptr<Light>> prepared;
    for (int chemistry : {0, 2, 3, 5}) {
        for (int mode : {0, 3}) {
            for (int curve : {0, 1}) {
                const QString children = QString("<properties><LED_CHEMISTRY>%1</LED_CHEMISTRY>"
                                                 "<HUELOCK_INPUT_MODE>%2</HUELOCK_INPUT_MODE>"
                                                 "<DIMMING_CURVE>%3</DIMMING_CURVE></properties>")
                                                 .arg(chemistry)
                                                 .arg(mode)
                                                 .arg(curve);
                plain.push_back(lightWith(children));
                prepared.push_back(lightWith(children));
            }
        }
    }
    const QList<VTColor> colours = {
        VTColor::fromRgb(255, 0, 0),       VTColor::fromRgb(1, 128, 254, 255, 3),
        VTColor::fromRgb(9, 200, 9, 100),  VTColor::fromHsv(200, 100, 50),
        VTColor::fromHsv(20, 255, 255, 30), VTColor::fromNchannelF({1.0, 0.1, 0.2, 0.3, 0.4}, 3, 1, true),
    };
    for (const VTColor &first : colours) {
        for (const VTColor &second : colours) {
            const ColorInLayouts firstEverywhere(first);
            const ColorInLayouts secondEverywhere(second);
            for (size_t i = 0; i < plain.size(); ++i) {
                plain[i]->resetColor();
                prepared[i]->resetColor();
                plain[i]->setColor(first, 2);
                prepared[i]->setColor(firstEverywhere, 2);
                plain[i]->setColor(second, 2);
                prepared[i]->setColor(secondEverywhere, 2);
                const VTColor &expected = plain[i]->color();
                const VTColor &got = prepared[i]->color();
                QCOMPARE(got, expected);
                QCOMPARE(got.colorType, expected.colorType);
                QCOMPARE(got.profileId, expected.profileId);
                QCOMPARE(got.alpha, expected.alpha);
                QCOMPARE(got.huelockEnabled, expected.huelockEnabled);
            }
        }
    }
}

QTEST_GUILESS_MAIN(tst_LightColor)
#include "tst_lightcolor.moc"
