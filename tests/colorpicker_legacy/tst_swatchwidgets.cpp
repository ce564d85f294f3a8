/*
 * Tests the colour swatch and the intensity and opacity sliders. The swatch tests follow a colour
 * in, through setColor() or a drop, and out again, through a drag, a selection signal or the
 * context menu; the colour mode decides what is admitted or converted. A colour may travel with a
 * key that the colour library knows, so the library is reset before each test. Menus and drags go
 * to injected functions that record them, because the real ones would wait for a user. The slider
 * tests check that slider, spin box and percent label stay in step.
 */
#include "LegacyPickerTestSupport.h"

#include "color/WhiteGamutModel.h"
#include "colorpicker/VTColorLibrary.h"
#include "colorpicker_legacy/ColorViewWidget.h"
#include "colorpicker_legacy/IntensitySliderWidget.h"
#include "colorpicker_legacy/OpacitySliderWidget.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace VTColorPickerLib;

namespace {

// Carries the colour's own text, with a library uid directly in front of it when there is one.
const QString keyFormat = QStringLiteral("data/x-vtcolor");
// Drops still accept this format. It is tested with colour text, and with a bare uid whose colour
// has to come from the library.
const QString previousFormat = QStringLiteral("x-lumaweave3/color");

// The channel levels are the same either way; only the chromaticity mark differs. The mark decides
// which page admits the colour in a drag: without it the RGB page, with it the white page.
VTColor channelColor(bool fromXy)
{
    VTColor color = VTColor::fromNchannelF({1.0, 0.5, 0.25, 0.75}, 1, 0, false);
    color.setFromChromaticity(fromXy ? 1 : 0);
    return color;
}

// Opens the context menu at the widget's centre; returns its entries and
// triggers the one named `trigger`, if any.
QStringList runContextMenu(ColorViewWidget &view, const QString &trigger = {})
{
    QStringList entries;
    // Runs in place of showing the menu, while the menu and its actions still exist. The texts are
    // collected before each trigger, so the list is complete even when an entry is triggered.
    view.setMenuRunner([&](QMenu &menu, const QPoint &) {
        for (QAction *action : menu.actions()) {
            entries << action->text();
            if (action->text() == trigger)
                action->trigger();
        }
    });
    const QPoint centre = view.rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, centre, view.mapToGlobal(centre));
    // sendEvent() returns only after the swatch has handled the event, so the entries are filled
    // in by then.
    QCoreApplication::sendEvent(&view, &event);
    return entries;
}

// Reads what is painted, which can differ from the stored colour when the swatch is translucent or
// disabled.
QColor centrePixel(QWidget *widget)
{
    return rendered(widget).pixelColor(widget->rect().center());
}

} // namespace

class tst_SwatchWidgets : public QObject
{
    Q_OBJECT

    ColorLibraryTestHome m_home;

private slots:
    // Qt Test calls init() before each test function and each data row, so even the rows of one
    // test do not share library entries.
    void init() { ColorLibraryTestHome::reset(); }
    void cleanupTestCase() { ColorLibraryTestHome::reset(); }

    // The mode selects the default colour: defaultColor() in mode 1 and defaultWhite() in mode 3.
    void freshSwatchShowsTheDefaultOfItsMode()
    {
        ColorViewWidget view;
        QVERIFY(view.acceptDrops());
        QCOMPARE(view.colorMode(), 1);
        QCOMPARE(view.color(), WhiteGamutModel::instance()->defaultColor());
        QVERIFY(view.uid().isEmpty());
        view.setColorMode(3);
        // Created after setColorMode(), so that only the signal from onReset() is counted.
        QSignalSpy changed(&view, &ColorViewWidget::colorChanged);
        view.onReset();
        QCOMPARE(view.color(), WhiteGamutModel::instance()->defaultWhite());
        QCOMPARE(changed.count(), 1);
        // The second argument is empty, since a reset names no library entry.
        QCOMPARE(changed.at(0).at(1).toString(), QString());
    }

    // Drag enter admits only colours that already suit the swatch's page.
    void dragEnterFiltersByMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("accepted");
        const QString rgb = VTColor::fromRgb(10, 20, 30).name();
        // A colour made from two chromaticity coordinates, which only the white page admits below.
        const QString yxy = VTColor(0.31, 0.33).name();
        QTest::newRow("rgb on rgb page") << 1 << keyFormat << rgb << true;
        QTest::newRow("yxy on rgb page") << 1 << keyFormat << yxy << false;
        QTest::newRow("channels on rgb page") << 1 << keyFormat << channelColor(false).name() << true;
        QTest::newRow("xy channels on rgb page") << 1 << keyFormat << channelColor(true).name() << false;
        QTest::newRow("previous format on rgb page") << 1 << previousFormat << rgb << true;
        QTest::newRow("yxy on white page") << 3 << keyFormat << yxy << true;
        QTest::newRow("xy channels on white page") << 3 << keyFormat << channelColor(true).name() << true;
        QTest::newRow("channels on white page") << 3 << keyFormat << channelColor(false).name() << false;
        QTest::newRow("rgb on white page") << 3 << keyFormat << rgb << false;
        // The text is a valid colour, but under a format that the swatch does not read, so it is
        // refused all the same.
        QTest::newRow("plain text") << 1 << QStringLiteral("text/plain") << rgb << false;
    }

    void dragEnterFiltersByMode()
    {
        QFETCH(int, mode);
        QFETCH(QString, format);
        QFETCH(QString, entry);
        QFETCH(bool, accepted);
        ColorViewWidget view;
        view.setColorMode(mode);
        const auto data = colorMime(format, entry);
        QCOMPARE(acceptsDragEnter(&view, data.get()), accepted);
    }

    // Drag enter does not convert. In mode 1 the HSV colour is refused, although setColor() in
    // that mode would turn it into RGB.
    void hsvColourSuitsOnlyAnHsvSwatch()
    {
        const QString uid = addToLibrary(VTColor::fromHsv(200, 100, 50), QStringLiteral("Teal"));
        const auto data = colorKeyMime(VTColor::fromHsv(200, 100, 50), uid);
        ColorViewWidget view;
        QVERIFY(!acceptsDragEnter(&view, data.get()));
        // Mode 2 is the HSV page; the same data is now admitted.
        view.setColorMode(2);
        QVERIFY(acceptsDragEnter(&view, data.get()));
    }

    // A drop stores the colour with its library key; only the main swatch
    // reports it, as a selection; nothing reports a colour change.
    void dropStoresColourAndKey_data()
    {
        QTest::addColumn<bool>("mainView");
        QTest::newRow("main swatch") << true;
        QTest::newRow("comparison swatch") << false;
    }

    void dropStoresColourAndKey()
    {
        QFETCH(bool, mainView);
        const VTColor red = VTColor::fromRgb(255, 0, 0);
        const QString uid = addToLibrary(red, QStringLiteral("Red"));
        ColorViewWidget view;
        view.setMainView(mainView);
        // Two separate signals: selected tells that the swatch was chosen, colorChanged that its
        // colour was changed. A drop may cause the first but not the second.
        QSignalSpy selected(&view, &ColorViewWidget::selected);
        QSignalSpy changed(&view, &ColorViewWidget::colorChanged);

        const auto keyed = colorKeyMime(red, uid);
        QVERIFY(dropOn(&view, keyed.get()));
        QCOMPARE(view.color(), red);
        QCOMPARE(view.uid(), uid);
        QCOMPARE(selected.count(), mainView ? 1 : 0);

        // What cannot be decoded is refused and changes nothing.
        const auto text = colorMime(QStringLiteral("text/plain"), VTColor(Qt::blue).name());
        // The text names blue while the swatch holds red, so a drop that was decoded after all
        // would show in color().
        QVERIFY(!dropOn(&view, text.get()));
        QCOMPARE(view.color(), red);
        QCOMPARE(selected.count(), mainView ? 1 : 0);
        QCOMPARE(changed.count(), 0);
    }

    // Each colour format of drag and drop; the key is kept only when the
    // colour library knows it as a uid.
    void dropDecodesEachFormat_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("keyed");
        QTest::addColumn<bool>("bareUid");
        QTest::newRow("key: uid and text") << keyFormat << true << false;
        QTest::newRow("key: text alone") << keyFormat << false << false;
        QTest::newRow("previous format: uid") << previousFormat << true << true;
        QTest::newRow("plain colour") << QString() << false << false;
    }

    // An empty format stands for colour data set through QMimeData itself, which has no room for a
    // key.
    void dropDecodesEachFormat()
    {
        QFETCH(QString, format);
        QFETCH(bool, keyed);
        QFETCH(bool, bareUid);
        const VTColor teal = VTColor::fromRgb(0, 128, 128);
        const QString uid = addToLibrary(teal, QStringLiteral("Teal"));
        std::unique_ptr<QMimeData> data;
        if (format.isEmpty()) {
            data = std::make_unique<QMimeData>();
            data->setColorData(QColor(0, 128, 128));
        } else {
            // Gives uid and colour text, colour text alone, or a uid alone. In the last case the
            // expected teal can only come from the library entry added above.
            data = colorMime(format, (keyed ? uid : QString()) + (bareUid ? QString() : teal.name()));
        }
        ColorViewWidget view;
        QVERIFY(dropOn(&view, data.get()));
        QCOMPARE(view.color(), teal);
        // Rows without a uid end with an empty key although the library holds this very teal: the
        // key is taken from the data, not found by searching for the colour.
        QCOMPARE(view.uid(), keyed ? uid : QString());
    }

    // The expected values come from the same conversion calls the library offers, so this checks
    // which conversion a mode selects, not the numbers it gives.
    void setColorConvertsForTheMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<VTColor>("color");
        QTest::addColumn<VTColor>("stored");
        const VTColor hsv = VTColor::fromHsv(30, 200, 180);
        const VTColor rgb = VTColor::fromRgb(255, 0, 0);
        QTest::newRow("hsv on rgb page") << 1 << hsv << hsv.toRgb();
        QTest::newRow("hsv on hsv page") << 2 << hsv << hsv;
        QTest::newRow("rgb on white page")
                << 3 << rgb << WhiteGamutModel::instance()->clampToWhiteRange(rgb);
        QTest::newRow("channels on rgb page") << 1 << channelColor(false) << channelColor(false);
        // Channel colours are stored as they are on both pages, even this one, which the white
        // page refuses in a drag.
        QTest::newRow("channels on white page") << 3 << channelColor(false) << channelColor(false);
    }

    void setColorConvertsForTheMode()
    {
        QFETCH(int, mode);
        QFETCH(VTColor, color);
        QFETCH(VTColor, stored);
        ColorViewWidget view;
        view.setColorMode(mode);
        QSignalSpy changed(&view, &ColorViewWidget::colorChanged);
        // The library does not know this key, so it is dropped and uid() stays empty.
        view.setColor(color, QStringLiteral("{not-in-the-library}"));
        QCOMPARE(view.color(), stored);
        QVERIFY(view.uid().isEmpty());
        // Setting a colour from code is silent, unlike onReset().
        QCOMPARE(changed.count(), 0);
        // Channel colours are left out because they are stored without being clamped to the white
        // range.
        if (mode == 3 && color.spec != VTColor::Nchannel)
            QVERIFY(WhiteGamutModel::instance()->isInWhiteRange(view.color()));
    }

    void clicksReportSelection()
    {
        ColorViewWidget view;
        view.resize(40, 40);
        // A right click can bring up the context menu; the empty runner keeps it from waiting for
        // a user.
        view.setMenuRunner([](QMenu &, const QPoint &) {});
        QVERIFY(showActive(&view));
        QSignalSpy selected(&view, &ColorViewWidget::selected);
        QTest::mouseClick(&view, Qt::RightButton, {}, view.rect().center());
        QCOMPARE(selected.count(), 0);
        QTest::mouseClick(&view, Qt::LeftButton, {}, view.rect().center());
        QCOMPARE(selected.count(), 1);
    }

    // A drag starts only once the mouse has moved the platform's start
    // distance, and carries the library key while the colour has one.
    void dragStartsPastTheStartDistance()
    {
        const VTColor green = VTColor::fromRgb(0, 255, 0);
        const QString uid = addToLibrary(green, QStringLiteral("Green"));
        ColorViewWidget view;
        view.resize(80, 80);
        view.setColor(green, uid);
        DragRecorder drags;
        // A real drag would run its own event loop until the drop. The recorder returns at once
        // and keeps the key and the kind of colour.
        view.setDragStarter(drags.starter());
        view.setMenuRunner([](QMenu &, const QPoint &) {});
        QVERIFY(showActive(&view));

        // Read from the platform, so the offsets below fit whatever distance is configured.
        const int distance = QApplication::startDragDistance();
        const QPoint start(10, 10);
        QTest::mousePress(&view, Qt::LeftButton, {}, start);
        // Together with the next move this shows that the distance is the sum of both axes. For a
        // start distance of 10, 9 + 0 is too short and 9 + 1 is just enough.
        QTest::mouseMove(&view, start + QPoint(distance - 1, 0));
        QVERIFY(drags.keys.isEmpty());
        QTest::mouseMove(&view, start + QPoint(distance - 1, 1));
        // One entry, so the drag started once; its key is the uid followed directly by the
        // colour's text.
        QCOMPARE(drags.keys, QStringList {uid + green.name()});
        QCOMPARE(drags.specs, QList<int> {VTColor::Rgb});
        // The recorder consumes no mouse events, so the press is ended by hand before the next
        // one.
        QTest::mouseRelease(&view, Qt::LeftButton, {}, start);

        // After an opacity change the colour's own text is its key.
        view.setOpacity(128);
        // The colour no longer matches its library entry, so the uid is given up; uid() then
        // returns the colour's text rather than an empty string.
        QCOMPARE(view.uid(), view.color().name());
        QTest::mousePress(&view, Qt::LeftButton, {}, start);
        QTest::mouseMove(&view, start + QPoint(0, distance));
        QCOMPARE(drags.keys.size(), 2);
        // Key and text are now the same, and the text is sent once, not twice.
        QCOMPARE(drags.keys.last(), view.color().name());
        QTest::mouseRelease(&view, Qt::LeftButton, {}, start);

        // The right button never drags.
        QTest::mousePress(&view, Qt::RightButton, {}, start);
        // Twice the distance on both axes, far more than a left-button drag would need.
        QTest::mouseMove(&view, start + QPoint(distance * 2, distance * 2));
        QCOMPARE(drags.keys.size(), 2);
        QTest::mouseRelease(&view, Qt::RightButton, {}, start);
    }

    void contextMenu_data()
    {
        QTest::addColumn<bool>("mainView");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("main swatch") << true << QStringList {QStringLiteral("Add to Project Swatches")};
        // Only the comparison swatch offers Reset, and it comes after the entry both share.
        QTest::newRow("comparison swatch")
                << false
                << QStringList {QStringLiteral("Add to Project Swatches"), QStringLiteral("Reset")};
    }

    void contextMenu()
    {
        QFETCH(bool, mainView);
        QFETCH(QStringList, entries);
        ColorViewWidget view;
        view.resize(40, 40);
        view.setMainView(mainView);
        const VTColor color = VTColor::fromRgb(1, 2, 3);
        view.setColor(color, {});
        QSignalSpy favourites(&view, &ColorViewWidget::addToFavorites);
        QSignalSpy changed(&view, &ColorViewWidget::colorChanged);
        // The first entry is the add action in both rows, so one call checks the list and triggers
        // that action.
        QCOMPARE(runContextMenu(view, entries.first()), entries);
        QCOMPARE(favourites.count(), 1);
        QCOMPARE(favourites.at(0).at(0).value<VTColor>(), color);
        if (!mainView) {
            // Opens the menu a second time with a new runner. The mode is still 1, so the reset
            // leads to defaultColor(), and this is the only colorChanged of the test.
            runContextMenu(view, QStringLiteral("Reset"));
            QCOMPARE(changed.count(), 1);
            QCOMPARE(view.color(), WhiteGamutModel::instance()->defaultColor());
        }
    }

    void disabledSwatchDimsItsColour()
    {
        ColorViewWidget view;
        view.resize(40, 30);
        // Alpha 128 is about half opaque, enough for the background to alter the painted red.
        view.setColor(VTColor::fromRgb(255, 0, 0, 128), {});
        QVERIFY(showOffscreen(&view));
        saveScreenshot(&view, QStringLiteral("legacy-swatch-translucent"));
        // Translucent: the checkerboard shows through.
        QVERIFY(centrePixel(&view) != QColor(255, 0, 0));
        view.setEnabled(false);
        // The red is painted at 40 percent, 255 * 0.4 = 102, with green and blue at 0.
        QCOMPARE(centrePixel(&view), QColor(102, 0, 0));

        // From here on the swatch is put into further states for pictures only; no comparison
        // follows.
        view.setEnabled(true);
        view.setColorMode(3);
        view.setMainView(true);
        view.setColor(WhiteGamutModel::instance()->defaultWhite(), {});
        view.resize(60, 40);
        saveScreenshot(&view, QStringLiteral("legacy-swatch-white-main"));
        view.setColorMode(1);
        view.setMainView(false);
        view.setColor(channelColor(false), {});
        saveScreenshot(&view, QStringLiteral("legacy-swatch-channels"));
    }

    void levelSlidersShowAndReport_data()
    {
        QTest::addColumn<bool>("intensity");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("percent");
        // 128 / 255 is 50.196 percent, shown with one decimal as 50.2%. The next row has another
        // maximum, which shows that the percentage follows the range and not a fixed 255.
        QTest::newRow("intensity of 255") << true << 255 << 128 << QStringLiteral("50.2%");
        QTest::newRow("intensity of 100") << true << 100 << 50 << QStringLiteral("50.0%");
        QTest::newRow("opacity") << false << 255 << 128 << QStringLiteral("50.2%");
    }

    // Setting a level shows it and reports nothing; a user's change moves
    // the partner control and reports once.
    void levelSlidersShowAndReport()
    {
        QFETCH(bool, intensity);
        QFETCH(int, maximum);
        QFETCH(int, value);
        QFETCH(QString, percent);
        // Held as a plain QWidget, so that the checks further down serve both slider classes.
        std::unique_ptr<QWidget> widget;
        // The signal is named by string because the two classes have different signals and the spy
        // sees only a QWidget.
        const char *reportSignal = nullptr;
        QString prefix;
        if (intensity) {
            auto *levels = new IntensitySliderWidget;
            // The range is set before the level, so that the level is judged and shown against the
            // right maximum.
            levels->setRange(0, maximum);
            levels->setIntensity(value);
            QCOMPARE(levels->intensity(), value);
            widget.reset(levels);
            reportSignal = SIGNAL(intensityChanged(int));
            prefix = QStringLiteral("intensity");
        } else {
            auto *levels = new OpacitySliderWidget;
            levels->setOpacity(value);
            QCOMPARE(levels->opacity(), value);
            widget.reset(levels);
            reportSignal = SIGNAL(opacityChanged(int));
            prefix = QStringLiteral("opacity");
        }
        // The children are found by object name, made of the prefix and a fixed ending. If a name
        // changes in the widget, the lookup returns null and the check below fails.
        auto *slider = widget->findChild<QSlider *>(prefix + QLatin1String("Slider"));
        auto *spinBox = widget->findChild<QSpinBox *>(prefix + QLatin1String("SpinBox"));
        auto *label = widget->findChild<QLabel *>(prefix + QLatin1String("PercentLabel"));
        QVERIFY(slider && spinBox && label);
        QCOMPARE(label->text(), percent);
        QCOMPARE(slider->value(), value);
        QCOMPARE(spinBox->value(), value);

        QSignalSpy reported(widget.get(), reportSignal);
        QSignalSpy spinBoxChanges(spinBox, &QSpinBox::valueChanged);
        // Plays the part of the user moving the slider. For 128 the new value is 64, and 64 of 255
        // is 25.1 percent.
        slider->setValue(value / 2);
        QCOMPARE(spinBox->value(), value / 2);
        QCOMPARE(label->text(), VTColorPickerLib::percentText(value / 2, maximum));
        QCOMPARE(reported.count(), 1);
        QCOMPARE(reported.at(0).at(0).toInt(), value / 2);
        // The spin box took the new value without emitting valueChanged. If it did emit, the
        // update could come back as a second change and be reported twice.
        QCOMPARE(spinBoxChanges.count(), 0);
        // The other direction: the spin box now moves the slider and adds one report, two in all.
        spinBox->setValue(maximum);
        QCOMPARE(slider->value(), maximum);
        QCOMPARE(label->text(), QStringLiteral("100.0%"));
        QCOMPARE(reported.count(), 2);
    }

    // Looks at both widgets as constructed, before any range or level is set.
    void levelSliderForms()
    {
        IntensitySliderWidget intensity;
        OpacitySliderWidget opacity;
        auto *intensityLabel = intensity.findChild<QLabel *>(QStringLiteral("intensityLabel"));
        auto *opacityLabel = opacity.findChild<QLabel *>(QStringLiteral("opacityLabel"));
        QCOMPARE(intensityLabel->text(), QStringLiteral("Intensity:"));
        QCOMPARE(intensityLabel->toolTip(), QString());
        QCOMPARE(opacityLabel->text(), QStringLiteral("Opacity:"));
        QCOMPARE(opacityLabel->toolTip(), QStringLiteral("Opacity"));
        // A new intensity slider starts at its maximum.
        QCOMPARE(intensity.findChild<QLabel *>(QStringLiteral("intensityPercentLabel"))->text(),
                 QStringLiteral("100.0%"));
        // The slider takes the focus on a click but is passed over by the Tab key.
        QCOMPARE(opacity.findChild<QSlider *>(QStringLiteral("opacitySlider"))->focusPolicy(),
                 Qt::ClickFocus);

        QWidget strip;
        auto *layout = new QVBoxLayout(&strip);
        // The strip is on the stack and deletes both sliders as its children.
        layout->addWidget(new IntensitySliderWidget(&strip));
        auto *translucent = new OpacitySliderWidget(&strip);
        translucent->setOpacity(128);
        layout->addWidget(translucent);
        strip.resize(304, 80);
        QVERIFY(showOffscreen(&strip));
        saveScreenshot(&strip, QStringLiteral("legacy-intensity-opacity"));
    }
};

// Creates the QApplication before the test object, which widgets need and which also puts it ahead
// of the m_home member.
QTEST_MAIN(tst_SwatchWidgets)
#include "tst_swatchwidgets.moc"
