/*
 * Checks the CCT strip and the tint strip, each together with the wrapper widget that joins it to
 * a spin box. Clicks, keys and wheel turns go to the inner strip, and the tests read what the
 * wrapper reports, so the path from strip to wrapper to signal is covered, including rounding and
 * clamping. Values set by code take the opposite path and must stay silent. The remaining tests
 * render the strips or read their gradients to check labels, dimming and the disabled look. Tests
 * that click wait until the window is exposed.
 */
#include "LegacyPickerTestSupport.h"

#include "color/WhiteGamutModel.h"
#include "colorpicker_legacy/CCTPickerWidget.h"
#include "colorpicker_legacy/ColorTempSliderWidget.h"
#include "colorpicker_legacy/ColorTintSliderWidget.h"
#include "colorpicker_legacy/TintPickerWidget.h"

#include <QFontMetrics>
#include <QSignalSpy>
#include <QSpinBox>

using namespace VTColorPickerLib;

namespace {

// A CCT strip shown at a known width, so that clicks reach it.
struct ShownCctStrip
{
    ColorTempSliderWidget slider;

    // The size is set before showing so that pixel positions in the tests refer to a settled
    // layout.
    ShownCctStrip()
    {
        slider.resize(400, 60);
        slider.show();
    }
    CCTPickerWidget *strip() const { return slider.strip(); }
};

// The tint strip is upright: its maximum is at the top and its minimum at the bottom. The range
// has to be set here, as the tests count in positions from -50 to 50.
struct ShownTintStrip
{
    ColorTintSliderWidget slider;

    ShownTintStrip()
    {
        slider.setRange(-50, 50);
        slider.resize(50, 200);
        slider.show();
    }
    TintPickerWidget *strip() const { return slider.strip(); }
};

// value() is the largest of the three channels, so a strongly coloured pixel with one bright
// channel is not dark, while black label text is.
bool isDark(const QColor &color)
{
    return color.value() < 100;
}

} // namespace

class tst_WhiteStrips : public QObject
{
    Q_OBJECT

private slots:
    // The maximum lies at the left: both ends clamp, whatever lies beyond.
    void cctStripEnds_data()
    {
        QTest::addColumn<int>("fromRight"); // -1: measured from the left
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("cct");
        // Each end is tried twice, at the border and 11 px inside it, because a margin at either
        // end yields the limit rather than a value beyond it.
        QTest::newRow("left edge") << -1 << 0 << 10000;
        QTest::newRow("left end") << -1 << 11 << 10000;
        QTest::newRow("right end") << 1 << 11 << 2000;
        QTest::newRow("right edge") << 1 << 1 << 2000;
    }
    void cctStripEnds()
    {
        QFETCH(int, fromRight);
        QFETCH(int, x);
        QFETCH(int, cct);
        ShownCctStrip shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.slider));
        QSignalSpy reported(&shown.slider, &ColorTempSliderWidget::colorTempChanged);
        // Pixel columns run from 0 to width - 1, so an x of 1 from the right is the last column
        // that can still be clicked.
        const int px = fromRight < 0 ? x : shown.strip()->width() - x;
        QTest::mouseClick(shown.strip(), Qt::LeftButton, {}, QPoint(px, 20));
        QCOMPARE(reported.count(), 1);
        QCOMPARE(reported.at(0).at(0).toInt(), cct);
        QCOMPARE(shown.slider.cct(), cct);
        QCOMPARE(shown.slider.spinBox()->value(), cct);
    }

    // The strip reports any kelvin value; the wrapper brings it down to
    // the 10 K increment before anyone hears of it.
    void cctClicksAreQuantised()
    {
        ShownCctStrip shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.slider));
        QSignalSpy raw(shown.strip(), &CCTPickerWidget::cctChanged);
        QSignalSpy reported(&shown.slider, &ColorTempSliderWidget::colorTempChanged);
        // Guards against an empty success: if each click happened to give a multiple of 10, the
        // rounding checks below would prove nothing.
        bool sawUnrounded = false;
        // Starting and stopping 40 px from the sides avoids the clamped ends, which are multiples
        // of 10 anyway.
        for (int x = 40; x < shown.strip()->width() - 40; x += 13) {
            QTest::mouseClick(shown.strip(), Qt::LeftButton, {}, QPoint(x, 20));
            const int value = raw.last().at(0).toInt();
            sawUnrounded = sawUnrounded || value % 10 != 0;
            // Integer division rounds down, not to the nearest: a raw 4567 becomes 4560. The strip
            // itself is moved to the rounded value too.
            QCOMPARE(reported.last().at(0).toInt(), value / 10 * 10);
            QCOMPARE(shown.strip()->value(), value / 10 * 10);
        }
        QVERIFY(sawUnrounded);
        // Rounding neither swallows a report nor adds one.
        QCOMPARE(reported.count(), raw.count());
    }

    void cctKeysAndWheel_data()
    {
        QTest::addColumn<int>("key"); // 0: wheel
        QTest::addColumn<int>("wheelDelta");
        QTest::addColumn<QList<int>>("reports");
        // Keys step by 10 K and follow the strip's direction: the maximum is at the left, so Left
        // raises the value.
        QTest::newRow("Left raises") << int(Qt::Key_Left) << 0 << QList<int>{5010};
        QTest::newRow("Down raises") << int(Qt::Key_Down) << 0 << QList<int>{5010};
        QTest::newRow("Up lowers") << int(Qt::Key_Up) << 0 << QList<int>{4990};
        QTest::newRow("Right lowers") << int(Qt::Key_Right) << 0 << QList<int>{4990};
        // Qt counts 120 units to a wheel notch, and a notch is worth 50 K. A delta of 240 is
        // handled as two steps with a report each; 60 is only half a notch and gives none.
        QTest::newRow("one notch forward") << 0 << 120 << QList<int>{5050};
        QTest::newRow("two notches, two reports") << 0 << 240 << QList<int>{5050, 5100};
        QTest::newRow("one notch back") << 0 << -120 << QList<int>{4950};
        QTest::newRow("less than a notch") << 0 << 60 << QList<int>{};
    }
    void cctKeysAndWheel()
    {
        QFETCH(int, key);
        QFETCH(int, wheelDelta);
        QFETCH(QList<int>, reports);
        ColorTempSliderWidget slider;
        slider.setCct(5000);
        QSignalSpy reported(&slider, &ColorTempSliderWidget::colorTempChanged);
        // Key 0 marks the wheel rows, so the wheel delta is used only when no key is given.
        if (key)
            QTest::keyClick(slider.strip(), Qt::Key(key));
        else
            sendWheel(slider.strip(), wheelDelta);
        QList<int> values;
        for (const QList<QVariant> &report : reported)
            values << report.at(0).toInt();
        QCOMPARE(values, reports);
    }

    // Positions map linearly onto each half of the tints; floor(x + 0.5)
    // rounds halves up, on the negative side too.
    void tintPositions_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("tint");
        QTest::newRow("top") << 50 << 32767;
        QTest::newRow("bottom") << -50 << -32767;
        // 25 of 50 positions is half of 32767, 16383.5: adding 0.5 gives 16384. On the negative
        // side -16383.5 + 0.5 is -16383, which floor leaves alone, so the two halves differ by one
        // in size.
        QTest::newRow("half up") << 25 << 16384;
        QTest::newRow("half down") << -25 << -16383;
        QTest::newRow("centre") << 0 << 0;
    }
    void tintPositions()
    {
        QFETCH(int, position);
        QFETCH(int, tint);
        ColorTintSliderWidget slider;
        slider.setRange(-50, 50);
        QSignalSpy reported(&slider, &ColorTintSliderWidget::colorTintChanged);
        // A QSpinBox signals only when its value changes. The centre row expects a report for 0,
        // so it relies on a fresh box not standing at 0 already.
        slider.spinBox()->setValue(position);
        QCOMPARE(reported.count(), 1);
        QCOMPARE(reported.at(0).at(0).toInt(), tint);
        QCOMPARE(slider.strip()->value(), position);
        QCOMPARE(slider.tint(), tint);
    }

    void tintStripClicksAndKeys()
    {
        ShownTintStrip shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.slider));
        QSignalSpy reported(&shown.slider, &ColorTintSliderWidget::colorTintChanged);
        QTest::mouseClick(shown.strip(), Qt::LeftButton, {}, QPoint(10, 1));
        QCOMPARE(reported.last().at(0).toInt(), 32767);
        QTest::mouseClick(shown.strip(), Qt::LeftButton, {},
                          QPoint(10, shown.strip()->height() - 2));
        QCOMPARE(reported.last().at(0).toInt(), -32767);
        // From -50 Up adds one position and Left takes one away; the wheel notch that follows adds
        // five, ending at -45.
        QTest::keyClick(shown.strip(), Qt::Key_Up);
        QCOMPARE(shown.strip()->value(), -49);
        QTest::keyClick(shown.strip(), Qt::Key_Left);
        QCOMPARE(shown.strip()->value(), -50);
        sendWheel(shown.strip(), 120);
        QCOMPARE(shown.strip()->value(), -45);
        // Two clicks, two keys and one notch: one report each.
        QCOMPARE(reported.count(), 5);
    }

    // Showing a tint moves strip and spin box without a report; a fresh
    // wrapper's tint is 0 though its form's value was clamped.
    void setTintIsSilent()
    {
        ColorTintSliderWidget slider;
        // Must be read before setRange(), since it is the state of a newly built wrapper that is
        // checked.
        QCOMPARE(slider.tint(), 0);
        slider.setRange(-50, 50);
        QSignalSpy reported(&slider, &ColorTintSliderWidget::colorTintChanged);
        slider.setTint(16384);
        QCOMPARE(slider.strip()->value(), 25);
        QCOMPARE(slider.spinBox()->value(), 25);
        // The exact tint is kept; it is not worked out again from position 25.
        QCOMPARE(slider.tint(), 16384);
        ColorTempSliderWidget cct;
        QSignalSpy cctReported(&cct, &ColorTempSliderWidget::colorTempChanged);
        // A value set by code is not brought down to the 10 K increment: 3333 stays, where a click
        // would give 3330.
        cct.setCct(3333);
        QCOMPARE(cct.strip()->value(), 3333);
        QCOMPARE(reported.count() + cctReported.count(), 0);
    }

    // Labels turn white on a dark strip; both gradients dim with the
    // intensity.
    void intensityDimsLabelsAndGradients()
    {
        ColorTempSliderWidget cct;
        ColorTintSliderWidget tint;
        tint.setCct(3000);
        QCOMPARE(cct.strip()->labelColor(), QColor(Qt::black));
        cct.setIntensity(0.5);
        // The switch lies just below one half: 0.5 still has black labels, 0.49 has white ones.
        QCOMPARE(cct.strip()->labelColor(), QColor(Qt::black));
        cct.setIntensity(0.49);
        tint.setIntensity(0.49);
        QCOMPARE(cct.strip()->labelColor(), QColor(Qt::white));
        const QGradientStops model = WhiteGamutModel::instance()->gradient().stops();
        const QGradientStops dimmed = cct.strip()->gradient().stops();
        // Besides comparing the counts, this keeps the index in the loop below within both lists.
        QCOMPARE(dimmed.size(), model.size());
        for (int i = 0; i < model.size(); ++i)
            QVERIFY(dimmed.at(i).second.value() <= model.at(i).second.value() / 2);
        for (const QGradientStop &stop : tint.strip()->gradient().stops())
            QVERIFY(stop.second.value() <= 255 / 2);
        // Also shows that the loop above had stops to look at.
        QCOMPARE(tint.strip()->gradient().stops().size(), 3);
    }

    // The end labels sit where the font puts them: the maximum's 9 px from
    // the left, the minimum's ending 9.9 px from the right.
    void endLabelsFollowTheFont()
    {
        ShownCctStrip shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.slider));
        CCTPickerWidget *strip = shown.strip();
        const QImage image = rendered(strip);
        // Measured for the strip as paint device, so the widths agree with text drawn on it.
        const QFontMetrics metrics(CCTPickerWidget::labelFont(), strip);
        const int baseline = int(0.45 * strip->height());
        const int right = strip->width();
        const int leftAdvance = metrics.horizontalAdvance(QStringLiteral("10000 K"));
        const int rightStart =
                int(right - 9.9 - metrics.horizontalAdvance(QStringLiteral("2000 K")));
        // Both extremes start at the opposite side, so an image without any dark pixel fails the
        // range checks below.
        int leftMost = right;
        int rightMost = 0;
        int inGap = 0;
        // Scans only the rows that the label text can cover, from its ascent to its descent,
        // leaving out the outermost column at either side.
        for (int y = baseline - metrics.ascent(); y <= baseline + metrics.descent(); ++y) {
            for (int x = 1; x < right - 1; ++x) {
                if (!isDark(image.pixelColor(x, y)))
                    continue;
                leftMost = std::min(leftMost, x);
                rightMost = std::max(rightMost, x);
                // One pixel on each side of the gap is ignored, as the soft edges of the glyphs
                // may spill over.
                if (x > 9 + leftAdvance + 1 && x < rightStart - 1)
                    ++inGap;
            }
        }
        // The allowance around 9 px covers the blank space a glyph may have before its first
        // stroke.
        QVERIFY2(leftMost >= 8 && leftMost <= 9 + 3, qPrintable(QString::number(leftMost)));
        QVERIFY2(rightMost <= right - 9 && rightMost >= rightStart + 1,
                 qPrintable(QString::number(rightMost)));
        QCOMPARE(inGap, 0);
        saveScreenshot(&shown.slider, QStringLiteral("cct-strip"));
    }

    void disabledStripIsShaded()
    {
        ShownCctStrip shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.slider));
        // Halfway across, well away from both end labels, so the gradient is sampled and not text.
        const QPoint probe(shown.strip()->width() / 2, 4);
        const QColor enabled = rendered(shown.strip()).pixelColor(probe);
        shown.strip()->setEnabled(false);
        const QColor disabled = rendered(shown.strip()).pixelColor(probe);
        // Matches black laid over the strip with an alpha of 100: about 0.61 of each channel
        // remains, so 255 becomes 155. The tolerance of 2 takes up rounding.
        const double keep = 1.0 - 100.0 / 255.0;
        QVERIFY(std::abs(disabled.red() - enabled.red() * keep) <= 2);
        QVERIFY(std::abs(disabled.blue() - enabled.blue() * keep) <= 2);
    }
};

QTEST_MAIN(tst_WhiteStrips)
#include "tst_whitestrips.moc"
