/*
 * Drives a ChannelControlWidget through its sliders, spin boxes and combo boxes and checks the
 * slider values, the header text and the signals that follow. Colour travels in two directions: an
 * edit on a slider updates the levels and emits the picked colour, while handleSetColor moves the
 * sliders and emits nothing. Every test builds its own page, so no state passes between them.
 */
#include "colorpicker/ChannelControlWidget.h"
#include "colorpicker/SelectedColorWidget.h"
#include "colorpicker/SliderWidget.h"

#include "PickerTestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

using namespace ColorPickerLib;

namespace {

// Returns the first slider of the type, or null when the chemistry has none. Look it up again
// after changing the chemistry instead of keeping the pointer, since the set of sliders changes
// with it.
SliderWidget *sliderOf(ChannelsWidget *channels, int type)
{
    for (SliderWidget *slider : channels->sliders())
        if (slider->sliderType() == type)
            return slider;
    return nullptr;
}

// A failed check returns only from this helper. The test is marked as failed, but its remaining
// lines still run.
void compareRgb(const VTColor &color, double red, double green, double blue)
{
    QVERIFY2(qAbs(color.redF() - red) < 1e-6 && qAbs(color.greenF() - green) < 1e-6
                     && qAbs(color.blueF() - blue) < 1e-6,
             qPrintable(color.name()));
}

} // namespace

class TestChannelControl : public QObject
{
    Q_OBJECT

private slots:
    void freshPage()
    {
        ChannelControlWidget page;
        ChannelsWidget *channels = page.channels();
        QCOMPARE(channels->sliders().size(), 3);
        QCOMPARE(channels->sliders().at(0)->label()->text(), QStringLiteral("Ch 1: Red"));
        QCOMPARE(channels->sliders().at(1)->label()->text(), QStringLiteral("Ch 2: Green"));
        QCOMPARE(channels->sliders().at(2)->label()->text(), QStringLiteral("Ch 3: Blue"));
        for (SliderWidget *slider : channels->sliders()) {
            QCOMPARE(slider->value(), 0);
            QCOMPARE(slider->maximum(), 255);
        }
        // The page is not shown here, so isVisible would be false for everything. isVisibleTo asks
        // whether the button would appear once its parent does.
        QVERIFY(!channels->addChannelButton()->isVisibleTo(channels));
        QCOMPARE(channels->chemistryBox()->itemText(3), QStringLiteral("LED Chemistry: RGBAW"));
        QCOMPARE(page.header()->colorLabel()->text(), QStringLiteral("R (0) | G (0) | B (0)"));
    }

    void redToFull()
    {
        ChannelControlWidget page;
        QSignalSpy picked(&page, &ChannelControlWidget::signalSelectedColor);
        QSignalSpy data(&page, &ChannelControlWidget::signalSetColorData);
        sliderOf(page.channels(), SliderWidget::Red)->slider()->setValue(255);
        // One move of the slider must give exactly one signal of each kind. A second one would
        // mean that the slider and its spin box pass the change back and forth.
        QCOMPARE(picked.count(), 1);
        compareRgb(picked.at(0).at(0).value<VTColor>(), 1, 0, 0);
        QCOMPARE(page.channels()->levels().at(0), 1.0);
        QCOMPARE(page.header()->colorLabel()->text(), QStringLiteral("R (255) | G (0) | B (0)"));
        QCOMPARE(data.count(), 1);
        QCOMPARE(data.at(0).at(0).toDouble(), 1.0);
    }

    void chemistries_data()
    {
        QTest::addColumn<int>("chemistry");
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<double>>("colour");
        // The first number is the index in the chemistry box. Each row lights one extra emitter at
        // full with red, green and blue at 0, so the result is that emitter's own colour: white
        // adds all three equally, amber adds red 1 and green 0.4.
        QTest::newRow("RGBW white") << 2 << int(SliderWidget::White) << QList<double>{1, 1, 1};
        QTest::newRow("RGBA amber") << 1 << int(SliderWidget::Amber) << QList<double>{1, 0.4, 0};
        QTest::newRow("RGBAW white") << 3 << int(SliderWidget::White) << QList<double>{1, 1, 1};
    }

    void chemistries()
    {
        QFETCH(int, chemistry);
        QFETCH(int, type);
        QFETCH(QList<double>, colour);
        ChannelControlWidget page;
        page.channels()->chemistryBox()->setCurrentIndex(chemistry);
        // The spy starts after the chemistry is set, so only the edit below is counted.
        QSignalSpy picked(&page, &ChannelControlWidget::signalSelectedColor);
        SliderWidget *slider = sliderOf(page.channels(), type);
        QVERIFY(slider);
        slider->spinBox()->setValue(255);
        QCOMPARE(picked.count(), 1);
        compareRgb(picked.at(0).at(0).value<VTColor>(), colour[0], colour[1], colour[2]);
    }

    void resolutionRoundTrip_data()
    {
        QTest::addColumn<QList<int>>("rgb8");
        QTest::newRow("primary") << QList<int>{255, 0, 0};
        QTest::newRow("mixed") << QList<int>{10, 128, 254};
        QTest::newRow("low") << QList<int>{1, 2, 3};
    }

    // Numbers made on the 8-bit sliders come back as the same numbers, and
    // through 16-bit and back.
    void resolutionRoundTrip()
    {
        QFETCH(QList<int>, rgb8);
        ChannelControlWidget page;
        ChannelsWidget *channels = page.channels();
        const int types[] = {SliderWidget::Red, SliderWidget::Green, SliderWidget::Blue};
        for (int i = 0; i < 3; ++i)
            sliderOf(channels, types[i])->spinBox()->setValue(rgb8[i]);
        const VTColor made = channels->color();
        QCOMPARE(made.red8(), rgb8[0]);
        QCOMPARE(made.green8(), rgb8[1]);
        QCOMPARE(made.blue8(), rgb8[2]);

        page.resolutionBox()->setCurrentIndex(1);
        // 65535 / 255 = 257, so each 8-bit step is exactly 257 steps at 16 bits: 10 becomes 2570
        // and 254 becomes 65278. Dividing by 257 on the way back loses nothing.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(sliderOf(channels, types[i])->value(), rgb8[i] * 257);
        QVERIFY(page.header()->colorLabel()->text().startsWith(
                QStringLiteral("R (%1)").arg(made.red16())));
        page.resolutionBox()->setCurrentIndex(0);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(sliderOf(channels, types[i])->value(), rgb8[i]);

        // The same numbers from a colour made elsewhere.
        ChannelControlWidget other;
        other.handleSetColor(VTColor::fromRgb(rgb8[0], rgb8[1], rgb8[2]));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(sliderOf(other.channels(), types[i])->value(), rgb8[i]);
        // Levels are fractions of full scale and do not depend on the chosen resolution: 10 gives
        // 10 / 255.
        QCOMPARE(page.channels()->levels().at(0), rgb8[0] / 255.0);
    }

    void halfRed()
    {
        ChannelControlWidget page;
        page.handleSetColor(VTColor::fromRgbF(0.5, 0, 0));
        // Half of 255 is 127.5 and the slider shows 127, so the half is dropped and not rounded
        // up.
        QCOMPARE(sliderOf(page.channels(), SliderWidget::Red)->value(), 127);
        page.resolutionBox()->setCurrentIndex(1);
        ChannelControlWidget page16;
        page16.resolutionBox()->setCurrentIndex(1);
        page16.handleSetColor(VTColor::fromRgbF(0.5, 0, 0));
        // Half of 65535 is 32767.5, shown as 32767. The value comes from the colour itself:
        // scaling up the 8-bit 127 would give 127 * 257 = 32639.
        QCOMPARE(sliderOf(page16.channels(), SliderWidget::Red)->value(), 32767);
    }

    void broadcasts()
    {
        ChannelControlWidget page;
        ChannelsWidget *channels = page.channels();
        channels->chemistryBox()->setCurrentIndex(3);
        sliderOf(channels, SliderWidget::Amber)->spinBox()->setValue(200);
        sliderOf(channels, SliderWidget::White)->spinBox()->setValue(100);
        QSignalSpy picked(&page, &ChannelControlWidget::signalSelectedColor);
        // The same RGB can be mixed in many ways once amber and white take part. When the page
        // receives the colour it already shows, it must keep its own mix instead of moving
        // everything to red, green and blue.
        page.handleSetColor(channels->color()); // its own colour coming back
        QCOMPARE(sliderOf(channels, SliderWidget::Amber)->value(), 200);
        QCOMPARE(sliderOf(channels, SliderWidget::White)->value(), 100);

        VTColor grey;
        // Hue -1 marks a colour without a hue. A colour from elsewhere clears amber and white and
        // is shown by the RGB sliders alone, each at 0.6 * 255 = 153.
        grey.setHsvF(-1, 0, 0.6);
        page.handleSetColor(grey);
        QCOMPARE(sliderOf(channels, SliderWidget::Amber)->value(), 0);
        QCOMPARE(sliderOf(channels, SliderWidget::White)->value(), 0);
        const int red = sliderOf(channels, SliderWidget::Red)->value();
        QCOMPARE(sliderOf(channels, SliderWidget::Green)->value(), red);
        QCOMPARE(sliderOf(channels, SliderWidget::Blue)->value(), red);
        QCOMPARE(red, 153);
        // Neither call may emit a picked colour, or pages that listen to each other would send it
        // round in a loop.
        QCOMPARE(picked.count(), 0);
    }

    void chemistrySwitchKeepsRgb()
    {
        ChannelControlWidget page;
        ChannelsWidget *channels = page.channels();
        channels->chemistryBox()->setCurrentIndex(3);
        sliderOf(channels, SliderWidget::Red)->spinBox()->setValue(40);
        sliderOf(channels, SliderWidget::Green)->spinBox()->setValue(50);
        sliderOf(channels, SliderWidget::Amber)->spinBox()->setValue(60);
        // Going down to RGB removes the amber and white sliders. Red and green keep 40 and 50, but
        // the amber level of 60 is forgotten and comes back as 0.
        channels->chemistryBox()->setCurrentIndex(0);
        QCOMPARE(channels->sliders().size(), 3);
        channels->chemistryBox()->setCurrentIndex(3);
        QCOMPARE(channels->sliders().size(), 5);
        QCOMPARE(channels->sliders().at(3)->label()->text(), QStringLiteral("Ch 4: Amber"));
        QCOMPARE(channels->sliders().at(4)->label()->text(), QStringLiteral("Ch 5: White"));
        QCOMPARE(sliderOf(channels, SliderWidget::Red)->value(), 40);
        QCOMPARE(sliderOf(channels, SliderWidget::Green)->value(), 50);
        QCOMPARE(sliderOf(channels, SliderWidget::Amber)->value(), 0);
        QCOMPARE(sliderOf(channels, SliderWidget::White)->value(), 0);
        channels->on_addChannel_clicked();
        // After the five RGBAW channels the added one is Red again, so a type can occur twice and
        // sliderOf would return the earlier slider.
        QCOMPARE(channels->sliders().last()->label()->text(), QStringLiteral("Ch 6: Red"));
    }

    void screenshot()
    {
        ChannelControlWidget page;
        page.resize(420, 520);
        QVERIFY(showOffscreen(&page));
        page.channels()->chemistryBox()->setCurrentIndex(3);
        sliderOf(page.channels(), SliderWidget::Red)->spinBox()->setValue(200);
        sliderOf(page.channels(), SliderWidget::Amber)->spinBox()->setValue(120);
        // Writes a picture only when the screenshot folder is set. Without it, the test still
        // checks that the page can be shown and changed while visible.
        saveScreenshot(&page, QStringLiteral("channelcontrol"));
    }
};

QTEST_MAIN(TestChannelControl)
#include "tst_channelcontrol.moc"
