/*
 * Tests how a streak (a body with fading tails) and a sweep (an edge moving over a line) colour a
 * row of segments. The coverage tables take elapsed time through positionAt to a position, then
 * through segmentColors to one colour per segment, which is written as one character and compared
 * as text. Targets have to be resolved before that, because the segment span is 0 until then.
 * Other tests check alpha mixing, drawing on lights through tickAt, property lists, and saving and
 * loading as XML elements.
 */
#include <QtTest>

#include "ShowTestElements.h"
#include "ShowTestSegments.h"

#include "show/Effect.h"
#include "show/effects/StreakEffect.h"
#include "show/effects/SweepEffect.h"

#include <QDomDocument>
#include <QMetaProperty>
#include <QSignalSpy>

// Qt Test runs the private slots as test functions. A slot ending in _data fills the table for the
// slot of the same name, which then runs once per row, so the two names must stay in step.
class tst_StreakSweepEffects : public QObject
{
    Q_OBJECT
private slots:
    void streakCoverage_data();
    void streakCoverage();
    void sweepCoverage_data();
    void sweepCoverage();
    void streakTransparencyFlags();
    void sweepReplacesForegroundAlpha();
    void effectTransparencyScalesAlpha();
    void rendersOnLights();
    void missingGroupRendersNothing();
    void properties();
    void streakFile();
    void sweepFile();
    void fileFallbacks();
};

using ShowTestElements::ownElements;

namespace {

// Start time in milliseconds for the tests that call tickAt. They add the elapsed time to it, so
// T0 + 8500 is 8.5 s into the effect.
constexpr qint64 T0 = 1'700'000'000'000;

// One character per segment: '#' pure foreground (green), '.' pure
// background (black), a digit for a blend (tenths of foreground), ' ' when
// the segment is fully transparent.
QChar shade(const VTColor &color)
{
    // Alpha has to be looked at first: a fully transparent green still has a full green channel
    // and would otherwise come out as '#'.
    if (Effect::alphaF(color) == 0.0)
        return QLatin1Char(' ');
    // With green on black the green channel equals the share of foreground, so the characters are
    // only meaningful for these two colours.
    const double green = color.greenF();
    if (green >= 0.999)
        return QLatin1Char('#');
    if (green <= 0.001)
        return QLatin1Char('.');
    // Truncates to tenths, so 2/3 becomes '6', not '7'. The small addend keeps a value just short
    // of a whole tenth from dropping to the digit below.
    return QLatin1Char(char('0' + int(green * 10 + 1e-6)));
}

// Draws the whole line as text for one position. Segment i is first mapped through linePosition,
// so a reversed effect appears mirrored in the text while segmentColors still receives positions
// along the run.
QString pattern(const SegmentRunEffect &effect, double position, int segments)
{
    QString text;
    for (int i = 0; i < segments; ++i) {
        VTColor out;
        QColor shown;
        effect.segmentColors(position, effect.linePosition(i), &out, &shown);
        text += shade(out);
    }
    return text;
}

// Bundles a test model with the id of its group. Effects take a pointer to map.model, so a Line is
// declared before its effects and is destroyed after them.
struct Line
{
    Line(int segments, int lightsPerSegment = 1)
        : map(segments, lightsPerSegment)
        , group(map.group)
    {
    }
    // Must stay declared before group, because members are initialised in declaration order and
    // group is read from map.
    ShowTestSegments map;
    quint64 group;
};


// Names of the properties declared below Effect. Meta-object indices count base classes first, so
// starting at Effect's own count skips the inherited ones but keeps those of classes between
// Effect and the tested type.
QStringList ownProperties(const QObject &object)
{
    const QMetaObject *meta = object.metaObject();
    QStringList names;
    for (int i = Effect::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i)
        names << meta->property(i).name();
    return names;
}

} // namespace

void tst_StreakSweepEffects::streakCoverage_data()
{
    QTest::addColumn<int>("segments");
    QTest::addColumn<uint>("width");
    QTest::addColumn<uint>("front");
    QTest::addColumn<uint>("rear");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<double>("cycleTime");
    QTest::addColumn<uint>("elapsed");
    QTest::addColumn<QString>("expected");
    // 10 segments, width 4, no wrap, 10 s: the position runs from 0 to just
    // below 7, so the body ends on the last segment for the last 1.43 s.
    QTest::newRow("start") << 10 << 4u << 0u << 0u << false << false << 10.0 << 0u
                           << "####......";
    // These two rows pin the step between whole segments: 8571 ms gives 0.8571 * 7 = 5.9997, still
    // segment 5, while 8572 ms gives 6.0004, segment 6. The body moves in whole segments, without
    // blending.
    QTest::newRow("before the last stretch") << 10 << 4u << 0u << 0u << false << false << 10.0
                                             << 8571u << ".....####.";
    QTest::newRow("last stretch") << 10 << 4u << 0u << 0u << false << false << 10.0 << 8572u
                                  << "......####";
    QTest::newRow("end of cycle") << 10 << 4u << 0u << 0u << false << false << 10.0 << 9999u
                                  << "......####";
    // Elapsed time wraps at the cycle length, so 10000 ms looks the same as 0 ms.
    QTest::newRow("next cycle") << 10 << 4u << 0u << 0u << false << false << 10.0 << 10000u
                                << "####......";
    // With wrap the body leaves at the end and comes back at the start.
    QTest::newRow("wrap at 8.5") << 10 << 4u << 0u << 0u << true << false << 10.0 << 8500u
                                 << "##......##";
    // With wrap the position runs over all 10 segments instead of 7, so 6000 ms is position 6.
    // That is the last place where the body of 4 still fits without splitting.
    QTest::newRow("wrap at 6") << 10 << 4u << 0u << 0u << true << false << 10.0 << 6000u
                               << "......####";
    QTest::newRow("wrap at 9.9") << 10 << 4u << 0u << 0u << true << false << 10.0 << 9900u
                                 << "###......#";
    // The body is longer than the line, so segments - width + 1 would be 5 - 8 + 1 = -2. The line
    // is still expected to be fully covered.
    QTest::newRow("wider than the line") << 5 << 8u << 0u << 0u << false << false << 10.0
                                         << 5000u << "#####";
    // A rear tail of n fades as 1 - d/n at distance d behind the body, so a tail of 1 gives 0 at d
    // = 1. The 7 s cycle moves one segment per second here, hence position 5 at 5000 ms.
    QTest::newRow("rear tail 1 shows nothing") << 10 << 4u << 0u << 1u << false << false << 7.0
                                               << 5000u << ".....####.";
    // Distances 1, 2 and 3 behind the body at 5 give 2/3, 1/3 and 0, so segments 4 and 3 show '6'
    // and '3' and segment 2 is plain background.
    QTest::newRow("rear tail 3") << 10 << 4u << 0u << 3u << false << false << 7.0 << 5000u
                                 << "...36####.";
    // The front tail is not symmetric with the rear one: it starts at full foreground. After the
    // body on 2 to 5, segments 6, 7 and 8 get 1, 2/3 and 1/3.
    QTest::newRow("front tail 3") << 10 << 4u << 3u << 0u << false << false << 7.0 << 2000u
                                  << "..#####63.";
    QTest::newRow("reversed") << 5 << 2u << 0u << 0u << false << true << 10.0 << 0u << "...##";
    // Position is 0.9 * 5 = 4.5, so the body of 2 lies on line positions 4 and 0. Mirroring swaps
    // these two ends, which leaves the same picture.
    QTest::newRow("reversed, wrapped") << 5 << 2u << 0u << 0u << true << true << 10.0 << 9000u
                                       << "#...#";
    // Values that could divide by zero: width 0, a cycle of 0.
    QTest::newRow("width 0") << 10 << 0u << 0u << 0u << false << false << 10.0 << 5000u
                             << "..........";
    // An empty body leaves 10 - 0 + 1 = 11 places, one per second over 11 s. At position 3 the
    // front tail of 2 starts right there with 1, then 1/2.
    QTest::newRow("width 0, front tail") << 10 << 0u << 2u << 0u << false << false << 11.0
                                         << 3000u << "...#5.....";
    // The rear tail at position 0 reaches back over the start: distance 1 lands on segment 9 with
    // 1 - 1/2 = 0.5, and distance 2 on segment 8 with 0.
    QTest::newRow("width 0, wrap") << 10 << 0u << 2u << 2u << true << false << 10.0 << 0u
                                   << "#5.......5";
    QTest::newRow("cycle 0") << 10 << 4u << 0u << 0u << false << false << 0.0 << 5000u
                             << "####......";
    // A negative cycle is expected to hold the effect at position 0, as a cycle of 0 does.
    QTest::newRow("negative cycle") << 10 << 4u << 0u << 0u << true << false << -3.0 << 5000u
                                    << "####......";
}

void tst_StreakSweepEffects::streakCoverage()
{
    QFETCH(int, segments);
    QFETCH(uint, width);
    QFETCH(uint, front);
    QFETCH(uint, rear);
    QFETCH(bool, wrap);
    QFETCH(bool, reverse);
    QFETCH(double, cycleTime);
    QFETCH(uint, elapsed);
    QFETCH(QString, expected);
    Line line(segments);
    StreakEffect effect(&line.map.model, line.group);
    effect.resolveTargets();
    // Confirms that the group was found. With a span of 0 the patterns below would not test the
    // coverage.
    QCOMPARE(effect.segmentSpan(), double(segments));
    effect.setWidth(width);
    effect.setFrontTail(front);
    effect.setRearTail(rear);
    effect.setWrap(wrap);
    effect.setReverse(reverse);
    effect.setCycleTime(cycleTime);
    // positionAt depends on span, width, wrap and cycle time, so it is called after all the
    // setters.
    QCOMPARE(pattern(effect, effect.positionAt(elapsed), segments), expected);
}

void tst_StreakSweepEffects::sweepCoverage_data()
{
    QTest::addColumn<int>("segments");
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<double>("cycleTime");
    QTest::addColumn<uint>("elapsed");
    QTest::addColumn<double>("position");
    QTest::addColumn<QString>("expected");
    // 4 segments, 10 s: half a segment per second.
    QTest::newRow("start") << 4 << false << 10.0 << 0u << 0.0 << "....";
    // The sweep runs over segments + 1 places, here 5 in 10 s. At position 0.5 the edge is on
    // segment 0 with half foreground.
    QTest::newRow("1 s") << 4 << false << 10.0 << 1000u << 0.5 << "5...";
    QTest::newRow("4 s: edge at full background") << 4 << false << 10.0 << 4000u << 2.0
                                                  << "##..";
    QTest::newRow("5 s: edge half way") << 4 << false << 10.0 << 5000u << 2.5 << "##5.";
    // Position 4 completes the last segment. The remaining fifth of the cycle, up to position 5,
    // holds the fully swept line.
    QTest::newRow("8 s: all swept") << 4 << false << 10.0 << 8000u << 4.0 << "####";
    QTest::newRow("end of cycle") << 4 << false << 10.0 << 9999u << 4.9995 << "####";
    QTest::newRow("next cycle") << 4 << false << 10.0 << 10000u << 0.0 << "....";
    QTest::newRow("reversed") << 4 << true << 10.0 << 5000u << 2.5 << ".5##";
    // Five segments give 6 places, so a 12 s cycle again moves half a segment per second and 2000
    // ms is position 1.
    QTest::newRow("reversed, 5 segments") << 5 << true << 12.0 << 2000u << 1.0 << "....#";
    QTest::newRow("cycle 0") << 4 << false << 0.0 << 5000u << 0.0 << "....";
}

void tst_StreakSweepEffects::sweepCoverage()
{
    QFETCH(int, segments);
    QFETCH(bool, reverse);
    QFETCH(double, cycleTime);
    QFETCH(uint, elapsed);
    QFETCH(double, position);
    QFETCH(QString, expected);
    Line line(segments);
    SweepEffect effect(&line.map.model, line.group);
    effect.resolveTargets();
    effect.setDirection(reverse);
    effect.setCycleTime(cycleTime);
    // An absolute tolerance is used because some expected positions are 0, where a relative
    // comparison of doubles is of no use. The pattern below then takes the exact position from the
    // table, so rounding cannot move the edge.
    QVERIFY(qAbs(effect.positionAt(elapsed) - position) < 1e-9);
    QCOMPARE(pattern(effect, position, segments), expected);
}

void tst_StreakSweepEffects::streakTransparencyFlags()
{
    Line line(10);
    StreakEffect effect(&line.map.model, line.group);
    effect.resolveTargets();
    effect.setRearTail(3);
    effect.setFrontTail(3);
    const double position = 3.0; // body 3..6, rear tail 1..2, front tail 7..9

    // Returns the alpha of each segment, rounded to thousandths so that literals such as 0.333
    // compare equal.
    const auto alphas = [&] {
        QList<double> list;
        for (int k = 0; k < 10; ++k) {
            VTColor out;
            QColor shown;
            effect.segmentColors(position, k, &out, &shown);
            list << qRound(Effect::alphaF(out) * 1000) / 1000.0;
            // QCOMPARE cannot be used in a lambda that returns a value. An empty list makes the
            // caller's comparison fail instead, when the two output colours disagree in alpha.
            if (qAbs(shown.alphaF() - Effect::alphaF(out)) > 0.005)
                return QList<double>();
        }
        return list;
    };
    // Tails: x = 1/3, 2/3 behind; 1, 2/3, 1/3 ahead.
    QCOMPARE(alphas(), QList<double>({1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    // A transparent foreground gives alpha 1 - x for foreground share x: the rear tail goes 1,
    // 0.667, 0.333, the body is 0, and the front tail starts at 0.
    effect.setFgTransparency(true);
    QCOMPARE(alphas(), QList<double>({1, 0.667, 0.333, 0, 0, 0, 0, 0, 0.333, 0.667}));
    effect.setBgTransparency(true);
    QCOMPARE(alphas(), QList<double>({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    effect.setFgTransparency(false);
    // Only the background transparent: the tails fade out with their
    // distance from the body.
    QCOMPARE(alphas(), QList<double>({0, 0.333, 0.667, 1, 1, 1, 1, 1, 0.667, 0.333}));
}

void tst_StreakSweepEffects::sweepReplacesForegroundAlpha()
{
    Line line(4);
    SweepEffect effect(&line.map.model, line.group);
    effect.resolveTargets();
    VTColor halfGreen(Qt::green);
    halfGreen.setAlphaF(0.5);
    effect.setFgColor(halfGreen);
    VTColor out;
    QColor shown;
    // Swept segments show the foreground opaque; the edge keeps the mixed alpha.
    effect.segmentColors(2.5, 0, &out, &shown);
    QCOMPARE(Effect::alphaF(out), 1.0);
    QCOMPARE(shown.alpha(), 255);
    effect.segmentColors(2.5, 2, &out, &shown);
    // At edge factor 0.5, a foreground alpha of 0.5 and a background alpha of 1 mix to 0.25 + 0.5
    // = 0.75.
    QVERIFY(qAbs(Effect::alphaF(out) - 0.75) < 1e-6);

    effect.setFgTransparency(true);
    effect.segmentColors(2.5, 0, &out, &shown);
    QCOMPARE(Effect::alphaF(out), 0.0);
    effect.segmentColors(2.5, 2, &out, &shown); // edge factor g = 0.5
    // The mixed alpha of 0.75 is scaled by 1 - g = 0.5, giving 0.375.
    QVERIFY(qAbs(Effect::alphaF(out) - 0.375) < 1e-6);
    effect.setBgTransparency(true);
    effect.segmentColors(2.5, 3, &out, &shown);
    QCOMPARE(Effect::alphaF(out), 0.0);
    effect.segmentColors(2.5, 2, &out, &shown);
    QCOMPARE(Effect::alphaF(out), 0.0);
}

void tst_StreakSweepEffects::effectTransparencyScalesAlpha()
{
    Line line(4);
    SweepEffect sweep(&line.map.model, line.group);
    StreakEffect streak(&line.map.model, line.group);
    for (SegmentRunEffect *effect : {static_cast<SegmentRunEffect *>(&sweep),
                                     static_cast<SegmentRunEffect *>(&streak)}) {
        effect->resolveTargets();
        effect->setTransparency(0.25);
        // Position 2.5 puts both foreground and background segments in range for either effect, so
        // the scaling by 1 - 0.25 is checked on both.
        for (qint64 k = 0; k < 4; ++k) {
            VTColor out;
            QColor shown;
            effect->segmentColors(2.5, k, &out, &shown);
            QVERIFY(qAbs(Effect::alphaF(out) - 0.75) < 1e-6);
            QVERIFY(qAbs(shown.alphaF() - 0.75) < 0.005);
        }
    }
}

void tst_StreakSweepEffects::rendersOnLights()
{
    Line line(10, 2);
    StreakEffect effect(&line.map.model, line.group);
    // Setting the colour through the property also resolves the targets, so no separate
    // resolveTargets call is needed here.
    effect.setProperty("m_fgColor", QVariant::fromValue(VTColor(Qt::green)));
    effect.setWrap(true);
    effect.setActive(true);
    effect.setPriority(3);
    effect.setStartTimeMs(T0);
    line.map.resetLights();
    effect.tickAt(T0 + 8500);
    QCOMPARE(effect.position(), 8.5);
    QString drawn;
    const QList<QList<Light *>> segments = line.map.segmentLights();
    for (const QList<Light *> &segment : segments) {
        drawn += shade(segment[0]->color());
        // Each segment has two lights, and both must get the same colours, since a segment is
        // drawn as one unit.
        QCOMPARE(segment[1]->color(), segment[0]->color());
        QCOMPARE(segment[1]->displayColor(), segment[0]->displayColor());
    }
    QCOMPARE(drawn, QStringLiteral("##......##"));
    QCOMPARE(segments[0][0]->displayColor(), QColor(Qt::green));
    QCOMPARE(segments[5][0]->displayColor(), QColor(Qt::black));
}

void tst_StreakSweepEffects::missingGroupRendersNothing()
{
    Line line(3);
    // The id matches no group in the model, so the span stays 0.
    SweepEffect effect(&line.map.model, 0xDEAD);
    effect.resolveTargets();
    QCOMPARE(effect.segmentSpan(), 0.0);
    effect.setActive(true);
    effect.setStartTimeMs(T0);
    line.map.resetLights();
    effect.tickAt(T0 + 5000);
    // The default colours are opaque, so a light that had been drawn on would have alpha 1.
    for (Light *light : line.map.lights())
        QCOMPARE(Effect::alphaF(light->color()), 0.0);
}

void tst_StreakSweepEffects::properties()
{
    Line line(3);
    StreakEffect streak(&line.map.model, line.group);
    SweepEffect sweep(&line.map.model, line.group);
    QCOMPARE(ownProperties(streak),
             QStringList({"m_fgColor", "m_bgColor", "m_fgTransparency", "m_bgTransparency",
                          "m_reverse", "m_width", "m_fTail", "m_rTail", "m_wrap",
                          "m_cycleTime"}));
    QCOMPARE(ownProperties(sweep), QStringList({"m_fgColor", "m_bgColor", "m_fgTransparency",
                                                "m_bgTransparency", "m_cycleTime",
                                                "m_direction"}));

    // Colour writers resolve the targets; the cycle writer announces the cycle.
    QCOMPARE(streak.segmentSpan(), 0.0);
    QVERIFY(streak.setProperty("m_bgColor", QVariant::fromValue(VTColor(Qt::blue))));
    QCOMPARE(streak.segmentSpan(), 3.0);
    // The spy has to exist before the write, or the signal would be missed. The property is in
    // seconds and the signal carries milliseconds.
    QSignalSpy cycles(&sweep, &Effect::cycleTimeChanged);
    QVERIFY(sweep.setProperty("m_cycleTime", 15.0));
    QCOMPARE(cycles.size(), 1);
    QCOMPARE(cycles.at(0).at(0).toUInt(), 15000u);
    QCOMPARE(sweep.typeId(), 12);
    QCOMPARE(streak.typeId(), 11);
    QCOMPARE(sweep.type(), QStringLiteral("Sweep"));
    QCOMPARE(streak.type(), QStringLiteral("Streak"));
}

void tst_StreakSweepEffects::streakFile()
{
    // Saving and loading are tested without a model, so these settings do not depend on resolved
    // targets.
    StreakEffect written(nullptr, 0);
    written.setFgColor(VTColor(Qt::blue));
    written.setWidth(0);
    written.setFrontTail(2);
    written.setRearTail(3);
    written.setReverse(true);
    written.setCycleTime(0);
    written.setBgTransparency(true);
    written.setWrap(true);
    // The list is compared in order, so the sequence of the written elements is checked along with
    // their values.
    const QStringList own = ownElements(written);
    QCOMPARE(own, QStringList({"fgcolor=" + VTColor(Qt::blue).name(),
                               "bgcolor=" + VTColor(Qt::black).name(), "width=0", "fwdtail=2",
                               "revtail=3", "reverse=1", "cycletime=0", "fgtrans=0",
                               "bgtrans=1", "wrap=1"}));
    const auto reread = ShowTestElements::reread<StreakEffect>(written);
    // Width 0 and cycle 0 stay as they were given.
    QCOMPARE(reread->width(), 0u);
    QCOMPARE(reread->cycleTime(), 0.0);
    QCOMPARE(ownElements(*reread), own);
}

void tst_StreakSweepEffects::sweepFile()
{
    SweepEffect written(nullptr, 0);
    written.setBgColor(VTColor(Qt::red));
    written.setCycleTime(2.5);
    written.setDirection(true);
    written.setFgTransparency(true);
    const QStringList own = ownElements(written);
    // The direction is stored as the element "reverse", the same name the streak uses. Colours not
    // set here show the defaults.
    QCOMPARE(own, QStringList({"fgcolor=" + VTColor(Qt::green).name(),
                               "bgcolor=" + VTColor(Qt::red).name(), "cycletime=2.5",
                               "reverse=1", "fgtrans=1", "bgtrans=0"}));
    const auto reread = ShowTestElements::reread<SweepEffect>(written);
    QVERIFY(reread->direction());
    QCOMPARE(reread->cycleTimeMs(), 2500u);
    QCOMPARE(ownElements(*reread), own);
}

void tst_StreakSweepEffects::fileFallbacks()
{
    // Each call absorbs one matching warning, and the test fails if an expected one does not
    // arrive. The element is read twice below, once per effect.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Unknown color name"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Unknown color name"));
    QDomDocument document;
    document.setContent(QStringLiteral(
        "<effect><fgcolor>x</fgcolor><bgcolor></bgcolor><width>-1</width><fwdtail>x</fwdtail>"
        "<revtail></revtail><cycletime>x</cycletime><reverse>x</reverse><wrap>3</wrap></effect>"));
    const QDomElement element = document.documentElement();
    StreakEffect streak(nullptr, 0, &element);
    QCOMPARE(streak.fgColor(), VTColor(Qt::green));
    QCOMPARE(streak.bgColor(), VTColor(Qt::black));
    // An unusable width of -1 falls back to the default 4, unlike a stored 0, which is kept.
    QCOMPARE(streak.width(), 4u);
    QCOMPARE(streak.frontTail(), 0u);
    QCOMPARE(streak.rearTail(), 0u);
    QCOMPARE(streak.cycleTime(), 10.0);
    QVERIFY(!streak.reverse());
    // Any of the numbers tried other than 0 counts as true for a flag: 3 here, 1 in the saved
    // files. The text "x" in reverse counts as false.
    QVERIFY(streak.wrap());
    SweepEffect sweep(nullptr, 0, &element);
    QCOMPARE(sweep.cycleTimeMs(), 10000u);
    QVERIFY(!sweep.direction());
}


// Runs the tests with a QCoreApplication, so no display is needed. The moc include that follows is
// required because the Q_OBJECT class is declared in a source file, not a header.
QTEST_GUILESS_MAIN(tst_StreakSweepEffects)
#include "tst_streaksweepeffects.moc"
