/*
 * Tests two effects that colour light segments over time: one turns a start hue round the colour
 * circle, the other runs through a palette of held and faded colours. Calculations are checked on
 * effects built without a model, by asking for the hue or colour at a given time. Rendering is
 * checked on a segment map: the target is resolved, the effect made active and its start time set,
 * and only then does a tick write colours into the lights. Other tests write settings through Qt
 * properties or send an effect through its file form and back. The tests share no state, since
 * each builds its own effects.
 */
#include <QtTest>

#include "ShowTestElements.h"
#include "ShowTestSegments.h"

#include "show/Effect.h"
#include "show/effects/ChasingRainbowEffect.h"
#include "show/effects/CustomRainbowEffect.h"
#include "show/effects/CycleTime.h"

#include <QDomDocument>
#include <QMetaProperty>
#include <QRandomGenerator>
#include <QSignalSpy>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

// Qt Test finds the tests through the private slots. A slot ending in _data runs first and fills a
// table, and the slot of the same name without the suffix then runs once for each row, so the two
// names must stay in step.
class tst_RainbowEffects : public QObject
{
    Q_OBJECT
private slots:
    void chasingHues_data();
    void chasingHues();
    void chasingWithoutTurnRendersNothing_data();
    void chasingWithoutTurnRendersNothing();
    void chasingAlphaFollowsTransparency();
    void chasingEndByCycleCount();
    void chasingFile();
    void chasingStartColorResolves();
    void rendersChasingOnSegments();
    void chasingStopsWhereTheStepOverflows();
    void wholeRemaindersAreTheLibrarys();

    void paletteRun_data();
    void paletteRun();
    void paletteColors_data();
    void paletteColors();
    void totalTime();
    void reverseDirReversesOnlyOnAChange();
    void reversedPaletteSavedInItsOrder();
    void paletteEntriesHaveOneOwner();
    void customFile();
    void customFileFallbacks();
    void paletteReadInIndexOrder();
    void customCycleSignals();
    void rendersCustomWithPeriodAndOffset();
    void emptyPaletteRendersNothing();
};

using ShowTestElements::ownElements;

namespace {

// The start time given to the effects that are ticked. Ticks are written as T0 plus the elapsed
// milliseconds, so the elapsed time can be read straight off the call. The value needs 64 bits.
constexpr qint64 T0 = 1'700'000'000'000;

// Wraps the given markup in a root element and returns that root. The document belongs to the
// caller, which keeps it alive for as long as the element is read.
QDomElement parse(QDomDocument &document, const QString &children)
{
    document.setContent(QStringLiteral("<effect>%1</effect>").arg(children));
    return document.documentElement();
}


// Red and blue, each held 1 s with a 0.5 s fade: a 3 s run.
std::vector<colorEntry> redBlue()
{
    // Only the colours are set below, so the times come from colorEntry's own defaults. The
    // positions expected in paletteRun depend on those defaults.
    std::vector<colorEntry> entries(2);
    entries[0].color = VTColor(Qt::red);
    entries[1].color = VTColor(Qt::blue);
    return entries;
}

// The list borrows the vector's elements and owns nothing. The vector must outlive the list and
// must not grow while it is in use, because growing moves the elements.
QList<colorEntry *> pointers(std::vector<colorEntry> &entries)
{
    QList<colorEntry *> list;
    for (colorEntry &entry : entries)
        list.append(&entry);
    return list;
}

// Times are in seconds. The default arguments give an entry of 1.5 s, so two of them make the 3000
// ms run that several tests count on.
colorEntry newEntry(Qt::GlobalColor color, double duration = 1.0, double fade = 0.5)
{
    colorEntry entry;
    entry.color = VTColor(color);
    entry.duration = duration;
    entry.fade = fade;
    return entry;
}

// Reads the colours in the order the palette is stored, which lets a test tell a palette that was
// really reversed from one that only has its flag set.
QList<QColor> colorsOf(const CustomRainbowEffect &effect)
{
    QList<QColor> colors;
    for (const colorEntry *entry : effect.palette())
        colors.append(entry->color.toQColor());
    return colors;
}

// The tolerance of 0.002 is about half of one 8-bit step (1/255 is about 0.0039), so a mix that is
// off by a whole step fails. Alpha is not compared.
bool near(const VTColor &color, double red, double green, double blue)
{
    return qAbs(color.redF() - red) < 0.002 && qAbs(color.greenF() - green) < 0.002
        && qAbs(color.blueF() - blue) < 0.002;
}

} // namespace

void tst_RainbowEffects::chasingHues_data()
{
    QTest::addColumn<int>("startHue");
    QTest::addColumn<double>("offset");
    QTest::addColumn<bool>("reverseDir");
    QTest::addColumn<bool>("reverseColor");
    QTest::addColumn<uint>("elapsed");
    QTest::addColumn<QList<int>>("hues");
    // Defaults on 4 segments: start, start + 0.5, + 1, + 1.5, truncated.
    QTest::newRow("defaults at 0") << 120 << 0.5 << false << false << 0u
                                   << QList<int> {120, 120, 121, 121};
    // 2500 ms is half a cycle, so 120 + 180 = 300, and the half-degree offsets again show up only
    // at every second segment.
    QTest::newRow("defaults at 2.5 s") << 120 << 0.5 << false << false << 2500u
                                       << QList<int> {300, 300, 301, 301};
    QTest::newRow("one turn") << 120 << 0.5 << false << false << 5000u
                              << QList<int> {120, 120, 121, 121};
    // 13 ms turn 0.936 degrees, which is cut to nothing. The next row, at 14 ms, turns 1.008
    // degrees and is the first to show 121.
    QTest::newRow("whole degrees") << 120 << 0.0 << false << false << 13u
                                   << QList<int> {120, 120, 120, 120};
    QTest::newRow("one degree") << 120 << 0.0 << false << false << 14u
                                << QList<int> {121, 121, 121, 121};
    // 350 + 72 = 422 passes the full circle and becomes 62. Each segment then adds its 10 degrees.
    QTest::newRow("past 360") << 350 << 10.0 << false << false << 1000u
                              << QList<int> {62, 72, 82, 92};
    QTest::newRow("segments past 360") << 350 << 5.0 << false << false << 0u
                                       << QList<int> {350, 355, 0, 5};
    QTest::newRow("falling") << 120 << 0.0 << false << true << 1000u
                             << QList<int> {48, 48, 48, 48};
    // 1667 ms turn 120.024 degrees, so the exact sum is -0.024. It must be cut to 0 before it is
    // wrapped: wrapping first would give 359.976 and then 359.
    QTest::newRow("falling to 0") << 120 << 0.0 << false << true << 1667u
                                  << QList<int> {0, 0, 0, 0};
    // 1681 ms turn 121.032 degrees, which leaves -1.032. Cut to -1 and wrapped, that is 359.
    QTest::newRow("falling wraps to 359") << 120 << 0.0 << false << true << 1681u
                                          << QList<int> {359, 359, 359, 359};
    QTest::newRow("reverse direction") << 120 << 10.0 << true << false << 0u
                                       << QList<int> {120, 110, 100, 90};
    // Reverse direction subtracts the offset instead of adding it. The last segment gets 120 - 150
    // = -30, which wraps to 330.
    QTest::newRow("reverse below 0") << 120 << 50.0 << true << false << 0u
                                     << QList<int> {120, 70, 20, 330};
    QTest::newRow("negative offset") << 10 << -5.0 << false << false << 0u
                                     << QList<int> {10, 5, 0, 355};
    // A colour without saturation has no hue, which Qt reports as -1. That value must pass through
    // as it is, without any turn or offset added to it.
    QTest::newRow("grey does not turn") << -1 << 0.5 << false << false << 2500u
                                        << QList<int> {-1, -1, -1, -1};
}

void tst_RainbowEffects::chasingHues()
{
    QFETCH(int, startHue);
    QFETCH(double, offset);
    QFETCH(bool, reverseDir);
    QFETCH(bool, reverseColor);
    QFETCH(uint, elapsed);
    QFETCH(QList<int>, hues);
    ChasingRainbowEffect effect(nullptr, 0);
    // A negative start hue in the table stands for a grey. The comparison after it makes sure the
    // effect really reports -1 for that grey, so the row tests what its name says.
    effect.setStartColor(startHue < 0 ? VTColor(QColor(90, 90, 90))
                                      : VTColor::fromHsv(startHue, 255, 255));
    QCOMPARE(effect.startHue(), startHue);
    effect.setGroupOffset(offset);
    effect.setReverseDir(reverseDir);
    effect.setReverseColor(reverseColor);
    for (int i = 0; i < hues.size(); ++i) {
        // -2 is neither a hue nor the -1 of a grey, so a call that returns true without writing
        // the result is caught.
        int hue = -2;
        QVERIFY(effect.hueAt(elapsed, i, &hue));
        QCOMPARE(hue, hues[i]);
        VTColor out;
        QColor shown;
        QVERIFY(effect.colorAt(elapsed, i, &out, &shown));
        // colorAt has to agree with hueAt even after the hue has been turned into a colour and
        // read back.
        QCOMPARE(out.hue(), hues[i]);
        QCOMPARE(shown, out.toQColor());
    }
    // The hue alone would be -1 for any grey, so the colour itself is compared too: its brightness
    // must not change with time or segment.
    if (startHue < 0) {
        VTColor grey;
        QColor shown;
        QVERIFY(effect.colorAt(elapsed, 3, &grey, &shown));
        QCOMPARE(shown, QColor(90, 90, 90));
    }
}

void tst_RainbowEffects::chasingWithoutTurnRendersNothing_data()
{
    QTest::addColumn<double>("cycleTime");
    QTest::newRow("zero") << 0.0;
    QTest::newRow("not a number") << qQNaN();
    // Larger than zero, so a test for zero alone does not catch it, yet 360 divided by it is far
    // beyond the largest double and gives infinity.
    QTest::newRow("tiny") << 1e-320;
}

// Without a usable cycle time there is no turn to work out, and both calls have to say so by
// returning false rather than hand back a hue.
void tst_RainbowEffects::chasingWithoutTurnRendersNothing()
{
    QFETCH(double, cycleTime);
    ChasingRainbowEffect effect(nullptr, 0);
    effect.setCycleTime(cycleTime);
    int hue = 0;
    QVERIFY(!effect.hueAt(2500, 0, &hue));
    VTColor out;
    QColor shown;
    QVERIFY(!effect.colorAt(2500, 0, &out, &shown));
}

void tst_RainbowEffects::chasingAlphaFollowsTransparency()
{
    ChasingRainbowEffect effect(nullptr, 0);
    VTColor out;
    QColor shown;
    QVERIFY(effect.colorAt(0, 0, &out, &shown));
    // The top 16 bits of alpha are compared. By default the colour is fully opaque, so a higher
    // transparency setting means a more opaque light.
    QCOMPARE(out.alpha >> 16, 65535u);
    effect.setTransparency(0.5);
    QVERIFY(effect.colorAt(0, 0, &out, &shown));
    // Half of 65535 is 32767.5, cut to 32767. The 8-bit display colour gets 127 in the same way.
    QCOMPARE(out.alpha >> 16, 32767u);
    QCOMPARE(shown.alpha(), 127);
}

// With the end type set to cycles, the end is begin + count * cycle time: 2000 + 3 * 5000 = 17000,
// then 2000 + 3 * 4000 = 14000.
void tst_RainbowEffects::chasingEndByCycleCount()
{
    ChasingRainbowEffect effect(nullptr, 0);
    effect.setBegin(2000);
    effect.setEndCycleCount(3);
    QSignalSpy ends(&effect, &Effect::endChanged);
    QSignalSpy cycles(&effect, &Effect::cycleTimeChanged);
    effect.setCycleTime(5.0);
    QCOMPARE(ends.size(), 0); // fixed duration: the end is not the effect's to set
    effect.setEndType(Effect::EndCycles);
    effect.setCycleTime(5.0);
    QCOMPARE(effect.end(), 17000);
    // Writing the Qt property must do the same as calling the setter: move the end and send the
    // signals.
    QVERIFY(effect.setProperty("m_cycletime", 4.0));
    QCOMPARE(effect.end(), 14000);
    QCOMPARE(ends.size(), 2);
    // Three writes of the cycle time give three signals, although the second write repeats the
    // value 5.0. The signal carries milliseconds, while the setting is in seconds.
    QCOMPARE(cycles.size(), 3);
    QCOMPARE(cycles.last().at(0).toUInt(), 4000u);
}

void tst_RainbowEffects::chasingFile()
{
    ChasingRainbowEffect written(nullptr, 0);
    written.setStartColor(VTColor(Qt::blue));
    written.setReverseColor(true);
    written.setGroupOffset(12.5);
    written.setCycleTime(15);
    // The saved elements are compared as an ordered list, so their names, their order and the way
    // numbers are written are all fixed here. Changing any of these changes the file format.
    const QStringList own = ownElements(written);
    QCOMPARE(own, QStringList({"startcolor=" + VTColor(Qt::blue).name(), "reversecolor=1",
                               "reversedir=0", "groupoffset=12.5", "cycletime=15"}));
    const auto reread = ShowTestElements::reread<ChasingRainbowEffect>(written);
    QCOMPARE(reread->type(), QStringLiteral("Chasing Rainbow"));
    QCOMPARE(reread->typeId(), 1);
    QCOMPARE(reread->startHue(), 240);
    QCOMPARE(ownElements(*reread), own);

    // Unreadable numbers take the defaults; an invalid start colour is ignored.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Unknown color name"));
    QDomDocument bad;
    const QDomElement badElement = parse(
        bad, "<startcolor>nonsense</startcolor><groupoffset>x</groupoffset>"
             "<cycletime></cycletime><reversedir>x</reversedir><reversecolor>2</reversecolor>");
    ChasingRainbowEffect fallback(nullptr, 0, &badElement);
    QCOMPARE(fallback.startColor(), VTColor(Qt::green));
    QCOMPARE(fallback.groupOffset(), 0.5);
    QCOMPARE(fallback.cycleTime(), 5.0);
    QVERIFY(!fallback.reverseDir());
    // Flags are read as numbers: 2 counts as true because it is not zero, while the unreadable x
    // gives false.
    QVERIFY(fallback.reverseColor());
    QCOMPARE(fallback.cycleTimeMs(), 5000u);
}

// Building an effect with a group id does not look the group up yet. Writing the start colour
// through its property does, so the target is null before that line and set after it.
void tst_RainbowEffects::chasingStartColorResolves()
{
    ShowTestSegments map(2);
    const quint64 group = map.group;
    ChasingRainbowEffect effect(&map.model, group);
    QVERIFY(!effect.target().group());
    QVERIFY(effect.setProperty("m_startcolor", QVariant::fromValue(VTColor(Qt::blue))));
    QCOMPARE(effect.target().group(), map.model.getGroup(group));
    QCOMPARE(effect.startHue(), 240);
}

void tst_RainbowEffects::rendersChasingOnSegments()
{
    ShowTestSegments map(4, 2);
    const quint64 group = map.group;
    ChasingRainbowEffect effect(&map.model, group);
    effect.setGroupOffset(90);
    effect.resolveTargets();
    effect.setActive(true);
    effect.setStartTimeMs(T0);
    effect.tickAt(T0 + 2500);
    const QList<QList<Light *>> segments = map.segmentLights();
    QCOMPARE(segments.size(), 4);
    for (int i = 0; i < 4; ++i) {
        int hue = 0;
        QVERIFY(effect.hueAt(2500, i, &hue));
        // Half a cycle takes the start hue 120 to 300, and the 90 degree offset then gives 300,
        // 30, 120 and 210 for the four segments.
        QCOMPARE(hue, (300 + 90 * i) % 360);
        VTColor expected;
        QColor shown;
        QVERIFY(effect.colorAt(2500, i, &expected, &shown));
        for (Light *light : segments[i]) {
            QVERIFY(near(light->color(), expected.redF(), expected.greenF(), expected.blueF()));
            QCOMPARE(light->displayColor(), shown);
        }
    }
}

// Segments whose step from the first overflows get nothing, and neither
// does any segment after them: the segments before keep their hues.
void tst_RainbowEffects::chasingStopsWhereTheStepOverflows()
{
    ShowTestSegments map(4);
    ChasingRainbowEffect effect(&map.model, map.group);
    // The largest double is about 1.8e308. The steps of segments 0 and 1 are 0 and 1e308, both
    // finite, but that of segment 2 would be 2e308 and overflows to infinity.
    effect.setGroupOffset(1e308);
    effect.resolveTargets();
    effect.setActive(true);
    effect.setStartTimeMs(T0);
    map.resetLights();
    const QList<QList<Light *>> segments = map.segmentLights();
    QCOMPARE(segments.size(), 4);
    // Taken after the reset and before the tick, this is what an untouched light looks like.
    // Segments 2 and 3 are compared with it to show that nothing was written to them.
    const VTColor unwritten = segments[3].first()->color();
    effect.tickAt(T0);
    for (int i = 0; i < 4; ++i) {
        int hue = 0;
        // hueAt fails from segment 2 on. For the first two segments the same call also fills in
        // the hue that the light is compared with below.
        QCOMPARE(effect.hueAt(0, i, &hue), i < 2);
        const VTColor written = segments[i].first()->color();
        if (i < 2)
            QCOMPARE(written.hue(), hue);
        else
            QCOMPARE(written, unwritten);
    }
}

// The remainder of a whole length, worked out without the library, has the
// library's bits: signs of zero, edges of the turns, huge and non-finite
// values, and a seeded sweep.
void tst_RainbowEffects::wholeRemaindersAreTheLibrarys()
{
    const double inf = std::numeric_limits<double>::infinity();
    // The values around 2^53 matter because from there on a double has no fraction. The neighbours
    // of 360 and -360 lie just short of a full turn, where a slip in rounding would show.
    std::vector<double> values = {0.0, -0.0, 0.5, -0.5, 359.5, 360.0, -360.0, 720.0, -720.25, 1e15 + 0.5,
                                  -1e15 - 0.5, 0x1p53 - 1.0, -(0x1p53 - 1.0), 0x1p53, -0x1p53, 1e300, -1e300,
                                  std::nextafter(360.0, 0.0), std::nextafter(-360.0, 0.0),
                                  std::numeric_limits<double>::denorm_min(), inf, -inf,
                                  std::numeric_limits<double>::quiet_NaN()};
    // A fixed seed gives the same values on every run, so a failure can be repeated.
    QRandomGenerator random(3737);
    for (int i = 0; i < 20000; ++i) {
        // The three spans take turns: about two circles, a middle range, and 1e15, which is below
        // 2^53 so that values still carry a fraction. Each value is also added with its fraction
        // cut off, to cover whole numbers.
        const double span = i % 3 == 0 ? 800.0 : i % 3 == 1 ? 1e7 : 1e15;
        values.push_back((random.generateDouble() * 2.0 - 1.0) * span);
        values.push_back(std::trunc(values.back()));
    }
    // Comparing bits tells 0.0 from -0.0, which compare equal as doubles. memcpy is the defined
    // way to read a double's bits.
    const auto bits = [](double value) {
        quint64 word = 0;
        std::memcpy(&word, &value, sizeof word);
        return word;
    };
    for (const qint64 length : {qint64(1), qint64(7), qint64(360), qint64(5000), qint64(4294967295)}) {
        for (const double value : values) {
            const double library = std::fmod(value, double(length));
            const double whole = CycleTime::fmodWhole(value, length);
            // fmod of an infinity or of NaN is NaN. Its bits may differ, so only the fact of being
            // NaN is compared, and the wrapped form is not checked for such values.
            if (std::isnan(library)) {
                QVERIFY(std::isnan(whole));
                continue;
            }
            if (bits(whole) != bits(library))
                QFAIL(qPrintable(QStringLiteral("fmod(%1, %2): %3, not %4")
                                         .arg(value, 0, 'g', 17)
                                         .arg(length)
                                         .arg(whole, 0, 'g', 17)
                                         .arg(library, 0, 'g', 17)));
            // fmod keeps the sign of the value, so a negative remainder is lifted by one length:
            // -0.5 becomes 359.5 for a length of 360. A -0.0 is not less than zero and stays as it
            // is.
            const double wrapped = library < 0.0 ? library + double(length) : library;
            QCOMPARE(bits(CycleTime::wrapWhole(value, length)), bits(wrapped));
        }
    }
}

// The last column is the share of the current entry's colour that is left during a fade. It starts
// at 1.0 and falls towards 0, and while a colour is held it is 0.0, meaning no fade.
void tst_RainbowEffects::paletteRun_data()
{
    QTest::addColumn<uint>("position");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("entry");
    QTest::addColumn<double>("c");
    // Red held 1 s, faded into blue for 0.5 s, blue held 1 s, faded back.
    QTest::newRow("red") << 0u << true << 0 << 0.0;
    QTest::newRow("red held") << 999u << true << 0 << 0.0;
    QTest::newRow("fade starts") << 1000u << true << 0 << 1.0;
    QTest::newRow("half way to blue") << 1250u << true << 0 << 0.5;
    // One ms of the 500 ms fade is left, hence 1/500. The share never reaches 0 inside the fade,
    // since the next position already belongs to blue.
    QTest::newRow("nearly blue") << 1499u << true << 0 << 1.0 / 500;
    QTest::newRow("blue") << 1500u << true << 1 << 0.0;
    QTest::newRow("blue held") << 2499u << true << 1 << 0.0;
    QTest::newRow("back to red") << 2750u << true << 1 << 0.5;
    QTest::newRow("last ms") << 2999u << true << 1 << 1.0 / 500;
    // A position equal to the length of the run is already outside it. The caller has to take the
    // remainder by the length first, as paletteColors does.
    QTest::newRow("past the run") << 3000u << false << 0 << 0.0;
}

void tst_RainbowEffects::paletteRun()
{
    QFETCH(uint, position);
    QFETCH(bool, found);
    QFETCH(int, entry);
    QFETCH(double, c);
    std::vector<colorEntry> entries = redBlue();
    int index = -1;
    double fade = -1;
    QCOMPARE(CustomRainbowEffect::locate(pointers(entries), position, &index, &fade), found);
    if (found) {
        QCOMPARE(index, entry);
        QVERIFY(qAbs(fade - c) < 1e-9);
    }
}

void tst_RainbowEffects::paletteColors_data()
{
    QTest::addColumn<uint>("elapsed");
    QTest::addColumn<double>("red");
    QTest::addColumn<double>("blue");
    // The colours repeat every 3 s.
    for (uint run : {0u, 3000u, 6000u}) {
        const QByteArray at = " +" + QByteArray::number(run);
        QTest::newRow("red" + at) << run << 1.0 << 0.0;
        QTest::newRow("equal mix" + at) << run + 1250 << 0.5 << 0.5;
        QTest::newRow("blue" + at) << run + 2000 << 0.0 << 1.0;
        // 2875 is 375 ms into the fade that begins at 2500, so 125 of 500 ms are left: a quarter
        // blue and three quarters red.
        QTest::newRow("back to red" + at) << run + 2875 << 0.75 << 0.25;
    }
}

void tst_RainbowEffects::paletteColors()
{
    QFETCH(uint, elapsed);
    QFETCH(double, red);
    QFETCH(double, blue);
    CustomRainbowEffect effect(nullptr, 0);
    effect.addColorEntry(newEntry(Qt::red));
    effect.addColorEntry(newEntry(Qt::blue));
    QCOMPARE(effect.cycleLengthMs(), 3000u);
    VTColor out;
    QColor shown;
    QVERIFY(effect.colorAtPosition(elapsed % effect.cycleLengthMs(), &out, &shown));
    QVERIFY(near(out, red, 0.0, blue));
    // The display colour has only 8 bits per channel, so its tolerance is a little more than one
    // step of 1/255. An even mix can land on either side of 0.5.
    QVERIFY(qAbs(shown.redF() - red) < 0.005 && qAbs(shown.blueF() - blue) < 0.005);
}

void tst_RainbowEffects::totalTime()
{
    CustomRainbowEffect effect(nullptr, 0);
    QCOMPARE(effect.property("m_totalTime").toUInt(), 0u);
    effect.addColorEntry(newEntry(Qt::red, 4.0, 1.0));
    effect.addColorEntry(newEntry(Qt::white, 4.0, 1.0));
    // 0.4 ms of hold and 0.5 ms of fade make less than one whole millisecond even together, so
    // this entry adds nothing. Rounding up would give 10001.
    effect.addColorEntry(newEntry(Qt::blue, 0.0004, 0.0005));
    // Each term truncated: 5000 + 5000 + 0.
    QCOMPARE(effect.totalTime(), 10000u);
    QCOMPARE(effect.cycleTimeMs(), 10000u);
    // The total follows from the entries, so the property can be read but not written.
    QVERIFY(!effect.setProperty("m_totalTime", 5u));
}

// Setting the flag reverses the stored entries themselves. Since the reversal happens in place, it
// must run only when the flag changes: a second write of true would otherwise put the palette back
// in its first order.
void tst_RainbowEffects::reverseDirReversesOnlyOnAChange()
{
    CustomRainbowEffect effect(nullptr, 0);
    effect.addColorEntry(newEntry(Qt::red));
    effect.addColorEntry(newEntry(Qt::white));
    effect.addColorEntry(newEntry(Qt::blue));
    const QList<QColor> order {Qt::red, Qt::white, Qt::blue};
    const QList<QColor> reversed {Qt::blue, Qt::white, Qt::red};
    // Writing the flag it already has changes nothing.
    QVERIFY(effect.setProperty("m_reverseDir", false));
    QCOMPARE(colorsOf(effect), order);
    QVERIFY(effect.setProperty("m_reverseDir", true));
    QCOMPARE(colorsOf(effect), reversed);
    QVERIFY(effect.setProperty("m_reverseDir", true));
    QCOMPARE(colorsOf(effect), reversed);
    QVERIFY(effect.reverseDir());
    QVERIFY(effect.setProperty("m_reverseDir", false));
    QCOMPARE(colorsOf(effect), order);
    QVERIFY(!effect.reverseDir());
}

void tst_RainbowEffects::reversedPaletteSavedInItsOrder()
{
    CustomRainbowEffect effect(nullptr, 0);
    effect.addColorEntry(newEntry(Qt::red));
    effect.addColorEntry(newEntry(Qt::blue));
    effect.setReverseDir(true);
    // The entries are saved in their reversed order, so the flag is left out of the file. If it
    // were saved and applied on reading, the palette would be reversed a second time.
    QVERIFY(!ownElements(effect).join(' ').contains("reversedir"));
    const auto reread = ShowTestElements::reread<CustomRainbowEffect>(effect);
    QCOMPARE(colorsOf(*reread), QList<QColor>({Qt::blue, Qt::red}));
    QVERIFY(!reread->reverseDir());
}

void tst_RainbowEffects::paletteEntriesHaveOneOwner()
{
    CustomRainbowEffect source(nullptr, 0);
    source.addColorEntry(newEntry(Qt::red));
    source.addColorEntry(newEntry(Qt::white));
    source.addColorEntry(newEntry(Qt::blue));
    source.setReverseDir(true);
    const QList<colorEntry *> entries = source.palette();

    // A palette written into another effect is copied: same values, own
    // entries, and the source keeps its own.
    CustomRainbowEffect copy(nullptr, 0);
    QVERIFY(copy.setProperty("m_palette", source.property("m_palette")));
    QCOMPARE(colorsOf(copy), colorsOf(source));
    // The pointers are compared, not the values: an entry shared by both effects would have two
    // owners.
    for (const colorEntry *entry : copy.palette())
        QVERIFY(!entries.contains(entry));
    QCOMPARE(source.palette(), entries);

    // Editing the copy leaves the source alone; the copy outlives the source's
    // entries (the sanitizer reports any entry freed twice or never).
    copy.palette()[0]->color = VTColor(Qt::green);
    QCOMPARE(colorsOf(source), QList<QColor>({Qt::blue, Qt::white, Qt::red}));

    // The effect's own list written back replaces it with copies of itself.
    QVERIFY(source.setProperty("m_palette", source.property("m_palette")));
    QCOMPARE(colorsOf(source), QList<QColor>({Qt::blue, Qt::white, Qt::red}));

    // An entry added is copied: the caller's stays the caller's.
    colorEntry mine = newEntry(Qt::yellow);
    copy.addColorEntry(mine);
    mine.color = VTColor(Qt::black);
    QCOMPARE(colorsOf(copy).last(), QColor(Qt::yellow));
}

void tst_RainbowEffects::customFile()
{
    CustomRainbowEffect written(nullptr, 0);
    colorEntry first = newEntry(Qt::red, 2.0, 0.25);
    first.white = 200;
    first.trans = 0.75;
    written.addColorEntry(first);
    written.addColorEntry(newEntry(Qt::blue, 1.5, 0));
    // Points to the effect's own entry, so the loop at the end can change it directly. It stays
    // valid because the palette is not replaced or reversed in between.
    colorEntry *red = written.palette()[0];
    written.setGroupOffset(0.5);
    const QStringList own = ownElements(written);
    QCOMPARE(own, QStringList({"groupoffset=0.5", "color_0=" + VTColor(Qt::red).name(),
                               "duration_0=2", "fade_0=0.25", "white_0=200", "trans_0=0.75",
                               "color_1=" + VTColor(Qt::blue).name(), "duration_1=1.5",
                               "fade_1=0", "white_1=0", "trans_1=0"}));

    const auto reread = ShowTestElements::reread<CustomRainbowEffect>(written);
    QCOMPARE(reread->type(), QStringLiteral("Custom Rainbow"));
    QCOMPARE(reread->typeId(), 3);
    QCOMPARE(reread->palette().size(), 2);
    QCOMPARE(reread->palette()[0]->white, 200);
    QCOMPARE(reread->palette()[0]->trans, 0.75);
    // 2 + 0.25 + 1.5 + 0 = 3.75 s. The length is worked out from the entries read and is not an
    // element of the file.
    QCOMPARE(reread->cycleLengthMs(), 3750u);
    QCOMPARE(ownElements(*reread), own);

    // White and trans change no colour.
    VTColor a, b;
    QColor as, bs;
    // The positions cover both kinds of step: 0 and 3000 lie in a held colour, while 2100 and 2200
    // lie in the fade from 2000 to 2250.
    for (uint position : {0u, 2100u, 2200u, 3000u}) {
        QVERIFY(written.colorAtPosition(position, &a, &as));
        red->white = 0;
        red->trans = 0.0;
        QVERIFY(written.colorAtPosition(position, &b, &bs));
        red->white = 200;
        red->trans = 0.75;
        QCOMPARE(a, b);
        QCOMPARE(as, bs);
    }
}

void tst_RainbowEffects::customFileFallbacks()
{
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Unknown color name"));
    QDomDocument document;
    const QDomElement element = parse(
        document, "<groupoffset>x</groupoffset><color_0>nonsense</color_0>"
                  "<duration_0>x</duration_0><fade_0></fade_0><white_0>256</white_0>"
                  "<trans_0>x</trans_0><color_abc>" + VTColor(Qt::blue).name() + "</color_abc>"
                  "<white_1>7</white_1><duration_1>-</duration_1><white_1>x</white_1>");
    CustomRainbowEffect effect(nullptr, 0, &element);
    QCOMPARE(effect.groupOffset(), 1.0);
    const QList<colorEntry *> palette = effect.palette();
    QCOMPARE(palette.size(), 2);
    // An index that is not a number means entry 0.
    QCOMPARE(palette[0]->color, VTColor(Qt::blue));
    QCOMPARE(palette[0]->duration, 1.0);
    QCOMPARE(palette[0]->fade, 0.5);
    // 256 is not cut to 255 but dropped for the default of 0.
    QCOMPARE(palette[0]->white, 0);
    QCOMPARE(palette[0]->trans, 0.0);
    QCOMPARE(palette[1]->color, VTColor(Qt::red));
    // The element appears twice, first as 7 and then unreadable. The later one wins with its
    // default, so the 7 is not kept.
    QCOMPARE(palette[1]->white, 0);
    QCOMPARE(palette[1]->duration, 1.0);
}

// Other writers need not list an entry's elements after the entries before
// it, nor number the entries without a gap: every entry named is read, in
// the order of the indices.
void tst_RainbowEffects::paletteReadInIndexOrder()
{
    QDomDocument document;
    const QDomElement element = parse(
        document, "<color_3>" + VTColor(Qt::blue).name() + "</color_3><duration_1>3</duration_1>"
                  "<color_1>" + VTColor(Qt::green).name() + "</color_1><fade_3>1</fade_3>"
                  "<color_0>" + VTColor(Qt::yellow).name() + "</color_0>");
    CustomRainbowEffect effect(nullptr, 0, &element);
    // Indices 0, 1 and 3 become places 0, 1 and 2. The gap adds no entry, so index 3 is found at
    // place 2 below.
    QCOMPARE(colorsOf(effect), QList<QColor>({Qt::yellow, Qt::green, Qt::blue}));
    QCOMPARE(effect.palette()[1]->duration, 3.0);
    QCOMPARE(effect.palette()[2]->fade, 1.0);
    // Times missing from the file take the defaults: 1.5 s for yellow, 3.5 s for green and 2 s for
    // blue make 7 s.
    QCOMPARE(effect.cycleLengthMs(), 7000u);
}

void tst_RainbowEffects::customCycleSignals()
{
    ShowTestSegments map(2);
    const quint64 group = map.group;
    CustomRainbowEffect effect(&map.model, group);
    QSignalSpy cycles(&effect, &Effect::cycleTimeChanged);
    effect.addColorEntry(newEntry(Qt::red));
    // Adding an entry looks the group up, with no separate call to resolveTargets.
    QCOMPARE(effect.target().group(), map.model.getGroup(group));
    QCOMPARE(cycles.size(), 1);
    QCOMPARE(cycles.last().at(0).toUInt(), 1500u);

    // Writing a palette back resolves again and takes the new length.
    QList<colorEntry *> palette = effect.palette();
    colorEntry green = newEntry(Qt::green, 2.0, 1.0);
    palette.append(&green);
    // A null pointer in the list is skipped: the three pointers written leave a palette of two
    // entries, 1500 + 3000 = 4500 ms long.
    palette.append(nullptr);
    QVERIFY(effect.setProperty("m_palette", QVariant::fromValue(palette)));
    QCOMPARE(effect.palette().size(), 2);
    QCOMPARE(effect.cycleLengthMs(), 4500u);
    QCOMPARE(cycles.last().at(0).toUInt(), 4500u);

    QVERIFY(effect.setProperty("m_groupOffset", 0.25));
    QCOMPARE(effect.groupOffset(), 0.25);
    QCOMPARE(cycles.size(), 3);
}

void tst_RainbowEffects::rendersCustomWithPeriodAndOffset()
{
    ShowTestSegments map(3);
    const quint64 group = map.group;
    CustomRainbowEffect effect(&map.model, group);
    effect.addColorEntry(newEntry(Qt::red));
    effect.addColorEntry(newEntry(Qt::blue));
    // An offset of 0 keeps the segments in step, so one expected colour per frame holds for all
    // three.
    effect.setGroupOffset(0);
    effect.setActive(true);
    effect.setStartTimeMs(T0);
    const QList<QList<Light *>> segments = map.segmentLights();

    // Frames every 25 ms; the colours repeat every 3 s.
    const auto colorAt = [&](int segment) { return segments[segment][0]->color(); };
    for (qint64 t = 0; t <= 3000; t += 25) {
        // Clearing the lights before each tick makes every frame stand alone, so a colour left
        // over from the frame before cannot pass the check.
        map.resetLights();
        effect.tickAt(T0 + t);
        for (int i = 0; i < 3; ++i) {
            if (t == 0 || t == 500 || t == 3000)
                QVERIFY2(near(colorAt(i), 1.0, 0.0, 0.0), qPrintable(QString::number(t)));
            if (t == 1250)
                QVERIFY(near(colorAt(i), 0.5, 0.0, 0.5));
            if (t == 2000)
                QVERIFY(near(colorAt(i), 0.0, 0.0, 1.0));
        }
    }

    // With an offset of 1 s the first segment runs 1 s ahead, each further
    // one 1 s more.
    effect.setGroupOffset(1.0);
    effect.setStartTimeMs(T0);
    map.resetLights();
    effect.tickAt(T0 + 250);
    QVERIFY(near(colorAt(0), 0.5, 0.0, 0.5)); // 1250
    QVERIFY(near(colorAt(1), 0.0, 0.0, 1.0)); // 2250
    QVERIFY(near(colorAt(2), 1.0, 0.0, 0.0)); // 3250 = 250
}

void tst_RainbowEffects::emptyPaletteRendersNothing()
{
    ShowTestSegments map(2);
    const quint64 group = map.group;
    CustomRainbowEffect effect(&map.model, group);
    // No entry has been added yet, so nothing else would have looked the group up. Without this
    // call the lights could stay dark simply for lack of a target.
    effect.resolveTargets();
    effect.setActive(true);
    effect.setStartTimeMs(T0);
    map.resetLights();
    effect.tickAt(T0 + 1000);
    // Zero-length entries give a run of 0 ms: nothing is divided by it.
    effect.addColorEntry(newEntry(Qt::red, 0.0, 0.0));
    effect.tickAt(T0 + 2000);
    // The lights are not cleared between the two ticks. An alpha of 0 here therefore covers both
    // the empty palette and the one whose only entry has no length.
    for (Light *light : map.lights())
        QCOMPARE(Effect::alphaF(light->color()), 0.0);
}


// Runs the tests with a core application, without any window system. The moc file is included
// after it because a class with Q_OBJECT declared in a source file needs its generated code in the
// same file.
QTEST_GUILESS_MAIN(tst_RainbowEffects)
#include "tst_rainboweffects.moc"
