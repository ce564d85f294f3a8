/*
 * Checks how a VTColor becomes the QColor shown on screen, and that the shorter ways to a blended
 * display colour end where the long way does. The long way, toDisplayColor over VTColor::blend,
 * gives the reference that blendDisplayColor and the component-only blendDisplayRgba8 are compared
 * with. Blends leave remembered results behind, so the order of calls matters: a lookup is made
 * before or after a blend on purpose, and inputs are run twice. The last two tests check the table
 * of full hues and the building of colours from 8-bit components.
 */
#include "color/DisplayColor.h"
#include "color/WhiteChromaticity.h"
#include "color/WhiteGamutModel.h"

#include <QRandomGenerator>
#include <QtTest>

#include <thread>
#include <vector>

namespace {

// The weights the blends of a frame take (a replacing write, averages of
// equal-priority writes, none), and some between.
const double BlendAmounts[] = {1.0, 0.5, 1.0 / 3.0, 0.25, 0.0, 0.2, 1.0 / 7.0};

VTColor yxy(double luminance, double x, double y, double alpha = 1.0)
{
    VTColor color;
    color.setYxyF(luminance, x, y, alpha, 0);
    return color;
}

// The chromaticity comes from cct and tint alone, so the same white can be made at different
// luminances and alphas.
VTColor whiteAt(int cct, int tint, double luminance, double alpha = 1.0)
{
    double x = 0.0;
    double y = 0.0;
    WhiteChromaticity::cctTintToXy(cct, tint, x, y);
    return yxy(luminance, x, y, alpha);
}

} // namespace

class tst_DisplayColor : public QObject
{
    Q_OBJECT

private slots:
    void whitesTakeTheWhiteRangeColour_data();
    void whitesTakeTheWhiteRangeColour();
    void everythingElseTakesItsRgb_data();
    void everythingElseTakesItsRgb();
    void blendedDisplayColourIsTheBlendOfTheColours_data();
    void blendedDisplayColourIsTheBlendOfTheColours();
    void repeatedBlendsGiveTheBlendEveryTime();
    void outOfRangeBlendsWarnEveryTime();
    void componentBlendIsTheDisplayBlend();
    void fullHueDisplayColourIsTheHuesDisplayColour();
    void rgba8ColourIsTheColourOfItsComponents();
};

void tst_DisplayColor::whitesTakeTheWhiteRangeColour_data()
{
    QTest::addColumn<VTColor>("color");

    // The alpha of 0.4 gives the opacity check a value other than full.
    const VTColor warm = whiteAt(2700, 3000, 0.7, 0.4);
    QTest::newRow("yxy white") << warm;
    QTest::newRow("dim cool white") << whiteAt(9000, -20000, 0.1);
    QTest::newRow("nchannel from a white") << warm.toNchannel(3, 3, 1);
    QTest::newRow("rgbw from a white") << whiteAt(5000, 0, 1.0).toNchannel(6, 9, 0);
    // Just outside the boundary but within 0.001 in uv.
    double x = 0.0;
    double y = 0.0;
    WhiteChromaticity::cctTintToXy(5000, -32767, x, y);
    const QPointF outside(x, y - 0.0003);
    // Guards the row itself: if the point were in range, nearestInRange would hand it back and the
    // row would no longer test the edge. A failure here returns before the row is added.
    QVERIFY(WhiteGamutModel::instance()->nearestInRange(outside) != outside);
    QTest::newRow("at the edge") << yxy(0.5, outside.x(), outside.y());
}

void tst_DisplayColor::whitesTakeTheWhiteRangeColour()
{
    QFETCH(VTColor, color);

    WhiteGamutModel *model = WhiteGamutModel::instance();
    // Checked first, because a row outside the range takes its plain RGB and has no white to be
    // compared with.
    QVERIFY(model->isInWhiteRange(color));
    const QColor shown = toDisplayColor(color);
    QCOMPARE(shown, model->whiteDisplayColor(color));
    QCOMPARE(shown, model->displayColor(color));
    // Brightness is the luminance, opacity the alpha (for N-channel colours
    // the intensity).
    const CieXyY xyY = color.toXyY();
    // valueF is the largest of red, green and blue, so it can be held against the luminance
    // whatever the tint of the white.
    QVERIFY(qAbs(shown.valueF() - xyY.Y) < 1e-3);
    // Alpha is a 32-bit level with 4294967295 as full: 0.4 is stored as about 1717986918 and
    // divides back to 0.4.
    QVERIFY(qAbs(shown.alphaF() - color.alpha / 4294967295.0) < 1e-3);
}

void tst_DisplayColor::everythingElseTakesItsRgb_data()
{
    QTest::addColumn<VTColor>("color");

    VTColor plainNchannel;
    // The first number is the intensity, the other four are the channel levels. Set directly, they
    // carry no chromaticity that could place the colour among the whites, unlike the N-channel
    // rows of the white test.
    plainNchannel.setNchannelF({0.5, 0.2, 0.3, 0.9, 0.1}, 3, 3, false);

    QTest::newRow("rgb with alpha") << VTColor::fromRgb(10, 200, 30, 77);
    QTest::newRow("hsv") << VTColor::fromHsv(300, 128, 200);
    QTest::newRow("saturated red yxy") << yxy(1.0, 0.64, 0.33);
    // Built just as the whites are, so coming from cctTintToXy is not enough: the result must also
    // lie in the white range.
    QTest::newRow("yxy beyond the cool end") << whiteAt(11000, 0, 1.0);
    QTest::newRow("nchannel from a saturated colour") << yxy(1.0, 0.3, 0.6).toNchannel(3, 3, 1);
    QTest::newRow("nchannel not from a chromaticity") << plainNchannel;
    QTest::newRow("invalid") << VTColor();
}

void tst_DisplayColor::everythingElseTakesItsRgb()
{
    QFETCH(VTColor, color);
    QCOMPARE(toDisplayColor(color), color.toQColor());
}

void tst_DisplayColor::blendedDisplayColourIsTheBlendOfTheColours_data()
{
    QTest::addColumn<QColor>("top");
    QTest::addColumn<QColor>("bottom");
    QTest::addColumn<double>("amount");

    QTest::newRow("opaque over black") << QColor(200, 10, 30) << QColor(Qt::black) << 1.0;
    QTest::newRow("transparent over a colour") << QColor(255, 255, 255, 0) << QColor(12, 34, 56) << 1.0;
    QTest::newRow("half over half") << QColor(255, 0, 0, 128) << QColor(0, 0, 255, 128) << 1.0;
    QTest::newRow("third of an average") << QColor(0, 255, 0) << QColor(90, 60, 30) << 1.0 / 3.0;
    QTest::newRow("hsv top") << QColor::fromHsv(200, 180, 90, 170) << QColor(1, 2, 3, 4) << 0.5;
    QTest::newRow("invalid top") << QColor() << QColor(40, 50, 60, 70) << 1.0;
    QTest::newRow("nothing of the top") << QColor(9, 9, 9) << QColor(250, 0, 125, 3) << 0.0;
    // Weights a fade and the averaging of equal priorities give.
    for (int i = 0; i < 200; ++i) {
        // The odd multipliers share no factor with 256, so no component repeats within the 200
        // rows. Row 1 has top (7, 13, 29, 31) and bottom (254, 3, 17, 102).
        const QColor top(i * 7 % 256, i * 13 % 256, i * 29 % 256, i * 31 % 256);
        const QColor bottom(255 - i % 256, i * 3 % 256, i * 17 % 256, (i * 97 + 5) % 256);
        // The weight follows i % 4: 0 gives 1, 1 gives 1/2, 2 gives 1/3 and 3 gives 1/4, so row 6
        // blends with 1/3.
        QTest::addRow("table %d", i) << top << bottom << (i % 4 == 0 ? 1.0 : 1.0 / double(i % 4 + 1));
    }
}

void tst_DisplayColor::blendedDisplayColourIsTheBlendOfTheColours()
{
    QFETCH(QColor, top);
    QFETCH(QColor, bottom);
    QFETCH(double, amount);
    const QColor general = toDisplayColor(
            VTColor::blend(VTColor(top), VTColor(bottom), VTColor::NormalBlendMode, amount));
    const QColor blended = blendDisplayColor(top, bottom, amount);
    // The spec is compared on its own because rgba64() converts to RGB first and would hide an HSV
    // result. It also keeps 16 bits per component, so it shows differences that 8-bit values would
    // round away.
    QCOMPARE(blended.spec(), general.spec());
    QCOMPARE(blended.rgba64(), general.rgba64());
}

// Blends are remembered: a sweep over more distinct inputs than are kept,
// run twice, gives the general blend every time, whether remembered,
// replaced or new.
void tst_DisplayColor::repeatedBlendsGiveTheBlendEveryTime()
{
    // The fixed seed draws the same cases on every run, so a failure can be repeated.
    QRandomGenerator random(20261214);
    const int alphas[] = {0, 1, 127, 128, 254, 255};
    struct Case
    {
        QColor top;
        QColor bottom;
        double amount;
    };
    std::vector<Case> cases;
    for (int i = 0; i < 6000; ++i) {
        const auto component = [&random]() { return int(random.bounded(256)); };
        // A third of the cases take the top's alpha from the edge values, another third the
        // bottom's, and the rest draw both freely.
        const int topAlpha = i % 3 == 0 ? alphas[random.bounded(6)] : component();
        const int bottomAlpha = i % 3 == 1 ? alphas[random.bounded(6)] : component();
        QColor top(component(), component(), component(), topAlpha);
        // An HSV top must still give a result with the general blend's spec, remembered or not.
        if (i % 11 == 0)
            top = top.toHsv();
        const QColor bottom(component(), component(), component(), bottomAlpha);
        // The bound is the length of BlendAmounts; change both together, here and in
        // componentBlendIsTheDisplayBlend.
        cases.push_back({top, bottom, BlendAmounts[random.bounded(7)]});
    }
    // Few distinct inputs as well, the way group paints repeat them.
    for (int i = 0; i < 300; ++i)
        cases.push_back(cases[size_t(i % 5)]);
    int remembered = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (const Case &c : cases) {
            const QColor general = toDisplayColor(
                    VTColor::blend(VTColor(c.top), VTColor(c.bottom), VTColor::NormalBlendMode, c.amount));
            const QRgb topRgba = displayRgba8(c.top);
            const QRgb bottomRgba = displayRgba8(c.bottom);
            QRgb kept = 0;
            // Asked before this round's blend, so a hit can only stem from an earlier one. A miss
            // is no failure, since the entry may have been replaced.
            if (rememberedDisplayBlend(topRgba, bottomRgba, c.amount, &kept)) {
                QCOMPARE(kept, displayRgba8(general));
                ++remembered;
            }
            QRgb rgba = 0;
            // This form takes the 8-bit components worked out by the caller, which must belong to
            // the two colours passed, and also hands back those of the result.
            const QColor blended = blendDisplayColor(c.top, topRgba, c.bottom, bottomRgba, c.amount, &rgba);
            QCOMPARE(blended.spec(), general.spec());
            QCOMPARE(blended.rgba64(), general.rgba64());
            QCOMPARE(rgba, displayRgba8(blended));
            // Just worked out: remembered now.
            QVERIFY(rememberedDisplayBlend(topRgba, bottomRgba, c.amount, &kept));
            QCOMPARE(kept, rgba);
        }
    }
    // Without a single hit the comparison inside the lookup branch would never have run, and the
    // test would pass without checking it.
    QVERIFY(remembered > 0);
}

// A weight beyond the colours' range is never taken as remembered: each
// such blend reports its range violation.
void tst_DisplayColor::outOfRangeBlendsWarnEveryTime()
{
    const QColor top(200, 100, 50);
    const QColor bottom(10, 20, 30, 128);
    // An expected message must be announced before the call that gives it, and covers one
    // occurrence. This one is for the reference blend.
    QTest::ignoreMessage(QtWarningMsg, "VTColor::setRgbF: RGB parameters out of range");
    const QColor general = toDisplayColor(
            VTColor::blend(VTColor(top), VTColor(bottom), VTColor::NormalBlendMode, 2.0));
    for (int i = 0; i < 2; ++i) {
        // Announced anew each round: if the second blend were silent, the message would stay
        // outstanding and fail the test.
        QTest::ignoreMessage(QtWarningMsg, "VTColor::setRgbF: RGB parameters out of range");
        const QColor blended = blendDisplayColor(top, bottom, 2.0);
        QCOMPARE(blended.spec(), general.spec());
        QCOMPARE(blended.rgba64(), general.rgba64());
        QRgb kept = 0;
        // Asked straight after the blend, when one with a weight in range would be found.
        QVERIFY(!rememberedDisplayBlend(displayRgba8(top), displayRgba8(bottom), 2.0, &kept));
    }
}

// The blend fixtures write, on components only: the general blend's
// components when worked out (a thread of its own starts with nothing
// remembered) and when remembered; out of range, false every time, and
// nothing reported (blendDisplayColor reports it).
void tst_DisplayColor::componentBlendIsTheDisplayBlend()
{
    QRandomGenerator random(20261215);
    struct Case
    {
        QRgb top;
        QRgb bottom;
        double amount;
        QRgb expected;
    };
    std::vector<Case> cases;
    for (int i = 0; i < 4000; ++i) {
        const auto component = [&random]() { return int(random.bounded(256)); };
        const QColor top(component(), component(), component(), i % 4 == 0 ? 255 : component());
        const QColor bottom(component(), component(), component(), i % 4 == 1 ? 0 : component());
        const double amount = BlendAmounts[random.bounded(7)];
        const QColor general = toDisplayColor(
                VTColor::blend(VTColor(top), VTColor(bottom), VTColor::NormalBlendMode, amount));
        cases.push_back({displayRgba8(top), displayRgba8(bottom), amount, displayRgba8(general)});
    }
    // Failures are counted and checked after the thread ends, because a QCOMPARE inside the lambda
    // would only return from the lambda and let the test go on.
    int wrong = 0;
    int outOfRangeTaken = 0;
    std::thread fresh([&] {
        for (int pass = 0; pass < 2; ++pass) {
            for (const Case &c : cases) {
                QRgb rgba = 0;
                if (!blendDisplayRgba8(c.top, c.bottom, c.amount, &rgba) || rgba != c.expected)
                    ++wrong;
            }
            QRgb rgba = 0;
            if (blendDisplayRgba8(qRgba(200, 100, 50, 255), qRgba(10, 20, 30, 128), 2.0, &rgba))
                ++outOfRangeTaken;
        }
    });
    // The lambda uses the cases and both counters by reference, so the thread must end before they
    // are read or go out of scope.
    fresh.join();
    QCOMPARE(wrong, 0);
    QCOMPARE(outOfRangeTaken, 0);
}

void tst_DisplayColor::fullHueDisplayColourIsTheHuesDisplayColour()
{
    for (int hue = 0; hue < 360; ++hue) {
        VTColor color;
        color.setHsv16(hue, 65535, 65535, 65535, 0);
        const QColor expected = toDisplayColor(color);
        // The table is indexed by whole degrees, 0 to 359, and its entry must equal the colour at
        // full saturation, value and alpha.
        const FullHueColor &entry = fullHueDisplayColors()[hue];
        QCOMPARE(entry.shown.spec(), expected.spec());
        QCOMPARE(entry.shown.rgba64(), expected.rgba64());
        QCOMPARE(entry.rgba, displayRgba8(expected));
    }
}

void tst_DisplayColor::rgba8ColourIsTheColourOfItsComponents()
{
    QRandomGenerator random(1412);
    // Values are laid out as alpha, red, green, blue: 0x80FF0000 is half-opaque red, and
    // 0x0000FF00 is green with alpha 0, whose green must survive.
    std::vector<QRgb> values = {0x00000000u, 0xFFFFFFFFu, 0x80FF0000u, 0x0000FF00u, 0xFF0000FFu, 0x01020304u};
    for (int i = 0; i < 5000; ++i)
        values.push_back(random.generate());
    for (QRgb value : values) {
        // fromRgba keeps the alpha byte; the QColor constructor taking a QRgb would ignore it and
        // make the colour opaque.
        const QColor expected = QColor::fromRgba(value);
        const QColor colour = rgba8Color(value);
        QCOMPARE(colour.spec(), expected.spec());
        QCOMPARE(colour.rgba64(), expected.rgba64());
        QCOMPARE(colour, expected);
        // The way back must be exact: QColor widens 0x80 to 0x8080, which narrows to 0x80 again.
        QCOMPARE(displayRgba8(colour), value);
    }
}

// The fixture model calls it in programs without a GUI application.
QTEST_GUILESS_MAIN(tst_DisplayColor)
#include "tst_displaycolor.moc"
