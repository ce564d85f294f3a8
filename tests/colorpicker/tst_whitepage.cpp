/*
 * Checks the white page, where a colour is chosen by temperature, tint and brightness sliders or
 * by a click on the black body chart. Slider positions pass through the tint mapping and the gamut
 * model's limits to become a chromaticity, which signalSelectedColor carries; a click goes the
 * other way and moves the sliders. Colours set from outside are pulled into the white range
 * silently. Several tests convert xy back to temperature and tint to judge a result.
 */
#include "colorpicker/SliderWidget.h"
#include "colorpicker/WhiteWidget.h"

#include "color/WhiteChromaticity.h"
#include "color/WhiteGamutModel.h"

#include "PickerTestSupport.h"

#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

#include <cmath>

using namespace ColorPickerLib;

namespace {

// A point on the chart that lies inside the white range: the locus at a CCT.
QPoint chartPoint(const WhiteWidget &page, int cct, int tint)
{
    double x = 0, y = 0;
    WhiteChromaticity::cctTintToXy(cct, tint, x, y);
    return page.curve()->pointOf(x, y);
}

// The lower bounds are needed because x = y = 0 is finite and would pass the first two checks.
bool finiteChromaticity(const VTColor &color)
{
    return std::isfinite(color.chromaX()) && std::isfinite(color.chromaY())
           && color.chromaX() > 0.2 && color.chromaY() > 0.2;
}

} // namespace

class TestWhitePage : public QObject
{
    Q_OBJECT

private slots:
    // The slider's 100 steps cover 32767 and fractions are cut: 50 gives 16383.5, so 16383, and 1
    // gives 327.67, so 327. The way back has to round, since 327 * 100 / 32767 is about 0.998 and
    // cutting it would return 0 instead of 1.
    void tintMapping_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("tint");
        QTest::newRow("locus") << 0 << 0;
        QTest::newRow("top") << 100 << 32767;
        QTest::newRow("bottom") << -100 << -32767;
        QTest::newRow("half") << 50 << 16383;
        QTest::newRow("one step") << 1 << 327;
    }

    // Slider 0 is the locus and the slider's ends are the model's limits,
    // whichever handler reads the slider.
    void tintMapping()
    {
        QFETCH(int, position);
        QFETCH(int, tint);
        QCOMPARE(WhiteWidget::tintFromSlider(position), tint);
        QCOMPARE(WhiteWidget::sliderFromTint(tint), position);

        WhiteWidget page;
        // Setting the box acts like a user edit. The later temperature and brightness edits run
        // through other handlers, which must derive the same tint.
        page.tintSlider()->spinBox()->setValue(position);
        QCOMPARE(page.tint(), tint);
        page.cctSlider()->spinBox()->setValue(4000);
        QCOMPARE(page.tint(), tint);
        page.brightnessSlider()->spinBox()->setValue(60);
        QCOMPARE(page.tint(), tint);
        QVERIFY(page.tint() >= WhiteGamutModel::minTint());
    }

    // A fresh page has a real temperature, so its first colour has a real
    // chromaticity (0 K gave x = y = 0 and NaN further on).
    void firstEditGivesAValidWhite()
    {
        WhiteWidget page;
        QCOMPARE(page.cct(), 2000);
        QSignalSpy picked(&page, &WhiteWidget::signalSelectedColor);
        QSignalSpy data(&page, &WhiteWidget::signalSetColorData);
        page.tintSlider()->spinBox()->setValue(10);
        QCOMPARE(picked.count(), 1);
        const VTColor color = picked.at(0).at(0).value<VTColor>();
        QVERIFY2(finiteChromaticity(color), qPrintable(color.name()));
        // The emitted chromaticity is converted back, and 15 K of slack covers the loss in that
        // round trip.
        int cct = 0, tint = 0;
        QVERIFY(WhiteChromaticity::xyToCctTint(color.chromaX(), color.chromaY(), cct, tint));
        QVERIFY(qAbs(cct - 2000) < 15);
        QCOMPARE(data.count(), 1);
        for (const QVariant &level : data.at(0))
            QVERIFY(std::isfinite(level.toDouble()));
    }

    // Slider position 100 asks for tint 32767, but the model allows less at 2100 K. The picked
    // colour must equal the one computed from that lower limit, not from the raw slider tint.
    void tintIsClampedToTheLimitAtLowCct()
    {
        WhiteWidget page;
        page.tintSlider()->spinBox()->setValue(100);
        QSignalSpy picked(&page, &WhiteWidget::signalSelectedColor);
        page.cctSlider()->spinBox()->setValue(2100);
        const VTColor color = picked.last().at(0).value<VTColor>();
        double x = 0, y = 0;
        const int limit = WhiteGamutModel::pickerInstance()->maxTintAt(2100);
        QVERIFY(limit < 32767);
        WhiteChromaticity::cctTintToXy(2100, limit, x, y);
        QVERIFY(qAbs(color.chromaX() - x) < 1e-6 && qAbs(color.chromaY() - y) < 1e-6);
    }

    void clickOnTheChart()
    {
        WhiteWidget page;
        page.resize(363, 701);
        QVERIFY(showOffscreen(&page));
        // Starting at brightness 0 shows that a chart click, too, restores full brightness. Two
        // colours are emitted on the way, so the checks below read the last one.
        page.brightnessSlider()->spinBox()->setValue(0);
        QSignalSpy chart(page.curve(), &BlackBodyCurveWidget::colorChanged);
        QSignalSpy picked(&page, &WhiteWidget::signalSelectedColor);
        const QPoint point = chartPoint(page, 4500, 0);
        QTest::mouseClick(page.curve(), Qt::LeftButton, {}, point);
        QCOMPARE(chart.count(), 1);
        QCOMPARE(picked.count(), 2);
        QCOMPARE(page.brightnessSlider()->value(), 100);
        const VTColor color = picked.last().at(0).value<VTColor>();
        QCOMPARE(color.luminance(), 1.0);
        // The click falls on a whole pixel and the sliders hold whole steps, so the position can
        // be matched only roughly.
        QVERIFY(qAbs(page.cctSlider()->value() - 4500) < 60);
        QVERIFY(qAbs(page.tintSlider()->value()) <= 2);
        const VTColor atChart = chart.at(0).at(0).value<VTColor>();
        QVERIFY(qAbs(color.chromaX() - atChart.chromaX()) < 0.002);
        QVERIFY(qAbs(color.chromaY() - atChart.chromaY()) < 0.002);
    }

    void clickOutsideSnapsToTheBoundary()
    {
        WhiteWidget page;
        page.resize(363, 701);
        QVERIFY(showOffscreen(&page));
        QSignalSpy chart(page.curve(), &BlackBodyCurveWidget::colorChanged);
        // Far above the locus at the chart's top edge: outside the white range.
        const QPoint point(page.curve()->pointOf(0.40, 0.47).x(), 1);
        // The chart must report the nearest permitted white, not ignore the click. A tint of 1500
        // is about 4.6 slider steps, the slack allowed around the limit.
        QTest::mouseClick(page.curve(), Qt::LeftButton, {}, point);
        QCOMPARE(chart.count(), 1);
        const VTColor color = chart.at(0).at(0).value<VTColor>();
        int cct = 0, tint = 0;
        QVERIFY(WhiteChromaticity::xyToCctTint(color.chromaX(), color.chromaY(), cct, tint));
        // On the edge: tint at (or within a pixel of) the limit of its CCT.
        QVERIFY2(qAbs(tint - WhiteGamutModel::pickerInstance()->maxTintAt(cct)) < 1500,
                 qPrintable(QStringLiteral("%1 K, tint %2").arg(cct).arg(tint)));
    }

    // Clamping changes the chromaticity but keeps the luminance of 0.5, and the brightness slider
    // still stays at 100. Setting the same colour again must not shift the temperature, so
    // clamping is repeatable.
    void setColorIsSilentAndClamped()
    {
        WhiteWidget page;
        QSignalSpy picked(&page, &WhiteWidget::signalSelectedColor);
        QSignalSpy chart(page.curve(), &BlackBodyCurveWidget::colorChanged);
        VTColor green;
        green.setYxyF(0.5, 0.30, 0.60); // far from any white
        page.handleSetColor(green);
        QCOMPARE(picked.count(), 0);
        QCOMPARE(chart.count(), 0);
        const VTColor shown = page.color();
        QVERIFY(WhiteGamutModel::pickerInstance()->isInWhiteRange(shown));
        QCOMPARE(shown.luminance(), 0.5);
        const int cct = page.cct();
        page.handleSetColor(green);
        QCOMPARE(page.cct(), cct);
        QCOMPARE(picked.count(), 0);
        QCOMPARE(page.brightnessSlider()->value(), 100);
    }

    // Reports the current colour without an edit; on a fresh page that is a white at full
    // luminance.
    void emitSelectedColorReEmits()
    {
        WhiteWidget page;
        QSignalSpy picked(&page, &WhiteWidget::signalSelectedColor);
        page.emitSelectedColor();
        QCOMPARE(picked.count(), 1);
        QCOMPARE(picked.at(0).at(0).value<VTColor>(), page.color());
        QCOMPARE(page.color().luminance(), 1.0);
    }

    // The marker position is read in chart coordinates, so a new pixel size must leave it exactly
    // as it was.
    void resizeKeepsTheMarker()
    {
        WhiteWidget page;
        page.resize(363, 701);
        QVERIFY(showOffscreen(&page));
        page.cctSlider()->spinBox()->setValue(5000);
        const double x = page.curve()->markerX();
        const double y = page.curve()->markerY();
        page.curve()->resize(500, 400);
        QCOMPARE(page.curve()->markerX(), x);
        QCOMPARE(page.curve()->markerY(), y);
    }

    void screenshot()
    {
        WhiteWidget page;
        page.resize(363, 701);
        QVERIFY(showOffscreen(&page));
        page.cctSlider()->spinBox()->setValue(3200);
        page.tintSlider()->spinBox()->setValue(30);
        saveScreenshot(&page, QStringLiteral("whitepage"));
    }
};

QTEST_MAIN(TestWhitePage)
#include "tst_whitepage.moc"
