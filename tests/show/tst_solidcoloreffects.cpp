/*
 * Exercises the fixed colour, white and random colour effects on three levels: the plain
 * calculations behind them, their XML form, and the colours they leave in the lights of a small
 * loaded map. Calculations are called directly with data rows. XML tests build an effect through
 * the factory and then look at its values or at the elements it writes. Painting tests give the
 * effect a start time, tick it at a chosen elapsed time and read the lights. QtTest runs init()
 * before and cleanup() after every data row, so no row sees a model that another row has painted.
 */
#include <QtTest>

#include "show/EffectFactory.h"
#include "show/MetaEffect.h"
#include "show/effects/FixedColorEffect.h"
#include "show/effects/FixedWhiteEffect.h"
#include "show/effects/RandomColorEffect.h"
#include "show/effects/RandomColorTiming.h"
#include "show/effects/WhiteSetting.h"

#include "model/Light.h"
#include "model/MapModel.h"

#include <QDomDocument>
#include <QSignalSpy>

#include <memory>

// QtTest calls the private slots in the order they are declared and runs a slot once per row of
// the slot with the same name plus _data. Renaming one of such a pair without the other leaves the
// test without its rows, and QFETCH then fails.
class tst_SolidColorEffects : public QObject
{
    Q_OBJECT
private slots:
    void whiteLevels_data();
    void whiteLevels();
    void randomTiming_data();
    void randomTiming();
    void randomTimingRefusesEmptySequences_data();
    void randomTimingRefusesEmptySequences();
    void randomHues();
    void elementsAfterCommonOnes_data();
    void elementsAfterCommonOnes();
    void fixedColorReading();
    void whiteReading_data();
    void whiteReading();
    void randomReading_data();
    void randomReading();
    void randomRedrawsHues();
    void randomCycleTime();

    void init();
    void cleanup();
    void fixedColorPaintsItsGroup_data();
    void fixedColorPaintsItsGroup();
    void transparencyScalesAlpha_data();
    void transparencyScalesAlpha();
    void whitePaintsLevels();
    void randomSegmentsRunShifted();
    void randomGreyStaysGrey();
    void randomWithoutSequencePaintsNothing_data();
    void randomWithoutSequencePaintsNothing();

private:
    // Rebuilt by init() for each row, including rows of tests that never use it. Effects made on
    // it hold a raw pointer, so they have to be gone before cleanup() destroys it.
    std::unique_ptr<MapModel> m_model;
};

namespace {

// The document comes from the caller because the returned element is only a handle into it. The
// parse runs outside Q_ASSERT, since a release build drops the asserted expression, and Q_UNUSED
// then keeps the variable from being reported. The cast works for a plain bool as well as for a
// result object with an explicit conversion.
QDomElement parse(QDomDocument &document, const QString &xml)
{
    const bool parsed = bool(document.setContent(xml));
    Q_ASSERT(parsed);
    Q_UNUSED(parsed);
    return document.documentElement();
}

// Builds an effect the way a show file does, through the factory, and hands ownership to the
// caller. The document is local to this call, so later checks see what the effect took from the
// XML. Without a model the effect has no lights, which is enough for tests of values.
template <class T>
std::unique_ptr<T> read(const QString &typeName, const QString &children,
                        MapModel *model = nullptr)
{
    QDomDocument document;
    // Both arguments go into one arg() call, which fills the places in a single pass; a percent
    // sign followed by a digit inside the children would therefore not be replaced.
    const QDomElement element = parse(
        document, QStringLiteral("<effect><type>%1</type>%2</effect>").arg(typeName, children));
    auto *effect = qobject_cast<T *>(createEffectFromXml(&element, model));
    Q_ASSERT(effect);
    return std::unique_ptr<T>(effect);
}

// Lists the elements after endcyclecount as "tag=text" in document order, for example "time=5".
// Order counts in the comparisons made with it. If endcyclecount is absent, the lookup gives a
// null element, its sibling is null too, and the list stays empty.
QStringList ownElements(const QDomElement &element)
{
    QStringList names;
    QDomElement c = element.firstChildElement("endcyclecount").nextSiblingElement();
    for (; !c.isNull(); c = c.nextSiblingElement())
        names << c.tagName() + "=" + c.text();
    return names;
}

} // namespace

// Red and blue carry the warm level and green the cool one. With input type 0 the levels come from
// temperature and intensity; with 1 or 2 warm and cool are used as given.
void tst_SolidColorEffects::whiteLevels_data()
{
    QTest::addColumn<uint>("temperature");
    QTest::addColumn<uint>("intensity");
    QTest::addColumn<uint>("inputType");
    QTest::addColumn<uint>("warm");
    QTest::addColumn<uint>("cool");
    QTest::addColumn<QColor>("expected");
    // At the middle balance of 255 both sides are full, and intensity 50 halves them: 255 * 50 /
    // 100 is 127.5, cut to 127. The warm and cool inputs are also 127 here, so the rows at full
    // intensity are the ones that tell the two sources apart.
    QTest::newRow("defaults") << 255u << 50u << 0u << 127u << 127u << QColor(127, 127, 127);
    QTest::newRow("balance 0") << 0u << 100u << 0u << 127u << 127u << QColor(0, 255, 0);
    QTest::newRow("balance 510") << 510u << 100u << 0u << 127u << 127u << QColor(255, 0, 255);
    // Past the end of the balance range both sides are expected at full, unlike at 510, where the
    // cool side is dark.
    QTest::newRow("balance 600") << 600u << 100u << 0u << 127u << 127u << QColor(255, 255, 255);
    QTest::newRow("levels") << 0u << 7u << 1u << 200u << 10u << QColor(200, 10, 200);
    // Levels past full stay at full instead of wrapping to dark.
    QTest::newRow("intensity 200") << 255u << 200u << 0u << 0u << 0u << QColor(255, 255, 255);
    QTest::newRow("level 300") << 0u << 0u << 2u << 300u << 0u << QColor(255, 0, 255);
}

void tst_SolidColorEffects::whiteLevels()
{
    QFETCH(uint, temperature);
    QFETCH(uint, intensity);
    QFETCH(uint, inputType);
    QFETCH(uint, warm);
    QFETCH(uint, cool);
    QFETCH(QColor, expected);
    WhiteSetting white;
    white.temperature = temperature;
    white.intensity = intensity;
    white.inputType = inputType;
    white.warm = warm;
    white.cool = cool;
    const VTColor color = white.color();
    // The alpha is compared in its full 32-bit range, so a value that is merely close to opaque
    // fails; the colour channels are compared after reduction to 8 bits.
    QCOMPARE(color.spec, VTColor::Rgb);
    QCOMPARE(color.alpha, 0xFFFFFFFFu);
    QCOMPARE(QColor(color.red8(), color.green8(), color.blue8()), expected);
}

// g is the elapsed time in milliseconds, index the colour showing then, and r the share of that
// colour still left while it fades into the next. During a fade r is the time left in the colour
// divided by the fade time: at 4501 ms, (5000 - 4501) / 500 = 499/500.
void tst_SolidColorEffects::randomTiming_data()
{
    QTest::addColumn<double>("timePerColor");
    QTest::addColumn<double>("fadeTime");
    QTest::addColumn<uint>("g");
    QTest::addColumn<uint>("index");
    QTest::addColumn<double>("r");
    // Defaults: each colour 4.5 s, a 0.5 s fade, ten colours every 50 s.
    QTest::newRow("start") << 5.0 << 0.5 << 0u << 0u << 1.0;
    // The fade starts after 4500 ms, not at it, so this millisecond still shows the pure colour.
    QTest::newRow("held") << 5.0 << 0.5 << 4500u << 0u << 1.0;
    QTest::newRow("fading") << 5.0 << 0.5 << 4501u << 0u << 499.0 / 500.0;
    QTest::newRow("half faded") << 5.0 << 0.5 << 4750u << 0u << 0.5;
    QTest::newRow("second colour") << 5.0 << 0.5 << 5000u << 1u << 1.0;
    QTest::newRow("last colour") << 5.0 << 0.5 << 49999u << 9u << 1.0 / 500.0;
    QTest::newRow("sequence repeats") << 5.0 << 0.5 << 50000u << 0u << 1.0;
    // A fade longer than the colour's own time is dropped rather than shortened: one millisecond
    // before the change the colour is still pure. Zero and negative fades end the same way, with
    // no division by them.
    QTest::newRow("fade longer than colour") << 5.0 << 6.0 << 4999u << 0u << 1.0;
    QTest::newRow("no fade") << 5.0 << 0.0 << 4999u << 0u << 1.0;
    QTest::newRow("negative fade") << 5.0 << -1.0 << 4999u << 0u << 1.0;
}

void tst_SolidColorEffects::randomTiming()
{
    QFETCH(double, timePerColor);
    QFETCH(double, fadeTime);
    QFETCH(uint, g);
    QFETCH(uint, index);
    QFETCH(double, r);
    RandomColorTiming timing;
    QVERIFY(timing.set(timePerColor, fadeTime, 10));
    // Both start values lie outside what at() may return, ten colours having indexes 0 to 9 and
    // the ratio lying between 0 and 1, so a call that leaves them unwritten fails.
    quint32 k = 99;
    double ratio = -1;
    timing.at(g, &k, &ratio);
    QCOMPARE(k, quint32(index));
    QVERIFY2(qAbs(ratio - r) < 1e-9, qPrintable(QString::number(ratio)));
}

// set() has to return false for each of these, because at() would otherwise divide by a length of
// zero or work with one that does not fit.
void tst_SolidColorEffects::randomTimingRefusesEmptySequences_data()
{
    QTest::addColumn<double>("timePerColor");
    QTest::addColumn<uint>("count");
    QTest::newRow("time 0") << 0.0 << 10u;
    // 0.4 ms comes to zero whole milliseconds, so a time above zero is not enough.
    QTest::newRow("time below 1 ms") << 0.0004 << 10u;
    QTest::newRow("negative time") << -5.0 << 10u;
    QTest::newRow("no colours") << 5.0 << 0u;
    // Every ordered comparison with NaN is false, so a test for "zero or less" alone would let it
    // through.
    QTest::newRow("not a number") << qQNaN() << 10u;
    // 5e6 seconds are 5e9 ms, more than 4294967295 for a single colour already.
    QTest::newRow("beyond 32 bits") << 5e6 << 10u;
}

void tst_SolidColorEffects::randomTimingRefusesEmptySequences()
{
    QFETCH(double, timePerColor);
    QFETCH(uint, count);
    RandomColorTiming timing;
    QVERIFY(!timing.set(timePerColor, 0.5, count));
}

// The sequence begins with the start hue exactly as given, even -1, the hue Qt reports for a grey.
// Each later hue lies 60 to 299 degrees further round the circle, so neighbours are at least 60
// degrees apart in either direction.
void tst_SolidColorEffects::randomHues()
{
    QVERIFY(RandomColorTiming::drawHues(10, 0).isEmpty());
    // Even with the smallest step of 60, 1999 steps add up to 119940.
    for (int start : {-1, 0, 200, 359}) {
        // Long enough that unreduced hues would pass 65535 and turn invalid.
        const QList<int> hues = RandomColorTiming::drawHues(start, 2000);
        QCOMPARE(hues.size(), 2000);
        QCOMPARE(hues.first(), start);
        for (int i = 1; i < hues.size(); ++i) {
            QVERIFY(hues[i] >= 0 && hues[i] < 360);
            // Turns the difference into a forward step from 0 to 359. From 350 to 50 it is -300,
            // the remainder stays -300, and adding 360 gives 60.
            const int step = ((hues[i] - hues[i - 1]) % 360 + 360) % 360;
            // The step away from -1 is not an angle between two hues, so with a grey start the
            // first step is checked only for its range.
            if (i > 1 || start >= 0)
                QVERIFY2(step >= 60 && step <= 299, qPrintable(QString::number(step)));
        }
    }
}

// The lists hold the elements in the order they are written, with the values of a freshly created
// effect. Colour names are taken from VTColor itself, so these rows do not depend on how it spells
// them.
void tst_SolidColorEffects::elementsAfterCommonOnes_data()
{
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<int>("typeId");
    QTest::addColumn<QStringList>("elements");
    const QString green = VTColor(Qt::green).name();
    QTest::newRow("Fixed Color") << "Fixed Color" << 0 << QStringList {"color=" + green};
    QTest::newRow("White Fixed Color")
        << "White Fixed Color" << 4
        << QStringList {"temperature=255", "intensity=50", "inputType=0", "warm=127", "cool=127"};
    QTest::newRow("Random Color")
        << "Random Color" << 8
        << QStringList {"startcolor=" + green, "time=5", "fadetime=0.5", "cyclecount=10",
                        "offset=0"};
}

// Checks a new effect's identity, cycle time and XML, then feeds that XML to the factory and
// expects the same elements once more.
void tst_SolidColorEffects::elementsAfterCommonOnes()
{
    QFETCH(QString, typeName);
    QFETCH(int, typeId);
    QFETCH(QStringList, elements);
    std::unique_ptr<Effect> effect(createEffect(typeName, nullptr, nullptr));
    QVERIFY(effect);
    QCOMPARE(effect->typeId(), typeId);
    QCOMPARE(effect->type(), typeName);
    // Random Color derives its cycle from the sequence, 10 colours of 5 s each; the other two keep
    // 1000 ms.
    QCOMPARE(effect->cycleTimeMs(), typeId == 8 ? 50000u : 1000u);
    QDomDocument document;
    const QDomElement element = effect->toXml(document);
    QCOMPARE(element.firstChildElement("type").text(), typeName);
    QCOMPARE(ownElements(element), elements);

    // What is written reads back the same.
    std::unique_ptr<Effect> again(createEffectFromXml(&element, nullptr));
    QVERIFY(again);
    QDomDocument second;
    // Compared with the expected list rather than with the first output, so a value lost on
    // reading shows up here.
    QCOMPARE(ownElements(again->toXml(second)), elements);
}

// Elements are applied one after another, so a bad one can only leave what an earlier element or
// the constructor has set.
void tst_SolidColorEffects::fixedColorReading()
{
    const VTColor red(Qt::red);
    auto effect = read<FixedColorEffect>("Fixed Color", "<color>" + red.name() + "</color>");
    QCOMPARE(effect->color(), red);
    // An unreadable colour keeps the one before it.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Unknown color name 'nonsense'"));
    effect = read<FixedColorEffect>("Fixed Color",
                                    "<color>" + red.name() + "</color><color>nonsense</color>");
    QCOMPARE(effect->color(), red);
    // An empty element sets no colour, which leaves the green the effect starts with.
    effect = read<FixedColorEffect>("Fixed Color", "<color/>");
    QCOMPARE(effect->color(), VTColor(Qt::green));

    // setProperty() returns false for a name the class does not declare, so this also pins the
    // property's name and type.
    QVERIFY(effect->setProperty("m_color", QVariant::fromValue(red)));
    QCOMPARE(effect->property("m_color").value<VTColor>(), red);
}

void tst_SolidColorEffects::whiteReading_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QList<uint>>("expected");   // temperature, intensity, inputType, warm, cool
    QTest::newRow("values") << "<temperature>400</temperature><intensity>80</intensity>"
                               "<inputType>1</inputType><warm>3</warm><cool>4</cool>"
                            << QList<uint> {400, 80, 1, 3, 4};
    // Text that is no number, and an empty element, give the starting values instead of the zero
    // that a failed conversion returns.
    QTest::newRow("fallbacks") << "<temperature>t</temperature><intensity/>"
                                  "<inputType>i</inputType><warm>w</warm><cool>c</cool>"
                               << QList<uint> {255, 50, 0, 127, 127};
}

void tst_SolidColorEffects::whiteReading()
{
    QFETCH(QString, xml);
    QFETCH(QList<uint>, expected);
    auto effect = read<FixedWhiteEffect>("White Fixed Color", xml);
    const WhiteSetting &white = effect->white();
    // The extra parentheses keep the commas of the braced list from being taken as separate macro
    // arguments.
    QCOMPARE((QList<uint> {white.temperature, white.intensity, white.inputType, white.warm,
                           white.cool}),
             expected);
}

void tst_SolidColorEffects::randomReading_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("startColor");
    QTest::addColumn<double>("time");
    QTest::addColumn<double>("fadeTime");
    QTest::addColumn<uint>("cycleCount");
    QTest::addColumn<double>("offset");
    const QString blue = VTColor(Qt::blue).name();
    const QString green = VTColor(Qt::green).name();
    QTest::newRow("values") << "<startcolor>" + blue + "</startcolor><time>2</time>"
                                   "<fadetime>0.25</fadetime><cyclecount>4</cyclecount>"
                                   "<offset>1.5</offset>"
                            << blue << 2.0 << 0.25 << 4u << 1.5;
    QTest::newRow("fallbacks") << "<startcolor>x</startcolor><time>t</time><fadetime/>"
                                  "<cyclecount>c</cyclecount><offset>o</offset>"
                               << green << 5.0 << 0.5 << 10u << 0.0;
}

void tst_SolidColorEffects::randomReading()
{
    QFETCH(QString, xml);
    QFETCH(QString, startColor);
    QFETCH(double, time);
    QFETCH(double, fadeTime);
    QFETCH(uint, cycleCount);
    QFETCH(double, offset);
    // Only the row with the unreadable colour may announce the warning: an announced message that
    // never arrives fails the test.
    if (xml.contains("<startcolor>x<"))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Unknown color name 'x'"));
    auto effect = read<RandomColorEffect>("Random Color", xml);
    QCOMPARE(effect->startColor().name(), startColor);
    QCOMPARE(effect->timePerColor(), time);
    QCOMPARE(effect->fadeTime(), fadeTime);
    QCOMPARE(effect->cycleCount(), cycleCount);
    QCOMPARE(effect->offset(), offset);
    // Reading also draws the hues, one per colour, so the sequence is there without any model or
    // further call.
    QCOMPARE(effect->hues().size(), qsizetype(cycleCount));
    QCOMPARE(effect->hues().first(), effect->startColor().hue());
}

// Changing the count or the start colour has to give a matching new sequence, while the cycle
// signal is sent only when the length really changes.
void tst_SolidColorEffects::randomRedrawsHues()
{
    RandomColorEffect effect(nullptr, EffectDefaults::NoGroup);
    QCOMPARE(effect.hues().size(), 0);   // drawn at the first resolution
    QSignalSpy cycles(&effect, &Effect::cycleTimeChanged);
    QVERIFY(effect.setProperty("m_cycleCount", 15u));
    QCOMPARE(effect.hues().size(), 15);
    QCOMPARE(cycles.count(), 1);
    // 15 colours of 5 s each.
    QCOMPARE(cycles.first().first().toUInt(), 75000u);

    const VTColor orange = VTColor::fromHsv(30, 255, 255);
    QVERIFY(effect.setProperty("m_startcolor", QVariant::fromValue(orange)));
    QCOMPARE(effect.hues().first(), 30);
    QCOMPARE(effect.hues().size(), 15);

    // A grey start keeps the whole sequence grey: saturation 0 throughout.
    effect.setStartColor(VTColor(QColor(128, 128, 128)));
    QCOMPARE(effect.hues().first(), -1);

    // Offset and fade leave the length alone, as did the two start colours, so the signal count is
    // still the one from the cycle count.
    QVERIFY(effect.setProperty("m_offset", 1.0));
    QVERIFY(effect.setProperty("m_fadetime", 0.1));
    QCOMPARE(cycles.count(), 1);
}

// The time per colour changes after the effect has joined the meta effect, so the new end must
// travel up to it: 10 colours of 2 s make a cycle of 20000 ms, three cycles from 1000 end at
// 61000.
void tst_SolidColorEffects::randomCycleTime()
{
    MetaEffect meta(nullptr, 0);
    auto *effect = new RandomColorEffect(nullptr, EffectDefaults::NoGroup);
    effect->setStartFixedTime(1000);
    effect->setEndType(Effect::EndCycles);
    effect->setEndCycleCount(3);
    meta.addEffect(effect);
    QVERIFY(effect->setProperty("m_timePerColor", 2.0));
    QCOMPARE(effect->end(), 1000 + 3 * 20000);
    QCOMPARE(meta.end(), 61000);

    // 4000000000 colours of 2000 ms exceed 32 bits, so the cycle time stops at the largest value
    // instead of wrapping. The hue list has its own limit, as one entry per colour would need
    // gigabytes.
    effect->setCycleCount(4000000000u);
    QCOMPARE(effect->cycleTimeMs(), 0xFFFFFFFFu);
    QCOMPARE(effect->hues().size(), qsizetype(RandomColorEffect::MaxHues));
    // A negative time counts as no sequence and gives length 0, not a large unsigned number.
    effect->setTimePerColor(-1.0);
    QCOMPARE(effect->cycleTimeMs(), 0u);
}

namespace {

// Start and tick times both derive from this one instant, so elapsed times are exact and
// independent of the machine's clock.
const QDateTime T0 = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);

// Renders one frame of an effect at its elapsed time ms.
void renderAt(Effect &effect, qint64 ms)
{
    // The start time is set anew in each call, so a test may render moments in any order and ms is
    // always counted from the same start.
    effect.setActive(true);
    effect.setStartTime(T0);
    effect.tick(T0.addMSecs(ms));
}

// The order is that of the ids: entry i is light i + 1, which the lists of painted lights rely on.
QList<Light *> lightsOf(MapModel &model)
{
    return {model.getLight(1), model.getLight(2), model.getLight(3)};
}

// True when something was written into the light this frame.
bool written(const Light *light)
{
    return light->color().alpha != 0;
}

QColor rgb(const Light *light)
{
    return QColor(light->color().red8(), light->color().green8(), light->color().blue8());
}

} // namespace

// A failed check here keeps QtTest from running the test itself, so tests may use the three lights
// without testing for null. The reset brings each alpha to 0, the state written() takes as
// untouched.
void tst_SolidColorEffects::init()
{
    m_model = std::make_unique<MapModel>();
    QVERIFY(m_model->loadMap(LW_TEST_DATA_DIR "/threelights.map", QString(), QString()));
    for (Light *light : lightsOf(*m_model)) {
        QVERIFY(light);
        light->resetColor();
    }
}

void tst_SolidColorEffects::cleanup()
{
    m_model.reset();
}

void tst_SolidColorEffects::fixedColorPaintsItsGroup_data()
{
    QTest::addColumn<quint64>("groupId");
    QTest::addColumn<QList<bool>>("painted");
    QTest::newRow("plain group") << quint64(0x10) << QList<bool> {true, true, true};
    QTest::newRow("nested group") << quint64(0x12) << QList<bool> {true, true, true};
    QTest::newRow("single light") << quint64(0x2) << QList<bool> {false, true, false};
    // Cut to 32 bits this id would be 1, so the row fails if the upper half is lost between the
    // XML and the lookup.
    QTest::newRow("64-bit group id") << quint64(0x100000001ULL) << QList<bool> {true, false, true};
    // An unknown id must leave the lights untouched, not paint them all or stop the render.
    QTest::newRow("no such group") << quint64(0x99) << QList<bool> {false, false, false};
}

void tst_SolidColorEffects::fixedColorPaintsItsGroup()
{
    QFETCH(quint64, groupId);
    QFETCH(QList<bool>, painted);

    // Read from a file, as a show loads it: the gid element resolves the group.
    const QString xml = QStringLiteral("<gid>%1</gid><priority>3</priority><color>%2</color>")
                            .arg(groupId)
                            .arg(VTColor(Qt::red).name());
    auto effect = read<FixedColorEffect>("Fixed Color", xml, m_model.get());
    renderAt(*effect, 100);

    const QList<Light *> lights = lightsOf(*m_model);
    for (int i = 0; i < lights.size(); ++i) {
        QCOMPARE(written(lights[i]), painted[i]);
        if (painted[i]) {
            QCOMPARE(rgb(lights[i]), QColor(Qt::red));
            // A painted light gets two colours, the one for output and the one shown on the map,
            // and both have to match.
            QCOMPARE(lights[i]->displayColor(), QColor(Qt::red));
        }
    }
}

// The alpha column is the factor left over, 1 - transparency: a colour alpha of 0.8 at
// transparency 0.25 gives 0.8 * 0.75 = 0.6.
void tst_SolidColorEffects::transparencyScalesAlpha_data()
{
    QTest::addColumn<double>("transparency");
    QTest::addColumn<double>("alpha");
    QTest::newRow("opaque") << 0.0 << 1.0;
    QTest::newRow("a quarter") << 0.25 << 0.75;
    QTest::newRow("invisible") << 1.0 << 0.0;
}

void tst_SolidColorEffects::transparencyScalesAlpha()
{
    QFETCH(double, transparency);
    QFETCH(double, alpha);
    FixedColorEffect effect(m_model.get(), 0x10);
    effect.setColor(VTColor::fromRgbF(1.0, 0.0, 0.0, 0.8));
    // This effect is built directly instead of being read from XML, so its group is resolved here,
    // before the render.
    effect.resolveTargets();
    effect.setTransparency(transparency);
    renderAt(effect, 0);
    const Light *light = m_model->getLight(1);
    // The effect's own alpha is scaled, not replaced.
    const double expected = transparency > 0 ? 0.8 * alpha : 0.8;
    QVERIFY2(qAbs(Effect::alphaF(light->color()) - expected) < 1e-6,
             qPrintable(QString::number(Effect::alphaF(light->color()))));
}

// Two effects share the work: the one read from XML shows that file values reach the colour, and
// the one on the model shows that the starting values reach the lights.
void tst_SolidColorEffects::whitePaintsLevels()
{
    auto effect = read<FixedWhiteEffect>(
        "White Fixed Color", "<temperature>0</temperature><intensity>100</intensity>");
    FixedWhiteEffect onModel(m_model.get(), 0x10);
    QVERIFY(onModel.resolveTargets());
    // No properties: the values come from the file only. Defaults paint 127 grey.
    renderAt(onModel, 0);
    for (Light *light : lightsOf(*m_model))
        QCOMPARE(rgb(light), QColor(127, 127, 127));
    QCOMPARE(effect->white().color(), VTColor(qRgb(0, 255, 0)));
}

void tst_SolidColorEffects::randomSegmentsRunShifted()
{
    RandomColorEffect effect(m_model.get(), 0x12);   // segments: {1}, {2, 3}
    effect.setStartColor(VTColor(Qt::red));
    effect.setTimePerColor(1.0);
    effect.setFadeTime(0.0);
    effect.setCycleCount(5);
    effect.setOffset(1.0);
    // Taken after the last setter, so it is the sequence the frames below are drawn from.
    const QList<int> hues = effect.hues();
    QCOMPARE(hues.size(), 5);
    QCOMPARE(hues.first(), 0);

    const auto hueOf = [](const Light *light) { return light->color().hue(); };
    // Going through RGB and back may move a hue by one degree. A difference of 359 is also one
    // degree, between 359 and 0.
    const auto near = [](int a, int b) { return qAbs(a - b) <= 1 || qAbs(a - b) >= 359; };
    // Five colours of 1 s repeat after 5 s, so six rounds pass the end. At second 4 light 1 is
    // back at hues[0] while light 2 shows hues[1].
    for (int second = 0; second < 6; ++second) {
        for (Light *light : lightsOf(*m_model))
            light->resetColor();
        // The extra 500 ms put each sample in the middle of a colour, far from the change to the
        // next.
        renderAt(effect, second * 1000 + 500);
        // Segment i runs (i + 1) seconds ahead.
        QVERIFY(near(hueOf(m_model->getLight(1)), hues[(second + 1) % 5]));
        QVERIFY(near(hueOf(m_model->getLight(2)), hues[(second + 2) % 5]));
        QCOMPARE(m_model->getLight(3)->color(), m_model->getLight(2)->color());
    }

    // Without an offset every segment shows the same colour.
    effect.setOffset(0.0);
    // Cleared so that the comparison below cannot be met by colours left from the loop.
    for (Light *light : lightsOf(*m_model))
        light->resetColor();
    renderAt(effect, 1500);
    QCOMPARE(m_model->getLight(1)->color(), m_model->getLight(2)->color());
}

void tst_SolidColorEffects::randomGreyStaysGrey()
{
    RandomColorEffect effect(m_model.get(), 0x10);
    effect.setStartColor(VTColor(QColor(100, 100, 100)));
    effect.setCycleCount(20);
    // With 20 colours of 5 s these fall in the first colour, in its fade, which begins at 4500 ms,
    // in the second colour, and in the last one, which runs from 95000 to 100000 ms. The value has
    // to stay at 100 in the fade as well.
    for (int ms : {0, 4800, 7000, 99000}) {
        renderAt(effect, ms);
        const Light *light = m_model->getLight(2);
        QCOMPARE(light->color().saturation8(), 0);
        QCOMPARE(light->color().value8(), 100);
        m_model->getLight(2)->resetColor();
    }
}

// Each row leaves the sequence with no length. The lights must then keep alpha 0; painting them
// black would already count as written.
void tst_SolidColorEffects::randomWithoutSequencePaintsNothing_data()
{
    QTest::addColumn<double>("timePerColor");
    QTest::addColumn<uint>("cycleCount");
    QTest::newRow("time 0") << 0.0 << 10u;
    QTest::newRow("no colours") << 5.0 << 0u;
    QTest::newRow("time below 1 ms") << 0.0001 << 10u;
}

void tst_SolidColorEffects::randomWithoutSequencePaintsNothing()
{
    QFETCH(double, timePerColor);
    QFETCH(uint, cycleCount);
    RandomColorEffect effect(m_model.get(), 0x10);
    effect.setTimePerColor(timePerColor);
    effect.setCycleCount(cycleCount);
    renderAt(effect, 1234);
    for (Light *light : lightsOf(*m_model))
        QVERIFY(!written(light));
}

// No window system is needed, only a core application. The moc file is included below because the
// class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_SolidColorEffects)
#include "tst_solidcoloreffects.moc"
