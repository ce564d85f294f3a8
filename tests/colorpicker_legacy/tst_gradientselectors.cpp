/*
 * Runs the two gradient selectors through their common base class: across, one picks hue and the
 * other brightness, and on both saturation falls from 1.0 at the top to 0.0 at the bottom. A bool
 * chooses the selector, so one test body serves both. Mouse, keys and setters lead to the same
 * three components, which are checked through the getters, the marker position and rendered
 * pixels. The pixel numbers depend on the widget and cell size set at the start of a test.
 */
#include "LegacyPickerTestSupport.h"

#include "colorpicker_legacy/HsbSpectrumWidget.h"
#include "colorpicker_legacy/HsbTintsAndShadesWidget.h"

#include <QHBoxLayout>
#include <QSignalSpy>

using namespace VTColorPickerLib;

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    // Returns false so that the widget still gets the event; the filter counts paints without
    // swallowing them.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// The flag passed here must also go to across(), which otherwise reads the component of the other
// selector.
std::unique_ptr<GradientColorSelectorWidget> makeSelector(bool spectrum)
{
    if (spectrum)
        return std::make_unique<HsbSpectrumWidget>();
    return std::make_unique<HsbTintsAndShadesWidget>();
}

// The value the selector's horizontal axis picks.
double across(const GradientColorSelectorWidget &selector, bool spectrum)
{
    return spectrum ? selector.hue() : selector.brightness();
}

} // namespace

class tst_GradientSelectors : public QObject
{
    Q_OBJECT

private slots:
    // Dragging maps the position onto the gradient area; beyond its edges
    // the values stop at the ends, and the mouse never picks the right
    // edge's 1.0 (a hue of 1.0 is red again).
    void dragPicksWithinTheArea_data()
    {
        QTest::addColumn<bool>("spectrum");
        QTest::addColumn<QPoint>("offset"); // from the area's top-left corner
        QTest::addColumn<double>("across");
        QTest::addColumn<double>("saturation");
        // Both selectors get the same rows and expected numbers, since the tests give them the
        // same geometry.
        for (const bool spectrum : {true, false}) {
            const char *name = spectrum ? "spectrum" : "tints";
            // 205 lies past the width of 201, so the value stops at 0.9999; 20 pixels down gives a
            // saturation of 1 - 20/141, about 0.858.
            QTest::addRow("%s: past the right edge", name) << spectrum << QPoint(205, 20) << 0.9999
                                                            << 1.0 - 20.0 / 141;
            QTest::addRow("%s: left of the area", name) << spectrum << QPoint(-5, 0) << 0.0 << 1.0;
            // 145 is past the height of 141, so saturation stops at 0, while 50/201 across is
            // taken as it is.
            QTest::addRow("%s: below the area", name) << spectrum << QPoint(50, 145) << 50.0 / 201
                                                       << 0.0;
            QTest::addRow("%s: above the area", name) << spectrum << QPoint(100, -4) << 100.0 / 201
                                                       << 1.0;
        }
    }

    void dragPicksWithinTheArea()
    {
        QFETCH(bool, spectrum);
        QFETCH(QPoint, offset);
        QFETCH(double, across);
        QFETCH(double, saturation);
        auto selector = makeSelector(spectrum);
        selector->setFocusPolicy(Qt::StrongFocus);
        // The expected fractions rest on this cell size and widget size, which give the 201 x 141
        // area checked below.
        selector->setCellSize(4);
        selector->resize(213, 152);
        // The component that the drag must leave alone starts at a value of its own: brightness
        // 0.6 on the spectrum, hue 0.3 on the strip.
        selector->setHsb(0.3, 0.3, 0.6);
        QVERIFY(showActive(selector.get()));
        QCOMPARE(selector->contentRect(), QRect(6, 6, 201, 141));
        QSignalSpy changed(selector.get(), &GradientColorSelectorWidget::colorChanged);

        // The press lands in the middle, away from each target, so that the move that follows is a
        // real change.
        const QPoint start = selector->contentRect().center();
        QTest::mousePress(selector.get(), Qt::LeftButton, {}, start);
        const QPoint target = selector->contentRect().topLeft() + offset;
        QTest::mouseMove(selector.get(), target);
        QTest::mouseRelease(selector.get(), Qt::LeftButton, {}, target);
        // The :: is needed because QFETCH declares a local double named across, which hides the
        // function.
        QCOMPARE(::across(*selector, spectrum), across);
        QCOMPARE(selector->saturation(), saturation);
        // The other component stays.
        QCOMPARE(spectrum ? selector->brightness() : selector->hue(), spectrum ? 0.6 : 0.3);
        // Three mouse events give two reports: the release repeats the position that the move
        // already reached.
        QCOMPARE(changed.count(), 2);
        // The last report must carry the same colour as one built from the selector's own three
        // components.
        QCOMPARE(changed.last().at(0).value<VTColor>(),
                 VTColor::fromHsvF(selector->hue(), selector->saturation(), selector->brightness(),
                                   1.0, 0));
    }

    void arrowKeysStep_data()
    {
        QTest::addColumn<bool>("spectrum");
        QTest::newRow("spectrum: hue") << true;
        QTest::newRow("tints: brightness") << false;
    }

    void arrowKeysStep()
    {
        QFETCH(bool, spectrum);
        auto selector = makeSelector(spectrum);
        selector->setFocusPolicy(Qt::StrongFocus);
        QVERIFY(showActive(selector.get()));
        selector->setFocus();
        selector->setHsb(0.5, 0.5, 0.5);
        QTest::keyClick(selector.get(), Qt::Key_Right);
        QCOMPARE(across(*selector, spectrum), 0.51);
        QTest::keyClick(selector.get(), Qt::Key_Left);
        QTest::keyClick(selector.get(), Qt::Key_Left);
        // One step is 0.01, so 0.51 goes to 0.50 and then 0.49. QCOMPARE compares doubles with a
        // tolerance, so the rounding of repeated steps does no harm.
        QCOMPARE(across(*selector, spectrum), 0.49);
        QTest::keyClick(selector.get(), Qt::Key_Up);
        QCOMPARE(selector->saturation(), 0.51);
        QTest::keyClick(selector.get(), Qt::Key_Down);
        QCOMPARE(selector->saturation(), 0.5);
        // The keyboard reaches the end the mouse stops short of.
        selector->setHsb(0.995, 0.5, 0.995);
        // A full step from 0.995 would give 1.005, so the value is held at 1.0. Hue and brightness
        // both start there because either may be the horizontal axis.
        QTest::keyClick(selector.get(), Qt::Key_Right);
        QCOMPARE(across(*selector, spectrum), 1.0);
    }

    void greyShownOnEach()
    {
        const VTColor grey = VTColor::fromRgb(90, 90, 90);
        HsbSpectrumWidget spectrum;
        spectrum.resize(213, 152);
        spectrum.setCellSize(4);
        QVERIFY(showOffscreen(&spectrum));
        QSignalSpy changed(&spectrum, &GradientColorSelectorWidget::colorChanged);
        spectrum.setColor(grey);
        QCOMPARE(changed.count(), 0);
        // A grey has no hue, which the spectrum keeps as -1; the marker is then drawn at the left
        // edge instead of outside the area.
        QCOMPARE(spectrum.hue(), -1.0);
        QCOMPARE(spectrum.markerPosition().x(), spectrum.contentRect().x());
        // The first step from -1 lands on 0.0, not on -0.99; from there the steps are the usual
        // 0.01.
        spectrum.stepRight();
        QCOMPARE(spectrum.hue(), 0.0);
        spectrum.stepRight();
        QCOMPARE(spectrum.hue(), 0.01);

        // The strip shows the red family for a grey.
        HsbTintsAndShadesWidget tints;
        tints.resize(100, 100);
        QVERIFY(showOffscreen(&tints));
        tints.setColor(grey);
        QCOMPARE(tints.hue(), 0.0);
        const QRect area = tints.contentRect();
        // The top right is where brightness and saturation are highest, so the plain hue shows
        // there. The point lies a little inside the corner, hence the loose limits, and far from
        // the grey's marker, which sits at the bottom.
        const QColor topRight = rendered(&tints).pixelColor(area.right() - 3, area.top() + 2);
        QVERIFY2(topRight.red() > 200 && topRight.green() < 60 && topRight.blue() < 60,
                 qPrintable(topRight.name()));
    }

    // The spectrum rounds its marker to the nearest pixel, the strip
    // truncates.
    void markerPositions_data()
    {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<int>("spectrumX");
        QTest::addColumn<int>("tintsX");
        // Area 201 wide at x 6.
        QTest::newRow("half") << 0.5 << 6 + 101 << 6 + 100;
        // 201 x 0.25 = 50.25, where rounding and truncating agree.
        QTest::newRow("quarter") << 0.25 << 6 + 50 << 6 + 50;
        // 201 x 0.7475 = 150.25, which still gives 150 both ways.
        QTest::newRow("just below 0.75") << 0.7475 << 6 + 150 << 6 + 150;
        // 201 x 0.749 = 150.55: rounding gives 151, truncating 150.
        QTest::newRow("0.7490") << 0.749 << 6 + 151 << 6 + 150;
        // A fraction of 1.0 gives 6 + 201 = 207, one pixel right of the area's last column at 206;
        // the marker is not pulled back inside.
        QTest::newRow("ends") << 1.0 << 6 + 201 << 6 + 201;
    }

    void markerPositions()
    {
        QFETCH(double, fraction);
        QFETCH(int, spectrumX);
        QFETCH(int, tintsX);
        HsbSpectrumWidget spectrum;
        HsbTintsAndShadesWidget tints;
        // The casts give the braced list a single element type; without them the two pointer types
        // could not be deduced into one list.
        for (GradientColorSelectorWidget *selector :
             {static_cast<GradientColorSelectorWidget *>(&spectrum),
              static_cast<GradientColorSelectorWidget *>(&tints)}) {
            selector->setCellSize(4);
            selector->resize(213, 152);
            QVERIFY(showOffscreen(selector));
        }
        // The fraction goes in as hue for the spectrum but as brightness for the strip, the
        // component each shows horizontally.
        spectrum.setHsb(fraction, 0.5, 1.0);
        tints.setHsb(0.0, 0.5, fraction);
        QCOMPARE(spectrum.markerPosition().x(), spectrumX);
        QCOMPARE(tints.markerPosition().x(), tintsX);
        // 141 x 0.5 = 70.5: rounded up on the spectrum, truncated on the strip.
        QCOMPARE(spectrum.markerPosition().y(), 6 + 71);
        QCOMPARE(tints.markerPosition().y(), 6 + 70);
    }

    void zoomAreaFrame_data()
    {
        QTest::addColumn<QRectF>("zoomArea");
        QTest::addColumn<QRect>("frame");
        // Left is 6 + 40 - 1 = 45, from 0.2 x 201 = 40.2, and top is 6 + 14 - 1 = 19, from 0.1 x
        // 141 = 14.1. The right edge also loses a pixel, 6 + 80 - 1 = 85, but the bottom does not:
        // 6 + 42 = 48.
        QTest::newRow("inside") << QRectF(QPointF(0.2, 0.1), QPointF(0.4, 0.3))
                                << QRect(QPoint(45, 19), QPoint(85, 48));
        // The frame is not clipped to the area: here it starts at -15, -8, outside the widget
        // itself.
        QTest::newRow("beyond the left and top")
                << QRectF(QPointF(-0.1, -0.05), QPointF(0.1, 0.2))
                << QRect(QPoint(6 - 20 - 1, 6 - 7 - 1), QPoint(6 + 20 - 1, 6 + 28));
    }

    void zoomAreaFrame()
    {
        QFETCH(QRectF, zoomArea);
        QFETCH(QRect, frame);
        HsbSpectrumWidget spectrum;
        spectrum.setCellSize(4);
        spectrum.resize(213, 152);
        QVERIFY(showOffscreen(&spectrum));
        spectrum.setZoomArea(zoomArea);
        QCOMPARE(spectrum.zoomAreaFrame(), frame);
    }

    void equalZoomAreaDoesNotRepaint()
    {
        HsbSpectrumWidget spectrum;
        spectrum.resize(200, 100);
        QVERIFY(showOffscreen(&spectrum));
        const QRectF area(QPointF(0.2, 0.1), QPointF(0.4, 0.3));
        // The first area is set and its events are processed before the counter goes in, so that
        // its own repaint is not counted.
        spectrum.setZoomArea(area);
        QCoreApplication::processEvents();
        PaintCounter counter;
        spectrum.installEventFilter(&counter);
        // A difference of 1e-14 is rounding noise and must count as equal; an exact comparison
        // would repaint here.
        spectrum.setZoomArea(QRectF(QPointF(0.2, 0.1), QPointF(0.4, 0.3 + 1e-14)));
        QCoreApplication::processEvents();
        QCOMPARE(counter.paints, 0);
        // A change of 0.01 is a real one and shows that the counter does see paints, without which
        // the zero above would prove nothing.
        spectrum.setZoomArea(QRectF(QPointF(0.2, 0.1), QPointF(0.4, 0.31)));
        QCoreApplication::processEvents();
        QVERIFY(counter.paints > 0);
    }

    // The overlay darkens by the brightness; a disabled spectrum is dimmed
    // by a fixed 100 of 255 that covers the marker too.
    void brightnessOverlay()
    {
        HsbSpectrumWidget spectrum;
        spectrum.resize(213, 152);
        spectrum.setCellSize(4);
        QVERIFY(showOffscreen(&spectrum));
        // Two pixels inside the top-left corner hue is near 0 and saturation near 1, so the
        // gradient itself is full red there.
        const QPoint redCorner = spectrum.contentRect().topLeft() + QPoint(2, 2);

        // Zero saturation puts the marker on the bottom edge, clear of the sampled corner.
        spectrum.setHsb(0.5, 0.0, 1.0);
        QCOMPARE(rendered(&spectrum).pixelColor(redCorner).red(), 255);
        spectrum.setHsb(0.5, 0.0, 0.5);
        // Black at alpha 127 over full red.
        QVERIFY(qAbs(rendered(&spectrum).pixelColor(redCorner).red() - 128) <= 1);
        saveScreenshot(&spectrum, QStringLiteral("legacy-spectrum-half-brightness"));

        spectrum.setHsb(0.5, 0.5, 0.5);
        spectrum.setEnabled(false);
        // 255 - 100 = 155, so the fixed dimming replaces the brightness overlay: with both, the
        // red would fall to about 78.
        QVERIFY(qAbs(rendered(&spectrum).pixelColor(redCorner).red() - 155) <= 1);
        // The marker (white) is dimmed too.
        const QColor marker = rendered(&spectrum).pixelColor(spectrum.markerPosition());
        // Equal red and blue show that a neutral marker was sampled and not the coloured gradient
        // under it.
        QVERIFY2(qAbs(marker.red() - 155) <= 2 && marker.red() == marker.blue(),
                 qPrintable(marker.name()));
    }

    void screenshots()
    {
        QWidget row;
        auto *layout = new QHBoxLayout(&row);
        auto *spectrum = new HsbSpectrumWidget(&row);
        auto *tints = new HsbTintsAndShadesWidget(&row);
        for (GradientColorSelectorWidget *selector :
             {static_cast<GradientColorSelectorWidget *>(spectrum),
              static_cast<GradientColorSelectorWidget *>(tints)}) {
            selector->setCellSize(14);
            selector->setMinimumSize(220, 160);
            selector->setFocusPolicy(Qt::StrongFocus);
            layout->addWidget(selector);
        }
        spectrum->setShowZoomArea(true);
        spectrum->setZoomArea(QRectF(QPointF(0.2, 0.1), QPointF(0.4, 0.3)));
        const VTColor orange = VTColor::fromHsv(30, 200, 230);
        spectrum->setColor(orange);
        tints->setColor(orange);
        // hasFocus holds only in an active window, so the row is shown and activated before the
        // focus is set.
        QVERIFY(showActive(&row));
        spectrum->setFocus();
        QVERIFY(spectrum->hasFocus());
        saveScreenshot(&row, QStringLiteral("legacy-spectrum-and-tints"));
    }
};

QTEST_MAIN(tst_GradientSelectors)
#include "tst_gradientselectors.moc"
