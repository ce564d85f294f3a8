/*
 * Checks the XY burst and spiral effects on small maps whose fixtures stand at known places,
 * against hues, offsets and labels worked out by hand. The timed tests load a map, make a resolved
 * effect with onAll, apply settings, let frame run it for an elapsed time from Start, and then
 * read the fixtures' colours. The later tests leave the animation aside: the hue reductions of
 * MapRaster are held against an fmod reference, and HuePainter writes single hues beside the same
 * colours written through the general setters of Light. Those comparisons need both fixtures of a
 * pair to start out alike and to receive the same writes at the same priority.
 */
#include <QtTest>

#include "ShowTestElements.h"
#include "SameColorMembers.h"
#include "ShowTestMap.h"

#include "show/EffectFactory.h"
#include "show/EffectType.h"
#include "show/effects/XYBurstEffect.h"
#include "color/DisplayColor.h"
#include "show/effects/MapRaster.h"
#include "show/effects/XYSpiralEffect.h"

#include <QDomDocument>
#include <QRandomGenerator>
#include <set>
#include <tuple>
#include <QSignalSpy>

#include <cmath>
#include <limits>

#include <memory>

using namespace ShowTestMap;
using ShowTestElements::ownElements;
using ShowTestElements::readEffect;

namespace {

// The start time given to the effects by onAll and passed again to frame; both have to be the same
// value for elapsed times to count from zero.
constexpr qint64 Start = 1700000000000;

// Distance between two hues in degrees, around the circle.
int hueDistance(int a, int b)
{
    const int d = qAbs(a - b) % 360;
    // The shorter way round, 0 to 180: for 359 and 1 the difference is 358, and 360 - 358 = 2 is
    // returned.
    return qMin(d, 360 - d);
}

int hueOf(const Light *light)
{
    return light->color().hue();
}

// One effect of each kind on the group.
std::vector<std::unique_ptr<XYEffect>> bothOn(MapModel &model, quint64 groupId)
{
    // The effects are returned unresolved, so that a caller can attach a signal spy before it
    // calls resolveTargets.
    std::vector<std::unique_ptr<XYEffect>> effects;
    effects.push_back(std::make_unique<XYBurstEffect>(&model, groupId));
    effects.push_back(std::make_unique<XYSpiralEffect>(&model, groupId));
    return effects;
}

// An XY Burst or XY Spiral read from an element holding `children`.
std::unique_ptr<XYEffect> readXY(const QString &type, const QString &children, MapModel *model)
{
    // Every type other than XYBurst is read as a spiral, so a mistyped row is not rejected here.
    // The model may be null, as in unparsableValues.
    if (type == QLatin1String("XYBurst"))
        return readEffect<XYBurstEffect>(children, model);
    return readEffect<XYSpiralEffect>(children, model);
}

// Paints single hues the way both effects do.
class HuePainter : public XYBurstEffect
{
public:
    explicit HuePainter(MapModel *model)
        : XYBurstEffect(model, AllGroup)
    {
    }
    // Writes one hue straight to a fixture, which needs no map position, group membership or
    // running time. It hides the base method of the same name.
    void paintHue(Light *light, int hue)
    {
        // Begun anew for each write, because the hue tables are shared: the write before may have
        // come from a painter of another transparency.
        beginHues();
        // The qualified name is needed, since the two-argument overload above hides the base
        // method from an unqualified call.
        XYEffect::paintHue(light, hue, 0);
    }
};

// Makes an effect on all fixtures and resolves it before any setting is applied. Tests that change
// the twist, centre or width afterwards therefore also check that values derived from them follow
// the change.
template <class T>
std::unique_ptr<T> onAll(MapModel &model)
{
    auto effect = std::make_unique<T>(&model, AllGroup);
    effect->setStartTimeMs(Start);
    effect->resolveTargets();
    return effect;
}

} // namespace

// Qt Test runs each private slot as a test; a slot with a partner named with the suffix _data runs
// once per row that the partner adds. The column names there must match the QFETCH names and types
// in the test.
class tst_XYEffects : public QObject
{
    Q_OBJECT
private slots:
    void burstHues_data();
    void burstHues();
    void burstDistances_data();
    void burstDistances();
    void burstSinglePoint();
    void outputSizeLabel_data();
    void outputSizeLabel();
    void spiralOffsets_data();
    void spiralOffsets();
    void spiralTurns_data();
    void spiralTurns();
    void writers();
    void transparency();
    void xml_data();
    void xml();
    void unparsableValues_data();
    void unparsableValues();
    void noGroupWritesNothing();
    void followsGroupMembership();
    void survivesClearedMap();
    void hueDegreesIsTheDegreeWithinATurn();
    void raisedHueDegreesIsTheRaisedRemainder();
    void paintedHuesAreTheirGeneralColours();
    void paintedHuesInEveryFixtureLayout();
    void effectsTakingTurnsPaintTheirOwnHues();
};

void tst_XYEffects::burstHues_data()
{
    QTest::addColumn<qint64>("elapsed");
    QTest::addColumn<double>("period");
    QTest::addColumn<uint>("width");
    QTest::addColumn<bool>("rainbowDir");
    QTest::addColumn<bool>("cycleDir");
    QTest::addColumn<int>("centreHue");
    QTest::addColumn<int>("farHue");
    // Fixtures at (0, 0) and (30, 0), centre on the first: the radius is 15,
    // so the second lies 2 radii out.
    QTest::newRow("5 s of 10, rising") << qint64(5000) << 10.0 << 100u << true << false << 180 << 180;
    // At width 100 two radii make two whole turns, so both fixtures agree, and at half the period
    // rising and falling both give 180. This row therefore tells nothing about direction.
    QTest::newRow("5 s of 10, default flags") << qint64(5000) << 10.0 << 100u << false << false << 180 << 180;
    // Width 300 spreads one turn over 3 radii, so 2 radii are worth 2 x 360 / 3 = 240 degrees: 180
    // + 240 = 420, shown as 60.
    QTest::newRow("rising rings") << qint64(5000) << 10.0 << 300u << true << false << 180 << 60;
    // The ring offset is now subtracted: 180 - 240 = -60, shown as 300.
    QTest::newRow("falling rings") << qint64(5000) << 10.0 << 300u << false << true << 180 << 300;
    // A quarter period is 90 degrees, run backwards to 270 because the flags are equal. The rings
    // still rise: 270 + 240 = 510, shown as 150.
    QTest::newRow("equal flags turn back") << qint64(2500) << 10.0 << 300u << true << true << 270 << 150;
    // 36000 s / 7 s = 5142.857 turns, and the fraction left over is 308.57 degrees. A long running
    // time must not cost the degree its precision.
    QTest::newRow("ten hours") << qint64(36000000) << 7.0 << 100u << true << false << 308 << 308;
    // A zero period must not be divided by: the hue stands at 0.
    QTest::newRow("period 0") << qint64(5000) << 0.0 << 100u << true << false << 0 << 0;
    // A zero width must not be divided by either: the rings vanish and both fixtures show the hue
    // of the centre.
    QTest::newRow("width 0") << qint64(5000) << 10.0 << 0u << true << false << 180 << 180;
}

void tst_XYEffects::burstHues()
{
    QFETCH(qint64, elapsed);
    QFETCH(double, period);
    QFETCH(uint, width);
    QFETCH(bool, rainbowDir);
    QFETCH(bool, cycleDir);
    QFETCH(int, centreHue);
    QFETCH(int, farHue);
    MapModel model;
    QVERIFY(load(model, {{0, 0}, {30, 0}}));
    auto effect = onAll<XYBurstEffect>(model);
    effect->setPeriod(period);
    effect->setWidth(width);
    effect->setRainbowDir(rainbowDir);
    effect->setCycleDir(cycleDir);
    frame(model, *effect, Start, elapsed);
    // One degree of tolerance covers rounding on the way to the stored colour; the distance is
    // taken around the circle, so 359 passes for 0.
    QVERIFY2(hueDistance(hueOf(light(model, 0)), centreHue) <= 1, qPrintable(QString::number(hueOf(light(model, 0)))));
    QVERIFY2(hueDistance(hueOf(light(model, 1)), farHue) <= 1, qPrintable(QString::number(hueOf(light(model, 1)))));
    // Fully saturated at full value, shown as it is written.
    QCOMPARE(light(model, 0)->color().saturation8(), 255);
    QCOMPARE(light(model, 0)->color().value8(), 255);
    QCOMPARE(light(model, 1)->displayColor(), rgbOf(light(model, 1)));
}

void tst_XYEffects::burstDistances_data()
{
    QTest::addColumn<QPointF>("shift");
    QTest::newRow("whole positions") << QPointF(0, 0);
    // Fixtures dragged by hand: the box is theirs, not widened to whole units.
    QTest::newRow("half a unit off") << QPointF(0.5, 0.5);
    // These shifts are exact in binary, so the sums below carry no rounding error and the middle
    // fixture can still lie at distance 0 exactly.
    QTest::newRow("fractions below zero") << QPointF(-3.25, -0.75);
}

void tst_XYEffects::burstDistances()
{
    QFETCH(QPointF, shift);
    // Centre in the middle of a 24 x 24 box: the corners lie one radius out
    // and show the centre's hue again at the default ring width.
    MapModel model;
    // The corners come first and the middle last; the loops over 0 to 3 and the index 4 below rely
    // on this order.
    QList<QPointF> positions = {{0, 0}, {24, 0}, {0, 24}, {24, 24}, {12, 12}};
    for (QPointF &position : positions)
        position += shift;
    QVERIFY(load(model, positions));
    auto effect = onAll<XYBurstEffect>(model);
    // The centre is set in cells of 12 units from the top-left corner of the box, so 1 and 1 give
    // the middle of the 24 x 24 box.
    effect->setCenterX(1);
    effect->setCenterY(1);
    QCOMPARE(effect->centerPointX(), 12.0 + shift.x());
    QCOMPARE(effect->centerPointY(), 12.0 + shift.y());
    // Both ends of the box count as cells: 24 / 12 + 1 = 3 each way.
    QCOMPARE(effect->outputSize(), QStringLiteral("3 x 3"));
    // The radius is half the diagonal of the box: 12 x 12 + 12 x 12 = 288, and its root.
    QCOMPARE(effect->radius(), std::sqrt(288.0));
    for (int i = 0; i < 4; ++i)
        QCOMPARE(effect->distances()[size_t(i)], 1.0);
    // QCOMPARE on doubles allows a relative error, which against 0.0 leaves no room: the distance
    // has to be exactly zero.
    QCOMPARE(effect->distances()[4], 0.0);
    effect->setRainbowDir(true);
    frame(model, *effect, Start, 1234);
    for (int i = 0; i < 4; ++i)
        QVERIFY(hueDistance(hueOf(light(model, i)), hueOf(light(model, 4))) <= 1);
}

void tst_XYEffects::burstSinglePoint()
{
    // All fixtures on one point: no radius, every fixture shows the base hue.
    MapModel model;
    QVERIFY(load(model, {{5, 5}, {5, 5}}));
    auto effect = onAll<XYBurstEffect>(model);
    // Three cells put the centre 36 units away from the fixtures, so their distance from it is not
    // zero while the radius is. The division by the radius has to be avoided, not merely yield 0 /
    // 0.
    effect->setCenterX(3);
    QCOMPARE(effect->radius(), 0.0);
    effect->setRainbowDir(true);
    frame(model, *effect, Start, 5000);
    for (int i = 0; i < 2; ++i) {
        QVERIFY(light(model, i)->hasColor());
        // Half of the 10 s period gives 180, with no ring offset added.
        QVERIFY(hueDistance(hueOf(light(model, i)), 180) <= 1);
    }
}

void tst_XYEffects::outputSizeLabel_data()
{
    QTest::addColumn<QList<QPointF>>("positions");
    QTest::addColumn<QString>("label");
    QTest::newRow("30 x 0") << QList<QPointF>{{0, 0}, {30, 0}} << "3 x 1";
    QTest::newRow("one point") << QList<QPointF>{{7, 7}} << "1 x 1";
    // Only whole cells count: 11 / 12 gives 0 and 23 / 12 gives 1, plus one each, so 1 x 2.
    QTest::newRow("just below a cell") << QList<QPointF>{{0, 0}, {11, 23}} << "1 x 2";
    // The label follows the extent and not the coordinates: 48 / 12 + 1 = 5 and 36 / 12 + 1 = 4.
    QTest::newRow("left of the origin") << QList<QPointF>{{-24, 0}, {24, 36}} << "5 x 4";
    // The extent is still 11 x 23. A box widened to whole units would span 12 x 24 and read 2 x 3.
    QTest::newRow("just below a cell, half a unit off") << QList<QPointF>{{0.5, 0.5}, {11.5, 23.5}} << "1 x 2";
}

void tst_XYEffects::outputSizeLabel()
{
    QFETCH(QList<QPointF>, positions);
    QFETCH(QString, label);
    MapModel model;
    QVERIFY(load(model, positions));
    for (const auto &effect : bothOn(model, AllGroup)) {
        // The spy has to exist before resolveTargets, which is the call that emits the label. One
        // resolution must announce it exactly once.
        QSignalSpy spy(effect.get(), &XYEffect::updateOutputSizeLabel);
        effect->resolveTargets();
        QCOMPARE(effect->outputSize(), label);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), label);
        QCOMPARE(effect->property("m_outputSize").toString(), label);
    }
}

void tst_XYEffects::spiralOffsets_data()
{
    // The offset is distance / twist x 40 less the angle times the number of arms, brought into 0
    // to 359: 13 / 10 x 40 = 52, and 52 - 22 = 30. Counter-clockwise adds the angle instead. The
    // angle is cut to whole degrees after the arms are multiplied in: 3 x 22.62 = 67.86 counts as
    // 67, where 3 x 22 would give 66.
    QTest::addColumn<double>("twist");
    QTest::addColumn<bool>("clockwise");
    QTest::addColumn<uint>("number");
    QTest::addColumn<double>("distance");
    QTest::addColumn<int>("offset");
    // The second fixture lies `distance` x 13 units from the centre at
    // atan2(5, 12) = 22.62 degrees: 1 arm gives a = 22, 3 arms a = 67.
    QTest::newRow("twist 10 clockwise") << 10.0 << true << 1u << 1.0 << 30;  // 52 - 22
    QTest::newRow("twist 10 counter") << 10.0 << false << 1u << 1.0 << 74;   // 52 + 22
    QTest::newRow("twist 1") << 1.0 << true << 1u << 1.0 << 138;             // 520 - 22 = 498
    // A twist below 1 drops the distance term altogether, where dividing by 0.5 would have given
    // 1040 degrees.
    QTest::newRow("twist 0.5 is none") << 0.5 << true << 1u << 1.0 << 338;   // -22 + 360
    QTest::newRow("twist 0 counter") << 0.0 << false << 1u << 1.0 << 22;
    QTest::newRow("three arms") << 0.0 << true << 3u << 1.0 << 293;          // -67 + 360
    QTest::newRow("negative twist") << -10.0 << false << 1u << 1.0 << 330;   // -52 + 22 + 360
    // 1820 / 1 x 40 - 22 = 72778 degrees, more than 16 bits hold: kept within
    // one turn (58) rather than wrapped at 65536 (which would give 42).
    QTest::newRow("far out") << 1.0 << true << 1u << 140.0 << 58;
}

void tst_XYEffects::spiralOffsets()
{
    QFETCH(double, twist);
    QFETCH(bool, clockwise);
    QFETCH(uint, number);
    QFETCH(double, distance);
    QFETCH(int, offset);
    MapModel model;
    // 12 and 5 are the legs of a right triangle with hypotenuse 13, so the distance is a whole
    // number and the angle is the same for every row.
    QVERIFY(load(model, {{0, 0}, {12 * distance, 5 * distance}}));
    auto effect = onAll<XYSpiralEffect>(model);
    effect->setTwist(twist);
    effect->setClockwise(clockwise);
    effect->setNumber(number);
    QCOMPARE(effect->hueOffsets().size(), size_t(2));
    // The first fixture lies on the centre, so its offset stays 0 whatever the twist, direction
    // and number of arms.
    QCOMPARE(int(effect->hueOffsets()[0]), 0);
    QCOMPARE(int(effect->hueOffsets()[1]), offset);
}

void tst_XYEffects::spiralTurns_data()
{
    QTest::addColumn<double>("period");
    QTest::addColumn<qint64>("elapsed");
    QTest::addColumn<int>("hue");
    // Two arms over 10 s turn 0.072 degrees per ms; the fixture's offset is
    // 52 - 45 = 7.
    QTest::newRow("start") << 10.0 << qint64(0) << 7;
    // 1250 ms x 0.072 = 90 degrees, plus the offset of 7.
    QTest::newRow("quarter turn") << 10.0 << qint64(1250) << 97;
    // 5000 ms x 0.072 = 360: with two arms the pattern looks the same again after half the period.
    QTest::newRow("one arm passed") << 10.0 << qint64(5000) << 7;
    // 86400000 x 0.072 = 6220800 degrees, exactly 17280 turns, so only the offset remains.
    QTest::newRow("a day") << 10.0 << qint64(86400000) << 7;
    // With a zero period the spiral stands still and shows its offset alone.
    QTest::newRow("period 0") << 0.0 << qint64(5000) << 7;
    // A negative period turns the other way: 7 - 90 = -83, shown as 277.
    QTest::newRow("backwards") << -10.0 << qint64(1250) << 277;
}

void tst_XYEffects::spiralTurns()
{
    QFETCH(double, period);
    QFETCH(qint64, elapsed);
    QFETCH(int, hue);
    MapModel model;
    QVERIFY(load(model, {{0, 0}, {12, 5}}));
    auto effect = onAll<XYSpiralEffect>(model);
    effect->setPeriod(period);
    // The offset is checked before the frame, so that a wrong hue below points to the turning and
    // not to the offset.
    QCOMPARE(int(effect->hueOffsets()[1]), 7);
    frame(model, *effect, Start, elapsed);
    QVERIFY2(hueDistance(hueOf(light(model, 1)), hue) <= 1, qPrintable(QString::number(hueOf(light(model, 1)))));
}

void tst_XYEffects::writers()
{
    MapModel model;
    QVERIFY(load(model, {{0, 0}, {30, 12}}));
    XYBurstEffect burst(&model, AllGroup);
    QSignalSpy cycle(&burst, &Effect::cycleTimeChanged);
    // setProperty returns false for a name that is not a declared property, so these checks also
    // catch a renamed property.
    QVERIFY(burst.setProperty("m_period", 2.5));
    QCOMPARE(cycle.size(), 1);
    // The period is held in seconds and announced in milliseconds: 2.5 becomes 2500.
    QCOMPARE(cycle.at(0).at(0).toUInt(), 2500u);
    QCOMPARE(burst.cycleTimeMs(), 2500u);
    // The centre is placed in cells from the box's top-left corner.
    QVERIFY(burst.setProperty("m_centerX", 2.0));
    QVERIFY(burst.setProperty("m_centerY", 0.5));
    // 2 cells x 12 = 24 and 0.5 x 12 = 6, from a box that starts at (0, 0). The effect gives these
    // without an explicit resolveTargets.
    QCOMPARE(burst.centerPointX(), 24.0);
    QCOMPARE(burst.centerPointY(), 6.0);
    QCOMPARE(burst.typeId(), int(EffectType::XYBurst));
    QCOMPARE(burst.type(), QString("XYBurst"));
    // The output size is read-only.
    QVERIFY(!burst.setProperty("m_outputSize", "9 x 9"));

    XYSpiralEffect spiral(&model, AllGroup);
    QCOMPARE(spiral.typeId(), int(EffectType::XYSpiral));
    QCOMPARE(spiral.type(), QString("XYSpiral"));
    QCOMPARE(spiral.cycleTimeMs(), 10000u);
    spiral.setEndType(Effect::EndCycles);
    QSignalSpy spiralCycle(&spiral, &Effect::cycleTimeChanged);
    QVERIFY(spiral.setProperty("m_period", 0.0004));
    // 0.0004 s is 0.4 ms, which the whole-number cycle time reports as 0.
    QCOMPARE(spiralCycle.at(0).at(0).toUInt(), 0u);
    QVERIFY(spiral.setProperty("m_number", 4u));
    // The rate uses the unrounded period: 360 degrees x 4 arms / 0.4 ms = 3600 degrees per ms.
    // Taken from the rounded cycle time it would be a division by zero.
    QCOMPARE(spiral.hueRate(), 3600.0);
    QVERIFY(spiral.setProperty("m_period", 0.0));
    QVERIFY(spiral.setProperty("m_twist", 3.0));
    QCOMPARE(spiral.hueRate(), 0.0);
    const QStringList names = {"m_period", "m_outputSize", "m_centerX", "m_centerY",
                               "m_twist", "m_number", "m_cw"};
    const QMetaObject *meta = spiral.metaObject();
    // Counting from propertyOffset skips the inherited properties. The order of declaration in the
    // class is thereby fixed: inserting or moving a property before the last of these names fails
    // the test.
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(QString(meta->property(meta->propertyOffset() + i).name()), names[i]);
}

void tst_XYEffects::transparency()
{
    MapModel model;
    QVERIFY(load(model, {{0, 0}, {30, 0}}));
    auto effect = onAll<XYBurstEffect>(model);
    effect->setTransparency(0.25);
    frame(model, *effect, Start, 100);
    QCOMPARE(alphaOf(light(model, 0)), 0.75);
}

void tst_XYEffects::xml_data()
{
    QTest::addColumn<QString>("type");
    // The names, number format and order are those the effect must write back, since xml compares
    // the whole list after reading it.
    QTest::addColumn<QStringList>("elements");
    QTest::newRow("burst") << "XYBurst"
                           << QStringList{"cycletime=2.5", "width=250", "centerx=1.5", "centery=-2",
                                          "cycledir=1", "rainbowdir=0"};
    QTest::newRow("spiral") << "XYSpiral"
                            << QStringList{"cycletime=0.125", "twist=3.5", "number=5", "clockwise=0",
                                           "centerx=1.5", "centery=-2"};
}

void tst_XYEffects::xml()
{
    QFETCH(QString, type);
    QFETCH(QStringList, elements);
    MapModel model;
    QVERIFY(load(model, {{0, 0}, {30, 0}}));
    QString children = QStringLiteral("<gid>%1</gid>").arg(AllGroup);
    for (const QString &e : elements) {
        const QStringList pair = e.split('=');
        children += QStringLiteral("<%1>%2</%1>").arg(pair[0], pair[1]);
    }
    auto effect = readXY(type, children, &model);
    QVERIFY(effect);
    QCOMPARE(effect->type(), type);
    QCOMPARE(effect->lightCount(), 2);
    // The cells read from the element are placed on the map: 1.5 x 12 = 18 and -2 x 12 = -24. A
    // negative centre lies outside the box and is kept.
    QCOMPARE(effect->centerPointX(), 18.0);
    QCOMPARE(effect->centerPointY(), -24.0);
    QCOMPARE(ownElements(*effect), elements);
}

void tst_XYEffects::unparsableValues_data()
{
    // Each expected value is the default that must survive when the element's text cannot be
    // parsed, rather than the 0 or false of a failed conversion.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("cycletime") << "XYBurst" << "m_period" << QVariant(10.0);
    QTest::newRow("width") << "XYBurst" << "m_width" << QVariant(100u);
    QTest::newRow("cycledir") << "XYBurst" << "m_cycleDir" << QVariant(false);
    QTest::newRow("centerx") << "XYSpiral" << "m_centerX" << QVariant(0.0);
    QTest::newRow("twist") << "XYSpiral" << "m_twist" << QVariant(10.0);
    QTest::newRow("number") << "XYSpiral" << "m_number" << QVariant(2u);
    QTest::newRow("clockwise") << "XYSpiral" << "m_cw" << QVariant(true);
}

void tst_XYEffects::unparsableValues()
{
    QFETCH(QString, type);
    QFETCH(QString, property);
    QFETCH(QVariant, expected);
    // One set of children serves both types, so each type also meets elements meant for the other
    // and must still be read.
    const QString children = "<cycletime>x</cycletime><width>x</width><cycledir>x</cycledir>"
                             "<centerx>x</centerx><twist>x</twist><number>x</number>"
                             "<clockwise>x</clockwise>";
    auto effect = readXY(type, children, nullptr);
    QVERIFY(effect);
    QCOMPARE(effect->property(qPrintable(property)), expected);
}

void tst_XYEffects::noGroupWritesNothing()
{
    MapModel model;
    QVERIFY(load(model, {{0, 0}, {30, 0}}));
    // The map has no group 777. An effect without fixtures reports 0 x 0, unlike a single point,
    // which fills one cell and reports 1 x 1.
    for (const auto &effect : bothOn(model, 777)) {
        effect->resolveTargets();
        QCOMPARE(effect->lightCount(), 0);
        QCOMPARE(effect->outputSize(), QString("0 x 0"));
        frame(model, *effect, Start, 1000);
        // An alpha of 0 shows that the frame left the fixture unwritten.
        QCOMPARE(alphaOf(light(model, 0)), 0.0);
    }
}

void tst_XYEffects::followsGroupMembership()
{
    // A fixture that joins the group after the resolution is painted from the
    // next frame on, at its place in the pattern.
    MapModel model;
    QVERIFY(load(model, {{0, 0}, {30, 0}, {15, 0}}));
    // The third fixture leaves before the resolution and returns after it. It stands between the
    // other two, so the box is the same with and without it.
    model.getGroup(AllGroup)->removeChild(FirstLight + 2);
    auto effect = onAll<XYBurstEffect>(model);
    QCOMPARE(effect->lightCount(), 2);
    model.getGroup(AllGroup)->addChild(FirstLight + 2);
    // There is no second resolveTargets: the frame itself has to notice the changed membership.
    frame(model, *effect, Start, 0);
    QCOMPARE(effect->lightCount(), 3);
    QCOMPARE(alphaOf(light(model, 2)), 1.0);
}

void tst_XYEffects::survivesClearedMap()
{
    MapModel model;
    QVERIFY(load(model, {{0, 0}, {30, 0}}));
    auto burst = onAll<XYBurstEffect>(model);
    auto spiral = onAll<XYSpiralEffect>(model);
    // Both effects have resolved their targets by now. The next tick must notice that the map was
    // emptied and finish with no fixtures instead of painting the old ones.
    model.clearMap();
    burst->setActive(true);
    spiral->setActive(true);
    burst->tickAt(Start + 40);
    spiral->tickAt(Start + 40);
    QCOMPARE(burst->lightCount(), 0);
    QCOMPARE(spiral->lightCount(), 0);
}

// The degree of a hue, whatever turn it lies in, as the remainder of the
// division by 360 gives it: edges of the turns and a seeded sweep.
void tst_XYEffects::hueDegreesIsTheDegreeWithinATurn()
{
    const auto expected = [](double hue) {
        // fmod of an infinity is NaN, and converting NaN to int is undefined, so values that are
        // not finite are given degree 0 first.
        if (!std::isfinite(hue))
            return 0;
        // fmod keeps the sign of the hue and the cast cuts toward zero, before the turn is added.
        // So -0.5 gives 0, while -1.5 gives -1 and then 359.
        int degrees = int(std::fmod(hue, 360.0));
        if (degrees < 0)
            degrees += 360;
        return degrees;
    };
    std::vector<double> hues = {0.0, -0.0, 0.5, -0.5, 359.999, 360.0, 360.5, 719.999, 720.0, 720.5,
                                -359.999, -360.0, -360.5, -719.999, -720.0, -720.5, 1e6 + 0.25,
                                -1e6 - 0.25, 1e300, -1e300, std::nextafter(360.0, 0.0),
                                std::nextafter(720.0, 0.0), std::nextafter(-360.0, 0.0),
                                std::nextafter(-720.0, 0.0), std::numeric_limits<double>::denorm_min(),
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
    // The fixed seed repeats the same sweep on every run, so a failing hue can be found again.
    QRandomGenerator random(1214);
    for (int i = 0; i < 20000; ++i) {
        // Alternates between a few turns around zero and very large hues, on both signs.
        const double span = i % 2 ? 800.0 : 1e7;
        hues.push_back((random.generateDouble() * 2.0 - 1.0) * span);
    }
    for (double hue : hues)
        QCOMPARE(MapRaster::hueDegrees(hue), expected(hue));
}

// A falling hue raised by whole turns gives the degree the library's
// remainder plus a turn gives, including sums that round up to the turn.
void tst_XYEffects::raisedHueDegreesIsTheRaisedRemainder()
{
    const auto expected = [](double hue) {
        // Only finite negative hues are raised; the rest have to agree with hueDegrees.
        if (hue >= 0.0 || !std::isfinite(hue))
            return MapRaster::hueDegrees(hue);
        const double raised = std::fmod(hue, 360.0) + 360.0;
        // The turn is added before the cut, so -0.5 gives 359 here and not 0. A tiny remainder is
        // lost in the sum: -1e-17 + 360 is exactly 360, which must come out as 0, never as degree
        // 360.
        return raised >= 360.0 ? 0 : int(raised);
    };
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> hues = {0.0, -0.0, -1e-300, -1e-17, -0.5, -359.5, -360.0, -720.0,
                                std::nextafter(-360.0, -inf), std::nextafter(-720.0, -inf),
                                std::nextafter(-360.0, 0.0), -360.0 * 1000 - 1e-13, -36000.0 - 1e-12,
                                -(0x1p53 - 1.0), -0x1p53, -1e300, 400.0, 1e300, -inf, inf,
                                std::numeric_limits<double>::quiet_NaN()};
    QRandomGenerator random(3131);
    for (int i = 0; i < 20000; ++i) {
        // The upper bound is excluded, so this gives 1 to 199 turns. Near 199 turns doubles lie
        // further apart than the amount taken off below, so the hue is exactly a whole turn; near
        // one turn it stays just below.
        const double turns = double(random.bounded(1, 200));
        // Just below whole turns, where the raised sum may round up.
        hues.push_back(-turns * 360.0 - random.generateDouble() * 1e-12);
        hues.push_back(-random.generateDouble() * (i % 2 ? 800.0 : 1e7));
    }
    for (double hue : hues)
        QCOMPARE(MapRaster::raisedHueDegrees(hue), expected(hue));
}

// Every hue, at every transparency (changed back and forth), written alone
// and averaged with a second write, gives the colours the general way gives:
// the hue's colour and display colour, made transparent.
void tst_XYEffects::paintedHuesAreTheirGeneralColours()
{
    MapModel model;
    HuePainter painter(&model);
    painter.setPriority(3);
    // 2.0 tests the clamp to full transparency. The return to 0.25, 0.0 and 0.5 catches hue tables
    // that were kept from an earlier transparency.
    const double transparencies[] = {0.0, 0.25, 1.0 / 3.0, 0.5, 0.999, 1.0, 2.0, 0.25, 0.0, 0.5};
    for (double transparency : transparencies) {
        painter.setTransparency(transparency);
        for (int hue = 0; hue < 360; ++hue) {
            VTColor color;
            color.setHsv16(hue, 65535, 65535, 65535, 0);
            // The display colour is taken from the opaque colour, and alpha is set on both
            // afterwards, in this order.
            QColor shown = toDisplayColor(color);
            // At transparency 0 alpha is left untouched, because the painter's result must match a
            // colour on which it was never set.
            if (transparency > 0.0) {
                const double alpha = 1.0 - std::min(transparency, 1.0);
                color.setAlphaF(alpha);
                shown.setAlphaF(float(alpha));
            }
            Light painted;
            Light general;
            for (Light *light : {&painted, &general})
                light->resetColor();
            // The second write is 97 degrees on, at the same priority, so it meets a fixture that
            // already holds a colour: hue 300 is followed by 397 - 360 = 37.
            for (int write = 0; write < 2; ++write) {
                painter.paintHue(&painted, (hue + write * 97) % 360);
                general.setColor(color, 3);
                general.setDisplayColor(shown, 3);
                if (write == 0) {
                    QCOMPARE(painted.color(), general.color());
                    QCOMPARE(painted.color().alpha, general.color().alpha);
                    QCOMPARE(painted.displayColor().spec(), general.displayColor().spec());
                    QCOMPARE(painted.displayColor().rgba64(), general.displayColor().rgba64());
                }
                // Prepares the general colours for the second write, after the first has been
                // compared.
                color.setHsv16((hue + 97) % 360, 65535, 65535, 65535, 0);
                shown = toDisplayColor(color);
                if (transparency > 0.0) {
                    const double alpha = 1.0 - std::min(transparency, 1.0);
                    color.setAlphaF(alpha);
                    shown.setAlphaF(float(alpha));
                }
            }
            QCOMPARE(painted.color(), general.color());
            QCOMPARE(painted.displayColor().spec(), general.displayColor().spec());
            QCOMPARE(painted.displayColor().rgba64(), general.displayColor().rgba64());
        }
    }
}

// Fixtures of many layouts, first in runs of one layout, then scrambled,
// painted hue after hue: each takes its hue in its own layout, as the
// general write gives it (the hue tables pass the layout found for one
// fixture on to the next).
namespace {

// 320 fixtures of the four families, with and without hue lock, in runs of
// one layout and then mixed: at least five layouts.
std::vector<std::unique_ptr<Light>> fixturesOfEveryLayout()
{
    struct Family
    {
        quint64 serial;
        int chemistry;
    };
    const Family families[] = {{0x10000000, 0}, {0x11000000, 2}, {0x7FF400000000, 3}, {0x14000000, 5}};
    std::vector<std::unique_ptr<Light>> lights;
    quint32 state = 11;
    for (int i = 0; i < 320; ++i) {
        // A generator with a fixed start and wrapping 32-bit arithmetic: each call builds the same
        // sequence, so fixture i of one list has the same layout as fixture i of another. The
        // paired comparisons depend on this.
        state = state * 1103515245u + 12345u;
        // The first 160 come in runs of ten, going twice through the eight combinations: i = 45
        // gives 4, the first family with hue lock. The rest draw on the upper bits, because the
        // low bits of such a generator repeat after short cycles.
        const int which = i < 160 ? (i / 10) % 8 : int((state >> 16) % 8);
        const Family &family = families[which % 4];
        const QString xml = QStringLiteral("<l><sn>%1</sn><properties><LED_CHEMISTRY>%2</LED_CHEMISTRY>"
                                           "<HUELOCK_INPUT_MODE>%3</HUELOCK_INPUT_MODE></properties></l>")
                                    .arg(family.serial + quint64(i))
                                    .arg(family.chemistry)
                                    .arg(which < 4 ? 0 : 3);
        QDomDocument document;
        document.setContent(xml);
        lights.push_back(std::make_unique<Light>(document.documentElement()));
        lights.back()->resetColor();
    }
    return lights;
}

// The hue written by the painter, and the same colour with that alpha
// written the general way: alike to the last member.
bool paintsAsGeneral(HuePainter &painter, Light &painted, Light &general, int hue, double alpha)
{
    VTColor color;
    color.setHsv16(hue, 65535, 65535, 65535, 0);
    // The caller passes 1 minus the painter's transparency. At 1.0 alpha is not set, as for the
    // opaque painter.
    if (alpha < 1.0)
        color.setAlphaF(alpha);
    painter.paintHue(&painted, hue);
    // The priority must equal the one set on the painter, or the two fixtures would no longer
    // receive the same write.
    general.setColor(color, 3);
    return sameMembers(painted.color(), general.color());
}

void resetAll(const std::vector<std::unique_ptr<Light>> &painted, const std::vector<std::unique_ptr<Light>> &general)
{
    // The lists are visited through pointers, since vectors of unique_ptr cannot be copied into
    // the braces.
    for (const auto *lights : {&painted, &general})
        for (const auto &light : *lights)
            light->resetColor();
}

} // namespace

void tst_XYEffects::paintedHuesInEveryFixtureLayout()
{
    std::vector<std::unique_ptr<Light>> painted = fixturesOfEveryLayout();
    std::vector<std::unique_ptr<Light>> general = fixturesOfEveryLayout();
    std::set<std::tuple<int, int, int, bool>> layouts;
    for (const auto &light : painted) {
        const VTColor &zero = light->color();
        layouts.insert({int(zero.spec), zero.colorType, int(zero.profileId), zero.huelockEnabled});
    }
    // Guards the test itself: if the fixtures above collapsed into fewer layouts, the loop below
    // would pass without testing the change from one to another.
    QVERIFY(layouts.size() >= 5);

    MapModel model;
    HuePainter painter(&model);
    painter.setPriority(3);
    for (int frame = 0; frame < 4; ++frame) {
        // Only the third frame is half transparent, so the tables have to change to it and back
        // again.
        const double transparency = frame == 2 ? 0.5 : 0.0;
        painter.setTransparency(transparency);
        for (size_t i = 0; i < painted.size(); ++i) {
            // 37 shares no factor with 360, so the 320 fixtures of a frame all get different hues:
            // fixture 10 in frame 1 gets 370 + 101 = 471, shown as 111.
            const int hue = int((i * 37 + size_t(frame) * 101) % 360);
            QVERIFY2(paintsAsGeneral(painter, *painted[i], *general[i], hue, 1.0 - transparency),
                     qPrintable(QStringLiteral("fixture %1, frame %2").arg(i).arg(frame)));
        }
        // Without the reset, the next frame would meet the colours of this one instead of empty
        // fixtures.
        resetAll(painted, general);
    }
}

// Every XY effect paints from the same hue tables: two effects of other
// transparencies taking turns, write by write, over fixtures of every
// layout, each write as that effect alone would make it.
void tst_XYEffects::effectsTakingTurnsPaintTheirOwnHues()
{
    std::vector<std::unique_ptr<Light>> painted = fixturesOfEveryLayout();
    std::vector<std::unique_ptr<Light>> general = fixturesOfEveryLayout();
    MapModel model;
    HuePainter opaque(&model);
    HuePainter faded(&model);
    opaque.setPriority(3);
    faded.setPriority(3);
    faded.setTransparency(0.4);
    for (int frame = 0; frame < 3; ++frame) {
        for (size_t i = 0; i < painted.size(); ++i) {
            // Every third fixture goes to the faded painter, moved by one in each frame, so over
            // the three frames each fixture is painted once by it and twice by the opaque one.
            const bool fadedTurn = (i + size_t(frame)) % 3 == 0;
            const int hue = int((i * 53 + size_t(frame) * 7) % 360);
            // 0.6 is the alpha that belongs to the transparency of 0.4 set above; the two have to
            // be changed together.
            QVERIFY2(paintsAsGeneral(fadedTurn ? faded : opaque, *painted[i], *general[i], hue,
                                     fadedTurn ? 0.6 : 1.0),
                     qPrintable(QStringLiteral("fixture %1, frame %2").arg(i).arg(frame)));
        }
        resetAll(painted, general);
    }
}

// The guiless main creates only a QCoreApplication, so nothing here may need a window. The moc
// output is included because the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(tst_XYEffects)
#include "tst_xyeffects.moc"
