/*
 * Checks that the legacy white page keeps its chart, its CCT and tint strips and its intensity in
 * step with one colour. The tests drive the page through its setters, the strips' spin boxes, the
 * chart, shortcuts and drops, then compare the parts with WhiteGamutModel and WhiteChromaticity.
 * Signal spies tell changes that must be reported from those that must stay silent, so a spy is
 * created after the set-up calls whose reports should not count. The colour library is shared
 * state and is reset before each test.
 */
#include "LegacyPickerTestSupport.h"

#include "color/WhiteChromaticity.h"
#include "color/WhiteGamutModel.h"
#include "colorpicker/VTColorLibrary.h"
#include "colorpicker_legacy/BlackBodyCurveWidget.h"
#include "colorpicker_legacy/CCTPickerWidget.h"
#include "colorpicker_legacy/ColorTempSliderWidget.h"
#include "colorpicker_legacy/ColorTintSliderWidget.h"
#include "colorpicker_legacy/TintPickerWidget.h"
#include "colorpicker_legacy/WhitePickerWidget.h"

#include <QShortcut>
#include <QSignalSpy>
#include <QSpinBox>

#include <cmath>

using namespace VTColorPickerLib;

namespace {

WhiteGamutModel *model()
{
    return WhiteGamutModel::instance();
}

// The page at a working size: the chart's points lie on its pixels.
struct ShownPage
{
    WhitePickerWidget page;

    ShownPage()
    {
        page.resize(600, 300);
        showActive(&page);
    }
};

// The conversion yields whole kelvins and a tint; the tint is dropped, because only the CCT is
// compared with the strip.
int cctOf(const VTColor &color)
{
    int cct = 0;
    int tint = 0;
    WhiteChromaticity::xyToCctTint(color.chromaX(), color.chromaY(), cct, tint);
    return cct;
}

// Straight-line distance in the xy plane; luminance plays no part.
double distanceTo(const VTColor &color, const QPointF &p)
{
    return std::hypot(color.chromaX() - p.x(), color.chromaY() - p.y());
}

} // namespace

class tst_WhitePage : public QObject
{
    Q_OBJECT

    ColorLibraryTestHome m_home;

private slots:
    // Runs before each test function and each data row, so the colour that drops() adds to the
    // library cannot carry over.
    void init() { ColorLibraryTestHome::reset(); }
    void cleanupTestCase() { ColorLibraryTestHome::reset(); }

    void startsOn4000K()
    {
        WhitePickerWidget page;
        QCOMPARE(page.color(), model()->defaultWhite());
        QCOMPARE(page.intensity(), 1.0);
        // The default white is held as a chromaticity, so its CCT need not come back as exactly
        // 4000; one 10 K increment of difference is allowed.
        QVERIFY(std::abs(page.cctSlider()->cct() - 4000) <= 10);
        QCOMPARE(page.tintSlider()->strip()->value(), 0);
        QCOMPARE(page.tintSlider()->minimumPosition(), -50);
        QCOMPARE(page.tintSlider()->maximumPosition(), 50);
        QVERIFY(page.acceptDrops());
    }

    // Shown at the nearest white, with the chart's warning; nothing is
    // reported.
    void outsideColourShownAtNearestWhite()
    {
        ShownPage shown;
        WhitePickerWidget &page = shown.page;
        QSignalSpy changed(&page, &WhitePickerWidget::colorChanged);
        QSignalSpy intensity(&page, &WhitePickerWidget::intensityChanged);
        VTColor greenish(0.30, 0.45);
        greenish.setLuminance(0.8);
        page.setColor(greenish, false);
        QCOMPARE(page.color(), greenish);
        const VTColor nearest = model()->clampToWhiteRange(greenish);
        QCOMPARE(page.shownColor(), nearest);
        QCOMPARE(page.cctSlider()->cct(), cctOf(nearest));
        QCOMPARE(page.intensity(), 0.8);
        QVERIFY(!page.chart()->inWhiteRange());
        // The chart's point is the nearest white, inside the range, while inWhiteRange() is false:
        // the flag tells of the colour that was set, not of the point shown.
        QVERIFY(model()->isInWhiteRange(
                VTColor(page.chart()->currentX(), page.chart()->currentY())));
        // Counts cannot be negative, so a sum of 0 means that neither signal was sent.
        QCOMPARE(changed.count() + intensity.count(), 0);
    }

    // A CCT chosen on the strip takes the tint strip's tint, limited to
    // what that CCT allows, at the page's intensity.
    void cctChoiceLimitsTheTint()
    {
        WhitePickerWidget page;
        // Done before the spy exists, because a new intensity makes the page report its colour.
        page.onIntensityChanged(0.7);
        page.tintSlider()->spinBox()->setValue(50); // the largest tint
        QCOMPARE(page.tintSlider()->tint(), 32767);
        QSignalSpy changed(&page, &WhitePickerWidget::colorChanged);
        page.cctSlider()->spinBox()->setValue(2000);
        QCOMPARE(changed.count(), 1);
        const VTColor color = changed.at(0).at(0).value<VTColor>();
        QCOMPARE(changed.at(0).at(1).toString(), QString());
        // Makes sure the case tests something: if 2000 K allowed the full tint of 32767, the
        // checks below would pass without any limiting.
        QVERIFY(model()->maxTintAt(2000) < 32767);
        double x = 0.0;
        double y = 0.0;
        WhiteChromaticity::cctTintToXy(2000, model()->maxTintAt(2000), x, y);
        QCOMPARE(color.spec, VTColor::Yxy);
        QCOMPARE(color.luminance(), 0.7);
        QCOMPARE(color.chromaX(), x);
        QCOMPARE(color.chromaY(), y);
        QCOMPARE(page.chart()->currentX(), x);
        QCOMPARE(page.tintSlider()->cct(), 2000);
    }

    void intensityFromTheFrame()
    {
        WhitePickerWidget page;
        QSignalSpy changed(&page, &WhitePickerWidget::colorChanged);
        QSignalSpy intensity(&page, &WhitePickerWidget::intensityChanged);
        page.onIntensityChanged(0.5);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).value<VTColor>().luminance(), 0.5);
        // The intensity came from outside the page, so it is not echoed back; only the colour,
        // which now carries it, is reported.
        QCOMPARE(intensity.count(), 0);
        QCOMPARE(page.chart()->intensity(), 0.5);
        QCOMPARE(page.cctSlider()->intensity(), 0.5);
    }

    // A point picked on the chart takes the page's intensity and moves
    // the strips.
    void chartPickMovesTheStrips()
    {
        ShownPage shown;
        WhitePickerWidget &page = shown.page;
        page.onIntensityChanged(0.6);
        QSignalSpy changed(&page, &WhitePickerWidget::colorChanged);
        // The spy is already listening here, so the single report counted below also shows that
        // setCctTint() is silent and only the nudge reports.
        page.chart()->setCctTint(6500, 0);
        page.chart()->nudgeTowardRed(0.002);
        QCOMPARE(changed.count(), 1);
        const VTColor color = changed.at(0).at(0).value<VTColor>();
        QCOMPARE(color.luminance(), 0.6);
        QCOMPARE(page.cctSlider()->cct(), cctOf(color));
        // A step towards red raises x, which makes the white warmer: the CCT falls below 6500.
        QVERIFY(page.cctSlider()->cct() < 6500);
    }

    // The six shortcuts move the point 0.002 towards or away from a
    // primary; the page reports the new colour.
    void nudgeShortcuts_data()
    {
        // QFETCH finds a column by its name and its exact type, so both must agree with
        // nudgeShortcuts().
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QPointF>("primary");
        QTest::addColumn<bool>("towards");
        const QPointF red(0.64, 0.33);
        const QPointF green(0.30, 0.60);
        const QPointF blue(0.15, 0.06);
        QTest::newRow("Ctrl+R") << "Ctrl+R" << red << true;
        QTest::newRow("Ctrl+Shift+R") << "Ctrl+Shift+R" << red << false;
        QTest::newRow("Ctrl+G") << "Ctrl+G" << green << true;
        QTest::newRow("Ctrl+Shift+G") << "Ctrl+Shift+G" << green << false;
        QTest::newRow("Ctrl+B") << "Ctrl+B" << blue << true;
        QTest::newRow("Ctrl+Shift+B") << "Ctrl+Shift+B" << blue << false;
    }
    void nudgeShortcuts()
    {
        QFETCH(QString, keys);
        QFETCH(QPointF, primary);
        QFETCH(bool, towards);
        ShownPage shown;
        WhitePickerWidget &page = shown.page;
        // Shortcuts fire only in the active window; without this wait the key sequence could be
        // lost.
        QVERIFY(QTest::qWaitForWindowActive(&page));
        const VTColor before = page.color();
        QSignalSpy changed(&page, &WhitePickerWidget::colorChanged);
        QTest::keySequence(&page, QKeySequence(keys));
        // One key press may lead to more than one report, so the last is taken and must equal the
        // page's final colour.
        QVERIFY(changed.count() >= 1);
        const VTColor after = changed.last().at(0).value<VTColor>();
        QCOMPARE(after, page.color());
        // Positive when the point came closer to the primary. A full step of 0.002 gives about
        // 0.002 or -0.002; the bounds of 0.0005 and 0.01 leave room for the point landing on a
        // chart pixel.
        const double moved = distanceTo(before, primary) - distanceTo(after, primary);
        QVERIFY2(towards ? moved > 0.0005 : moved < -0.0005, qPrintable(QString::number(moved)));
        QVERIFY(std::abs(moved) < 0.01);
        QCOMPARE(page.shortcuts().size(), 6);
    }

    // Only whites are taken; a dropped white is reported as it came, with
    // its key, after its intensity.
    void drops()
    {
        WhitePickerWidget page;
        QVERIFY(!acceptsDragEnter(&page, colorKeyMime(VTColor(Qt::red)).get()));
        VTColor white(0.36, 0.37);
        white.setLuminance(0.6);
        const QString uid = addToLibrary(white, QStringLiteral("Warm"));
        QStringList order;
        VTColor reported;
        QString reportedKey;
        // Both handlers append to the same list, which two separate spies could not replace: the
        // order between the two signals is what counts.
        connect(&page, &WhitePickerWidget::intensityChanged, this,
                [&](double value) { order << QStringLiteral("intensity %1").arg(value); });
        connect(&page, &WhitePickerWidget::colorChanged, this,
                [&](VTColor color, QString key) {
                    order << QStringLiteral("colour");
                    reported = color;
                    reportedKey = key;
                });
        QVERIFY(dropOn(&page, colorKeyMime(white, uid).get()));
        QCOMPARE(order, (QStringList{QStringLiteral("intensity 0.6"), QStringLiteral("colour")}));
        QCOMPARE(reported, white);
        QCOMPARE(reportedKey, uid);
        QCOMPARE(page.intensity(), 0.6);
        // This white lies inside the range, so it could be reported unchanged instead of being
        // moved to a nearest white.
        QVERIFY(page.chart()->inWhiteRange());
    }
};

// QTEST_MAIN creates the application object that widgets need and runs the slots. The test class
// is declared in a .cpp file, so the moc output has to be included after it.
QTEST_MAIN(tst_WhitePage)
#include "tst_whitepage.moc"
