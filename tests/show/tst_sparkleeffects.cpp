/*
 * Checks the sparkle effects from the inside out: first the level counters that bursts fill and
 * decay empties, then Sparkle, which keeps a level per light and follows show time, then Sparkle
 * Group, which keeps a level per segment and follows a wall clock that the test replaces. Which
 * units light up is random, so the tests check bounds, sums over many frames and colours
 * recomputed from the current levels instead of fixed pictures. Frame tests reset the lights
 * before a tick whose colours they read, because an effect is laid over what a light already
 * holds.
 */
#include <QtTest>

#include "ShowTestElements.h"
#include "ShowTestSegments.h"

#include "show/Effect.h"
#include "show/effects/SparkleEffect.h"
#include "show/effects/SparkleGroupEffect.h"
#include "show/effects/SparkleLevels.h"

#include <QDomDocument>
#include <QMetaProperty>
#include <QSignalSpy>

#include <limits>

// There is no init(): each test builds the levels, effect or map it needs, and a map is declared
// before the effects on it so that it outlives them.
class tst_SparkleEffects : public QObject
{
    Q_OBJECT
private slots:
    void decay_data();
    void decay();
    void burstsStayWithinDensity();
    void delayBounds_data();
    void delayBounds();
    void hugeDensityDoesNotStall();
    void resizeKeepsLevels();

    void sparkleOnLightsLastsFortyFrames();
    void sparkleColors_data();
    void sparkleColors();
    void fadeInHalvesBackgroundAlpha();
    void renderedLightsStayWithinPalette();
    void bothFlagsLeaveEveryLightTransparent();
    void unguardedValuesRender_data();
    void unguardedValuesRender();
    void colorWritersClearLevels();
    void sparkleFile();
    void fileFallbacks();
    void cycleTimeFromFile();

    void groupSegmentColors_data();
    void groupSegmentColors();
    void groupFollowsWallClock();
    void groupFile();
};

using ShowTestElements::ownElements;
using ShowTestElements::readEffect;

namespace {

constexpr qint64 T0 = 1'700'000'000'000;

// The clock is handed over as a plain function, which can carry no state, so its time lives here.
// The value survives from one test to the next; a test that uses it sets it first.
qint64 fakeNow = T0;
qint64 fakeClock()
{
    return fakeNow;
}



// The margin covers rounding to 8 bits, which is off by at most about 0.002, but not a whole 8-bit
// step of about 0.0039.
bool near(double a, double b)
{
    return qAbs(a - b) < 0.003;
}

} // namespace

// The column frames names the first frame at which a full level has reached 0, and -1 stands for
// never. One frame takes frameMs * rate / 10 units from a level of 1000, cut to a whole number.
void tst_SparkleEffects::decay_data()
{
    QTest::addColumn<uint>("rate");
    QTest::addColumn<uint>("frameMs");
    QTest::addColumn<int>("frames");
    // Decay 10 at 25 ms frames: 25 units a frame, back at the background
    // after 40 frames.
    QTest::newRow("rate 10, 25 ms") << 10u << 25u << 40;
    QTest::newRow("rate 20, 25 ms") << 20u << 25u << 20;
    // 33 units a frame leave 10 after 30 frames; the 31st must end at 0, not below.
    QTest::newRow("rate 10, 33 ms") << 10u << 33u << 31;
    // 2.5 is cut to 2 units a frame, hence 500 frames and not 400.
    QTest::newRow("rate 1, 25 ms") << 1u << 25u << 500;
    QTest::newRow("rate 0 never fades") << 0u << 25u << -1;
    // 3 * 3 / 10 is below one and becomes 0. The fraction is not carried into the next frame, so
    // the level stays full however long it runs.
    QTest::newRow("steps below a unit never fade") << 3u << 3u << -1;
}

void tst_SparkleEffects::decay()
{
    QFETCH(uint, rate);
    QFETCH(uint, frameMs);
    QFETCH(int, frames);
    SparkleLevels levels;
    levels.reset(3, 10);
    levels.ignite(1);
    // A level that never fades cannot be waited for, so those rows run 5000 frames, ten times the
    // longest fade, and then expect an unchanged full level.
    const int limit = frames < 0 ? 5000 : frames;
    for (int frame = 1; frame <= limit; ++frame) {
        levels.decay(frameMs, rate);
        QCOMPARE(levels.level(0), 0);
        // The level must stay above 0 up to the frame before the limit, so reaching 0 too early
        // fails as well as too late.
        if (frame < limit || frames < 0)
            QVERIFY2(levels.level(1) > 0, qPrintable(QString::number(frame)));
    }
    QCOMPARE(levels.level(1), frames < 0 ? SparkleLevels::Full : 0);
}

// Draws are random, so each density is tried 300 times from fresh levels. Bursts do not decay
// anything, which is why only 0 and full may occur here.
void tst_SparkleEffects::burstsStayWithinDensity()
{
    SparkleLevels levels;
    for (quint32 density : {0u, 1u, 3u, 10u}) {
        for (int i = 0; i < 300; ++i) {
            levels.reset(20, density);
            // The first delay depends on the density and lies below its bound: under 1000 ms for
            // density 1, and exactly 0 for density 0, whose bound is 1.
            QVERIFY(levels.nextSparkleMs() < SparkleLevels::firstDelayBound(density));
            levels.burst(density, 10.0);
            int lit = 0;
            for (int level : levels.levels()) {
                QVERIFY(level == 0 || level == SparkleLevels::Full);
                lit += level > 0;
            }
            // A unit may be drawn twice: it counts once.
            QVERIFY(lit <= int(density));
            // Later delays depend on the cycle time instead: 1000 / 10.0 gives a bound of 100.
            QVERIFY(levels.nextSparkleMs() < 100);
        }
    }
}

// A bound is exclusive, so 1 means a delay of 0 and a burst due at once. It is 1000 divided by the
// density for the first delay, or by the cycle time in seconds for later ones, cut to a whole
// number and never below 1.
void tst_SparkleEffects::delayBounds_data()
{
    QTest::addColumn<bool>("byDensity");
    QTest::addColumn<uint>("density");
    QTest::addColumn<double>("cycleTime");
    QTest::addColumn<uint>("bound");
    QTest::newRow("density 10") << true << 10u << 0.0 << 100u;
    QTest::newRow("density 1") << true << 1u << 0.0 << 1000u;
    QTest::newRow("density 1000") << true << 1000u << 0.0 << 1u;
    // Values that would divide by zero or leave no bound.
    QTest::newRow("density 0") << true << 0u << 0.0 << 1u;
    // 1000 / 1001 is cut to 0, which would leave no delay to pick from, so it is raised to 1.
    QTest::newRow("density 1001") << true << 1001u << 0.0 << 1u;
    QTest::newRow("density max") << true << 4294967295u << 0.0 << 1u;
    QTest::newRow("cycle 10 s") << false << 0u << 10.0 << 100u;
    QTest::newRow("cycle 0.5 s") << false << 0u << 0.5 << 2000u;
    // 1000 / 999 is just above 1, the longest whole cycle time that needs no correction.
    QTest::newRow("cycle 999 s") << false << 0u << 999.0 << 1u;
    QTest::newRow("cycle 0") << false << 0u << 0.0 << 1u;
    QTest::newRow("cycle 1000 s") << false << 0u << 1000.0 << 1u;
    QTest::newRow("cycle below 0") << false << 0u << -2.0 << 1u;
    QTest::newRow("cycle not a number") << false << 0u << qQNaN() << 1u;
    QTest::newRow("cycle infinite") << false << 0u << qInf() << 1u;
    // The quotient is far beyond any integer, so the bound stops at RAND_MAX.
    QTest::newRow("cycle tiny") << false << 0u << 1e-300 << uint(RAND_MAX);
}

void tst_SparkleEffects::delayBounds()
{
    QFETCH(bool, byDensity);
    QFETCH(uint, density);
    QFETCH(double, cycleTime);
    QFETCH(uint, bound);
    QCOMPARE(byDensity ? SparkleLevels::firstDelayBound(density)
                       : SparkleLevels::delayBound(cycleTime),
             quint32(bound));
}

// Drawing over four billion units for each of 50 bursts would keep the test busy for minutes at
// least, so it ends promptly only if the draws per burst are limited. The cycle time of 0 gives
// bound 1, so the next delay has to be 0.
void tst_SparkleEffects::hugeDensityDoesNotStall()
{
    SparkleLevels levels;
    levels.reset(10, std::numeric_limits<quint32>::max());
    for (int i = 0; i < 50; ++i)
        levels.burst(std::numeric_limits<quint32>::max(), 0.0);
    for (int level : levels.levels())
        QVERIFY(level == 0 || level == SparkleLevels::Full);
    QCOMPARE(levels.nextSparkleMs(), 0u);
}

// Growing keeps the lit unit and adds dark ones; shrinking cuts from the end. A change in the
// number of units must not restart sparkles that are still fading.
void tst_SparkleEffects::resizeKeepsLevels()
{
    SparkleLevels levels;
    levels.reset(2, 10);
    levels.ignite(1);
    levels.resize(4);
    QCOMPARE(levels.count(), 4);
    QCOMPARE(levels.level(1), SparkleLevels::Full);
    QCOMPARE(levels.level(3), 0);
    levels.resize(1);
    QCOMPARE(levels.count(), 1);
}

// Follows one burst through its whole life. Bursts are allowed until a level is up, then density 0
// stops new ones, so that from there on only decay acts on the levels.
void tst_SparkleEffects::sparkleOnLightsLastsFortyFrames()
{
    ShowTestSegments map(8);
    const quint64 group = map.group;
    SparkleEffect effect(&map.model, group);
    effect.setDensity(1000);
    effect.setTimeConstant(999); // a burst at every frame
    effect.resolveTargets();
    effect.setActive(true);
    effect.setStartTimeMs(T0);
    qint64 t = T0;
    // Moves show time on by 25 ms before each tick, so the default decay of 10 takes 25 units per
    // call.
    const auto frame = [&] {
        map.resetLights();
        effect.tickAt(t += 25);
    };
    // A first frame without sparkles starts the frame clock; then frames
    // until a burst has lit something; then no more sparkles.
    effect.setDensity(0);
    frame();
    effect.setDensity(1000);
    // A burst can come out empty because its draws are random, so several frames may be needed
    // before something is lit.
    for (int i = 0; i < 100; ++i) {
        frame();
        if (std::any_of(effect.levels().levels().begin(), effect.levels().levels().end(),
                        [](int level) { return level > 0; }))
            break;
    }
    effect.setDensity(0);
    // Remembers which lights were lit, since those that stayed dark have nothing to count down.
    std::vector<int> lit;
    for (int i = 0; i < effect.levels().count(); ++i) {
        if (effect.levels().level(i) > 0)
            lit.push_back(i);
    }
    QVERIFY(!lit.empty());
    // The burst's own frame already took 25 units: 39 more frames show it,
    // the 40th shows the background.
    for (int i : lit)
        QCOMPARE(effect.levels().level(i), 975);
    // n counts from the burst's own frame: n = 2 leaves 950 and n = 39 leaves the last 25.
    for (int n = 2; n <= 39; ++n) {
        frame();
        for (int i : lit)
            QCOMPARE(effect.levels().level(i), 1000 - 25 * n);
    }
    frame();
    for (int i = 0; i < effect.levels().count(); ++i) {
        QCOMPARE(effect.levels().level(i), 0);
        // Light i belongs to level i. With the level at 0 the light shows the default background,
        // black.
        QCOMPARE(map.lights()[i]->color().toQColor(), QColor(Qt::black));
    }
}

// With h = level / 1000 the plain mix is h of red and 1 - h of blue at full alpha. The columns
// hold the channel values from 0 to 1 that this should give.
void tst_SparkleEffects::sparkleColors_data()
{
    QTest::addColumn<bool>("sparkleTrans");
    QTest::addColumn<bool>("bgTrans");
    QTest::addColumn<int>("level");
    QTest::addColumn<double>("red");
    QTest::addColumn<double>("blue");
    QTest::addColumn<double>("alpha");
    // Sparkle red over a blue background.
    QTest::newRow("fresh") << false << false << 1000 << 1.0 << 0.0 << 1.0;
    QTest::newRow("half") << false << false << 500 << 0.5 << 0.5 << 1.0;
    QTest::newRow("nearly out") << false << false << 1 << 0.001 << 0.999 << 1.0;
    QTest::newRow("sparkle transparent, fresh") << true << false << 1000 << 1.0 << 0.0 << 0.0;
    // A transparent sparkle lowers the alpha to 1 - h and leaves the mix alone, so it fades from
    // invisible back to a solid background.
    QTest::newRow("sparkle transparent, half") << true << false << 500 << 0.5 << 0.5 << 0.5;
    // With a transparent background the alpha stays at 1 and blue's share becomes h * (1 - h),
    // with red taking the rest: at level 500 that is 0.25 blue, at level 100 it is 0.1 * 0.9 =
    // 0.09.
    QTest::newRow("background transparent, half") << false << true << 500 << 0.75 << 0.25
                                                   << 1.0;
    QTest::newRow("background transparent, low") << false << true << 100 << 0.91 << 0.09
                                                 << 1.0;
    // The colour of a fully transparent result does not matter; -1 tells the test to leave it out
    // and compare the alpha alone.
    QTest::newRow("both") << true << true << 500 << -1.0 << -1.0 << 0.0;
}

void tst_SparkleEffects::sparkleColors()
{
    QFETCH(bool, sparkleTrans);
    QFETCH(bool, bgTrans);
    QFETCH(int, level);
    QFETCH(double, red);
    QFETCH(double, blue);
    QFETCH(double, alpha);
    // No model is needed, as the colours follow from the level and the settings only. The call
    // fills two results, the light's colour and the one for display, whose alphas must agree.
    SparkleEffect effect(nullptr, 0);
    effect.setSparkleColor(VTColor(Qt::red));
    effect.setBgColor(VTColor(Qt::blue));
    effect.setSparkleTransparency(sparkleTrans);
    effect.setBgTransparency(bgTrans);
    VTColor out;
    QColor shown;
    effect.sparkleColors(level, &out, &shown);
    QVERIFY(near(Effect::alphaF(out), alpha));
    QVERIFY(near(shown.alphaF(), alpha));
    if (red >= 0) {
        QVERIFY(near(out.redF(), red));
        QVERIFY(near(out.blueF(), blue));
        QVERIFY(near(out.greenF(), 0.0));
    }
    // At transparency 0.25 both alphas keep three quarters.
    effect.setTransparency(0.25);
    effect.sparkleColors(level, &out, &shown);
    QVERIFY(near(Effect::alphaF(out), alpha * 0.75));
    QVERIFY(near(shown.alphaF(), alpha * 0.75));
}

// The background's own alpha of 0.8 is multiplied by what the transparency leaves: 0.8 * 0.5 =
// 0.4. Density 0 keeps sparkles out, so every light has to show just that.
void tst_SparkleEffects::fadeInHalvesBackgroundAlpha()
{
    ShowTestSegments map(6);
    const quint64 group = map.group;
    SparkleEffect effect(&map.model, group);
    VTColor background(Qt::blue);
    background.setAlphaF(0.8);
    effect.setBgColor(background);
    effect.setDensity(0);
    effect.setTransparency(0.5);
    VTColor out;
    QColor shown;
    effect.backgroundColors(&out, &shown);
    QVERIFY(near(Effect::alphaF(out), 0.4));
    QVERIFY(near(shown.alphaF(), 0.4));

    effect.setActive(true);
    effect.setStartTimeMs(T0);
    map.resetLights();
    effect.tickAt(T0 + 25);
    // Laid over the light's black, at the same alpha everywhere.
    for (Light *light : map.lights()) {
        QVERIFY(near(Effect::alphaF(light->color()), 0.4));
        // Blue at alpha 0.4 over black gives a blue channel of 0.4; the alpha and the channel are
        // therefore the same number here.
        QVERIFY(near(light->color().blueF(), 0.4));
    }
    effect.setBgTransparency(true);
    effect.backgroundColors(&out, &shown);
    QCOMPARE(Effect::alphaF(out), 0.0);
    QCOMPARE(shown.alpha(), 0);
}

// Runs 10 s of show time and recomputes every light from its level after each frame, so rendering
// and the colour functions have to agree.
void tst_SparkleEffects::renderedLightsStayWithinPalette()
{
    ShowTestSegments map(4, 5);
    const quint64 group = map.group;
    SparkleEffect effect(&map.model, group);
    effect.setSparkleColor(VTColor(Qt::red));
    effect.setBgColor(VTColor(Qt::blue));
    effect.setDensity(3);
    effect.setTimeConstant(20); // delays below 50 ms
    // One level per light, 4 segments of 5 lights. The setters above have already resolved the
    // group; nothing else here does.
    QCOMPARE(effect.levels().count(), 20);
    effect.setActive(true);
    effect.setStartTimeMs(T0);

    int sparkled = 0;
    // A copy, not a reference: the effect changes its levels in place, and the comparison needs
    // those of the previous frame.
    std::vector<int> before = effect.levels().levels();
    for (int frame = 1; frame <= 400; ++frame) {
        map.resetLights();
        effect.tickAt(T0 + frame * 25);
        const std::vector<int> &levels = effect.levels().levels();
        int fresh = 0;
        for (size_t i = 0; i < levels.size(); ++i) {
            QVERIFY(levels[i] >= 0 && levels[i] <= SparkleLevels::Full);
            // Decay only lowers a level, so a rise can only come from a burst. This also limits a
            // frame to a single burst, or the count could exceed the density.
            if (levels[i] > before[i])
                ++fresh;
            // Every light shows a mix between the two colours by its level.
            const VTColor &color = map.lights()[int(i)]->color();
            const double h = levels[i] / 1000.0;
            QVERIFY2(near(color.redF(), h) && near(color.blueF(), 1.0 - h)
                         && near(color.greenF(), 0.0) && near(Effect::alphaF(color), 1.0),
                     qPrintable(QStringLiteral("frame %1 light %2").arg(frame).arg(i)));
            VTColor out;
            QColor shown;
            // Level 0 takes the plain background colours, which is the other of the two ways a
            // light gets its colour.
            if (levels[i] > 0)
                effect.sparkleColors(levels[i], &out, &shown);
            else
                effect.backgroundColors(&out, &shown);
            QCOMPARE(map.lights()[int(i)]->displayColor(), shown);
        }
        // A burst lights at most `density` lights.
        QVERIFY(fresh <= 3);
        // Single frames may pass without a sparkle. Delays stay under 50 ms after the first burst,
        // so over 400 frames of 25 ms a total of 0 would mean that bursts do not work.
        sparkled += fresh;
        before = levels;
    }
    QVERIFY(sparkled > 0);
}

void tst_SparkleEffects::bothFlagsLeaveEveryLightTransparent()
{
    ShowTestSegments map(10);
    const quint64 group = map.group;
    SparkleEffect effect(&map.model, group);
    effect.setSparkleTransparency(true);
    effect.setBgTransparency(true);
    // Later delays stay below 1000 / 50 = 20 ms, shorter than a frame, so sparkles are present
    // during most of the run and not just the background.
    effect.setTimeConstant(50);
    effect.setActive(true);
    effect.setStartTimeMs(T0);
    for (int frame = 1; frame <= 100; ++frame) {
        map.resetLights();
        effect.tickAt(T0 + frame * 25);
        for (Light *light : map.lights()) {
            // Nothing shows over what lies below (here the light's black).
            QCOMPARE(Effect::alphaF(light->color()), 0.0);
            QCOMPARE(light->displayColor(), QColor(Qt::black));
        }
    }
}

// Density and cycle time are accepted as given, outside their useful range too. Only the delays
// derived from them are limited, and these rows cover both kinds of correction, once together.
void tst_SparkleEffects::unguardedValuesRender_data()
{
    QTest::addColumn<uint>("density");
    QTest::addColumn<uint>("seconds");
    QTest::newRow("density 0") << 0u << 10u;
    QTest::newRow("density 5000") << 5000u << 10u;
    QTest::newRow("cycle 0") << 10u << 0u;
    QTest::newRow("cycle 1000 s") << 10u << 1000u;
    QTest::newRow("both") << 0u << 0u;
}

void tst_SparkleEffects::unguardedValuesRender()
{
    QFETCH(uint, density);
    QFETCH(uint, seconds);
    ShowTestSegments map(5);
    const quint64 group = map.group;
    SparkleEffect sparkle(&map.model, group);
    sparkle.setDensity(density);
    sparkle.setTimeConstant(seconds);
    // Resolving the group sizes the levels and draws the first delay, so it has to come before the
    // delay is checked.
    sparkle.resolveTargets();
    QVERIFY(sparkle.levels().nextSparkleMs() < SparkleLevels::firstDelayBound(density));
    sparkle.setActive(true);
    sparkle.setStartTimeMs(T0);
    for (int frame = 1; frame <= 80; ++frame) {
        map.resetLights();
        sparkle.tickAt(T0 + frame * 25);
        for (int level : sparkle.levels().levels())
            QVERIFY(level >= 0 && level <= SparkleLevels::Full);
        // A burst of density 0 lights nothing, even though its delay of 0 makes it due at once.
        if (density == 0) {
            for (Light *light : map.lights())
                QCOMPARE(light->color().toQColor(), QColor(Qt::black));
        }
    }
    // The value stays as it was given, in the file too.
    QVERIFY(ownElements(sparkle).contains("density=" + QString::number(density)));
    QVERIFY(ownElements(sparkle).contains("cycletime=" + QString::number(seconds)));
}

// Writing a colour through its property resolves the group and starts all levels from 0, so no
// sparkle goes on fading in a colour mix that is no longer set.
void tst_SparkleEffects::colorWritersClearLevels()
{
    ShowTestSegments map(8);
    const quint64 group = map.group;
    SparkleEffect effect(&map.model, group);
    // The constructor alone does not resolve the group; the first write below turns 0 levels into
    // 8.
    QCOMPARE(effect.levels().count(), 0);
    QVERIFY(effect.setProperty("m_sparkleColor", QVariant::fromValue(VTColor(Qt::yellow))));
    QCOMPARE(effect.levels().count(), 8);
    // Density 1000 and cycle time 999 both give a bound of 1, so a burst is due in each of the
    // five frames.
    effect.setDensity(1000);
    effect.setTimeConstant(999);
    effect.setActive(true);
    effect.setStartTimeMs(T0);
    for (int frame = 1; frame <= 5; ++frame)
        effect.tickAt(T0 + frame * 25);
    QVERIFY(effect.property("m_bgColor").value<VTColor>() == VTColor(Qt::black));
    QVERIFY(effect.setProperty("m_bgColor", QVariant::fromValue(VTColor(Qt::gray))));
    for (int level : effect.levels().levels())
        QCOMPARE(level, 0);
}

// Fixes the file form: the order of the elements, flags as 0 or 1, untouched settings written with
// their defaults, and a density of 0 kept as 0.
void tst_SparkleEffects::sparkleFile()
{
    SparkleEffect written(nullptr, 0);
    written.setDecayRate(3);
    written.setDensity(0);
    written.setTimeConstant(7);
    written.setSparkleColor(VTColor(Qt::green));
    written.setBgTransparency(true);
    const QStringList own = ownElements(written);
    QCOMPARE(own, QStringList({"decay=3", "density=0", "cycletime=7",
                               "sparklecolor=" + VTColor(Qt::green).name(),
                               "bgcolor=" + VTColor(Qt::black).name(), "sparkletrans=0",
                               "bgtrans=1"}));
    // The values are read into a new effect and written again; comparing the two lists covers each
    // element without naming its getter.
    const auto reread = ShowTestElements::reread<SparkleEffect>(written);
    QCOMPARE(reread->type(), QStringLiteral("Sparkle"));
    QCOMPARE(reread->typeId(), 9);
    QCOMPARE(ownElements(*reread), own);

    QStringList properties;
    const QMetaObject *meta = reread->metaObject();
    // A meta object counts inherited properties first, so starting at the base class's count
    // leaves the ones Sparkle declares itself.
    for (int i = Effect::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i)
        properties << meta->property(i).name();
    QCOMPARE(properties, QStringList({"m_sparkleColor", "m_bgColor", "m_sparkleTransparency",
                                      "m_bgTransparency", "m_decayRate", "m_density",
                                      "m_timeConstant"}));
}

void tst_SparkleEffects::fileFallbacks()
{
    // Covers a single warning, the one for the sparkle colour; the empty background element gives
    // none to expect.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Unknown color name"));
    auto sparkle = readEffect<SparkleEffect>(
        "<decay>x</decay><density></density><cycletime>x</cycletime>"
        "<sparklecolor>x</sparklecolor><bgcolor/><sparkletrans>x</sparkletrans>"
        "<bgtrans>5</bgtrans>");
    QCOMPARE(sparkle->decayRate(), 10u);
    QCOMPARE(sparkle->density(), 10u);
    QCOMPARE(sparkle->timeConstant(), 10u);
    QCOMPARE(sparkle->sparkleColor(), VTColor(Qt::white));
    QCOMPARE(sparkle->bgColor(), VTColor(Qt::black));
    QVERIFY(!sparkle->sparkleTransparency());
    // A flag is on for any number other than 0, here 5, while text that is no number leaves it
    // off.
    QVERIFY(sparkle->bgTransparency());

    // Sparkle Group keeps its colours as QColor and its cycle time as a fraction, so its fallbacks
    // are compared in those types.
    auto group = readEffect<SparkleGroupEffect>(
        "<decay>x</decay><density>x</density><cycletime>x</cycletime>"
        "<sparklecolor>x</sparklecolor><bgcolor>#zz</bgcolor>");
    QCOMPARE(group->decayRate(), 10u);
    QCOMPARE(group->density(), 10u);
    QCOMPARE(group->cycleTime(), 10.0);
    QCOMPARE(group->sparkleColor(), QColor(Qt::white));
    QCOMPARE(group->bgColor(), QColor(Qt::black));
}

void tst_SparkleEffects::cycleTimeFromFile()
{
    // Sparkle keeps whole seconds; Sparkle Group keeps the number.
    QDomDocument document;
    // The element also carries an end type, so the common settings and the effect's own are read
    // from the same XML here.
    document.setContent(QStringLiteral("<effect><endtype>2</endtype><cycletime>12.7</cycletime>"
                                       "</effect>"));
    const QDomElement element = document.documentElement();
    SparkleEffect sparkle(nullptr, 0, &element);
    // Cut, not rounded, which would give 13. The base class's cycle time has to follow the whole
    // seconds, or the effect's length and its delays would differ.
    QCOMPARE(sparkle.timeConstant(), 12u);
    QCOMPARE(sparkle.cycleTime(), 12.0);
    QCOMPARE(sparkle.cycleTimeMs(), 12000u);
    SparkleGroupEffect group(nullptr, 0, &element);
    QCOMPARE(group.cycleTime(), 12.7);
    QCOMPARE(group.cycleTimeMs(), 12700u);

    QSignalSpy cycles(&sparkle, &Effect::cycleTimeChanged);
    // Writing the property moves the common cycle time too and reports it once, in milliseconds.
    QVERIFY(sparkle.setProperty("m_timeConstant", 4u));
    QCOMPARE(sparkle.cycleTime(), 4.0);
    QCOMPARE(cycles.size(), 1);
    QCOMPARE(cycles.at(0).at(0).toUInt(), 4000u);
}

// Here colour and alpha are worked out apart. The flags change only the alpha, to h for a
// transparent background and 1 - h for a transparent sparkle, with h = level / 1000; the channels
// stay the plain mix.
void tst_SparkleEffects::groupSegmentColors_data()
{
    QTest::addColumn<bool>("sparkleTrans");
    QTest::addColumn<bool>("bgTrans");
    QTest::addColumn<double>("transparency");
    QTest::addColumn<int>("level");
    QTest::addColumn<QColor>("expected");
    // Sparkle red over blue: each channel truncated between the two.
    QTest::newRow("fresh") << false << false << 0.0 << 1000 << QColor(255, 0, 0, 255);
    QTest::newRow("half") << false << false << 0.0 << 500 << QColor(127, 0, 127, 255);
    QTest::newRow("background") << false << false << 0.0 << 0 << QColor(0, 0, 255, 255);
    QTest::newRow("sparkle transparent") << true << false << 0.0 << 250
                                         << QColor(63, 0, 191, 191);
    // 255 * 0.25 is 63.75: the red channel is cut to 63, but the alpha is rounded to 64.
    QTest::newRow("background transparent") << false << true << 0.0 << 250
                                            << QColor(63, 0, 191, 64);
    QTest::newRow("transparent background") << false << true << 0.0 << 0
                                            << QColor(0, 0, 255, 0);
    // With both flags the alpha is 0 at every level, not the product of the two, which would be a
    // quarter here.
    QTest::newRow("both") << true << true << 0.0 << 500 << QColor(127, 0, 127, 0);
    QTest::newRow("fading in") << false << false << 0.5 << 500 << QColor(127, 0, 127, 128);
    // The transparency multiplies the alpha already lowered by the flag: 0.5 * 0.5 * 255 = 63.75,
    // rounded to 64.
    QTest::newRow("fading in, sparkle transparent") << true << false << 0.5 << 500
                                                    << QColor(127, 0, 127, 64);
}

void tst_SparkleEffects::groupSegmentColors()
{
    QFETCH(bool, sparkleTrans);
    QFETCH(bool, bgTrans);
    QFETCH(double, transparency);
    QFETCH(int, level);
    QFETCH(QColor, expected);
    SparkleGroupEffect effect(nullptr, 0);
    effect.setSparkleColor(Qt::red);
    effect.setBgColor(Qt::blue);
    effect.setSparkleTransparency(sparkleTrans);
    effect.setBgTransparency(bgTrans);
    effect.setTransparency(transparency);
    QCOMPARE(effect.segmentColor(level).toQColor(), expected);
}

// First lets both clocks run together, then moves show time alone, then sets the wall clock back.
// Only the wall clock may drive bursts and decay.
void tst_SparkleEffects::groupFollowsWallClock()
{
    ShowTestSegments map(6, 3);
    const quint64 group = map.group;
    SparkleGroupEffect effect(&map.model, group);
    fakeNow = T0;
    // Set before the first frame, so the effect never measures a time from the real clock to the
    // fake one.
    effect.setWallClock(&fakeClock);
    effect.setSparkleColor(Qt::red);
    effect.setBgColor(Qt::blue);
    effect.setDecayRate(10);
    // One level per segment, so 6 for 18 lights.
    QCOMPARE(effect.levels().count(), 6);
    effect.setActive(true);
    effect.setStartTimeMs(T0);

    const QList<QList<Light *>> segments = map.segmentLights();
    int sparkled = 0;
    std::vector<int> before = effect.levels().levels();
    for (int frame = 1; frame <= 300; ++frame) {
        // The wall clock must be moved before the tick that reads it.
        fakeNow = T0 + frame * 25;
        map.resetLights();
        effect.tickAt(T0 + frame * 25);
        const std::vector<int> &levels = effect.levels().levels();
        for (int j = 0; j < 6; ++j) {
            QVERIFY(levels[size_t(j)] >= 0 && levels[size_t(j)] <= SparkleLevels::Full);
            sparkled += levels[size_t(j)] > before[size_t(j)];
            // Recomputed from the level the frame ended with, so this checks how a segment's
            // colour is passed to its lights, not the mix itself.
            const QColor expected = effect.segmentColor(levels[size_t(j)]).toQColor();
            // All lights of a segment share the colour; no display colour.
            for (Light *light : segments[j]) {
                QCOMPARE(light->color().toQColor(), expected);
                // Still black from the reset: unlike Sparkle, this effect writes only the output
                // colour.
                QCOMPARE(light->displayColor(), QColor(Qt::black));
            }
        }
        before = levels;
    }
    QVERIFY(sparkled > 0);

    // Show time moves (a seek) while the wall clock stands still: no decay.
    const std::vector<int> frozen = effect.levels().levels();
    // Starting 60 s earlier and ticking in steps of 1 s makes show time jump, while fakeNow keeps
    // the value of the last frame.
    effect.setStartTimeMs(T0 - 60000);
    for (int frame = 1; frame <= 20; ++frame)
        effect.tickAt(T0 + 400 * 25 + frame * 1000);
    // Levels may rise if a burst happens to be due, but none may fall.
    for (size_t j = 0; j < frozen.size(); ++j)
        QVERIFY(effect.levels().level(int(j)) >= frozen[j]);

    // A clock set back neither fires nor decays.
    fakeNow -= 100000;
    const std::vector<int> held = effect.levels().levels();
    effect.tickAt(T0);
    QVERIFY(effect.levels().levels() == held);
}

// Colours are written as #rrggbb and a whole cycle time without decimals. The second comparison
// shows that these spellings read back to the same values.
void tst_SparkleEffects::groupFile()
{
    SparkleGroupEffect written(nullptr, 0);
    written.setSparkleColor(QColor(0x12, 0x34, 0x56));
    written.setDecayRate(25);
    written.setSparkleTransparency(true);
    const QStringList own = ownElements(written);
    QCOMPARE(own, QStringList({"decay=25", "density=10", "cycletime=10",
                               "sparklecolor=#123456", "bgcolor=#000000", "sparkletrans=1",
                               "bgtrans=0"}));
    const auto reread = ShowTestElements::reread<SparkleGroupEffect>(written);
    QCOMPARE(reread->type(), QStringLiteral("Sparkle Group"));
    QCOMPARE(reread->typeId(), 10);
    QCOMPARE(ownElements(*reread), own);
}


// Runs with a core application only; the colours and lights used here need no window system. The
// moc output is included below because the test class is declared in this source file.
QTEST_GUILESS_MAIN(tst_SparkleEffects)
#include "tst_sparkleeffects.moc"
