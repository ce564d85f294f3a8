/*
 * Checks how the RGB and HSV pages turn slider edits, wheel picks and colours set from outside
 * into signals and slider positions. An edit ends in signalSelectedColor with the mixed colour and
 * signalSetColorData with the raw slider levels, a wheel pick also ends in signalSelectedColor,
 * and handleSetColor moves the controls without emitting either. Spies count the emissions, so it
 * matters where a spy is created: setup edits made before it are not counted. No page is shared
 * between tests.
 */
#include "colorpicker/ColorWheelWidget.h"
#include "colorpicker/HSVWidget.h"
#include "colorpicker/RGBWidget.h"
#include "colorpicker/SliderWidget.h"

#include "PickerTestSupport.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

using namespace ColorPickerLib;

namespace {

// A user edit: typing into the number box emits like a drag does.
void type(SliderWidget *slider, int value)
{
    slider->spinBox()->setValue(value);
}

// The tolerance of 1e-6 is finer than a 16-bit step of about 1.5e-5, so a channel that is one step
// off still fails. A failed QVERIFY2 returns from this helper alone; the calling test is marked
// failed but runs on.
void compareRgb(const VTColor &color, double red, double green, double blue)
{
    QVERIFY2(qAbs(color.redF() - red) < 1e-6 && qAbs(color.greenF() - green) < 1e-6
                     && qAbs(color.blueF() - blue) < 1e-6,
             qPrintable(color.name()));
}

void compareData(const QList<QVariant> &args, const QList<double> &expected)
{
    // A wrong argument count returns here, before at(i) can run past the end of the list. The
    // expected list is not checked and must hold five numbers too.
    QCOMPARE(args.size(), 5);
    for (int i = 0; i < 5; ++i)
        QVERIFY2(qAbs(args.at(i).toDouble() - expected.at(i)) < 1e-6,
                 qPrintable(QStringLiteral("%1: %2").arg(i).arg(args.at(i).toDouble())));
}

// The name has to match an entry of the box exactly in spelling: findText() gives -1 for an
// unknown one, and setCurrentIndex(-1) just clears the selection.
void addModifier(RGBWidget &page, const QString &name)
{
    QTest::mouseClick(page.addButton(), Qt::LeftButton);
    page.modifierBox()->setCurrentIndex(page.modifierBox()->findText(name));
}

} // namespace

// Qt Test runs the private slots as tests; rgbModifiers_data() is not a test itself but fills the
// table that rgbModifiers() runs through once per row.
class TestRgbHsvPages : public QObject
{
    Q_OBJECT

private slots:
    void rgbStartValues()
    {
        RGBWidget page;
        QSignalSpy data(&page, &RGBWidget::signalSetColorData);
        QSignalSpy picked(&page, &RGBWidget::signalSelectedColor);
        page.handleColorSliderChanged(SliderWidget::Red, 255);
        QCOMPARE(data.count(), 1);
        compareData(data.at(0), {1, 1, 1, 0, 0});
        QCOMPARE(picked.count(), 1);
        compareRgb(picked.at(0).at(0).value<VTColor>(), 1, 1, 1);
        QCOMPARE(page.addButton()->text(), QStringLiteral(" Add Color Modifier"));
        QVERIFY(!page.warmthSlider()->isVisibleTo(&page));
        QVERIFY(!page.modifierBox()->isVisibleTo(&page));
    }

    // Both rows start from pure red with the modifier at full. Warmth lifts green from 0 to 0.2,
    // desaturate lifts green and blue from 0 to 0.5. The data column keeps 1, 0, 0 in front, so a
    // modifier must show up in its own level and not in the channel levels.
    void rgbModifiers_data()
    {
        QTest::addColumn<QString>("modifier");
        QTest::addColumn<QList<double>>("colour");
        QTest::addColumn<QList<double>>("data");
        QTest::newRow("warmth") << "Warmth" << QList<double>{1, 0.2, 0}
                                << QList<double>{1, 0, 0, 1, 0};
        QTest::newRow("desaturate") << "Desaturate" << QList<double>{1, 0.5, 0.5}
                                    << QList<double>{1, 0, 0, 0, 1};
    }

    void rgbModifiers()
    {
        QFETCH(QString, modifier);
        QFETCH(QList<double>, colour);
        QFETCH(QList<double>, data);
        RGBWidget page;
        QVERIFY(showOffscreen(&page));
        // Red is left at its full start value, so these two edits give the pure red that the table
        // assumes. They come before the spy and do not count.
        type(page.greenSlider(), 0);
        type(page.blueSlider(), 0);
        QSignalSpy picked(&page, &RGBWidget::signalSelectedColor);
        addModifier(page, modifier);
        QCOMPARE(picked.count(), 0); // a new modifier starts at 0
        SliderWidget *slider = modifier == QLatin1String("Warmth") ? page.warmthSlider()
                                                                    : page.desaturateSlider();
        QVERIFY(slider->isVisible());
        QVERIFY(page.addButton()->isVisible());
        QSignalSpy dataSpy(&page, &RGBWidget::signalSetColorData);
        slider->slider()->setValue(255);
        QCOMPARE(picked.count(), 1);
        compareRgb(picked.at(0).at(0).value<VTColor>(), colour[0], colour[1], colour[2]);
        QCOMPARE(dataSpy.count(), 1);
        compareData(dataSpy.at(0), data);
    }

    void rgbBothModifiersHideTheAddRow()
    {
        RGBWidget page;
        QVERIFY(showOffscreen(&page));
        addModifier(page, QStringLiteral("Desaturate"));
        addModifier(page, QStringLiteral("Warmth"));
        QVERIFY(page.warmthSlider()->isVisible());
        QVERIFY(page.desaturateSlider()->isVisible());
        QVERIFY(!page.addButton()->isVisible());
        QVERIFY(!page.modifierBox()->isVisible());
        QCOMPARE(page.modifierBox()->count(), 1);
    }

    void rgbAllZeroIsBlack()
    {
        RGBWidget page;
        type(page.redSlider(), 0);
        type(page.greenSlider(), 0);
        QSignalSpy picked(&page, &RGBWidget::signalSelectedColor);
        type(page.blueSlider(), 0);
        compareRgb(picked.last().at(0).value<VTColor>(), 0, 0, 0);
    }

    // At brightness 0 a picked red would come out black, so the pick has to bring brightness back
    // to 100.
    void rgbWheelPickAtZeroBrightness()
    {
        RGBWidget page;
        type(page.brightnessSlider(), 0);
        QSignalSpy picked(&page, &RGBWidget::signalSelectedColor);
        page.handleSelectedColor(QColor(255, 0, 0));
        QCOMPARE(page.brightnessSlider()->value(), 100);
        QCOMPARE(page.brightness(), 1.0);
        compareRgb(picked.last().at(0).value<VTColor>(), 1, 0, 0);
    }

    // The largest channel becomes the brightness and the channels are divided by it: 0.5, 0.25, 0
    // gives brightness 50 and channels 1, 0.5, 0. On sliders up to 255 that is 255, 127 (127.5 cut
    // down) and 0.
    void rgbSetColorIsSilent()
    {
        RGBWidget page;
        QSignalSpy picked(&page, &RGBWidget::signalSelectedColor);
        QSignalSpy data(&page, &RGBWidget::signalSetColorData);
        QSignalSpy wheelPick(page.colorSelector(), &ColorSelectorWidget::signalColorSelected);
        QSignalSpy selector(&page, &RGBWidget::signalSetSelectorColor);
        const VTColor orange = VTColor::fromRgbF(0.5, 0.25, 0.0);
        page.handleSetColor(orange);
        // Repeating the same colour must not reach the selector again, hence the single
        // signalSetSelectorColor expected below.
        page.handleSetColor(orange);
        QCOMPARE(picked.count(), 0);
        QCOMPARE(data.count(), 0);
        QCOMPARE(wheelPick.count(), 0);
        QCOMPARE(selector.count(), 1);
        QCOMPARE(page.brightnessSlider()->value(), 50);
        QCOMPARE(page.redSlider()->value(), 255);
        QCOMPARE(page.greenSlider()->value(), 127);
        QCOMPARE(page.blueSlider()->value(), 0);
        page.handleSetResolution(1);
        QCOMPARE(page.redSlider()->value(), 65535);
        QCOMPARE(page.brightnessSlider()->maximum(), 100);
    }

    void hsvSetColorIsSilent()
    {
        HSVWidget page;
        QSignalSpy picked(&page, &HSVWidget::signalSelectedColor);
        QSignalSpy data(&page, &HSVWidget::signalSetColorData);
        QSignalSpy wheelPick(page.colorSelector(), &ColorSelectorWidget::signalColorSelected);
        VTColor color;
        color.setHsv8(120, 128, 200);
        page.handleSetColor(color);
        page.handleSetColor(color);
        QCOMPARE(picked.count(), 0);
        QCOMPARE(data.count(), 0);
        QCOMPARE(wheelPick.count(), 0);
        QCOMPARE(page.hueSlider()->value(), 120);
        QCOMPARE(page.saturationSlider()->value(), 128);
        QCOMPARE(page.valueSlider()->value(), 200);
        QCOMPARE(page.colorSelector()->wheel()->color().hue(), 120);

        // At resolution 1 a saturation of 0.5 is 32767.5 of 65535 and has to land on 32768, so it
        // is rounded here, not cut down.
        page.handleSetResolution(1);
        VTColor other;
        other.setHsvF(0.5, 0.5, 1.0);
        page.handleSetColor(other);
        QCOMPARE(page.saturationSlider()->maximum(), 65535);
        QCOMPARE(page.saturationSlider()->value(), 32768);
        QCOMPARE(page.valueSlider()->value(), 65535);
        QCOMPARE(page.colorSelector()->wheel()->color().hue(), 180);
        QVERIFY(qAbs(page.colorSelector()->wheel()->color().saturationF() - 0.5) < 0.01);
        QCOMPARE(picked.count(), 0);
    }

    // The pin shows hue and saturation, so the value edit leaves the marker count at 0 and the
    // next two edits raise it to 1 and 2. Moving the pin must not come back as a wheel pick, or
    // one edit could be reported twice.
    void hsvSlidersMoveThePinButNeverPick()
    {
        HSVWidget page;
        QSignalSpy wheelPick(page.colorSelector(), &ColorSelectorWidget::signalColorSelected);
        QSignalSpy marker(page.colorSelector()->wheel(), &ColorWheelWidget::updateMarker);
        QSignalSpy picked(&page, &HSVWidget::signalSelectedColor);
        QSignalSpy data(&page, &HSVWidget::signalSetColorData);
        type(page.valueSlider(), 100);
        QCOMPARE(marker.count(), 0);
        QCOMPARE(picked.count(), 1);
        type(page.hueSlider(), 240);
        QCOMPARE(marker.count(), 1);
        type(page.saturationSlider(), 128);
        QCOMPARE(marker.count(), 2);
        QCOMPARE(wheelPick.count(), 0);
        QCOMPARE(picked.count(), 3);
        QCOMPARE(data.count(), 3);
        const VTColor last = picked.last().at(0).value<VTColor>();
        QCOMPARE(last.hue(), 240);
        QCOMPARE(last.saturation8(), 128);
        QCOMPARE(last.value8(), 100);
    }

    // With value left at 0 the pick would stay black, so value has to jump to 255. Hue 0.5 on a
    // slider from 0 to 359 is 179.5 and reads 179. Both sliders move, yet one colour is emitted.
    void hsvWheelPickOnBlack()
    {
        HSVWidget page;
        VTColor black;
        black.setHsv8(0, 0, 0);
        page.handleSetColor(black);
        QCOMPARE(page.valueSlider()->value(), 0);
        QSignalSpy picked(&page, &HSVWidget::signalSelectedColor);
        page.handleSelectedColor(QColor::fromHsvF(0.5f, 1.0f, 1.0f));
        QCOMPARE(page.valueSlider()->value(), 255);
        QCOMPARE(page.hueSlider()->value(), 179);
        QCOMPARE(picked.count(), 1);
        QCOMPARE(picked.at(0).at(0).value<VTColor>().value8(), 255);
    }

    void screenshot()
    {
        RGBWidget rgb;
        rgb.resize(363, 820);
        QVERIFY(showOffscreen(&rgb));
        addModifier(rgb, QStringLiteral("Warmth"));
        rgb.handleSetColor(VTColor::fromRgbF(0.9, 0.3, 0.1));
        saveScreenshot(&rgb, QStringLiteral("rgbpage"));
        HSVWidget hsv;
        hsv.resize(363, 701);
        QVERIFY(showOffscreen(&hsv));
        hsv.handleSetColor(VTColor::fromRgbF(0.2, 0.4, 0.9));
        saveScreenshot(&hsv, QStringLiteral("hsvpage"));
    }
};

QTEST_MAIN(TestRgbHsvPages)
#include "tst_rgbhsvpages.moc"
