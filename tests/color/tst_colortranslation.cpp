/*
 * Tests the conversion of channel values from one fixture profile to another, from single dimming
 * curves up to whole translations. A value becomes a 16-bit light level through its source's
 * curve, the levels give a chromaticity and an intensity, the chromaticity is mapped into the
 * target's gamut, and the result returns to values through the target's curve. The early tests pin
 * the curves, the middle ones fixed translations and chromaticities, and the last ones sweep many
 * profiles and compare translateChannels() with its own steps.
 */
#include "color/ColorTranslation.h"
#include "color/FixtureProfile.h"
#include "color/FixtureProfileDatabase.h"
#include "color/GamutMapping.h"
#include "color/VTColorStorage.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>

using namespace ColorTranslation;
using Values = QList<quint16>;

Q_DECLARE_METATYPE(TranslationSide)

namespace {

constexpr int Linear = DimmingCurveCode::Linear;
constexpr int Quadratic = DimmingCurveCode::Quadratic;
constexpr int ThreePiece = DimmingCurveCode::ThreePieceQuadratic;

// The side a plain RGB colour translates from, and fixtures it goes to.
constexpr TranslationSide UniversalRgb{48, false, false, Linear, 3};
// The fields are positional: profile id, huelock flag, 16-bit flag, dimming curve, channel count.
// Swapping the two neighbouring flags would still compile.
constexpr TranslationSide UniversalQuadratic{48, true, false, Quadratic, 3};
constexpr TranslationSide RgbawNominal{1, false, false, Quadratic, 5};
constexpr TranslationSide RgbaNominal{5, false, false, Quadratic, 4};
constexpr TranslationSide UniversalRgba{52, true, false, Quadratic, 4};

TranslationSide withCurve(TranslationSide side, int curve, bool sixteenBit)
{
    // The side is passed by value, so the shared constants stay as they are.
    side.dimmingCurve = curve;
    side.sixteenBit = sixteenBit;
    return side;
}

quint16 largest(const Values &values)
{
    // The list must not be empty, because the end iterator would then be dereferenced.
    return *std::max_element(values.cbegin(), values.cend());
}

} // namespace

class tst_ColorTranslation : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls the private slots in this order, and a slot ending in _data fills the table
    // for the slot named before the suffix. Renaming one without the other leaves QFETCH without
    // its data.
    void initTestCase();

    void forwardCurve_data();
    void forwardCurve();
    void inverseCurve_data();
    void inverseCurve();
    void eightBitValuesSurviveTheRoundTrip();
    void curveLightFollowsTheCurve_data();
    void curveLightFollowsTheCurve();
    void dimsStepNoFurtherThanTheirBrightestValue_data();
    void dimsStepNoFurtherThanTheirBrightestValue();
    void peakIgnoresOutOfRangeEightBitValues();
    void levelsSaturate();

    void passThrough_data();
    void passThrough();
    void translate_data();
    void translate();
    void whiteLightsSomeChannelsFully_data();
    void whiteLightsSomeChannelsFully();
    void greyIsHalfOfWhite();
    void sixteenBitTargetKeepsTheSourcePeak_data();
    void sixteenBitTargetKeepsTheSourcePeak();

    void chromaticityOfChannels();
    void chromaticityAboveRedGreenEdgeIsClipped();
    void profileSupportsColor_data();
    void profileSupportsColor();
    void degenerateSidesStayInRange();
    void visibleColoursNeverComeOutBlack_data();
    void visibleColoursNeverComeOutBlack();
    void everyVisibleColourShowsOnEveryColourProfile();
    void translationMatchesItsSteps();
};

void tst_ColorTranslation::initTestCase()
{
    // When initTestCase fails, Qt Test runs none of the other tests, so a missing profile database
    // shows up once instead of in test after test.
    QVERIFY(FixtureProfileDatabase::instance());
}

void tst_ColorTranslation::forwardCurve_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("sixteenBit");
    QTest::addColumn<int>("curve");
    QTest::addColumn<bool>("force");
    QTest::addColumn<int>("expected");

    // All three curves reach 65535 for a full value and give 0 for an 8-bit value above 255, which
    // counts as out of range and is not clamped to full.
    for (int curve : {Linear, Quadratic, ThreePiece}) {
        QTest::addRow("8-bit full, curve %d", curve) << 255 << false << curve << false << 65535;
        QTest::addRow("16-bit full, curve %d", curve) << 65535 << true << curve << false << 65535;
        QTest::addRow("8-bit 256, curve %d", curve) << 256 << false << curve << false << 0;
        QTest::addRow("zero, curve %d", curve) << 0 << false << curve << false << 0;
    }
    // An 8-bit value widens by 257, the factor that takes 255 to 65535: 128 * 257 = 32896.
    QTest::newRow("linear 8-bit") << 128 << false << Linear << false << 32896;
    QTest::newRow("linear 16-bit") << 1234 << true << Linear << false << 1234;
    QTest::newRow("linear 16-bit above 255") << 256 << true << Linear << false << 256;
    // A pure square would give (128 / 255)^2 * 65535, about 16512. The expected 17592 is higher,
    // so the quadratic curve cannot be replaced with a plain square.
    QTest::newRow("quadratic 8-bit") << 128 << false << Quadratic << false << 17592;
    // With force set, the curve code no longer matters: linear and three-piece both give the
    // quadratic 17592.
    QTest::newRow("forced quadratic") << 128 << false << Linear << true << 17592;
    QTest::newRow("forced over three-piece") << 128 << false << ThreePiece << true << 17592;
    // The three-piece curve's segments join at levels 37 and 322.
    QTest::newRow("three-piece 8-bit first join") << 15 << false << ThreePiece << false << 37;
    QTest::newRow("three-piece 8-bit second join") << 40 << false << ThreePiece << false << 322;
    // The same points as in the 8-bit rows, widened by 257: 15 * 257 = 3855 and 40 * 257 = 10280.
    QTest::newRow("three-piece 16-bit first join") << 3855 << true << ThreePiece << false << 37;
    QTest::newRow("three-piece 16-bit second join") << 10280 << true << ThreePiece << false << 322;
    // Codes without a curve give 0 here, whereas dimmingCurveLight() falls back to a straight line
    // for them.
    QTest::newRow("unknown curve") << 200 << false << 3 << false << 0;
    QTest::newRow("negative curve") << 200 << true << -1 << false << 0;
}

void tst_ColorTranslation::forwardCurve()
{
    QFETCH(int, value);
    QFETCH(bool, sixteenBit);
    QFETCH(int, curve);
    QFETCH(bool, force);
    QFETCH(int, expected);
    QCOMPARE(int(forwardDimmingCurve(quint16(value), sixteenBit, curve, force)), expected);
}

void tst_ColorTranslation::inverseCurve_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("sixteenBit");
    QTest::addColumn<int>("curve");
    QTest::addColumn<int>("expected");

    QTest::newRow("three-piece 8-bit of 0") << 0 << false << ThreePiece << 0;
    QTest::newRow("three-piece 16-bit of 0") << 0 << true << ThreePiece << 0;
    QTest::newRow("linear 8-bit") << 32896 << false << Linear << 128;
    // One 8-bit step is 257 levels. 32767 / 257 is 127.4996 and goes to 127, while 32768 / 257 is
    // 127.502 and goes to 128.
    QTest::newRow("linear 8-bit rounds down") << 32767 << false << Linear << 127;
    QTest::newRow("linear 8-bit rounds up") << 32768 << false << Linear << 128;
    QTest::newRow("linear 16-bit") << 4321 << true << Linear << 4321;
    QTest::newRow("quadratic 8-bit full") << 65535 << false << Quadratic << 255;
    QTest::newRow("quadratic 16-bit full") << 65535 << true << Quadratic << 65535;
    QTest::newRow("three-piece 8-bit full") << 65535 << false << ThreePiece << 255;
    QTest::newRow("three-piece 16-bit full") << 65535 << true << ThreePiece << 65535;
    QTest::newRow("unknown curve") << 30000 << false << 7 << 0;
}

void tst_ColorTranslation::inverseCurve()
{
    QFETCH(int, level);
    QFETCH(bool, sixteenBit);
    QFETCH(int, curve);
    QFETCH(int, expected);
    QCOMPARE(int(inverseDimmingCurve(quint16(level), sixteenBit, curve)), expected);
}

void tst_ColorTranslation::eightBitValuesSurviveTheRoundTrip()
{
    for (int curve : {Linear, Quadratic, ThreePiece}) {
        for (int value = 0; value <= 255; ++value) {
            const quint16 level = forwardDimmingCurve(quint16(value), false, curve);
            // An exact match over all 256 values also means that no two of them share a level on
            // any of the three curves.
            QVERIFY2(inverseDimmingCurve(level, false, curve) == value,
                     qPrintable(QStringLiteral("curve %1 value %2").arg(curve).arg(value)));
        }
    }
}

void tst_ColorTranslation::curveLightFollowsTheCurve_data()
{
    QTest::addColumn<bool>("sixteenBit");
    QTest::addColumn<int>("curve");
    for (bool sixteenBit : {false, true}) {
        for (int curve : {Linear, Quadratic, ThreePiece, 7}) {
            QTest::addRow("%s, curve %d", sixteenBit ? "16-bit" : "8-bit", curve) << sixteenBit << curve;
        }
    }
}

// The light of a value on a continuum rises with the value, lies on the
// curve's own levels at every whole value (within their rounding; a code
// without a curve is linear), gives 1 at full, and every value comes back
// from its light, held as a colour holds a level.
void tst_ColorTranslation::curveLightFollowsTheCurve()
{
    QFETCH(bool, sixteenBit);
    QFETCH(int, curve);
    const int full = sixteenBit ? 65535 : 255;
    const bool known = curve == Linear || curve == Quadratic || curve == ThreePiece;
    QCOMPARE(dimmingCurveLight(full, sixteenBit, curve), 1.0);
    QCOMPARE(dimmingCurveLight(0, sixteenBit, curve), 0.0);
    QCOMPARE(dimmingCurveValue(1.0, sixteenBit, curve), double(full));
    QCOMPARE(dimmingCurveValue(0.0, sixteenBit, curve), 0.0);
    // forwardDimmingCurve() returns 0 for a code it does not know, so for such a code the levels
    // to compare with come from a straight line up to 65535.
    const double fullLevel = known ? double(forwardDimmingCurve(quint16(full), sixteenBit, curve)) : 65535.0;
    // Starts below zero so that value 0, whose light is 0, counts as a rise.
    double previous = -1.0;
    for (int value = 0; value <= full; ++value) {
        const double light = dimmingCurveLight(value, sixteenBit, curve);
        const double between = dimmingCurveLight(value + 0.5, sixteenBit, curve);
        const double expected = known ? forwardDimmingCurve(quint16(value), sixteenBit, curve) : value * 65535.0 / full;
        // fromF() and toF() pass the light through the stored form of a colour, so the check
        // includes the precision lost by storing it.
        const double back = dimmingCurveValue(VTColorStorage::toF(VTColorStorage::fromF(light)), sixteenBit, curve);
        // The half step above full is skipped because the light is clamped at 1 there. The
        // tolerance of 0.6 level covers the half level that integer rounding can take, plus a
        // margin.
        if (!(light > previous) || (value < full && !(between > light)) || std::fabs(light * fullLevel - expected) > 0.6
            || std::lround(back) != value) {
            QFAIL(qPrintable(QStringLiteral("value %1: light %2 (%3 levels, the curve %4), back %5")
                                     .arg(value)
                                     .arg(light, 0, 'g', 12)
                                     .arg(light * fullLevel)
                                     .arg(expected)
                                     .arg(back, 0, 'g', 12)));
        }
        previous = light;
    }
    // Values outside the range are clamped at both ends, and NaN becomes 0 instead of spreading
    // into later arithmetic.
    QCOMPARE(dimmingCurveLight(-3.0, sixteenBit, curve), 0.0);
    QCOMPARE(dimmingCurveLight(full + 3.0, sixteenBit, curve), 1.0);
    QCOMPARE(dimmingCurveValue(qQNaN(), sixteenBit, curve), 0.0);
}

void tst_ColorTranslation::dimsStepNoFurtherThanTheirBrightestValue_data()
{
    curveLightFollowsTheCurve_data();
}

// A dim scales the light of every value alike, by as much as it takes the
// brightest value to dimmedCurveValue: along 255 steps of it no value rises,
// and none steps further than the brightest would in a straight dim from
// full (1 level, 257 at 16 bits) but by a few hundredths; on all but the
// three-piece curve the brightest value dims in a straight line.
void tst_ColorTranslation::dimsStepNoFurtherThanTheirBrightestValue()
{
    QFETCH(bool, sixteenBit);
    QFETCH(int, curve);
    const double full = sixteenBit ? 65535.0 : 255.0;
    for (double brightest : {full, 0.6 * full, 0.3 * full}) {
        const double brightestLight = dimmingCurveLight(brightest, sixteenBit, curve);
        QCOMPARE(dimmedCurveValue(brightest, 1.0, sixteenBit, curve), brightest);
        QCOMPARE(dimmedCurveValue(brightest, 0.0, sixteenBit, curve), 0.0);
        // Starts at the brightest value itself and walks down by 1/300 of the range, 0.85 at 8
        // bits, so fractional values are tested as well as whole ones.
        for (double value = brightest; value > 0.0; value -= full / 300.0) {
            const double light = dimmingCurveLight(value, sixteenBit, curve);
            double previous = value;
            for (int k = 254; k >= 0; --k) {
                const double dimmed = dimmedCurveValue(brightest, k / 255.0, sixteenBit, curve);
                if (curve != ThreePiece)
                    QCOMPARE(dimmed, brightest * k / 255.0);
                // The share is the part of the brightest value's light that remains at this step,
                // and the same share is then applied to the other value. On the linear 8-bit curve
                // from 255, step 254 gives 254/255, so a value of 204 becomes 203.2.
                const double share = dimmingCurveLight(dimmed, sixteenBit, curve) / brightestLight;
                const double now = dimmingCurveValue(light * share, sixteenBit, curve);
                // The limit comes to 1.04 at 8 bits and 267.28 at 16 bits.
                if (now > previous || previous - now > 1.04 * full / 255.0)
                    QFAIL(qPrintable(QStringLiteral("brightest %1, value %2: %3 -> %4 at step %5")
                                             .arg(brightest).arg(value).arg(previous).arg(now).arg(k)));
                previous = now;
            }
            QCOMPARE(previous, 0.0);
        }
    }
}

void tst_ColorTranslation::peakIgnoresOutOfRangeEightBitValues()
{
    // Read as 8-bit, 256 counts as 0 and 10 becomes the peak: 10 * 257 = 2570. Read as 16-bit, 256
    // is valid and wins.
    QCOMPARE(peakChannelLevel({256, 10, 3}, false, Linear), quint16(2570));
    QCOMPARE(peakChannelLevel({256, 10, 3}, true, Linear), quint16(256));
    QCOMPARE(peakChannelLevel({}, false, Quadratic), quint16(0));
}

void tst_ColorTranslation::levelsSaturate()
{
    // A value just above 1 clamps to 65535, a negative one and NaN become 0, and 0.5 gives
    // 32767.5, rounded up to 32768.
    const Level16List levels = scaleToLevels16(1.0, {1.0000001, -0.2, qQNaN(), 0.5, 1.0});
    QCOMPARE(QList<quint16>(levels.cbegin(), levels.cend()),
             QList<quint16>({65535, 0, 0, 32768, 65535}));
}

void tst_ColorTranslation::passThrough_data()
{
    QTest::addColumn<TranslationSide>("source");
    QTest::addColumn<TranslationSide>("target");
    QTest::addColumn<Values>("values");

    // Values a translation could never produce show that none ran.
    const Values odd{300, 7, 65535};
    TranslationSide wideCount = UniversalRgb;
    // 259 and 3 share the low byte 0x03, so the sides count as equal although their counts differ.
    wideCount.channelCount = 256 + 3;
    QTest::newRow("identical sides") << UniversalRgb << UniversalRgb << odd;
    QTest::newRow("same low 8 bits of the count") << UniversalRgb << wideCount << odd;
    for (int profile : {4, 26, 27, 29, 30, 40}) {
        QTest::addRow("white-only or single-channel target %d", profile)
                << UniversalRgb << TranslationSide{profile, false, false, Linear, 3} << odd;
    }
}

void tst_ColorTranslation::passThrough()
{
    QFETCH(TranslationSide, source);
    QFETCH(TranslationSide, target);
    QFETCH(Values, values);
    // With the last argument true, equal sides and targets without colour hand the input back
    // unchanged, even values beyond the 8-bit range.
    QCOMPARE(translateChannels(values, source, target, true, true), values);
}

void tst_ColorTranslation::translate_data()
{
    QTest::addColumn<TranslationSide>("source");
    QTest::addColumn<TranslationSide>("target");
    QTest::addColumn<Values>("values");
    QTest::addColumn<Values>("expected");

    QTest::newRow("Universal into itself")
            << UniversalQuadratic << UniversalQuadratic << Values{255, 128, 0}
            << Values{255, 128, 0};
    const char *names[] = {"red", "green", "blue"};
    for (const TranslationSide &target : {RgbawNominal, RgbaNominal, UniversalRgba}) {
        for (int channel = 0; channel < 3; ++channel) {
            Values pure{0, 0, 0};
            // Parentheses matter: they make a list of channelCount zeros, whereas braces would be
            // read as the two elements channelCount and 0.
            Values expected(target.channelCount, 0);
            pure[channel] = 255;
            // Red, green and blue are the first three channels of these targets, so a pure colour
            // must light the channel with the same index and leave the further channels at 0.
            expected[channel] = 255;
            QTest::addRow("pure %s into profile %d", names[channel], target.profileId)
                    << UniversalRgb << target << pure << expected;
        }
        QTest::addRow("black into profile %d", target.profileId)
                << UniversalRgb << target << Values{0, 0, 0} << Values(target.channelCount, 0);
    }
}

void tst_ColorTranslation::translate()
{
    QFETCH(TranslationSide, source);
    QFETCH(TranslationSide, target);
    QFETCH(Values, values);
    QFETCH(Values, expected);
    QCOMPARE(translateChannels(values, source, target, true, false), expected);
}

void tst_ColorTranslation::whiteLightsSomeChannelsFully_data()
{
    QTest::addColumn<TranslationSide>("target");
    QTest::newRow("RGBAW nominal") << RgbawNominal;
    QTest::newRow("RGBA nominal") << RgbaNominal;
    QTest::newRow("Universal RGBA") << UniversalRgba;
    QTest::newRow("RGBW") << TranslationSide{6, true, false, Quadratic, 4};
    QTest::newRow("RGBMW 16-bit") << TranslationSide{2, false, true, Quadratic, 5};
}

void tst_ColorTranslation::whiteLightsSomeChannelsFully()
{
    QFETCH(TranslationSide, target);
    const quint16 full = target.sixteenBit ? 65535 : 255;
    const Values result = translateChannels({255, 255, 255}, UniversalRgb, target, true, true);
    QCOMPARE(result.size(), qsizetype(target.channelCount));
    const auto fullCount = std::count(result.cbegin(), result.cend(), full);
    // Normalising raises the strongest channel to full, so at least one must be there. All
    // channels at full would mean that the white was not mixed to match the source's chromaticity.
    QVERIFY(fullCount >= 1);
    QVERIFY(fullCount < result.size());
}

void tst_ColorTranslation::greyIsHalfOfWhite()
{
    const TranslationSide linearTarget{5, false, false, Linear, 4};
    const Values white = translateChannels({255, 255, 255}, UniversalRgb, linearTarget, true, true);
    const Values grey = translateChannels({128, 128, 128}, UniversalRgb, linearTarget, true, true);
    QCOMPARE(grey.size(), white.size());
    // Both curves are linear, so values scale with light: a channel at 200 for white is expected
    // near 200 * 128 / 255 = 100.4 for grey. One unit is left for rounding.
    QCOMPARE(largest(grey), quint16(128));
    for (qsizetype i = 0; i < grey.size(); ++i)
        QVERIFY(std::fabs(grey.at(i) - white.at(i) * 128.0 / 255.0) <= 1.0);
}

void tst_ColorTranslation::sixteenBitTargetKeepsTheSourcePeak_data()
{
    QTest::addColumn<Values>("values");
    QTest::addColumn<int>("curve");
    QTest::newRow("full, linear") << Values{255, 128, 0} << Linear;
    QTest::newRow("half, linear") << Values{128, 64, 10} << Linear;
    QTest::newRow("half, quadratic") << Values{128, 64, 10} << Quadratic;
    QTest::newRow("dim, three-piece") << Values{30, 20, 10} << ThreePiece;
}

void tst_ColorTranslation::sixteenBitTargetKeepsTheSourcePeak()
{
    QFETCH(Values, values);
    QFETCH(int, curve);
    const TranslationSide target = withCurve(RgbaNominal, curve, true);
    const Values result = translateChannels(values, UniversalRgb, target, true, true);
    // The source peak is read as a linear 8-bit level and put through the target's inverse curve.
    // For {128, 64, 10} it is 128 * 257 = 32896, which on the linear target is also the expected
    // largest value.
    const quint16 peak = forwardDimmingCurve(largest(values), false, Linear);
    QCOMPARE(largest(result), inverseDimmingCurve(peak, true, curve));
}

void tst_ColorTranslation::chromaticityOfChannels()
{
    const QPointF red = xyOfChannels({255, 0, 0}, UniversalRgb);
    // Chromaticity is X and Y divided by X + Y + Z. Red has X 32768, Y 16507 and Z 0, giving about
    // (0.665, 0.335).
    QVERIFY(std::fabs(red.x() - 32768.0 / (32768 + 16507)) < 1e-12);
    QVERIFY(std::fabs(red.y() - 16507.0 / (32768 + 16507)) < 1e-12);

    const QPointF black = xyOfChannels({0, 0, 0}, UniversalRgb);
    // Without light the sum is 0 and there is no chromaticity, so NaN is the answer that callers
    // have to expect.
    QVERIFY(std::isnan(black.x()) && std::isnan(black.y()));

    // Only the low 8 bits of the channel count, and only the values and
    // channels there are, take part.
    const QPointF mix = xyOfChannels({255, 100, 30}, UniversalRgb);
    TranslationSide wide = UniversalRgb;
    wide.channelCount = 256 + 3;
    QCOMPARE(xyOfChannels({255, 100, 30}, wide), mix);
    // The side claims 255 channels, five values are given and the profile has three channels, so
    // the two values of 99 must not count.
    wide.channelCount = 255;
    QCOMPARE(xyOfChannels({255, 100, 30, 99, 99}, wide), mix);
    // A missing value counts as 0.
    QCOMPARE(xyOfChannels({255, 100}, UniversalRgb), xyOfChannels({255, 100, 0}, UniversalRgb));

    // A colour-consistent source reads its values as quadratic light.
    TranslationSide huelocked = UniversalRgb;
    huelocked.huelockEnabled = true;
    const QPointF quadratic = xyOfChannels({255, 128, 0}, huelocked);
    // Green 128 weighs in at 17592 of 65535, the quadratic level, although the side's own curve is
    // linear. Only green's contribution is scaled, since red is at full.
    const double level = 17592.0 / 65535.0;
    const double x = 32768 + 8599 * level, y = 16507 + 25177 * level, z = 4958 * level;
    QVERIFY(std::fabs(quadratic.x() - x / (x + y + z)) < 1e-9);
    QVERIFY(std::fabs(quadratic.y() - y / (x + y + z)) < 1e-9);
}

void tst_ColorTranslation::chromaticityAboveRedGreenEdgeIsClipped()
{
    // Amber of the RGBAW fixture lies beyond the line through its red and
    // green: it moves to the nearest point of that line.
    const FixtureProfile &profile = *profileForFlag(1, false);
    const GamutMapping::PointList channels = GamutMapping::channelChromaticities(profile);
    const QPointF red = channels.at(0), green = channels.at(1), amber = channels.at(3);
    // Only the fourth channel is lit, so before clipping the chromaticity would be amber's own.
    const QPointF clipped = xyOfChannels({0, 0, 0, 255, 0}, RgbawNominal);
    QVERIFY(clipped != amber);
    const QPointF edge = green - red;
    // A zero cross product puts the point on the line through red and green, and the zero dot
    // product below shows that the move was perpendicular, which makes it the nearest point.
    const double across = (clipped.y() - red.y()) * edge.x() - (clipped.x() - red.x()) * edge.y();
    QVERIFY(std::fabs(across) < 1e-12);
    QVERIFY(std::fabs(QPointF::dotProduct(amber - clipped, edge)) < 1e-12);

    // Points on the inner side stay.
    const QPointF inside(0.4, 0.35);
    QCOMPARE(clipAboveRedGreenEdge(inside, profile), inside);
}

void tst_ColorTranslation::profileSupportsColor_data()
{
    QTest::addColumn<int>("profileId");
    QTest::addColumn<bool>("supported");
    for (int id : {0, 1, 2, 3, 5, 13, 33, 48, 52})
        QTest::addRow("%d", id) << id << true;
    for (int id : {4, 26, 27, 28, 29, 30, 40})
        QTest::addRow("%d", id) << id << false;
    // Ids without a record, negative ones included, count as supporting colour.
    QTest::newRow("without a record") << 99 << true;
    QTest::newRow("without a record, among the kept ids") << 63 << true;
    QTest::newRow("negative") << -1 << true;
}

void tst_ColorTranslation::profileSupportsColor()
{
    // The leading :: on the call below is needed, since this test method has the same name and
    // would hide the free function.
    QFETCH(int, profileId);
    QFETCH(bool, supported);
    // Asked again, the kept answer.
    for (int pass = 0; pass < 2; ++pass)
        QCOMPARE(::profileSupportsColor(profileId), supported);
}

void tst_ColorTranslation::degenerateSidesStayInRange()
{
    // Sources of one or two channels, colour targets of fewer channels than
    // the source, counts beyond the values: every result has one value per
    // target channel, in the target's range.
    const QList<QPair<TranslationSide, Values>> sources{
            {TranslationSide{4, false, false, Linear, 1}, Values{200}},
            {TranslationSide{27, true, false, Linear, 2}, Values{255, 40}},
            {TranslationSide{40, true, false, Linear, 4}, Values{0, 255, 0, 0}},
            {TranslationSide{48, false, false, Linear, 7}, Values{255, 40}},
            {TranslationSide{1, false, true, ThreePiece, 5}, Values{65535, 0, 0, 65535, 300}},
    };
    const QList<TranslationSide> targets{UniversalRgb, RgbawNominal,
                                         TranslationSide{4, false, false, Quadratic, 1},
                                         TranslationSide{27, true, true, Linear, 2},
                                         TranslationSide{40, true, false, Quadratic, 4}};
    for (const auto &source : sources) {
        for (const TranslationSide &target : targets) {
            // The last argument is false, so profile 4, which passThrough() expects to be left
            // alone, is translated here: 65535 from the 16-bit source has to come out within 8
            // bits.
            const Values result = translateChannels(source.second, source.first, target, true, false);
            // The expected length is taken from the profile record and not from the side's own
            // count.
            const int channels = profileForFlag(target.profileId, target.huelockEnabled)->channelCount();
            QCOMPARE(result.size(), qsizetype(channels));
            if (!target.sixteenBit) {
                for (quint16 value : result)
                    QVERIFY(value <= 255);
            }
        }
    }
}

void tst_ColorTranslation::visibleColoursNeverComeOutBlack_data()
{
    QTest::addColumn<TranslationSide>("source");
    QTest::addColumn<TranslationSide>("target");
    QTest::addColumn<Values>("values");

    for (bool huelock : {false, true}) {
        const TranslationSide srgb{0, huelock, false, Linear, 3};
        const TranslationSide rgbmw{2, huelock, false, Linear, 5};
        QTest::addRow("sRGB green-blue into RGBMW, flag %d", huelock)
                << srgb << rgbmw << Values{0, 255, 85};
        QTest::addRow("sRGB green-cyan into itself, flag %d", huelock)
                << srgb << srgb << Values{0, 170, 85};
    }
}

// Translated there and back, a colour keeps its peak and comes back within
// rounding of where it started.
void tst_ColorTranslation::visibleColoursNeverComeOutBlack()
{
    QFETCH(TranslationSide, source);
    QFETCH(TranslationSide, target);
    QFETCH(Values, values);
    const Values there = translateChannels(values, source, target, true, false);
    // Both sides are linear and 8-bit, so the peaks can be compared as values without converting
    // them to light.
    QCOMPARE(largest(there), largest(values));
    const Values back = translateChannels(there, target, source, true, false);
    QCOMPARE(back.size(), values.size());
    for (qsizetype i = 0; i < values.size(); ++i)
        QVERIFY2(std::abs(back.at(i) - values.at(i)) <= 2, qPrintable(QString::number(back.at(i))));
}

// Every colour but black, from the sRGB, Universal and an RGB fixture's
// profile into every colour profile and back, shows at its source's peak.
void tst_ColorTranslation::everyVisibleColourShowsOnEveryColourProfile()
{
    // Four levels per channel give 64 combinations, 63 of them without black.
    const QList<int> levels{0, 85, 170, 255};
    for (int source : {0, 48, 7}) {
        for (int target = 0; target <= 54; ++target) {
            if (!::profileSupportsColor(target))
                continue;
            for (bool huelock : {false, true}) {
                const TranslationSide from{source, huelock, false, Linear, 3};
                // The target's full channel count is used so that the way back sees every value
                // the way there produced.
                const int channels = profileForFlag(target, huelock)->channelCount();
                const TranslationSide to{target, huelock, false, Linear, channels};
                for (int r : levels) {
                    for (int g : levels) {
                        for (int b : levels) {
                            const Values values{quint16(r), quint16(g), quint16(b)};
                            if (largest(values) == 0)
                                continue;
                            const Values there = translateChannels(values, from, to, true, false);
                            const Values back = translateChannels(there, to, from, true, false);
                            const QByteArray where = QByteArray::number(source) + " -> "
                                    + QByteArray::number(target) + (huelock ? " calibrated (" : " (")
                                    + QByteArray::number(r) + ", " + QByteArray::number(g) + ", "
                                    + QByteArray::number(b) + ")";
                            // Only the peak is compared: a colour outside the target's gamut is
                            // moved, so its single values need not return.
                            QVERIFY2(largest(there) == largest(values), where);
                            QVERIFY2(largest(back) == largest(values), where + " and back");
                        }
                    }
                }
            }
        }
    }
}

// A translation over a seeded sweep of values and of more profile pairs than
// are kept between calls, revisited in turn, equals its steps taken one by
// one: chromaticity, intensity, gamut mapping, target values.
void tst_ColorTranslation::translationMatchesItsSteps()
{
    // The fixed seed makes each run draw the same sequence, so a failure can be reproduced. Adding
    // or moving a draw changes everything that follows it.
    QRandomGenerator random(1214);
    QList<QPair<TranslationSide, TranslationSide>> pairs;
    for (int i = 0; i < 80; ++i) {
        const int sourceCount = 3 + random.bounded(3);
        const TranslationSide source{random.bounded(55), random.bounded(2) == 1, false,
                                     random.bounded(3), sourceCount};
        // Braced elements are evaluated from left to right, so the order of the draws is fixed.
        // The channel count is drawn apart from the profile and need not match it.
        const TranslationSide target{random.bounded(55), random.bounded(2) == 1,
                                     random.bounded(2) == 1, random.bounded(3),
                                     3 + random.bounded(3)};
        pairs.append({source, target});
    }
    // 4000 rounds over 80 pairs visit each pair 50 times, with the other 79 in between.
    for (int round = 0; round < 4000; ++round) {
        const auto &[source, target] = pairs.at(round % pairs.size());
        Values values;
        // About one value in five is forced to 0, so dark channels and now and then a wholly black
        // source take part.
        for (int i = 0; i < source.channelCount; ++i)
            values.append(quint16(random.bounded(5) == 0 ? 0 : random.bounded(256)));
        const bool normalise = random.bounded(4) != 0;

        const QPointF xy = xyOfChannels(values, source);
        const double intensity = translationIntensity(values, source, target);
        const QPointF mapped = gamutMapXy(source.profileId, source.huelockEnabled,
                                          target.profileId, target.huelockEnabled, xy);
        // Chromaticity and intensity are worked out separately and meet only here. The comparison
        // is exact, so something kept for one pair of profiles must not leak into the result of
        // another.
        const Values expected = translatedChannelLevels(target, mapped, intensity, normalise);
        QCOMPARE(translateChannels(values, source, target, normalise, false), expected);
    }
}

QTEST_GUILESS_MAIN(tst_ColorTranslation)
#include "tst_colortranslation.moc"
