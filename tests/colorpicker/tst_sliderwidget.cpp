/*
 * Checks the labelled slider with its number box, and the colour temperature variant that runs
 * backwards. Slider and box mirror each other, and a user change in either one must give a single
 * signalValueChanged carrying the slider type and the new value. Changes made through setValue,
 * setNormalizedValue, setResolution or setSliderType stay silent. The type selects caption, range,
 * start value and suffix, and whether the resolution setting affects the range.
 */
#include "colorpicker/SliderWidget.h"

#include "PickerTestSupport.h"

#include <QLabel>
#include <QSignalSpy>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>
#include <memory>

using ColorPickerLib::SliderWidget;

namespace {

// The slider pixel at which a drag from the handle at the right end leaves
// `target`; found on throw-away copies so the slider under test sees one drag.
int dragTargetX(const std::function<SliderWidget *()> &make, int target)
{
    int low = 0;
    int high = 0;
    {
        std::unique_ptr<SliderWidget> probe(make());
        high = probe->slider()->width() - 1;
    }
    // Bisects for the leftmost pixel whose value is at least the target, which relies on the value
    // never falling as the pointer moves right. If pixel 149 of 300 gives 128 for a target of 100,
    // high becomes 149 and 74 is tried next. Should the slider skip the target, the pixel found
    // gives a larger value.
    while (low < high) {
        const int mid = (low + high) / 2;
        // A drag moves the handle, so a used probe could not be pressed at the right end again; a
        // fresh copy starts at its maximum.
        std::unique_ptr<SliderWidget> probe(make());
        QSlider *slider = probe->slider();
        const QPoint handle(slider->width() - 14, slider->height() / 2);
        QTest::mousePress(slider, Qt::LeftButton, {}, handle);
        QTest::mouseMove(slider, QPoint(mid, slider->height() / 2));
        const int reached = probe->value();
        QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(mid, slider->height() / 2));
        if (reached < target)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

} // namespace

class TestSliderWidget : public QObject
{
    Q_OBJECT

private slots:
    void channelSliderCaptionAndDrag()
    {
        // The caller owns the widget returned here. The size is fixed so that a pixel found on one
        // copy is valid for another.
        auto make = [] {
            auto *widget = new SliderWidget(2, SliderWidget::Green);
            widget->resize(300, 60);
            showOffscreen(widget);
            return widget;
        };
        std::unique_ptr<SliderWidget> widget(make());
        QCOMPARE(widget->label()->text(), QStringLiteral("Ch 2: Green"));
        QCOMPARE(widget->minimum(), 0);
        QCOMPARE(widget->maximum(), 255);
        QCOMPARE(widget->value(), 255);

        const int x = dragTargetX(make, 100);
        QSignalSpy spy(widget.get(), &SliderWidget::signalValueChanged);
        QSlider *slider = widget->slider();
        const QPoint handle(slider->width() - 14, slider->height() / 2);
        QTest::mousePress(slider, Qt::LeftButton, {}, handle);
        QTest::mouseMove(slider, QPoint(x, slider->height() / 2));
        QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(x, slider->height() / 2));
        // One press, one move and one release must add up to a single emission: type 4, which is
        // Green, and value 100.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), 4);
        QCOMPARE(spy.at(0).at(1).toInt(), 100);
        QCOMPARE(widget->spinBox()->value(), 100);
    }

    // The types are written as plain numbers, so renumbering the enum would fail here. A colour
    // channel such as amber starts at full, while warmth and desaturate start at 0 and hide their
    // number box. Tint is signed and starts in the middle of its range.
    void typeTable_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("boxShown");
        QTest::newRow("brightness") << 0 << "Brightness" << 0 << 100 << 100 << "%" << true;
        QTest::newRow("warmth") << 1 << "Warmth" << 0 << 255 << 0 << "" << false;
        QTest::newRow("desaturate") << 2 << "Desaturate" << 0 << 255 << 0 << "" << false;
        QTest::newRow("amber") << 7 << "Amber" << 0 << 255 << 255 << "" << true;
        QTest::newRow("hue") << 8 << "Hue" << 0 << 359 << 0 << QString(QChar(0x00B0)) << true;
        QTest::newRow("tint") << 11 << "Tint" << -100 << 100 << 0 << "%" << true;
    }

    void typeTable()
    {
        QFETCH(int, type);
        QFETCH(QString, caption);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, start);
        QFETCH(QString, suffix);
        QFETCH(bool, boxShown);
        SliderWidget widget;
        // The spy is in place before the type is set, so the changes of range and start value are
        // covered by the check for zero emissions.
        QSignalSpy spy(&widget, &SliderWidget::signalValueChanged);
        widget.setSliderType(type);
        QCOMPARE(widget.label()->text(), caption);
        QCOMPARE(widget.minimum(), minimum);
        QCOMPARE(widget.maximum(), maximum);
        QCOMPARE(widget.spinBox()->minimum(), minimum);
        QCOMPARE(widget.spinBox()->maximum(), maximum);
        QCOMPARE(widget.value(), start);
        QCOMPARE(widget.spinBox()->suffix(), suffix);
        QCOMPARE(widget.spinBox()->isVisibleTo(&widget), boxShown);
        QCOMPARE(spy.count(), 0);
    }

    // The style sheet is compared as a whole string, spaces included. Colour stops are spread
    // evenly from 0 to 1: three colours sit at 0, 0.5 and 1, six colours are 0.2 apart.
    void gradientStyleSheet()
    {
        SliderWidget widget;
        widget.setSliderType(SliderWidget::Tint);
        QCOMPARE(widget.slider()->styleSheet(),
                 QStringLiteral(
                         "QSlider {background: transparent;}"
                         "QSlider::sub-page:horizontal {background: none;}"
                         "QSlider::handle:horizontal {image:url(:/Resources/Handle.png); "
                         "background: transparent; border: none; padding-top: -13px; "
                         "padding-bottom: -13px; margin-left: -4px; margin-right: -4px;}"
                         "QSlider::groove:horizontal {background: qlineargradient(x1:0, y1:0, "
                         "x2:1, y2:0, stop:0 #ff9f99 , stop:0.5 #ffffff , stop:1 #d2ff98 ); "
                         "height: 8px; border-radius: 4px;}"));
        const QString six = GradientSlider::styleSheetFor(
                {Qt::black, Qt::white, Qt::red, Qt::green, Qt::blue, Qt::black});
        QVERIFY(six.contains(QStringLiteral("stop:0 #000000 , stop:0.2 #ffffff , stop:0.4 "
                                            "#ff0000 , stop:0.6 #00ff00 , stop:0.8 #0000ff , "
                                            "stop:1 #000000 )")));
        GradientSlider slider;
        QCOMPARE(slider.sizeHint(), QSize(342, 28));
        QCOMPARE(slider.minimumSizeHint(), QSize(342, 28));
    }

    void userChangesEmitOnceProgrammaticNever()
    {
        SliderWidget widget;
        widget.setSliderType(SliderWidget::Red);
        QSignalSpy spy(&widget, &SliderWidget::signalValueChanged);
        widget.setValue(10);
        widget.setNormalizedValue(0.5);
        widget.setResolution(1);
        QCOMPARE(spy.count(), 0);

        // 1234 fits because resolution 1 has raised the maximum to 65535; with a maximum of 255
        // the box would clamp it. The signal carries the value on the current scale, not one
        // reduced to 8 bits.
        widget.spinBox()->setValue(1234);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), 3);
        QCOMPARE(spy.at(0).at(1).toInt(), 1234);
        QCOMPARE(widget.slider()->value(), 1234);

        // The hidden number box of Warmth still reports through the slider.
        SliderWidget warmth;
        warmth.setSliderType(SliderWidget::Warmth);
        QSignalSpy warmthSpy(&warmth, &SliderWidget::signalValueChanged);
        warmth.slider()->setValue(77);
        QCOMPARE(warmthSpy.count(), 1);
        QCOMPARE(warmthSpy.at(0).at(0).toInt(), 1);
        QCOMPARE(warmthSpy.at(0).at(1).toInt(), 77);
        QCOMPARE(warmth.spinBox()->value(), 77);
    }

    // Going to 16 bits multiplies a channel value by 65535 / 255 = 257, so 128 becomes 32896, and
    // full scale stays full scale. Brightness, hue and tint have ranges of their own and must keep
    // both range and value.
    void resolution_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("maximum16");
        QTest::addColumn<int>("value16");
        QTest::newRow("red") << int(SliderWidget::Red) << 128 << 65535 << 32896;
        QTest::newRow("brightness") << int(SliderWidget::Brightness) << 50 << 100 << 50;
        QTest::newRow("hue") << int(SliderWidget::Hue) << 200 << 359 << 200;
        QTest::newRow("tint") << int(SliderWidget::Tint) << -40 << 100 << -40;
    }

    void resolution()
    {
        QFETCH(int, type);
        QFETCH(int, before);
        QFETCH(int, maximum16);
        QFETCH(int, value16);
        SliderWidget widget;
        widget.setSliderType(type);
        widget.setValue(before);
        widget.setResolution(1);
        QCOMPARE(widget.maximum(), maximum16);
        QCOMPARE(widget.value(), value16);
        QCOMPARE(widget.spinBox()->value(), value16);
        // Brightness, hue and tint report false here even though resolution 1 was set: the answer
        // depends on the slider's range and not on the last setting.
        QCOMPARE(widget.is16Bit(), maximum16 == 65535);
        // Dividing by 257 brings 32896 back to exactly 128, so a round trip loses nothing.
        widget.setResolution(0);
        QCOMPARE(widget.value(), before);
        widget.setResolution(7); // no such resolution: nothing changes
        QCOMPARE(widget.value(), before);
    }

    // Tint is normalized against its full span of 200, which gives -0.5 to 0.5: 100 becomes 0.5
    // and -0.25 becomes -50. Hue reaches 1.0 at 359, its last step, not at 360.
    void normalizedValue()
    {
        SliderWidget tint;
        tint.setSliderType(SliderWidget::Tint);
        tint.setValue(100);
        QCOMPARE(tint.normalizedValue(), 0.5);
        tint.setNormalizedValue(-0.25);
        QCOMPARE(tint.value(), -50);

        SliderWidget hue;
        hue.setSliderType(SliderWidget::Hue);
        hue.setValue(359);
        QCOMPARE(hue.normalizedValue(), 1.0);
    }

    // The slider holds the negated temperature, so 10000 K lies at the left end and 2000 K at the
    // right, while the number box and value() stay positive. Code that reads slider() directly has
    // to flip the sign; signalValueChanged already carries the positive value.
    void cctRunsReversed()
    {
        CCTSliderWidget cct;
        QCOMPARE(cct.label()->text(), QStringLiteral("CCT"));
        QCOMPARE(cct.slider()->minimum(), -10000);
        QCOMPARE(cct.slider()->maximum(), -2000);
        QCOMPARE(cct.spinBox()->minimum(), 2000);
        QCOMPARE(cct.spinBox()->maximum(), 10000);
        QCOMPARE(cct.spinBox()->suffix(), QStringLiteral("K"));
        QCOMPARE(cct.value(), 2000);
        QCOMPARE(cct.slider()->value(), -2000);

        QSignalSpy spy(&cct, &SliderWidget::signalValueChanged);
        cct.spinBox()->setValue(3000);
        QCOMPARE(cct.slider()->value(), -3000);
        QCOMPARE(cct.value(), 3000);
        // Box and slider update each other with opposite signs, and that echo must not lead to a
        // second emission.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), 12);
        QCOMPARE(spy.at(0).at(1).toInt(), 3000);

        cct.slider()->setValue(-6500); // cool end is at the left
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(1).toInt(), 6500);
        QCOMPARE(cct.spinBox()->value(), 6500);

        cct.setValue(4000);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(cct.slider()->value(), -4000);
        cct.setResolution(1);
        QCOMPARE(cct.value(), 4000);
    }

    void screenshot()
    {
        // The page is the parent of the sliders and lives on the stack, so it deletes them at the
        // end. Nothing compares the saved picture.
        QWidget page;
        auto *layout = new QVBoxLayout(&page);
        layout->addWidget(new SliderWidget(2, SliderWidget::Green, &page));
        const int types[] = {SliderWidget::Brightness, SliderWidget::Warmth, SliderWidget::Hue,
                             SliderWidget::Tint};
        for (int type : types) {
            auto *slider = new SliderWidget(&page);
            slider->setSliderType(type);
            layout->addWidget(slider);
        }
        layout->addWidget(new CCTSliderWidget(&page));
        page.resize(360, 420);
        QVERIFY(showOffscreen(&page));
        saveScreenshot(&page, QStringLiteral("sliders"));
    }
};

QTEST_MAIN(TestSliderWidget)
#include "tst_sliderwidget.moc"
