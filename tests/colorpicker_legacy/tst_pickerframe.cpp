/*
 * Tests the assembled picker: the body with its RGB and white pages, the button bar above it and
 * the colour library they share. A colour enters by setter, page, slider, shortcut or drop; the
 * body sends it to the page of its kind, converts it for the main swatch and reports the page
 * first and the main colour last. The bar reaches the picker after setColorPicker. Library and
 * settings outlive a single picker, so init clears both before each test, and spies are connected
 * after the setup.
 */
#include "LegacyPickerTestSupport.h"

#include "../common/TemporarySettings.h"

#include "color/WhiteGamutModel.h"
#include "colorpicker/VTColorLibrary.h"
#include "colorpicker_legacy/ColorViewWidget.h"
#include "colorpicker_legacy/IntensitySliderWidget.h"
#include "colorpicker_legacy/NChannelPickerWidget.h"
#include "colorpicker_legacy/OpacitySliderWidget.h"
#include "colorpicker_legacy/RgbPickerWidget.h"
#include "colorpicker_legacy/RgbSlidersWidget.h"
#include "colorpicker_legacy/VTColorPicker.h"
#include "colorpicker_legacy/VTColorPickerButtonsWidget.h"
#include "colorpicker_legacy/VTColorPickerWidget.h"
#include "colorpicker_legacy/WhitePickerWidget.h"
#include "colorpicker_legacy/DmxSliderWidget.h"
#include "colorpicker_legacy/DmxSlidersWidget.h"

#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

using namespace VTColorPickerLib;

namespace {

// The tests find the preset list in the library by this name.
const QString presetList = QStringLiteral("Tarnel Swatches");

// The body's page-switch and main-colour signals, in the order they came.
struct FrameEvents
{
    QStringList events;
    // Has one entry per "main" event, so its indexes do not match those of events, which holds
    // page switches too.
    QList<VTColor> mainColors;

    // The two connections capture this, so the object has to stay in place while the body can send
    // signals.
    explicit FrameEvents(VTColorPickerWidget *body)
    {
        QObject::connect(body, &VTColorPickerWidget::pickerSetOnSetColor, body,
                         [this](int index, bool isNChannel) {
                             // Index 1 with the channel flag gives "page 1 channels", without it
                             // "page 1"; the rows of routingByKind_data use these texts.
                             events << QStringLiteral("page %1%2").arg(index).arg(
                                     isNChannel ? QStringLiteral(" channels") : QString());
                         });
        QObject::connect(body, &VTColorPickerWidget::mainColorChanged, body,
                         [this](VTColor color, QString) {
                             events << QStringLiteral("main");
                             mainColors << color;
                         });
    }
};

// A picker with its button bar above it, in one window.
struct PickerWindow
{
    // Declared first because the two members after it are created with it as their parent; it also
    // deletes them.
    QWidget window;
    VTColorPickerButtonsWidget *bar = new VTColorPickerButtonsWidget(&window);
    VTColorPicker *picker = new VTColorPicker(&window);

    PickerWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(bar);
        layout->addWidget(picker);
        // Until this call the bar has no picker and its clicks do nothing.
        bar->setColorPicker(picker);
        window.resize(860, 620);
    }
    VTColorPickerWidget *body() const { return picker->body(); }
};

} // namespace

class tst_PickerFrame : public QObject
{
    Q_OBJECT

    ColorLibraryTestHome m_home;
    TemporarySettings m_settings;

private slots:
    void init()
    {
        ColorLibraryTestHome::reset();
        // The bar reads its button states from the settings, so a value stored by one data row
        // would change the next.
        QSettings().clear();
    }
    void cleanupTestCase() { ColorLibraryTestHome::reset(); }

    // The first picker fills the library: the 32 presets in table order in
    // a list that is not the user's, then the user's own file; a second
    // picker adds nothing.
    void presetsFillTheLibraryOnce()
    {
        // Written before the first picker exists, because creating that picker is what loads the
        // user's file.
        ColorLibraryTestHome::writeUserFile(
                "<ColorLibraryList><ColorLibrary name=\"Mine\" isUserLibrary=\"1\">"
                "<Color name=\"Own\" uid=\"{00000000-0000-4000-8000-000000000001}\" "
                "value=\"" + VTColor(Qt::red).name().toUtf8()
                + "\"/></ColorLibrary></ColorLibraryList>");
        VTColorPicker first;
        VTColorLibrary *library = VTColorLibrary::instance();
        QVERIFY(library->isInitialized());
        QVERIFY(library->isUserFileLoaded());
        QVERIFY(library->indexOfList(QStringLiteral("Mine")).isValid());
        // The order is part of the check, and the rows read below depend on it: counted from 0,
        // Orange is 1, Violet 6, the 2700 K bin 12, Candle 20 and Violet White 31.
        const QStringList expected = {
            "Red", "Orange", "Yellow", "Green", "Cyan", "Blue", "Violet", "Magenta", "White",
            "Silver", "Gray", "Black", "2700 K / center of ANSI bin",
            "3000 K / center of ANSI bin", "3500 K / center of ANSI bin",
            "4000 K / center of ANSI bin", "4500 K / center of ANSI bin",
            "5000 K / center of ANSI bin", "5700 K / center of ANSI bin",
            "6500 K / center of ANSI bin", "Candle", "Incandescent", "Afternoon Daylight",
            "Noon Daylight", "North Sky Daylight", "Overcast Sky", "Spring White",
            "Summer White", "Fall White", "Winter White", "Rose White", "Violet White"};
        QCOMPARE(colorNames(library, presetList), expected);
        const QModelIndex list = library->indexOfList(presetList);
        QVERIFY(!list.data(VTColorLibraryItem::IsUserListRole).toBool());
        // Colours are children of their list, so the list's index has to be given as the parent;
        // the same row without it would name a list.
        const auto colorAt = [&](int row) {
            const QModelIndex color = library->index(row, 0, list);
            return color.data(VTColorLibraryItem::ColorRole).value<VTColor>();
        };
        QCOMPARE(colorAt(1), VTColor::fromRgb(255, 127, 0));
        QCOMPARE(colorAt(6), VTColor::fromRgb(139, 0, 255));
        // The rows read from here on are whites given by two chromaticity coordinates, unlike the
        // RGB presets above.
        QCOMPARE(colorAt(12), VTColor(0.45766, 0.40983));
        QCOMPARE(colorAt(20), VTColor(0.50563, 0.4152));
        QCOMPARE(colorAt(31), VTColor(0.31789, 0.29164));

        VTColorPicker second;
        // A second fill would change this count.
        QCOMPARE(library->rowCount(list), 32);
    }

    // Every picker's body starts from the swatches the first body found.
    void laterBodiesStartFromTheDefaults()
    {
        VTColorPicker first;
        // These are copies taken before the first picker gets its blue, so they hold the defaults
        // and not its current colours.
        const PageSwatches rgb = first.body()->pageSwatches(0);
        const PageSwatches white = first.body()->pageSwatches(1);
        QCOMPARE(rgb.colors[1], WhiteGamutModel::instance()->defaultColor());
        QCOMPARE(white.colors[3], WhiteGamutModel::instance()->defaultWhite());
        // Changes the first picker, to show that the second starts from the defaults and not from
        // what the first shows now.
        first.setColor(VTColor(Qt::blue), QString());
        VTColorPicker second;
        QCOMPARE(second.body()->pageSwatches(0).colors, rgb.colors);
        QCOMPARE(second.body()->pageSwatches(1).colors, white.colors);
        // Index 0 of a page's swatches is the main swatch, so the second picker shows the default
        // there and not the blue.
        QCOMPARE(second.body()->mainSwatch()->color(), rgb.colors[0]);
        QCOMPARE(second.body()->rgbPicker()->color(), rgb.colors[0]);
        QCOMPARE(second.body()->currentPage(), 0);
    }

    // A colour goes to the page of its kind; the main swatch takes every
    // colour, an invalid one too, and the main colour is reported last.
    void routingByKind_data()
    {
        QTest::addColumn<VTColor>("color");
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("events");
        const QStringList main {QStringLiteral("main")};
        QTest::newRow("RGB") << VTColor(Qt::red) << 0 << QStringList{"page 0", "main"};
        QTest::newRow("HSV") << VTColor::fromHsv(120, 200, 200) << 0
                             << QStringList{"page 0", "main"};
        QTest::newRow("white") << VTColor(0.35, 0.36) << 1 << QStringList{"page 1", "main"};
        QTest::newRow("channels") << channelTestColor(false) << 0
                                  << QStringList{"page 0 channels", "main"};
        QTest::newRow("channels from xy") << channelTestColor(true) << 1
                                          << QStringList{"page 1 channels", "main"};
        // An invalid colour belongs to no page, so the body stays on the white page where the test
        // starts it and no page event comes; the main colour is still reported.
        QTest::newRow("invalid") << VTColor() << 1 << main;
    }
    void routingByKind()
    {
        QFETCH(VTColor, color);
        QFETCH(int, page);
        QFETCH(QStringList, events);
        VTColorPicker picker;
        VTColorPickerWidget *body = picker.body();
        // The channel pickers start hidden, which shows that the channel mark in a page event
        // comes from the colour and not from what was on display.
        body->setNChannelPickersVisible(false);
        body->setColor(VTColor(0.4, 0.39), QString()); // start on the white page
        QCOMPARE(body->currentPage(), 1);
        // Connected after the starting colour, whose own events would otherwise head the list.
        FrameEvents seen(body);
        body->setColor(color, QString());
        QCOMPARE(seen.events, events);
        QCOMPARE(body->currentPage(), page);
        // The intensity slider belongs to the white page. The picker is not on screen, so the
        // question is asked relative to the body.
        QCOMPARE(body->intensitySlider()->isVisibleTo(body), page == 1);
        // The main swatch shows the colour converted for its page, mode 1 on the RGB page and 3 on
        // the white page, while body->color() further down still names the colour as it was given.
        QCOMPARE(body->mainSwatch()->color().name(),
                 ColorViewWidget::convertedForMode(color, page == 0 ? 1 : 3).name());
        // What is reported is the swatch's converted colour, not the one passed in.
        QCOMPARE(seen.mainColors.last().name(), body->mainSwatch()->color().name());
        QCOMPARE(body->color().name(), color.name());
    }

    // Each page keeps its own swatches: leaving and coming back restores
    // them.
    void pagesKeepTheirSwatches()
    {
        VTColorPicker picker;
        VTColorPickerWidget *body = picker.body();
        // Cyan is an RGB colour, so this also brings up the RGB page whose swatches are changed
        // next.
        body->setColor(VTColor(Qt::cyan), QString());
        body->comparisonSwatch(1)->setColor(VTColor(Qt::yellow), QString());
        body->showWhitePage();
        // Mode 3 goes with the white page; the switch changes the swatch's mode as well as its
        // colour.
        QCOMPARE(body->mainSwatch()->colorMode(), 3);
        QCOMPARE(body->mainSwatch()->color(), body->pageSwatches(1).colors[0]);
        body->showRgbPage();
        // Both colours were put away on leaving the page, the main swatch and the comparison
        // swatch alike.
        QCOMPARE(body->mainSwatch()->color(), VTColor(Qt::cyan));
        QCOMPARE(body->comparisonSwatch(1)->color(), VTColor(Qt::yellow));
        QVERIFY(!body->intensitySlider()->isVisibleTo(body));
    }

    // A colour picked on a page takes the opacity slider's alpha; one that
    // comes with a key moves the slider to its own alpha.
    void opacityFollowsWhereTheColourComesFrom()
    {
        VTColorPicker picker;
        VTColorPickerWidget *body = picker.body();
        body->opacitySlider()->setOpacity(100);
        // No key comes with this colour, so it counts as picked on the page and takes the slider's
        // 100.
        body->onRgbPickerColorChanged(VTColor(Qt::green), QString());
        // The 8-bit opacity is read from the bits above the lowest 24 of the wider alpha value.
        QCOMPARE(body->color().alpha >> 24, 100u);
        QCOMPARE(body->mainSwatch()->color().alpha >> 24, 100u);

        VTColor translucent(Qt::blue);
        translucent.setAlpha8(50);
        const QString uid = addToLibrary(translucent, QStringLiteral("Faint"));
        body->onRgbPickerColorChanged(translucent, uid);
        // The key turns the direction round: the slider leaves its 100 for the colour's 50, and
        // the colour itself stays as it was.
        QCOMPARE(body->opacitySlider()->opacity(), 50);
        QCOMPARE(body->color(), translucent);
    }

    // Ctrl+2 brings comparison swatch 2 into the main swatch and its page;
    // the comparison swatch keeps its colour.
    void comparisonShortcut()
    {
        PickerWindow shown;
        // The shortcut is handled in an active window, so the window is shown and activated first.
        QVERIFY(showActive(&shown.window));
        VTColorPickerWidget *body = shown.body();
        const VTColor white(0.37, 0.37);
        const QString uid = addToLibrary(white, QStringLiteral("Compared"));
        body->showWhitePage();
        // The white page is up before this, so the colour goes into that page's second swatch; the
        // spy comes later and does not see it.
        body->comparisonSwatch(2)->setColor(white, uid);
        QSignalSpy main(shown.picker, &VTColorPicker::mainColorChanged);
        QTest::keySequence(&shown.window, QKeySequence(QStringLiteral("Ctrl+2")));
        QCOMPARE(main.count(), 1);
        // The library key travels with the colour into the main swatch.
        QCOMPARE(body->mainSwatch()->uid(), uid);
        // The main swatch holds a converted colour, so x is compared within 1e-6 instead of
        // exactly.
        QVERIFY(std::abs(body->mainSwatch()->color().chromaX() - white.chromaX()) < 1e-6);
        QCOMPARE(body->currentPage(), 1);
        QCOMPARE(body->comparisonSwatch(2)->uid(), uid);
        saveScreenshot(&shown.window, QStringLiteral("picker-white-page"));
    }

    // The RGB button on the RGB page only hides the intensity slider: the
    // picker reports nothing, the bar still clears the selection.
    void rgbButtonOnTheRgbPage()
    {
        PickerWindow shown;
        QVERIFY(showActive(&shown.window));
        // A newly shown picker has the intensity slider visible even on its first, RGB page, so
        // the button has something to hide.
        QVERIFY(shown.body()->intensitySlider()->isVisible());
        QSignalSpy main(shown.picker, &VTColorPicker::mainColorChanged);
        QSignalSpy barCleared(shown.bar, &VTColorPickerButtonsWidget::clearPreviousSelection);
        QSignalSpy pickerCleared(shown.picker, &VTColorPicker::clearPreviousSelection);
        QTest::mouseClick(shown.bar->rgbButton(), Qt::LeftButton);
        QVERIFY(!shown.body()->intensitySlider()->isVisible());
        // Counts cannot be negative, so a sum of 0 means that both signals stayed silent.
        QCOMPARE(main.count() + pickerCleared.count(), 0);
        QCOMPARE(barCleared.count(), 1);

        QTest::mouseClick(shown.bar->whiteButton(), Qt::LeftButton);
        QCOMPARE(shown.body()->currentPage(), 1);
        QVERIFY(shown.body()->intensitySlider()->isVisible());
        // The spy has been counting since before the RGB click, so this single report belongs to
        // the white button.
        QCOMPARE(main.count(), 1);
    }

    // The channel button is a toggle: on shows the channel pickers instead
    // of the RGB sliders, and a second click takes them away again.
    void channelButtonToggles()
    {
        PickerWindow shown;
        QVERIFY(showActive(&shown.window));
        VTColorPickerWidget *body = shown.body();
        QToolButton *channels = shown.bar->nChannelButton();
        QTest::mouseClick(channels, Qt::LeftButton);
        QVERIFY(channels->isChecked());
        // isVisible needs a window that is really on screen, which showActive provides.
        QVERIFY(body->rgbNChannelPicker()->isVisible());
        // The channel picker and the RGB sliders take turns on the page: showing one hides the
        // other.
        QVERIFY(!body->rgbPicker()->rgbSliders()->isVisible());
        saveScreenshot(&shown.window, QStringLiteral("picker-channels"));
        QTest::mouseClick(channels, Qt::LeftButton);
        QVERIFY(!channels->isChecked());
        QVERIFY(!body->rgbNChannelPicker()->isVisible());
        QVERIFY(body->rgbPicker()->rgbSliders()->isVisible());
        saveScreenshot(&shown.window, QStringLiteral("picker-rgb-page"));
    }

    // The picker's page report sets the buttons without a word from the
    // bar.
    void pageReportSetsTheButtons()
    {
        PickerWindow shown;
        // PickerWindow does not make this link itself; the test makes it as the program around the
        // picker would.
        connect(shown.picker, &VTColorPicker::pickerSetOnSetColor, shown.bar,
                &VTColorPickerButtonsWidget::updatePickerButtons);
        QSignalSpy barCleared(shown.bar, &VTColorPickerButtonsWidget::clearPreviousSelection);
        // A channel colour made from a chromaticity goes to page 1 with the channel mark, so the
        // white and channel buttons must be down and the RGB button up.
        shown.picker->setColor(channelTestColor(true), QString());
        QVERIFY(shown.bar->whiteButton()->isChecked());
        QVERIFY(!shown.bar->rgbButton()->isChecked());
        QVERIFY(shown.bar->nChannelButton()->isChecked());
        QVERIFY(shown.body()->whiteNChannelPicker()->isVisibleTo(shown.body()));
        // Buttons set by a report are not clicks, so the bar must not ask for the selection to be
        // cleared.
        QCOMPARE(barCleared.count(), 0);
    }

    void buttonBarReadsTheSettings_data()
    {
        QTest::addColumn<QStringList>("stored"); // keys stored as true (or "!key": false)
        QTest::addColumn<QList<bool>>("checked"); // RGB, white, channel
        // With nothing stored the RGB page is the default and the other two are off.
        QTest::newRow("nothing stored") << QStringList{} << QList<bool>{true, false, false};
        // The white key alone is enough to turn the RGB button off, although nothing is stored for
        // RGB.
        QTest::newRow("white page") << QStringList{"colorPickerWhitePickerDisplayed"}
                                    << QList<bool>{false, true, false};
        // An RGB key stored as false does not bring up the white page in its place; both buttons
        // stay up.
        QTest::newRow("neither page") << QStringList{"!colorPickerRGBPickerDisplayed"}
                                      << QList<bool>{false, false, false};
        // The channel button is independent of the page choice and leaves the RGB default
        // standing.
        QTest::newRow("channels") << QStringList{"colorPickerNChannelPickerDisplayed"}
                                  << QList<bool>{true, false, true};
    }
    void buttonBarReadsTheSettings()
    {
        QFETCH(QStringList, stored);
        QFETCH(QList<bool>, checked);
        {
            // The block closes this QSettings object before the bar is created and reads the
            // values.
            QSettings settings;
            // A leading ! is cut off the key and stored as false; a key without it is stored as
            // true.
            for (const QString &key : stored)
                settings.setValue(key.startsWith('!') ? key.mid(1) : key, !key.startsWith('!'));
        }
        VTColorPickerButtonsWidget bar;
        QCOMPARE((QList<bool>{bar.rgbButton()->isChecked(), bar.whiteButton()->isChecked(),
                              bar.nChannelButton()->isChecked()}),
                 checked);
        QCOMPARE(bar.rgbButton()->toolTip(), QStringLiteral("Display RGB Range"));
        QCOMPARE(bar.whiteButton()->toolTip(), QStringLiteral("Display White Range"));
        QCOMPARE(bar.nChannelButton()->toolTip(), QStringLiteral("Display Channel Control"));
        QCOMPARE(bar.favoritesButton()->toolTip(), QStringLiteral("Add to Project Swatches"));
        QCOMPARE(bar.favoritesButton()->text(), QStringLiteral("\u2665"));
        // Without a picker the bar's clicks do nothing.
        QSignalSpy cleared(&bar, &VTColorPickerButtonsWidget::clearPreviousSelection);
        bar.updateColorPickerDisplay();
        bar.addToFavoritesButtonClicked();
        QCOMPARE(cleared.count(), 0);
    }

    void favouritesFromTheBar()
    {
        PickerWindow shown;
        shown.picker->setColor(VTColor(Qt::magenta), QString());
        QSignalSpy added(shown.picker, &VTColorPicker::colorAddedToFavorites);
        // The click goes from the bar to the picker, which reports its current main colour;
        // click() works without a visible window.
        shown.bar->favoritesButton()->click();
        QCOMPARE(added.count(), 1);
        QCOMPARE(added.at(0).at(0).value<VTColor>(), VTColor(Qt::magenta));
    }

    // A host's choice clears its earlier selection first, then becomes the
    // main colour with the mark on the main swatch.
    void selectMainPreview()
    {
        VTColorPicker picker;
        // Both signals write to one list, which shows their order; two separate spies would give
        // the counts alone.
        QStringList order;
        connect(&picker, &VTColorPicker::clearPreviousSelection, this,
                [&order] { order << QStringLiteral("clear"); });
        connect(&picker, &VTColorPicker::mainColorChanged, this,
                [&order](VTColor color, QString) { order << color.rgbName8(); });
        picker.setColorAndSelectMainPreview(VTColor(Qt::yellow), QString());
        // The exact list also means that each signal came once.
        QCOMPARE(order, (QStringList{"clear", "#ffff00"}));
        QVERIFY(picker.body()->mainSwatch()->isSelected());
        QCOMPARE(picker.color(), VTColor(Qt::yellow));
    }

    // A channel slider's colour becomes the main colour, with the opacity
    // slider's alpha; the RGB page shows it.
    void channelPickerColourBecomesMain()
    {
        VTColorPicker picker;
        VTColorPickerWidget *body = picker.body();
        // Set before the spies are connected, so that this change is not counted.
        body->opacitySlider()->setOpacity(200);
        QSignalSpy main(&picker, &VTColorPicker::mainColorChanged);
        QSignalSpy cleared(&picker, &VTColorPicker::clearPreviousSelection);
        body->rgbNChannelPicker()->dmxSliders()->sliders().at(0)->findChild<QSpinBox *>()->setValue(
                90);
        QCOMPARE(main.count(), 1);
        QCOMPARE(cleared.count(), 1);
        const VTColor color = main.at(0).at(0).value<VTColor>();
        QCOMPARE(color.spec, VTColor::Nchannel);
        // The first of the 8-bit values is the opacity, so it is the slider's 200 and not the 90
        // given to the first channel.
        QCOMPARE(color.nchannelValues8().first(), 200);
        // The RGB page shows the channel colour converted to RGB.
        QCOMPARE(body->rgbPicker()->shownColor().toQColor().rgb(), color.toRgb().toQColor().rgb());
    }

    // On the white page the intensity slider sets the white's luminance.
    void intensitySliderDimsTheWhite()
    {
        VTColorPicker picker;
        VTColorPickerWidget *body = picker.body();
        body->showWhitePage();
        QSignalSpy main(&picker, &VTColorPicker::mainColorChanged);
        body->intensitySlider()->findChild<QSpinBox *>()->setValue(51);
        QCOMPARE(main.count(), 1);
        // The slider counts in 255ths: 51 / 255 = 0.2, which both the reported colour and the
        // white page must hold.
        QCOMPARE(main.at(0).at(0).value<VTColor>().luminance(), 51 / 255.0);
        QCOMPARE(body->whitePicker()->intensity(), 51 / 255.0);
    }

    // A dropped colour text whose luminance or chromaticity is outside its
    // range is no colour: the white page refuses it and the picker stays as
    // it was.
    void whiteDropOutsideItsRangeIsRefused_data()
    {
        // The last three fields are the luminance, x and y. The first two rows are finite but too
        // large, the third is infinite.
        QTest::addColumn<QString>("text");
        QTest::newRow("luminance 1e7") << "aYxy;1;0;65535;1e7;0.3127;0.329";
        QTest::newRow("luminance 1e308") << "aYxy;1;0;65535;1e308;0.3127;0.329";
        QTest::newRow("luminance inf") << "aYxy;1;0;65535;inf;0.3127;0.329";
        // NaN compares false with everything, so a check that looks for values below or above the
        // limits would let it through.
        QTest::newRow("x nan") << "aYxy;1;0;65535;0.5;nan;0.329";
    }

    void whiteDropOutsideItsRangeIsRefused()
    {
        QFETCH(QString, text);
        PickerWindow shown;
        VTColorPickerWidget *body = shown.body();
        body->showWhitePage();
        shown.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        // The colour and the slider position are noted before the drop, to show afterwards that
        // the refusal changed neither.
        const VTColor before = body->color();
        const int intensity = body->intensitySlider()->intensity();
        QSignalSpy main(shown.picker, &VTColorPicker::mainColorChanged);
        const auto data = colorMime(QStringLiteral("data/x-vtcolor"), text);
        // A refusal shows as false from dropOn, and the empty spy below shows that nothing was
        // reported on the way.
        QVERIFY(!dropOn(body->whitePicker(), data.get()));
        QCOMPARE(main.count(), 0);
        QCOMPARE(body->color(), before);
        QCOMPARE(body->intensitySlider()->intensity(), intensity);
    }

    // A white made in code may hold a luminance beyond full (its setter has
    // no limits): the white page and the intensity slider show it at full,
    // one below nothing at nothing.
    void whiteBeyondItsRangeIsShownWithinIt_data()
    {
        QTest::addColumn<double>("luminance");
        QTest::addColumn<int>("shown");
        QTest::newRow("1e7") << 1e7 << 255;
        // Multiplied by 255 the largest double overflows to infinity, which has no int value, so
        // the limit has to be applied before any conversion to int.
        QTest::newRow("largest") << std::numeric_limits<double>::max() << 255;
        QTest::newRow("below nothing") << -1e9 << 0;
    }

    void whiteBeyondItsRangeIsShownWithinIt()
    {
        QFETCH(double, luminance);
        QFETCH(int, shown);
        PickerWindow window;
        VTColorPickerWidget *body = window.body();
        window.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window.window));
        VTColor white;
        // The setter keeps the luminance as given, which is how a white beyond the range gets this
        // far.
        white.setYxy16(luminance, 0.3127, 0.329, 65535, 0);
        body->setColor(white, QString());
        QCOMPARE(body->intensitySlider()->intensity(), shown);
        // The limit applies to what the slider shows: the white page still returns the luminance
        // it was given, so the value is not lost.
        QCOMPARE(body->whitePicker()->intensity(), luminance);
    }
};

QTEST_MAIN(tst_PickerFrame)
#include "tst_pickerframe.moc"
