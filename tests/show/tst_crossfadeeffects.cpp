/*
 * Checks the two cross-fade effects, from the colour at a given moment through XML reading and
 * writing to the levels that reach lights on a map. Most tests call colorAt() directly on an
 * effect with no model, so only the arithmetic of the cycle is involved. The later ones resolve
 * the targets, make the effect active, set its start time and then call tickAt(), after which the
 * lights are read back. Expected values lean on the default cycle of 5 s, so an elapsed time in
 * milliseconds divided by 5000 is the weight of the end colour. A last pair of tests covers the
 * factory for these and other effect types by name, type id and an XML round trip.
 */
#include <QtTest>

#include "ShowTestElements.h"
#include "ShowTestSegments.h"

#include "show/Effect.h"
#include "show/EffectFactory.h"
#include "show/effects/CrossFadeEffect.h"
#include "show/effects/WhiteCrossFadeEffect.h"
#include "model/Group.h"
#include "model/Light.h"
#include "model/MapModel.h"

#include <QDomDocument>
#include <QSignalSpy>

#include <memory>

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first to fill its table of rows. The class has no fields, so every test builds its own effects
// and no order between tests matters.
class tst_CrossFadeEffects : public QObject
{
    Q_OBJECT
private slots:
    void factoryMakesTheTypes_data();
    void factoryMakesTheTypes();
    void crossFadeCycle_data();
    void crossFadeCycle();
    void crossFadeTransparencyFlags_data();
    void crossFadeTransparencyFlags();
    void effectTransparencyScalesAlpha();
    void shortCyclesRenderNothing_data();
    void shortCyclesRenderNothing();
    void whiteCycle_data();
    void whiteCycle();
    void crossFadeFile();
    void crossFadeFileFallbacks();
    void whiteFile();
    void whiteFileFallbacks();
    void timeWriterAnnouncesCycle();
    void rendersEveryLight();
    void fixtureLevelsMoveBetweenTheEnds_data();
    void fixtureLevelsMoveBetweenTheEnds();
};

using ShowTestElements::ownElements;
using ShowTestElements::readEffect;

namespace {

// Start time given to the effects that are ticked. Ticks are passed as T0 plus an offset, so the
// offset alone is the elapsed time: T0 + 2500 is the middle of a 5 s cycle.
constexpr qint64 T0 = 1'700'000'000'000;


// The effect's own elements, after the common ones, as name=text.

struct Rgba
{
    // Channels as fractions from 0 to 1, not as 8-bit levels.
    double r, g, b, a;
};

Rgba rgba(const VTColor &color)
{
    return {color.redF(), color.greenF(), color.blueF(), Effect::alphaF(color)};
}

// The tolerance of 0.002 is about half of one 8-bit step (1/255 is roughly 0.0039), so a
// neighbouring level does not pass. QVERIFY2 returns from this helper only: after a mismatch the
// calling test counts as failed but goes on with its next statement.
void compareRgba(const VTColor &color, const Rgba &expected)
{
    const Rgba got = rgba(color);
    QVERIFY2(qAbs(got.r - expected.r) < 0.002 && qAbs(got.g - expected.g) < 0.002
                 && qAbs(got.b - expected.b) < 0.002 && qAbs(got.a - expected.a) < 0.002,
             qPrintable(QStringLiteral("got %1 %2 %3 %4, expected %5 %6 %7 %8")
                            .arg(got.r).arg(got.g).arg(got.b).arg(got.a)
                            .arg(expected.r).arg(expected.g).arg(expected.b).arg(expected.a)));
}

} // namespace

// Each row gives the mix at one moment, with red equal to the position in the cycle divided by
// 5000 and green equal to the rest.
void tst_CrossFadeEffects::crossFadeCycle_data()
{
    QTest::addColumn<uint>("elapsed");
    QTest::addColumn<double>("red");
    QTest::addColumn<double>("green");
    // Defaults: green to red over 5 s, then green again.
    QTest::newRow("start") << 0u << 0.0 << 1.0;
    QTest::newRow("equal mix") << 2500u << 0.5 << 0.5;
    // The last whole millisecond of the cycle: 4999 / 5000 = 0.9998 red. Pure red would need 5000,
    // which already belongs to the next cycle.
    QTest::newRow("nearly red") << 4999u << 4999.0 / 5000 << 1.0 / 5000;
    QTest::newRow("green again") << 5000u << 0.0 << 1.0;
    // 7500 - 5000 = 2500, so this must give the same mix as the row for 2500.
    QTest::newRow("second cycle") << 7500u << 0.5 << 0.5;
}

// Checks both results of colorAt(): the colour meant for the light and the one meant for display.
// The display colour gets the wider tolerance of 0.005, a little more than one 8-bit step.
void tst_CrossFadeEffects::crossFadeCycle()
{
    QFETCH(uint, elapsed);
    QFETCH(double, red);
    QFETCH(double, green);
    CrossFadeEffect effect(nullptr, 0);
    VTColor out;
    QColor shown;
    QVERIFY(effect.colorAt(elapsed, &out, &shown));
    compareRgba(out, {red, green, 0.0, 1.0});
    QVERIFY(qAbs(shown.redF() - red) < 0.005);
    QVERIFY(qAbs(shown.greenF() - green) < 0.005);
    QCOMPARE(shown.alpha(), 255);
}

// A transparent end has alpha 0 and an opaque one alpha 1, and alpha is mixed with the same weight
// as the colour. Fading in at 4900 ms gives 4900 / 5000 = 0.98, and fading out gives 1 - 0.98 =
// 0.02.
void tst_CrossFadeEffects::crossFadeTransparencyFlags_data()
{
    QTest::addColumn<bool>("startTrans");
    QTest::addColumn<bool>("endTrans");
    QTest::addColumn<uint>("elapsed");
    QTest::addColumn<double>("alpha");
    QTest::newRow("fade in, start") << true << false << 0u << 0.0;
    QTest::newRow("fade in, half") << true << false << 2500u << 0.5;
    QTest::newRow("fade in, late") << true << false << 4900u << 0.98;
    QTest::newRow("fade out, start") << false << true << 0u << 1.0;
    QTest::newRow("fade out, half") << false << true << 2500u << 0.5;
    QTest::newRow("fade out, late") << false << true << 4900u << 0.02;
    // With both ends at alpha 0 there is nothing to mix up to, so alpha stays 0 for the whole
    // cycle.
    QTest::newRow("both, start") << true << true << 0u << 0.0;
    QTest::newRow("both, half") << true << true << 2500u << 0.0;
    QTest::newRow("both, late") << true << true << 4999u << 0.0;
}

void tst_CrossFadeEffects::crossFadeTransparencyFlags()
{
    QFETCH(bool, startTrans);
    QFETCH(bool, endTrans);
    QFETCH(uint, elapsed);
    QFETCH(double, alpha);
    CrossFadeEffect effect(nullptr, 0);
    effect.setStartTransparent(startTrans);
    effect.setEndTransparent(endTrans);
    VTColor out;
    QColor shown;
    QVERIFY(effect.colorAt(elapsed, &out, &shown));
    // The tight limit requires an alpha that is not rounded to 8 bits: 0.98 would become 250 / 255
    // = 0.9804, which is off by far more than 1e-6.
    QVERIFY(qAbs(Effect::alphaF(out) - alpha) < 1e-6);
    QVERIFY(qAbs(shown.alphaF() - alpha) < 0.005);
    // The colour itself still runs from start to end.
    QVERIFY(qAbs(out.redF() - elapsed / 5000.0) < 0.002);
}

void tst_CrossFadeEffects::effectTransparencyScalesAlpha()
{
    // Half-way through a fade-in set on the timeline every light gets half
    // of the alpha the effect would write at transparency 0.
    CrossFadeEffect fade(nullptr, 0);
    fade.setStartTransparent(true);
    WhiteCrossFadeEffect white(nullptr, 0);
    // The fade-in gives alphas of 0, 0.2, 0.5 and 0.8 here, so the scaling is tested on partly
    // transparent colours as well. At 1000 ms the opaque alpha of 0.2 must drop to 0.1.
    for (uint elapsed : {0u, 1000u, 2500u, 4000u}) {
        VTColor opaqueOut, halfOut;
        QColor opaqueShown, halfShown;
        QVERIFY(fade.colorAt(elapsed, &opaqueOut, &opaqueShown));
        fade.setTransparency(0.5);
        QVERIFY(fade.colorAt(elapsed, &halfOut, &halfShown));
        // Back to 0 so that the next pass measures its reference alpha without the effect's
        // transparency.
        fade.setTransparency(0.0);
        QVERIFY(qAbs(Effect::alphaF(halfOut) - Effect::alphaF(opaqueOut) / 2) < 1e-6);
        QVERIFY(qAbs(halfShown.alphaF() - Effect::alphaF(opaqueOut) / 2) < 0.005);

        // Neither end of this effect is transparent, so its alpha would be 1 at every moment, and
        // half transparency must give exactly 0.5.
        white.setTransparency(0.5);
        QVERIFY(white.colorAt(elapsed, &halfOut, &halfShown));
        QVERIFY(qAbs(Effect::alphaF(halfOut) - 0.5) < 1e-6);
    }
}

// Cycle times that do not amount to one whole millisecond. 0.0009 s is 0.9 ms, which has to count
// as 0 and not be rounded up to 1.
void tst_CrossFadeEffects::shortCyclesRenderNothing_data()
{
    QTest::addColumn<double>("seconds");
    QTest::newRow("zero") << 0.0;
    QTest::newRow("below 1 ms") << 0.0009;
    QTest::newRow("negative") << -5.0;
    QTest::newRow("not a number") << qQNaN();
}

// colorAt() reports by returning false that there is no colour to write, and a caller has to test
// that before using the two outputs. The cycle length must read as 0 in all rows, also for a
// negative time or NaN, which have no meaningful unsigned value.
void tst_CrossFadeEffects::shortCyclesRenderNothing()
{
    QFETCH(double, seconds);
    // A cycle time from a file or a property that would divide by zero.
    CrossFadeEffect fade(nullptr, 0);
    fade.setTime(seconds);
    WhiteCrossFadeEffect white(nullptr, 0);
    white.setTime(seconds);
    VTColor out;
    QColor shown;
    for (uint elapsed : {0u, 1u, 2500u}) {
        QVERIFY(!fade.colorAt(elapsed, &out, &shown));
        QVERIFY(!white.colorAt(elapsed, &out, &shown));
    }
    QCOMPARE(fade.cycleTimeMs(), 0u);
    QCOMPARE(white.cycleTimeMs(), 0u);
}

// The colour columns are levels divided by 255. Half-way between the opaque ends, warm is (0 +
// 200) / 2 = 100, or 0.392, and cool is (255 + 10) / 2 = 132.5, or 0.520.
void tst_CrossFadeEffects::whiteCycle_data()
{
    QTest::addColumn<bool>("startTrans");
    QTest::addColumn<bool>("endTrans");
    QTest::addColumn<uint>("elapsed");
    QTest::addColumn<double>("warm");
    QTest::addColumn<double>("cool");
    QTest::addColumn<double>("alpha");
    // Start: balance 0 at 100 % (cool only); end: warm 200, cool 10.
    const double c = 255 / 255.0;
    const double w = 200 / 255.0;
    const double k = 10 / 255.0;
    QTest::newRow("start") << false << false << 0u << 0.0 << c << 1.0;
    QTest::newRow("half") << false << false << 2500u << w / 2 << (c + k) / 2 << 1.0;
    QTest::newRow("fade in, start") << true << false << 0u << 0.0 << c << 0.0;
    // Over a transparent start the end white carries the whole weight.
    QTest::newRow("fade in, half") << true << false << 2500u << w / 2 << (c + k) / 2 << 0.5;
    // A transparent end white carries no weight: the start white stays, opaque.
    QTest::newRow("fade out, half") << false << true << 2500u << 0.0 << c << 1.0;
    QTest::newRow("fade out, late") << false << true << 4999u << 0.0 << c << 1.0;
    // At alpha 0 the test does not compare the colour, so the warm and cool values of this row
    // have no effect.
    QTest::newRow("both") << true << true << 2500u << 0.0 << c << 0.0;
}

// The two ends are set up in different ways on purpose: the start takes its white from temperature
// and intensity, the end from direct warm and cool levels, so one fade covers both kinds of input.
void tst_CrossFadeEffects::whiteCycle()
{
    QFETCH(bool, startTrans);
    QFETCH(bool, endTrans);
    QFETCH(uint, elapsed);
    QFETCH(double, warm);
    QFETCH(double, cool);
    QFETCH(double, alpha);
    WhiteCrossFadeEffect effect(nullptr, 0);
    effect.setTemperatureStart(0);
    effect.setIntensityStart(100);
    // Input type 1 selects the warm and cool levels. Without it the end would be worked out from
    // its temperature and intensity, and 200 and 10 would be ignored.
    effect.setInputTypeEnd(1);
    effect.setWarmEnd(200);
    effect.setCoolEnd(10);
    effect.setStartTransparent(startTrans);
    effect.setEndTransparent(endTrans);
    VTColor out;
    QColor shown;
    QVERIFY(effect.colorAt(elapsed, &out, &shown));
    QVERIFY(qAbs(Effect::alphaF(out) - alpha) < 1e-6);
    // A fully transparent result has no visible colour, so only its alpha is checked.
    if (alpha > 0) {
        // Red and blue carry the warm level, green the cool one.
        compareRgba(out, {warm, cool, warm, alpha});
        QCOMPARE(shown, out.toQColor());
    }
}

// Reads the elements of a Cross Fade from text first, then writes an effect with other values and
// reads it back. The file holds seconds while the cycle is in milliseconds, so 2.5 has to become
// 2500.
void tst_CrossFadeEffects::crossFadeFile()
{
    auto effect = readEffect<CrossFadeEffect>(
        QStringLiteral("<type>Cross Fade</type><startcolor>%1</startcolor>"
                       "<endcolor>%2</endcolor><starttrans>1</starttrans>"
                       "<endtrans>0</endtrans><time>2.5</time>")
            .arg(VTColor(Qt::cyan).name(), VTColor(Qt::magenta).name()));
    QCOMPARE(effect->startColor(), VTColor(Qt::cyan));
    QCOMPARE(effect->endColor(), VTColor(Qt::magenta));
    QCOMPARE(effect->type(), QStringLiteral("Cross Fade"));
    QCOMPARE(effect->typeId(), 2);
    QCOMPARE(effect->cycleTimeMs(), 2500u);
    QVERIFY(effect->startTransparent());
    QVERIFY(!effect->endTransparent());

    // Written back in order, and read back the same.
    CrossFadeEffect written(nullptr, 0);
    written.setStartColor(VTColor(Qt::blue));
    written.setEndColor(VTColor(Qt::yellow));
    written.setEndTransparent(true);
    written.setTime(15.25);
    // The list comparison fixes the order and the text form of the elements as well as their
    // values: flags are 0 or 1, and 15.25 keeps its decimals.
    const QStringList own = ownElements(written);
    QCOMPARE(own,
             QStringList({"startcolor=" + VTColor(Qt::blue).name(),
                          "endcolor=" + VTColor(Qt::yellow).name(), "starttrans=0", "endtrans=1",
                          "time=15.25"}));
    const auto reread = ShowTestElements::reread<CrossFadeEffect>(written);
    QCOMPARE(reread->startColor(), VTColor(Qt::blue));
    QCOMPARE(reread->endColor(), VTColor(Qt::yellow));
    QVERIFY(reread->endTransparent());
    QCOMPARE(reread->time(), 15.25);
    QCOMPARE(ownElements(*reread), own);
}

// ignoreMessage() has to come before the read that triggers the warning. It also makes the test
// fail if the warning does not appear.
void tst_CrossFadeEffects::crossFadeFileFallbacks()
{
    // An unreadable colour keeps the current one; an unreadable time is 5 s;
    // a flag that is no integer is off. A cycle time of 0 stays in the file.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Unknown color name"));
    auto effect = readEffect<CrossFadeEffect>(
        "<startcolor>nonsense</startcolor><endcolor></endcolor><starttrans>yes</starttrans>"
        "<endtrans>7</endtrans><time>abc</time>");
    QCOMPARE(effect->startColor(), VTColor(Qt::green));
    QCOMPARE(effect->endColor(), VTColor(Qt::red));
    QVERIFY(!effect->startTransparent());
    // 7 is an integer other than 0, so the flag is on, unlike "yes" above, which is no integer.
    QVERIFY(effect->endTransparent());
    QCOMPARE(effect->time(), 5.0);

    // 0 is a readable number and must not be replaced by the 5 s used for unreadable text, even
    // though an effect with this cycle renders nothing.
    auto zero = readEffect<CrossFadeEffect>("<time>0</time>");
    QCOMPARE(zero->time(), 0.0);
    QVERIFY(ownElements(*zero).contains("time=0"));
}

// Nearly all the numbers differ, so a start value stored under an end element, or warm exchanged
// with cool, shows up in the list. Both kinds of input are written whatever the input type is: the
// start has type 0 and still keeps its warm and cool levels.
void tst_CrossFadeEffects::whiteFile()
{
    WhiteCrossFadeEffect written(nullptr, 0);
    written.setTemperatureStart(100);
    written.setIntensityStart(80);
    written.setInputTypeStart(0);
    written.setWarmStart(1);
    written.setCoolStart(2);
    written.setTemperatureEnd(400);
    written.setIntensityEnd(20);
    written.setInputTypeEnd(1);
    written.setWarmEnd(3);
    written.setCoolEnd(4);
    written.setStartTransparent(true);
    written.setTime(0.5);
    const QStringList own = ownElements(written);
    QCOMPARE(own, QStringList({"temperatureStart=100", "intensityStart=80", "inputTypeStart=0",
                               "warmStart=1", "coolStart=2", "temperatureEnd=400",
                               "intensityEnd=20", "inputTypeEnd=1", "warmEnd=3", "coolEnd=4",
                               "starttrans=1", "endtrans=0", "time=0.5"}));
    const auto reread = ShowTestElements::reread<WhiteCrossFadeEffect>(written);
    QCOMPARE(reread->type(), QStringLiteral("White Cross Fade"));
    QCOMPARE(reread->typeId(), 13);
    QCOMPARE(ownElements(*reread), own);
}

// The start elements hold text that is no number and the end elements are empty, and both have to
// lead to the same defaults.
void tst_CrossFadeEffects::whiteFileFallbacks()
{
    auto effect = readEffect<WhiteCrossFadeEffect>(
        "<temperatureStart>x</temperatureStart><intensityStart>x</intensityStart>"
        "<inputTypeStart>x</inputTypeStart><warmStart>x</warmStart><coolStart>x</coolStart>"
        "<temperatureEnd/><intensityEnd/><inputTypeEnd/><warmEnd/><coolEnd/>"
        "<time>-</time>");
    for (const WhiteSetting *white : {&effect->startWhite(), &effect->endWhite()}) {
        QCOMPARE(white->temperature, 255u);
        QCOMPARE(white->intensity, 50u);
        QCOMPARE(white->inputType, 0u);
        QCOMPARE(white->warm, 127u);
        QCOMPARE(white->cool, 127u);
    }
    QCOMPARE(effect->time(), 5.0);
    // With both whites at the defaults: grey 127 throughout.
    VTColor out;
    QColor shown;
    // Both ends are the same white, so the mix must not change with the elapsed time.
    for (uint elapsed : {0u, 2500u, 4999u}) {
        QVERIFY(effect->colorAt(elapsed, &out, &shown));
        QCOMPARE(QColor(out.red8(), out.green8(), out.blue8(), out.toQColor().alpha()),
                 QColor(127, 127, 127, 255));
    }
}

// Writes through the property system by name, as opposed to calling the setters. setProperty()
// returns true only for a property the class declares, so the names themselves are checked too.
void tst_CrossFadeEffects::timeWriterAnnouncesCycle()
{
    CrossFadeEffect fade(nullptr, 0);
    WhiteCrossFadeEffect white(nullptr, 0);
    QSignalSpy fadeSpy(&fade, &Effect::cycleTimeChanged);
    QSignalSpy whiteSpy(&white, &Effect::cycleTimeChanged);
    QVERIFY(fade.setProperty("m_time", 7.25));
    QVERIFY(white.setProperty("m_time", 1.0009));
    QCOMPARE(fadeSpy.size(), 1);
    QCOMPARE(fadeSpy.at(0).at(0).toUInt(), 7250u);
    // 1.0009 s is 1000.9 ms, and the fraction is dropped, not rounded up.
    QCOMPARE(whiteSpy.at(0).at(0).toUInt(), 1000u);
    // The colours are plain stores.
    QVERIFY(fade.setProperty("m_startcolor", QVariant::fromValue(VTColor(Qt::blue))));
    // Still one signal: changing a colour leaves the cycle length alone and must not announce it.
    QCOMPARE(fadeSpy.size(), 1);
    QCOMPARE(fade.property("m_startcolor").value<VTColor>(), VTColor(Qt::blue));
}

// Follows the whole path from a group on the map to its lights. The targets are resolved and the
// effect is made active and given its start time before the first tick, which falls half-way
// through the cycle and should leave equal red and green on each light.
void tst_CrossFadeEffects::rendersEveryLight()
{
    ShowTestSegments map(3, 2);
    const quint64 group = map.group;
    CrossFadeEffect effect(&map.model, group);
    effect.resolveTargets();
    effect.setActive(true);
    effect.setPriority(4);
    effect.setStartTimeMs(T0);
    effect.tickAt(T0 + 2500);
    for (const QList<Light *> &segment : map.segmentLights()) {
        for (Light *light : segment) {
            compareRgba(light->color(), {0.5, 0.5, 0.0, 1.0});
            QVERIFY(qAbs(light->displayColor().redF() - 0.5) < 0.005);
        }
    }
    // Clears the colours of the first tick. Otherwise the check below could not tell an effect
    // that writes nothing from one that has written before.
    map.resetLights();

    // Without a cycle nothing is written.
    effect.setTime(0);
    effect.tickAt(T0 + 3000);
    for (Light *light : map.lights())
        QCOMPARE(Effect::alphaF(light->color()), 0.0);
}

// Runs the same check for both effects, since each gets its end colours in a different way.
void tst_CrossFadeEffects::fixtureLevelsMoveBetweenTheEnds_data()
{
    QTest::addColumn<bool>("white");
    QTest::newRow("Cross Fade") << false;
    QTest::newRow("White Cross Fade") << true;
}

// On a fixture that holds levels of its own (an RGBW fixture), every step
// of the fade is the two ends' levels mixed channel by channel, at the
// fade's own weight: each channel moves steadily from one end to the
// other, where converting each step's colour could take another mix of
// the four channels.
void tst_CrossFadeEffects::fixtureLevelsMoveBetweenTheEnds()
{
    QFETCH(bool, white);
    MapModel model;
    model.setProfileOutput(true);
    QDomDocument document;
    document.setContent(QStringLiteral("<l><s>1</s><n>RGBW</n><sn>285212672</sn>"
                                       "<properties><LED_CHEMISTRY>2</LED_CHEMISTRY></properties></l>"));
    auto *light = new Light(document.documentElement());
    QVERIFY(model.loadLight(light));
    // The light has a group of its own under the same id, 1, and the target group 0x100 lists that
    // id as its child.
    auto *own = new Group(Group::SingleLight, 1, light->name());
    own->addChild(1);
    QVERIFY(model.loadGroup(own));
    auto *group = new Group(Group::Plain, 0x100, QStringLiteral("Fixtures"));
    group->setChildren({1});
    QVERIFY(model.loadGroup(group));
    // The comparison below only means something on a fixture with four channels, so this is
    // settled before any effect runs.
    QCOMPARE(light->colorChannelCount(), 4);

    // Held by the common base so that the ticking below is shared by both kinds. It is declared
    // after the model and therefore destroyed before the model it points to.
    std::unique_ptr<CrossFadeBase> effect;
    VTColor from = VTColor::fromRgb(255, 255, 0);
    VTColor to = VTColor::fromRgb(0, 255, 0);
    if (white) {
        auto *fade = new WhiteCrossFadeEffect(&model, 0x100);
        fade->setInputTypeStart(1);
        fade->setWarmStart(250);
        fade->setCoolStart(20);
        fade->setInputTypeEnd(1);
        fade->setWarmEnd(30);
        fade->setCoolEnd(240);
        // Taken after the setters, so these are the end colours the effect will really mix.
        from = fade->startWhite().color();
        to = fade->endWhite().color();
        effect.reset(fade);
    } else {
        auto *fade = new CrossFadeEffect(&model, 0x100);
        fade->setStartColor(from);
        fade->setEndColor(to);
        effect.reset(fade);
    }
    effect->resolveTargets();
    effect->setActive(true);
    effect->setStartTimeMs(T0);
    // The loop reads the levels through this reference after each tick without asking the light
    // again, so it has to follow the light's current colour.
    const VTColor &held = light->color();
    // Converts an end colour to the fixture's own channels, using the colour type, profile and
    // huelock setting the light holds. Expected and actual levels are then in the same terms. The
    // first value of the list is left out here and in the loop, so the indexes match.
    const auto levelsOf = [&](const VTColor &colour) {
        return colour.convertTo(VTColor::Nchannel, held.colorType, held.profileId,
                                variantForHuelock(held.huelockEnabled)).nchannelValuesF().mid(1);
    };
    const QList<double> first = levelsOf(from);
    const QList<double> last = levelsOf(to);
    for (uint elapsed : {0u, 1250u, 2500u, 4000u}) {
        // Removes the levels of the previous step, so a tick that wrote nothing could not pass on
        // old values.
        light->resetColor();
        effect->tickAt(T0 + elapsed);
        // The cycle keeps its default of 5 s. At 1250 ms f is 0.25, so each channel must be 0.75
        // of its first level plus 0.25 of its last.
        const double f = elapsed / 5000.0;
        const QList<double> levels = held.nchannelValuesF().mid(1);
        // Checked before the loop, which uses the same index in all three lists.
        QCOMPARE(levels.size(), first.size());
        for (qsizetype i = 0; i < levels.size(); ++i)
            QVERIFY2(qAbs(levels[i] - ((1 - f) * first[i] + f * last[i])) < 1e-6,
                     qPrintable(QStringLiteral("channel %1 at %2 ms").arg(i).arg(elapsed)));
    }
}

// Pairs each effect name with its numeric type id. The name is what the factory is asked for and
// what type() must return.
void tst_CrossFadeEffects::factoryMakesTheTypes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::newRow("Chasing Rainbow") << QStringLiteral("Chasing Rainbow") << 1;
    QTest::newRow("Cross Fade") << QStringLiteral("Cross Fade") << 2;
    QTest::newRow("Custom Rainbow") << QStringLiteral("Custom Rainbow") << 3;
    QTest::newRow("Sparkle") << QStringLiteral("Sparkle") << 9;
    QTest::newRow("Sparkle Group") << QStringLiteral("Sparkle Group") << 10;
    QTest::newRow("Streak") << QStringLiteral("Streak") << 11;
    QTest::newRow("Sweep") << QStringLiteral("Sweep") << 12;
    QTest::newRow("White Cross Fade") << QStringLiteral("White Cross Fade") << 13;
}

// Creates an effect by name with neither a model nor a node, so the values checked first are the
// defaults of a new effect. The factory returns a plain pointer, and the test takes ownership of
// it.
void tst_CrossFadeEffects::factoryMakesTheTypes()
{
    QFETCH(QString, name);
    QFETCH(int, type);
    std::unique_ptr<Effect> effect(createEffect(name, nullptr, nullptr));
    QVERIFY(effect);
    QCOMPARE(effect->typeId(), type);
    QCOMPARE(effect->type(), name);
    QCOMPARE(effect->groupId(), EffectDefaults::NoGroup);
    QCOMPARE(effect->eid(), -1);
    QCOMPARE(effect->begin(), 0);
    QCOMPARE(effect->end(), 0);

    // Written and created again from its element: the same elements.
    QDomDocument document;
    const QDomElement element = effect->toXml(document);
    // Nothing but the element is passed in, so the factory has to find the type from what toXml()
    // wrote.
    std::unique_ptr<Effect> again(createEffectFromXml(&element, nullptr));
    QVERIFY(again);
    QCOMPARE(again->typeId(), type);
    QDomDocument second;
    // text() joins the text of all nested elements, so this compares the values and their order in
    // one string.
    QCOMPARE(again->toXml(second).text(), element.text());
}

// Starts the tests with a core application and no GUI, which is enough because they work on
// colours and models without opening a window. The moc include after it is needed because a class
// with Q_OBJECT is defined in a source file.
QTEST_GUILESS_MAIN(tst_CrossFadeEffects)
#include "tst_crossfadeeffects.moc"
