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

// The fixture model calls it in programs without a GUI application.
QTEST_GUILESS_MAIN(tst_DisplayColor)
#include "tst_displaycolor.moc"
