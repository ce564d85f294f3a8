/*
 * Checks that the RGB page keeps its sliders, grid, spectrum and tints view on one colour, that
 * its zoom control, grid and spectrum frame agree, and that zoom and splitter state come back from
 * the settings. Each test builds its own page, drives it by mouse, keys, wheel, drop or setter,
 * then compares the views and counts signals with spies. What the tests share is the QSettings
 * store and the colour library, both emptied by init() before each test function and data row. A
 * test that needs stored values writes them before calling restoreSettings() on the page.
 */
#include "LegacyPickerTestSupport.h"

#include "TemporarySettings.h"
#include "colorpicker/VTColorLibrary.h"
#include "colorpicker_legacy/HsbSlidersWidget.h"
#include "colorpicker_legacy/HsbSpectrumWidget.h"
#include "colorpicker_legacy/HsbSpectrumZoomWidget.h"
#include "colorpicker_legacy/HsbTintsAndShadesWidget.h"
#include "colorpicker_legacy/RgbPickerWidget.h"
#include "colorpicker_legacy/RgbSlidersWidget.h"
#include "colorpicker_legacy/ZoomControlWidget.h"

#include <QFile>
#include <QFrame>
#include <QSettings>
#include <QShortcut>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QToolButton>
#include <QWheelEvent>

using namespace VTColorPickerLib;

namespace {

// Must match the key the page reads in restoreSettings(). The bad-state tests also search the raw
// settings file for this name at the start of a line, so it has to be one that the INI format
// writes unescaped.
const QString splitterKey = QStringLiteral("colorPickerTopSplitterState");
const QString zoomKey = QStringLiteral("colorPickerZoomLevel");

// The hue slider of the page's HSB group.
QSlider *hueSlider(RgbPickerWidget &page)
{
    // The slider is found by object name, so renaming it in the HSB group breaks the tests that
    // use this helper.
    return page.hsbSliders()->findChild<QSlider *>(QStringLiteral("hueSlider"));
}

} // namespace

class tst_RgbPicker : public QObject
{
    Q_OBJECT

    TemporarySettings m_settings;
    // Declared after m_settings, so it is constructed later and destroyed earlier than the
    // temporary settings.
    ColorLibraryTestHome m_home;

private slots:
    void initTestCase()
    {
        // A default-constructed QSettings derives its storage from these two names, so they are
        // set before init() or any test creates one.
        QCoreApplication::setOrganizationName(QStringLiteral("Vantrell"));
        QCoreApplication::setApplicationName(QStringLiteral("Lumaweave4"));
    }

    // Runs before every data row too, so a zoom level or splitter state stored by one row can't
    // leak into the next.
    void init()
    {
        QSettings().clear();
        ColorLibraryTestHome::reset();
    }

    void cleanupTestCase() { ColorLibraryTestHome::reset(); }

    // The state before restoreSettings() is called: red in every view, and a zoom range that
    // differs from the 1..9 the page has afterwards.
    void freshPage()
    {
        RgbPickerWidget page;
        QCOMPARE(page.color(), VTColor(Qt::red));
        QCOMPARE(page.shownColor(), VTColor(Qt::red));
        QVERIFY(page.acceptDrops());
        QCOMPARE(page.rgbSliders()->red(), 255);
        QCOMPARE(page.rgbSliders()->green(), 0);
        QCOMPARE(page.hsbSliders()->hue(), 0);
        QCOMPARE(page.grid()->centerColor().hue(), 0);
        QVERIFY(page.spectrum()->showZoomArea());
        QCOMPARE(page.spectrum()->zoomArea(), page.grid()->zoomArea());
        // Both selectors share a base class, so one loop checks the same cell size, margin and
        // focus rules on each.
        for (GradientColorSelectorWidget *selector :
             {static_cast<GradientColorSelectorWidget *>(page.spectrum()),
              static_cast<GradientColorSelectorWidget *>(page.tintsAndShades())}) {
            QCOMPARE(selector->cellSize(), 14);
            QCOMPARE(selector->margin(), 6);
            QVERIFY(selector->focusFrameEnabled());
            QCOMPARE(selector->focusPolicy(), Qt::StrongFocus);
        }
        // The grid takes keyboard focus like the two selectors, while the RGB sliders group and
        // the zoom control stay out of the tab order.
        QCOMPARE(page.grid()->focusPolicy(), Qt::StrongFocus);
        QCOMPARE(page.rgbSliders()->focusPolicy(), Qt::NoFocus);
        QCOMPARE(page.zoomControl()->focusPolicy(), Qt::NoFocus);
        QCOMPARE(page.findChild<QFrame *>(QStringLiteral("rgbControlsFrame"))->height(), 93);
        QCOMPARE(page.splitter()->count(), 3);
        QCOMPARE(page.splitter()->handleWidth(), 5);
        QVERIFY(!page.splitter()->childrenCollapsible());
        // Until the settings are read the control offers levels 0..4.
        QCOMPARE(page.zoomControl()->minimum(), 0);
        QCOMPARE(page.zoomControl()->maximum(), 4);
        QCOMPARE(page.zoomControl()->level(), 0);
        QCOMPARE(page.zoomControl()->zoomInButton()->size(), QSize(24, 24));
        QVERIFY(!page.zoomControl()->zoomInButton()->icon().isNull());
        QVERIFY(!page.zoomControl()->zoomOutButton()->icon().isNull());
        // shortcutsZoom() presses the three key combinations: Ctrl with =, + and -.
        QCOMPARE(page.findChildren<QShortcut *>().size(), 3);
    }

    // A colour picked in one view reaches the four others and the page's
    // owner once, without a key; the grid recentres on it.
    void sliderColourReachesEveryView()
    {
        RgbPickerWidget page;
        QSignalSpy changed(&page, &RgbPickerWidget::colorChanged);
        // The selection is moved off centre first; otherwise the later check for column 0 would
        // pass even if the grid had not recentred.
        page.grid()->setSelectedColumn(2);
        // A fresh page has hue 0, so 120 is a real change; QSlider emits nothing when set to the
        // value it already has.
        hueSlider(page)->setValue(120);
        QCOMPARE(changed.count(), 1);
        const VTColor green = VTColor::fromHsv(120, 255, 255, 255, 0);
        QCOMPARE(changed.at(0).at(0).value<VTColor>(), green);
        QCOMPARE(changed.at(0).at(1).toString(), QString());
        QCOMPARE(page.color(), green);
        // The selectors hold hue as a fraction of the circle, the sliders as degrees: 120 becomes
        // 120 / 360, a third.
        QCOMPARE(page.spectrum()->hue(), 120.0 / 360);
        QCOMPARE(page.tintsAndShades()->hue(), 120.0 / 360);
        QCOMPARE(page.grid()->centerColor(), green);
        QCOMPARE(page.grid()->selectedColumn(), 0);
        QCOMPARE(page.rgbSliders()->green(), 255);
        QCOMPARE(page.rgbSliders()->red(), 0);
        QCOMPARE(page.spectrum()->zoomArea(), page.grid()->zoomArea());
    }

    // A pick inside the grid must move the selection but not the centre, or the cells would shift
    // under the pointer. The other views still follow the picked colour.
    void gridPickLeavesTheGridAlone()
    {
        RgbPickerWidget page;
        page.resize(900, 330);
        // The page needs its final size and a real layout before centerPoint() can be used as a
        // click position.
        QVERIFY(showActive(&page));
        page.setColor(VTColor::fromHsv(200, 150, 220));
        const QRectF frame = page.spectrum()->zoomArea();
        const VTColor centre = page.grid()->centerColor();
        QSignalSpy changed(&page, &RgbPickerWidget::colorChanged);

        HsbSpectrumZoomWidget *grid = page.grid();
        // Cells are 14 pixels, so an offset of (28, -14) lands two columns right and one row up,
        // which is cell (2, -1).
        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->centerPoint() + QPoint(28, -14));
        QCOMPARE(changed.count(), 1);
        // Cells are addressed relative to the centre, so reading the colour after the click is
        // valid only because the centre has stayed put.
        const VTColor picked = grid->colorAt(2, -1);
        QCOMPARE(changed.at(0).at(0).value<VTColor>(), picked);
        QCOMPARE(grid->centerColor(), centre);
        QCOMPARE(grid->selectedColumn(), 2);
        QCOMPARE(grid->selectedRow(), -1);
        QCOMPARE(page.spectrum()->hue(), picked.hueF());
        QCOMPARE(page.tintsAndShades()->saturation(), picked.saturationF());
        // The frame marks the area the grid covers, so it keeps its place while the grid is not
        // recentred.
        QCOMPARE(page.spectrum()->zoomArea(), frame);
        QCOMPARE(page.hsbSliders()->hue(), picked.hue());
    }

    void setColorShowsOpaqueAndReportsNothing()
    {
        RgbPickerWidget page;
        QSignalSpy changed(&page, &RgbPickerWidget::colorChanged);
        // The inner views must be silent as well, not just the page: a view that reported a colour
        // set from code could feed it back as a user's pick.
        QSignalSpy spectrumChanged(page.spectrum(), &GradientColorSelectorWidget::colorChanged);
        const VTColor translucent = VTColor::fromHsv(300, 128, 255, 100);
        page.setColor(translucent);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(spectrumChanged.count(), 0);
        // Alpha 100 is replaced by 255, while hue, saturation and value are kept.
        QCOMPARE(page.color(), VTColor::fromHsv(300, 128, 255, 255));
        // The page keeps the colour in the form it was given, but hands its views an RGB version
        // of it, which is what the grid centre is compared with.
        QCOMPARE(page.color().spec, VTColor::Hsv);
        QCOMPARE(page.shownColor().spec, VTColor::Rgb);
        QCOMPARE(page.grid()->centerColor(), page.shownColor());
        QCOMPARE(page.hsbSliders()->hue(), 300);
    }

    void dragEnterFilters_data()
    {
        QTest::addColumn<VTColor>("color");
        QTest::addColumn<bool>("accepted");
        VTColor channels = VTColor::fromNchannelF({1.0, 0.2, 0.4, 0.6}, 1, 0, false);
        // Copied before the conversion, so the first colour keeps its plain channel form and
        // serves as the accepted counterpart of the rejected one.
        VTColor xyChannels = channels;
        xyChannels.setFromChromaticity(1);
        QTest::newRow("rgb") << VTColor::fromRgb(1, 2, 3) << true;
        QTest::newRow("hsv") << VTColor::fromHsv(10, 20, 30) << true;
        QTest::newRow("channels") << channels << true;
        QTest::newRow("xy channels") << xyChannels << false;
        QTest::newRow("yxy") << VTColor(0.3, 0.32) << false;
    }

    void dragEnterFilters()
    {
        QFETCH(VTColor, color);
        QFETCH(bool, accepted);
        // The drag data carries a library key, so the colour has to be in the library before the
        // drag is built.
        const QString uid = addToLibrary(color, QStringLiteral("Dragged"));
        RgbPickerWidget page;
        const auto data = colorKeyMime(color, uid);
        QCOMPARE(acceptsDragEnter(&page, data.get()), accepted);
    }

    // Unlike a pick in a view, which reports an empty key, a drop passes on the library key of the
    // colour.
    void dropShowsTheColourAndReportsItsKey()
    {
        const VTColor hsv = VTColor::fromHsv(40, 200, 180);
        const QString uid = addToLibrary(hsv, QStringLiteral("Amber"));
        RgbPickerWidget page;
        QSignalSpy changed(&page, &RgbPickerWidget::colorChanged);
        const auto data = colorKeyMime(hsv, uid);
        QVERIFY(dropOn(&page, data.get()));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).value<VTColor>(), hsv);
        QCOMPARE(changed.at(0).at(1).toString(), uid);
        QCOMPARE(page.color(), hsv);
        QCOMPARE(page.hsbSliders()->hue(), 40);
        QCOMPARE(page.hsbSliders()->saturation(), 200);
        QCOMPARE(page.grid()->centerColor().hue(), 40);
        // Compared with the hue of the RGB form rather than 40 / 360, because rounding to RGB and
        // back can shift the hue slightly.
        QCOMPARE(page.spectrum()->hue(), hsv.toRgb().hueF());

        // Plain text naming the same colour is refused, and the signal count stays at 1.
        const auto text = colorMime(QStringLiteral("text/plain"), hsv.name());
        QVERIFY(!dropOn(&page, text.get()));
        QCOMPARE(changed.count(), 1);
    }

    void wheelZooms_data()
    {
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("level");
        // Qt gives wheel movement in eighths of a degree and a usual notch is 15 degrees, so 120
        // is one step: 5 becomes 6. A delta of 100 is 12.5 degrees, short of a notch. -360 is
        // three steps down, from 5 to 2, and 720 would reach 11 but is held at 9.
        QTest::newRow("one notch up") << 120 << 6;
        QTest::newRow("twelve degrees: nothing") << 100 << 5;
        QTest::newRow("three notches down") << -360 << 2;
        QTest::newRow("six notches up, stops at 9") << 720 << 9;
    }

    void wheelZooms()
    {
        QFETCH(int, delta);
        QFETCH(int, level);
        // Starting from the middle of the range leaves room to test both directions; it must be
        // stored before restoreSettings() reads it.
        QSettings().setValue(zoomKey, 5);
        RgbPickerWidget page;
        page.restoreSettings();
        QCOMPARE(page.zoomControl()->level(), 5);
        sendWheel(&page, delta);
        QCOMPARE(page.zoomControl()->level(), level);
        QCOMPARE(page.zoomControl()->slider()->value(), level);
        QCOMPARE(page.grid()->zoomLevel(), level);
        QCOMPARE(page.spectrum()->zoomArea(), page.grid()->zoomArea());
    }

    void shortcutsZoom()
    {
        RgbPickerWidget page;
        // With nothing stored the level becomes 1, so the first Ctrl+= is expected to give 2.
        page.restoreSettings();
        // Key shortcuts fire only in an active window, so showing the page is not enough.
        QVERIFY(showActive(&page));
        QSignalSpy changed(&page, &RgbPickerWidget::colorChanged);
        QTest::keyClick(&page, Qt::Key_Equal, Qt::ControlModifier);
        QCOMPARE(page.grid()->zoomLevel(), 2);
        QTest::keyClick(&page, Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(page.grid()->zoomLevel(), 3);
        QTest::keyClick(&page, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(page.grid()->zoomLevel(), 2);
        // Zooming changes what the grid covers, not the chosen colour, so the owner hears nothing.
        QCOMPARE(changed.count(), 0);

        // Start from the top of the range to show that one more step in leaves control, slider and
        // grid at 9 together.
        page.zoomControl()->slider()->setValue(9);
        QCOMPARE(page.grid()->zoomLevel(), 9);
        QTest::keyClick(&page, Qt::Key_Equal, Qt::ControlModifier);
        QCOMPARE(page.zoomControl()->level(), 9);
        QCOMPARE(page.zoomControl()->slider()->value(), 9);
        QCOMPARE(page.grid()->zoomLevel(), 9);

        // The buttons act on press.
        QTest::mousePress(page.zoomControl()->zoomOutButton(), Qt::LeftButton);
        QCOMPARE(page.zoomControl()->level(), 8);
        // The press has already stepped from 9 to 8; the release must not step again.
        QTest::mouseRelease(page.zoomControl()->zoomOutButton(), Qt::LeftButton);
        QCOMPARE(page.zoomControl()->level(), 8);
    }

    // A stored level beyond 9 is kept as it is while the slider stops at its own end, hence
    // separate columns for the two. The hue step shrinks as the level rises: 13 at level 1, 8 at
    // 4, 2 at 20.
    void restoreSettings_data()
    {
        QTest::addColumn<QVariant>("storedLevel");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("sliderValue");
        QTest::addColumn<int>("hueStep");
        QTest::newRow("nothing stored") << QVariant() << 1 << 1 << 13;
        QTest::newRow("level 4") << QVariant(4) << 4 << 4 << 8;
        QTest::newRow("level 20") << QVariant(20) << 20 << 9 << 2;
    }

    void restoreSettings()
    {
        QFETCH(QVariant, storedLevel);
        QFETCH(int, level);
        QFETCH(int, sliderValue);
        QFETCH(int, hueStep);
        // An invalid QVariant means the key is left out of the settings altogether, which tests
        // the default level.
        if (storedLevel.isValid())
            QSettings().setValue(zoomKey, storedLevel);
        RgbPickerWidget page;
        QSignalSpy levels(page.zoomControl(), &ZoomControlWidget::zoomLevelChanged);
        page.restoreSettings();
        QCOMPARE(page.zoomControl()->minimum(), 1);
        QCOMPARE(page.zoomControl()->maximum(), 9);
        QCOMPARE(page.zoomControl()->level(), level);
        QCOMPARE(page.zoomControl()->slider()->value(), sliderValue);
        QCOMPARE(page.grid()->zoomLevel(), level);
        QCOMPARE(page.grid()->hueStep(), hueStep);
        QCOMPARE(page.grid()->companionWidget(), page.zoomControl());
        // Drops the reports made while restoring, so the counts below cover only the two zoom
        // steps.
        levels.clear();

        // Past the slider's end the level moves without the slider and
        // without a report, until the user moves the slider.
        page.zoomIn();
        page.zoomOut();
        // From 20, zooming in has no effect and zooming out gives 19; the slider stays at 9 and so
        // nothing is reported. From 4 the level goes to 5 and back to 4, moving the slider twice
        // and giving two reports.
        if (level == 20) {
            QCOMPARE(page.zoomControl()->level(), 19);
            QCOMPARE(page.zoomControl()->slider()->value(), 9);
            QCOMPARE(levels.count(), 0);
        } else {
            QCOMPARE(page.zoomControl()->level(), level);
            QCOMPARE(levels.count(), 2);
        }
    }

    void splitterStateRestored()
    {
        QByteArray state;
        {
            RgbPickerWidget page;
            page.resize(900, 330);
            QVERIFY(showOffscreen(&page));
            // The splitter fits these sizes to its real width, so the test stores and compares
            // what saveState() returns, not these numbers.
            page.splitter()->setSizes({500, 200, 150});
            state = page.splitter()->saveState();
        }
        QSettings().setValue(splitterKey, state);
        RgbPickerWidget page;
        // Same size as the page that saved the state, so the restored parts need no rescaling and
        // the states can be compared byte for byte.
        page.resize(900, 330);
        page.restoreSettings();
        QVERIFY(showOffscreen(&page));
        QCOMPARE(page.splitter()->saveState(), state);
    }

    // A splitter state in the settings file is outside input: one this
    // splitter could not have saved (another count of parts, another size,
    // orientation or layout) is ignored, and the page keeps its own sizes.
    void badSplitterStatesAreIgnored_data()
    {
        QTest::addColumn<QByteArray>("line");
        // As the settings file holds them.
        QTest::newRow("a list of 2^31 - 1 sizes")
                << QByteArray(R"(@ByteArray(\0\0\0\xff\0\0\0\x1\x7f\xff\xff\xff))");
        // Stores a state through QSettings, then returns the escaped text that the settings file
        // holds for it, without the key and the equals sign. The test can then write that text
        // into a file by hand. An empty result means the file could not be read or the key was not
        // found, and the test rejects it.
        const auto stored = [](QByteArray state) {
            QSettings().setValue(splitterKey, state);
            // Forces the value out to disk; without it the file read next might not contain it
            // yet.
            QSettings().sync();
            QFile file(QSettings().fileName());
            if (!file.open(QIODevice::ReadOnly))
                return QByteArray();
            for (const QByteArray &line : file.readAll().split('\n')) {
                if (line.startsWith(splitterKey.toLatin1() + '='))
                    return line.mid(splitterKey.size() + 1);
            }
            return QByteArray();
        };
        // A stand-alone splitter with the page's three parts gives a well-formed state, and each
        // row below spoils one aspect of it.
        QSplitter three(Qt::Horizontal);
        for (int i = 0; i < 3; ++i)
            three.addWidget(new QFrame);
        three.setSizes({300, 200, 100});
        const QByteArray good = three.saveState();
        QSplitter two(Qt::Horizontal);
        for (int i = 0; i < 2; ++i)
            two.addWidget(new QFrame);
        QTest::newRow("two parts") << stored(two.saveState());
        QTest::newRow("cut short") << stored(good.chopped(1));
        QTest::newRow("one byte more") << stored(good + '\0');
        three.setOrientation(Qt::Vertical);
        QTest::newRow("vertical") << stored(three.saveState());
        QByteArray negative = good;
        // QSplitter writes its state with QDataStream as big-endian 32-bit numbers: marker,
        // version and count fill bytes 0 to 11, so the first size is at 12. The bytes ffffff00
        // read as -256.
        negative.replace(12, 4, QByteArray::fromHex("ffffff00"));
        QTest::newRow("negative size") << stored(negative);
        QByteArray huge = good;
        huge.replace(12, 4, QByteArray::fromHex("7fffffff"));
        QTest::newRow("size beyond any widget") << stored(huge);
        QByteArray wide = good;
        // The handle width starts 10 bytes before the end: its own 4, a flag of 1, the orientation
        // of 4 and a last flag of 1.
        wide.replace(good.size() - 10, 4, QByteArray::fromHex("7fffffff"));
        QTest::newRow("handle beyond any widget") << stored(wide);
        QSettings().clear();
    }

    void badSplitterStatesAreIgnored()
    {
        QFETCH(QByteArray, line);
        // Catches a row whose stored text could not be obtained, which would otherwise test an
        // empty value.
        QVERIFY(!line.isEmpty());
        QList<int> ownSizes;
        int ownHandleWidth = 0;
        {
            // Reference page with no stored state: its sizes and handle width are what the second
            // page must show after refusing the bad one.
            RgbPickerWidget page;
            page.resize(900, 330);
            page.restoreSettings();
            QVERIFY(showOffscreen(&page));
            ownSizes = page.splitter()->sizes();
            ownHandleWidth = page.splitter()->handleWidth();
        }
        // Written as another program (or a damaged disk) left the file.
        const QString path = QSettings().fileName();
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // The INI format keeps keys without a group under [General], so QSettings finds the
            // key there.
            file.write("[General]\n" + splitterKey.toLatin1() + '=' + line + '\n');
        }
        // QSettings caches the file within the process; sync() makes it pick up the text written
        // behind its back.
        QSettings().sync();
        // Proves the bad value can be seen by the page, so the test can't pass merely because
        // nothing was stored.
        QVERIFY(QSettings().contains(splitterKey));
        RgbPickerWidget page;
        page.resize(900, 330);
        page.restoreSettings();
        QVERIFY(showOffscreen(&page));
        QCOMPARE(page.splitter()->sizes(), ownSizes);
        QCOMPARE(page.splitter()->orientation(), Qt::Horizontal);
        QCOMPARE(page.splitter()->handleWidth(), ownHandleWidth);
    }

    // The control's height is tied to whole grid rows of 14 pixels plus 5: ten rows would give
    // 145.
    void zoomControlFollowsTheGridHeight()
    {
        RgbPickerWidget page;
        page.restoreSettings();
        page.resize(900, 330);
        QVERIFY(showOffscreen(&page));
        const int rows = page.grid()->rowCount();
        QCOMPARE(page.zoomControl()->height(), 14 * rows + 5);
        QCOMPARE(page.spectrum()->contentRect().height(),
                 page.grid()->gridRect().height());
    }

    void rgbSlidersCanBeHidden()
    {
        RgbPickerWidget page;
        page.setRgbSlidersVisible(false);
        // isVisibleTo() tells whether a child would show if the page did, so it works here
        // although the page is never shown.
        QVERIFY(!page.rgbSliders()->isVisibleTo(&page));
        QVERIFY(page.hsbSliders()->isVisibleTo(&page));
    }

    // Saves pictures at two zoom levels and at a small size; the one comparison checks that
    // shrinking the page leaves the zoom level at 6.
    void screenshot()
    {
        RgbPickerWidget page;
        page.restoreSettings();
        page.resize(1055, 381);
        page.setColor(VTColor::fromHsv(210, 180, 230));
        QVERIFY(showActive(&page));
        page.grid()->setFocus();
        QTest::keyClick(page.grid(), Qt::Key_Right);
        QTest::keyClick(page.grid(), Qt::Key_Up);
        saveScreenshot(&page, QStringLiteral("legacy-rgb-page"));
        page.zoomControl()->slider()->setValue(6);
        page.spectrum()->setFocus();
        saveScreenshot(&page, QStringLiteral("legacy-rgb-page-zoomed"));
        page.resize(420, 250);
        saveScreenshot(&page, QStringLiteral("legacy-rgb-page-small"));
        QCOMPARE(page.grid()->zoomLevel(), 6);
    }
};

// Supplies main() with an application object and runs the private slots as tests. The class is
// declared in a .cpp file, so its moc output has to be included here for Q_OBJECT to link.
QTEST_MAIN(tst_RgbPicker)
#include "tst_rgbpicker.moc"
