/*
 * Drives the black body chart as a user would and checks the chromaticity point it holds, the
 * colorChanged signals it sends and the warning it paints. Most tests show the chart through
 * ShownChart, wait until it is exposed, then click, press keys or call setters and compare the
 * point before and after. Range questions go to the shared white gamut model, so the tests hold no
 * boundary numbers of their own. The warning has no accessor used here; it is found by counting
 * yellow pixels in the grabbed picture, at the place warningPlace works out.
 */
#include "LegacyPickerTestSupport.h"

#include "color/WhiteChromaticity.h"
#include "color/WhiteGamutModel.h"
#include "colorpicker_legacy/BlackBodyCurveWidget.h"

#include <QFontMetrics>
#include <QSignalSpy>

#include <cmath>

using namespace VTColorPickerLib;

namespace {

WhiteGamutModel *model()
{
    return WhiteGamutModel::instance();
}

// The chart in a window wider than its picture, so that there is room
// beside the picture.
struct ShownChart
{
    BlackBodyCurveWidget chart;

    ShownChart()
    {
        // As the white page has it: clicks give focus and so pick.
        chart.setFocusPolicy(Qt::StrongFocus);
        // pressBesideThePicturePicksNothing needs more than 20 pixels free to the left of the
        // picture, so a narrower window would fail its precondition.
        chart.resize(480, 220);
        // The result is not looked at here, because a constructor cannot fail a test; the tests
        // that send events wait for the exposed window themselves.
        showActive(&chart);
    }
};

bool inRange(double x, double y)
{
    return model()->isInWhiteRange(VTColor(x, y));
}

// Strong yellow pixels of the rendered chart inside a rectangle.
int yellowPixels(const QImage &image, const QRect &area)
{
    int count = 0;
    // The warning's rectangles are computed from font metrics and may reach past the image, where
    // pixelColor has no valid pixel to give. QRect's bottom and right are inclusive, hence the <=
    // below, and an empty intersection leaves the count at 0.
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            count += isWarningYellow(image.pixelColor(x, y)) ? 1 : 0;
    return count;
}

// Where the warning's text and icon go, from the font in use.
struct WarningPlace
{
    QRect text;
    QRect icon;
};

WarningPlace warningPlace(const BlackBodyCurveWidget &chart)
{
    const QFontMetrics metrics(BlackBodyCurveWidget::warningFont(), &chart);
    const QString text = QStringLiteral("Outside White Range");
    const QRect picture = chart.imageRect();
    // The factor leaves a margin of 15% of the text's width at the right. With a picture at x 10,
    // 300 wide, and a text 120 wide, x is 10 + 300 - 138 = 172, so the text ends at 292, 18 pixels
    // before the picture's edge at 310.
    const int x = picture.x() + picture.width() - int(1.15 * metrics.horizontalAdvance(text));
    const int y = picture.y() + picture.height() - metrics.height();
    // Here y is the text's baseline, so the text's rectangle starts one ascent above it. The
    // icon's square ends 4 pixels left of the text, from x - 24 to x - 4.
    return {QRect(x, y - metrics.ascent(), metrics.horizontalAdvance(text), metrics.height()),
            QRect(x - 24, y - 14, 20, 20)};
}

double distance(double x, double y, const QPointF &p)
{
    return std::hypot(x - p.x(), y - p.y());
}

} // namespace

class tst_BlackBodyCurve : public QObject
{
    Q_OBJECT

private slots:
    void startsAt4000KOnTheLocus()
    {
        BlackBodyCurveWidget chart;
        double x = 0.0;
        double y = 0.0;
        WhiteChromaticity::cctTintToXy(4000, 0, x, y);
        QVERIFY(std::abs(chart.currentX() - x) < 1e-6);
        QVERIFY(std::abs(chart.currentY() - y) < 1e-6);
        QVERIFY(chart.inWhiteRange());
    }

    // A colour outside the range is shown at its nearest boundary point,
    // silently; the warning appears only when the caller says so, at the
    // picture's lower right, and goes with the next pick.
    void outsideColoursSnap_data()
    {
        QTest::addColumn<bool>("callerSaysInRange");
        QTest::newRow("caller says in range") << true;
        QTest::newRow("caller says outside") << false;
    }
    void outsideColoursSnap()
    {
        QFETCH(bool, callerSaysInRange);
        ShownChart shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.chart));
        QSignalSpy picked(&shown.chart, &BlackBodyCurveWidget::colorChanged);
        const VTColor greenish(0.30, 0.45);
        // Checks the premise first: if the model ever took this point as in range, nothing would
        // snap and the checks below would mean nothing.
        QVERIFY(!inRange(0.30, 0.45));
        shown.chart.setColor(greenish, callerSaysInRange);
        QVERIFY(inRange(shown.chart.currentX(), shown.chart.currentY()));
        // The snapped point must be clearly away from the requested one, which shows that the
        // colour was moved and not just accepted. Setting a colour from code must not report a
        // pick either.
        QVERIFY(distance(shown.chart.currentX(), shown.chart.currentY(), {0.30, 0.45}) > 0.01);
        QCOMPARE(picked.count(), 0);

        const WarningPlace place = warningPlace(shown.chart);
        const QImage image = rendered(&shown.chart);
        // More than ten yellow pixels count as a warning, so the check does not hang on the exact
        // shape of the glyphs.
        const bool warned = yellowPixels(image, place.text) > 10;
        QCOMPARE(warned, !callerSaysInRange);
        QCOMPARE(yellowPixels(image, place.icon) > 10, !callerSaysInRange);
        if (!callerSaysInRange)
            saveScreenshot(&shown.chart, QStringLiteral("chart-warning"));

        // The marker's own position is clicked because it lies in the range, so the click is a
        // plain pick with no snapping needed.
        const QPoint marker =
                shown.chart.xyToWidgetPos(shown.chart.currentX(), shown.chart.currentY());
        QTest::mouseClick(&shown.chart, Qt::LeftButton, {}, marker);
        QCOMPARE(picked.count(), 1);
        QVERIFY(shown.chart.inWhiteRange());
        // Stricter than the threshold above: after the pick not one yellow pixel may remain where
        // the text was.
        QCOMPARE(yellowPixels(rendered(&shown.chart), place.text), 0);
    }

    void pressBesideThePicturePicksNothing()
    {
        ShownChart shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.chart));
        const QRect picture = shown.chart.imageRect();
        // The press goes 10 pixels left of the picture, so there must be room for it inside the
        // widget.
        QVERIFY(picture.left() > 20);
        QSignalSpy picked(&shown.chart, &BlackBodyCurveWidget::colorChanged);
        const QPoint beside(picture.left() - 10, picture.center().y());
        QTest::mousePress(&shown.chart, Qt::LeftButton, {}, beside);
        // The press decides: moving into the picture with the button still held, and letting go
        // there, must not turn it into a pick.
        QTest::mouseMove(&shown.chart, picture.center());
        QTest::mouseRelease(&shown.chart, Qt::LeftButton, {}, picture.center());
        QCOMPARE(picked.count(), 0);
    }

    // A press inside the picture but outside the range reports the
    // nearest boundary point.
    void pressOutsideTheRangeSnaps()
    {
        ShownChart shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.chart));
        QSignalSpy picked(&shown.chart, &BlackBodyCurveWidget::colorChanged);
        const QPoint corner = shown.chart.imageRect().topLeft() + QPoint(3, 3);
        double x = 0.0;
        double y = 0.0;
        shown.chart.widgetPosToXy(corner, x, y);
        // Three pixels in from the corner is inside the picture, but the test is only worth
        // something if that point is also outside the range.
        QVERIFY(!inRange(x, y));
        QTest::mouseClick(&shown.chart, Qt::LeftButton, {}, corner);
        QCOMPARE(picked.count(), 1);
        const VTColor reported = picked.at(0).at(0).value<VTColor>();
        QCOMPARE(reported.spec, VTColor::Yxy);
        // The chart picks a chromaticity only, so the reported Yxy colour carries luminance 0 and
        // the receiver has to supply its own.
        QCOMPARE(reported.luminance(), 0.0);
        QVERIFY(inRange(reported.chromaX(), reported.chromaY()));
        QCOMPARE(reported.chromaX(), shown.chart.currentX());
    }

    void arrowKeysStepThePoint_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("dx"); // sign of the change of x
        QTest::addColumn<int>("dy");
        QTest::newRow("Left") << int(Qt::Key_Left) << -1 << 0;
        QTest::newRow("Right") << int(Qt::Key_Right) << 1 << 0;
        QTest::newRow("Up") << int(Qt::Key_Up) << 0 << 1;
        QTest::newRow("Down") << int(Qt::Key_Down) << 0 << -1;
    }
    void arrowKeysStepThePoint()
    {
        QFETCH(int, key);
        QFETCH(int, dx);
        QFETCH(int, dy);
        ShownChart shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.chart));
        const double x = shown.chart.currentX();
        const double y = shown.chart.currentY();
        QSignalSpy picked(&shown.chart, &BlackBodyCurveWidget::colorChanged);
        QTest::keyClick(&shown.chart, Qt::Key(key));
        // One key click may report once or twice, so the test fixes only the bounds and judges the
        // step by where the point ends up.
        QVERIFY(picked.count() >= 1 && picked.count() <= 2);
        // Changes below 1e-9 count as no movement, so rounding noise is not taken for a step in
        // either direction.
        const auto sign = [](double d) { return std::abs(d) < 1e-9 ? 0 : (d > 0 ? 1 : -1); };
        const double movedX = shown.chart.currentX() - x;
        const double movedY = shown.chart.currentY() - y;
        // The step is along an axis; whole pixels may shift the other one a
        // little.
        if (dx)
            QCOMPARE(sign(movedX), dx);
        else
            QCOMPARE(sign(movedY), dy);
        // Whatever the direction, one key press has to stay a small step in the chromaticity
        // plane.
        QVERIFY(std::hypot(movedX, movedY) < 0.01);
    }

    // Away from red: to the left, further from the primary. Nudges are a
    // user's pick: a warning goes.
    void nudgeAwayFromRed()
    {
        ShownChart shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.chart));
        shown.chart.setCctTint(3000, 0);
        const double x = shown.chart.currentX();
        const double y = shown.chart.currentY();
        // Hands the chart its own point back with the caller's verdict "outside", so a warning is
        // set up for the nudge to clear.
        shown.chart.setColor(VTColor(x, y), false);
        QSignalSpy picked(&shown.chart, &BlackBodyCurveWidget::colorChanged);
        shown.chart.nudgeTowardRed(-0.002);
        QCOMPARE(picked.count(), 1);
        QVERIFY(shown.chart.currentX() < x);
        // The point (0.64, 0.33) is the red primary the distance is measured from; a negative
        // amount must make that distance grow.
        QVERIFY(distance(shown.chart.currentX(), shown.chart.currentY(), {0.64, 0.33})
                > distance(x, y, {0.64, 0.33}));
        QVERIFY(shown.chart.inWhiteRange());
    }

    void disabledChartShowsNoWarning()
    {
        ShownChart shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.chart));
        shown.chart.setColor(VTColor(0.30, 0.45), false);
        const QRect text = warningPlace(shown.chart).text;
        // The warning has to be seen first, or finding no yellow after disabling would prove
        // nothing.
        QVERIFY(yellowPixels(rendered(&shown.chart), text) > 10);
        shown.chart.setEnabled(false);
        QCOMPARE(yellowPixels(rendered(&shown.chart), text), 0);
    }
};

QTEST_MAIN(tst_BlackBodyCurve)
#include "tst_blackbodycurve.moc"
