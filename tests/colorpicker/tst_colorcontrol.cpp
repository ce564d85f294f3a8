/*
 * Checks the colour control page of the picker: a stack of a simple page and an advanced page,
 * driven through their own widgets and watched with signal spies. A user edit travels from slider
 * or swatch to its page, then out through the control's signalSelectedColor and
 * signalSetColorData. In the other direction the tests emit the control's signalSetColor
 * themselves, playing the part of the picker, and expect no answer, since an answer would loop.
 * Visibility decides who takes such a broadcast, so several tests must show the window and switch
 * pages before they emit.
 */
#include "colorpicker/ColorControlWidget.h"
#include "colorpicker/HSVWidget.h"
#include "colorpicker/HexPickerWidget.h"
#include "colorpicker/RGBWidget.h"
#include "colorpicker/SelectedColorWidget.h"
#include "colorpicker/SliderWidget.h"
#include "colorpicker/WhiteWidget.h"

#include "PickerTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsScene>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QtTest>

using namespace ColorPickerLib;

// Qt Test runs the private slots in the order they are declared. Each slot builds its own widget
// on the stack, so no colour, tab or resolution carries over from one test to the next.
class TestColorControl : public QObject
{
    Q_OBJECT

private slots:
    // Pins the texts and defaults that the other tests build on: simple page first, brightness
    // 100, RGB tab current, and resolution entry 1 meaning 16 bit.
    void startState()
    {
        ColorControlWidget page;
        QCOMPARE(page.simpleButton()->text(), QStringLiteral("Simple"));
        QCOMPARE(page.advancedButton()->toolTip(), QStringLiteral("Advanced"));
        QVERIFY(page.simpleButton()->isChecked());
        QCOMPARE(page.stack()->currentIndex(), 0);
        AdvancedWidget *advanced = page.advancedPage();
        QCOMPARE(advanced->resolutionBox()->itemText(1), QStringLiteral("Resolution: 16 bit"));
        QCOMPARE(advanced->tabs()->tabText(2), QStringLiteral("White"));
        QCOMPARE(advanced->tabs()->currentIndex(), 0);
        QCOMPARE(page.simplePage()->brightnessSlider()->value(), 100);

        // The window has to be on screen before the click, as a simulated mouse press is meant for
        // a visible widget.
        QVERIFY(showOffscreen(&page));
        QTest::mouseClick(page.advancedButton(), Qt::LeftButton);
        QCOMPARE(page.stack()->currentIndex(), 1);
        // reset() must undo the switch made by the click and also bring the button back in step
        // with the stack, hence both checks.
        page.reset();
        QCOMPARE(page.stack()->currentIndex(), 0);
        QVERIFY(page.simpleButton()->isChecked());
    }

    // The picker's own colour coming back while the simple page is on screen
    // must not move anything there.
    void broadcastWhileSimpleVisible()
    {
        ColorControlWidget page;
        QVERIFY(showOffscreen(&page));
        SimplePickerWidget *simple = page.simplePage();
        // Moves brightness away from its default of 100, so that a broadcast wrongly applied here
        // would show. It happens before the spies exist, which keeps this edit out of their
        // counts.
        simple->brightnessSlider()->spinBox()->setValue(70);
        const VTColor before = simple->header()->color();
        QSignalSpy picked(&page, &ColorControlWidget::signalSelectedColor);
        QSignalSpy data(&page, &ColorControlWidget::signalSetColorData);
        // Emitting the page's own signal stands in for the picker. The colour has a value of 0.3,
        // so a simple page that obeyed would drop its slider from 70 to 30.
        emit page.signalSetColor(VTColor::fromRgbF(0.1, 0.2, 0.3));
        QCOMPARE(simple->brightnessSlider()->value(), 70);
        QCOMPARE(simple->header()->color(), before);
        // Nothing travels back to the picker from any sub-page.
        QCOMPARE(picked.count(), 0);
        QCOMPARE(data.count(), 0);
        // The hidden advanced page took the colour, silently.
        QCOMPARE(page.advancedPage()->header()->color(), VTColor::fromRgbF(0.1, 0.2, 0.3));
        QCOMPARE(page.advancedPage()->rgbTab()->color(), VTColor::fromRgbF(0.1, 0.2, 0.3));
    }

    // The counterpart of the visible case: once the simple page is hidden it follows the broadcast
    // completely, dropping selections that no longer describe the colour.
    void broadcastWhileSimpleHidden()
    {
        ColorControlWidget page;
        QVERIFY(showOffscreen(&page));
        SimplePickerWidget *simple = page.simplePage();
        // A check box reacts within its indicator and label area, while mouseClick aims at the
        // centre of the widget by default. The explicit point near the left edge lands on the
        // indicator.
        QTest::mouseClick(simple->hexPicker()->guaranteedBox(), Qt::LeftButton, {}, QPoint(8, 11));
        // With a swatch selected and the box ticked, the broadcast has something to clear;
        // otherwise the two checks below would pass on an untouched page.
        simple->hexPicker()->swatches().at(0)->setSelected(true);
        QTest::mouseClick(page.advancedButton(), Qt::LeftButton);
        QVERIFY(!simple->isVisible());
        QSignalSpy picked(&page, &ColorControlWidget::signalSelectedColor);
        VTColor half;
        // An HSV value of 0.5 is what the brightness slider must show as 50. Setting the colour in
        // HSV keeps that number exact instead of deriving it from RGB.
        half.setHsvF(0.25, 1.0, 0.5);
        emit page.signalSetColor(half);
        QCOMPARE(simple->brightnessSlider()->value(), 50);
        QVERIFY(simple->hexPicker()->scene()->selectedItems().isEmpty());
        QVERIFY(!simple->hexPicker()->guaranteedBox()->isChecked());
        QCOMPARE(simple->header()->color(), half);
        QCOMPARE(picked.count(), 0);
    }

    // Picking a swatch at brightness 0 would give black whatever the swatch, so the pick lifts
    // brightness back to 100. That correction must not emit on its own: one pick gives one signal
    // of each kind.
    void swatchInTheDark()
    {
        SimplePickerWidget simple;
        simple.brightnessSlider()->spinBox()->setValue(0);
        QSignalSpy picked(&simple, &SimplePickerWidget::signalSelectedColor);
        QSignalSpy data(&simple, &SimplePickerWidget::signalSetColorData);
        simple.hexPicker()->swatches().last()->setSelected(true);
        QCOMPARE(simple.brightnessSlider()->value(), 100);
        QCOMPARE(picked.count(), 1);
        const VTColor color = picked.at(0).at(0).value<VTColor>();
        QCOMPARE(color.value8(), 255);
        QCOMPARE(data.count(), 1);
        // The first argument of signalSetColorData is the red component as a fraction, so it must
        // agree with the colour sent by the other signal.
        QCOMPARE(data.at(0).at(0).toDouble(), color.redF());
        QCOMPARE(simple.header()->color(), color);
    }

    void greyBaseStaysGrey()
    {
        SimplePickerWidget simple; // never shown: takes broadcasts
        // Grey has no saturation, so a base rebuilt from hue alone would turn coloured on the next
        // brightness change. The handler is called directly, without a surrounding page.
        simple.handleSetColor(VTColor::fromRgbF(0.5, 0.5, 0.5));
        QSignalSpy picked(&simple, &SimplePickerWidget::signalSelectedColor);
        simple.brightnessSlider()->spinBox()->setValue(30);
        const VTColor color = picked.last().at(0).value<VTColor>();
        QCOMPARE(color.red8(), color.green8());
        QCOMPARE(color.green8(), color.blue8());
        // Brightness 30 of 100 gives 0.3 * 255 = 76.5, and the 8 bit reading expected is 76.
        QCOMPARE(color.value8(), 76);
    }

    void whiteTabEmitsWhenChosen()
    {
        AdvancedWidget advanced;
        QSignalSpy picked(&advanced, &AdvancedWidget::signalSelectedColor);
        // The spy is in place first because the tab change itself must emit. Index 2 differs from
        // the starting tab 0; setting the index already current would change nothing and send
        // nothing.
        advanced.tabs()->setCurrentIndex(2);
        QCOMPARE(picked.count(), 1);
        QCOMPARE(picked.at(0).at(0).value<VTColor>(), advanced.whiteTab()->color());
        QCOMPARE(advanced.header()->color(), advanced.whiteTab()->color());
    }

    void resolutionFollowsTheCurrentTab()
    {
        AdvancedWidget advanced;
        // Going to the White tab first leaves both the RGB and the HSV tab in the background when
        // the resolution changes.
        advanced.tabs()->setCurrentIndex(2);
        QSignalSpy resolution(&advanced, &AdvancedWidget::signalSetResolution);
        advanced.resolutionBox()->setCurrentIndex(1);
        QCOMPARE(resolution.count(), 1);
        QCOMPARE(resolution.at(0).at(0).toInt(), 1);
        // Background tabs keep their 8 bit range of 255 for now, while the header already writes
        // 16 bit numbers. A tab takes up the new range when it becomes current.
        QCOMPARE(advanced.rgbTab()->redSlider()->maximum(), 255);
        QCOMPARE(advanced.hsvTab()->saturationSlider()->maximum(), 255);
        QVERIFY(advanced.header()->colorLabel()->text().contains(QStringLiteral("65535")));
        advanced.tabs()->setCurrentIndex(1);
        QCOMPARE(advanced.hsvTab()->saturationSlider()->maximum(), 65535);
        // Choosing the HSV tab updates that tab alone; RGB still waits for its own turn.
        QCOMPARE(advanced.rgbTab()->redSlider()->maximum(), 255);
        advanced.tabs()->setCurrentIndex(0);
        QCOMPARE(advanced.rgbTab()->redSlider()->maximum(), 65535);
    }

    // One user edit on a tab reaches the picker once, and the header shows it.
    void tabEditReachesThePickerOnce()
    {
        ColorControlWidget page;
        QVERIFY(showOffscreen(&page));
        QTest::mouseClick(page.advancedButton(), Qt::LeftButton);
        AdvancedWidget *advanced = page.advancedPage();
        QSignalSpy picked(&page, &ColorControlWidget::signalSelectedColor);
        QSignalSpy data(&page, &ColorControlWidget::signalSetColorData);
        // A spin box reports a change only if the value differs, so this relies on green not being
        // 0 at the start. The edit goes through spin box, slider, tab and page before it reaches
        // the spies.
        advanced->rgbTab()->greenSlider()->spinBox()->setValue(0);
        QCOMPARE(picked.count(), 1);
        QCOMPARE(data.count(), 1);
        const VTColor magenta = picked.at(0).at(0).value<VTColor>();
        QCOMPARE(advanced->header()->color(), magenta);
        // The picker broadcasts it back: nobody answers.
        emit page.signalSetColor(magenta);
        QCOMPARE(picked.count(), 1);
        QCOMPARE(data.count(), 1);
    }

    void favouritesAndPreviewAreRelayed()
    {
        // The page is never shown here: relaying favourites and previews does not depend on which
        // sub-page is visible.
        ColorControlWidget page;
        QSignalSpy favourite(&page, &ColorControlWidget::signalFavorite);
        QSignalSpy preview(&page, &ColorControlWidget::signalFixturePreview);
        page.simplePage()->header()->handleFavorite();
        page.advancedPage()->header()->handleFixturePreview();
        QCOMPARE(favourite.count(), 1);
        QCOMPARE(preview.count(), 1);
        // The reply goes to both headers, although the favourite was asked for on the simple page,
        // so switching pages shows the same state.
        emit page.signalSelectedFavorite();
        QVERIFY(page.simplePage()->header()->isFavoriteSelected());
        QVERIFY(page.advancedPage()->header()->isFavoriteSelected());
    }

    void screenshot()
    {
        ColorControlWidget page;
        page.resize(363, 760);
        QVERIFY(showOffscreen(&page));
        page.simplePage()->hexPicker()->swatches().at(20)->setSelected(true);
        // qWait keeps the event loop running, so pending timers and repaints are handled before
        // the picture is taken.
        QTest::qWait(350);
        saveScreenshot(&page, QStringLiteral("colorcontrol-simple"));
        QTest::mouseClick(page.advancedButton(), Qt::LeftButton);
        page.advancedPage()->tabs()->setCurrentIndex(1);
        saveScreenshot(&page, QStringLiteral("colorcontrol-advanced"));
    }
};

// Supplies main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestColorControl)
#include "tst_colorcontrol.moc"
