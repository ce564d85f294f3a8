#include "color/DisplayColor.h"
#include "color/WhiteChromaticity.h"
#include "color/WhiteGamutModel.h"

#include <QtTest>

namespace {

VTColor yxy(double luminance, double x, double y, double alpha = 1.0)
{
    VTColor color;
    color.setYxyF(luminance, x, y, alpha, 0);
    return color;
}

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
};

void tst_DisplayColor::whitesTakeTheWhiteRangeColour_data()
{
    QTest::addColumn<VTColor>("color");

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
    QVERIFY(WhiteGamutModel::instance()->nearestInRange(outside) != outside);
    QTest::newRow("at the edge") << yxy(0.5, outside.x(), outside.y());
}

void tst_DisplayColor::whitesTakeTheWhiteRangeColour()
{
    QFETCH(VTColor, color);

    WhiteGamutModel *model = WhiteGamutModel::instance();
    QVERIFY(model->isInWhiteRange(color));
    const QColor shown = toDisplayColor(color);
    QCOMPARE(shown, model->whiteDisplayColor(color));
    QCOMPARE(shown, model->displayColor(color));
    // Brightness is the luminance, opacity the alpha (for N-channel colours
    // the intensity).
    const CieXyY xyY = color.toXyY();
    QVERIFY(qAbs(shown.valueF() - xyY.Y) < 1e-3);
    QVERIFY(qAbs(shown.alphaF() - color.alpha / 4294967295.0) < 1e-3);
}

void tst_DisplayColor::everythingElseTakesItsRgb_data()
{
    QTest::addColumn<VTColor>("color");

    VTColor plainNchannel;
    plainNchannel.setNchannelF({0.5, 0.2, 0.3, 0.9, 0.1}, 3, 3, false);

    QTest::newRow("rgb with alpha") << VTColor::fromRgb(10, 200, 30, 77);
    QTest::newRow("hsv") << VTColor::fromHsv(300, 128, 200);
    QTest::newRow("saturated red yxy") << yxy(1.0, 0.64, 0.33);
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
        const QColor top(i * 7 % 256, i * 13 % 256, i * 29 % 256, i * 31 % 256);
        const QColor bottom(255 - i % 256, i * 3 % 256, i * 17 % 256, (i * 97 + 5) % 256);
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
    QCOMPARE(blended.spec(), general.spec());
    QCOMPARE(blended.rgba64(), general.rgba64());
}

// The fixture model calls it in programs without a GUI application.
QTEST_GUILESS_MAIN(tst_DisplayColor)
#include "tst_displaycolor.moc"
