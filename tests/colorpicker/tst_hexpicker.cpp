/*
 * Checks the hexagonal swatch picker in three respects: where the swatches lie and what colours
 * they have, how a click becomes a selection and a signal, and how the gamut filter dims swatches
 * and blocks them. The helpers find swatches by scene position or by gamut flag and send real
 * mouse events, so a picker has to be shown before it is clicked. Flags, selection and signals are
 * checked at once, while opacity changes over time and is polled.
 */
#include "colorpicker/HexPickerWidget.h"
#include "PatientWaits.h"

#include "PickerTestSupport.h"

#include <QCheckBox>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsEllipseItem>
#include <QGraphicsView>
#include <QLabel>
#include <QSet>
#include <QSignalSpy>
#include <QStyleOptionButton>
#include <QtTest>

namespace {

// Positions come from sines and cosines, so they are matched within 0.01 scene units rather than
// exactly. Null means that no swatch lies there.
SwatchItem *swatchAt(const HexPickerWidget &picker, QPointF position)
{
    for (SwatchItem *swatch : picker.swatches())
        if (QLineF(swatch->pos(), position).length() < 0.01)
            return swatch;
    return nullptr;
}

// A graphics view receives its mouse events on the viewport, not on the view itself, and the scene
// point has to be converted to viewport pixels first.
void clickSwatch(HexPickerWidget &picker, QPointF scenePosition)
{
    QTest::mouseClick(picker.view()->viewport(), Qt::LeftButton, {},
                      picker.view()->mapFromScene(scenePosition));
}

// The box has no text: only its indicator, at the left, takes clicks.
void clickGuaranteedBox(HexPickerWidget &picker)
{
    QCheckBox *box = picker.guaranteedBox();
    QStyleOptionButton option;
    // The style decides where the indicator sits, so its rectangle is asked for with the state of
    // this box instead of assuming fixed pixels.
    option.initFrom(box);
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
}

SwatchItem *firstSwatch(const HexPickerWidget &picker, bool guaranteed)
{
    // Returns null when no swatch is in the wanted group, so callers have to make sure that both
    // groups exist.
    for (SwatchItem *swatch : picker.swatches())
        if (swatch->isGamutGuaranteed() == guaranteed)
            return swatch;
    return nullptr;
}

} // namespace

class TestHexPicker : public QObject
{
    Q_OBJECT

private slots:
    void ninetyOneSwatches()
    {
        HexPickerWidget picker;
        // One centre swatch and five rings of 6, 12, 18, 24 and 30 make 91.
        QCOMPARE(picker.swatches().size(), 91);
        QSet<QPair<int, int>> positions;
        // Coordinates are rounded to hundredths so that equal places give equal set keys. A set of
        // 91 then proves that no two swatches share a place.
        for (SwatchItem *swatch : picker.swatches())
            positions.insert({qRound(swatch->pos().x() * 100), qRound(swatch->pos().y() * 100)});
        QCOMPARE(positions.size(), 91);
        QCOMPARE(picker.swatches().first()->pos(), QPointF(0, 0));
        QCOMPARE(picker.guaranteedLabel()->text(),
                 QStringLiteral("<font>Show only <b>Gamut Guaranteed</b> colors</font>"));
        QCOMPARE(picker.view()->size(), QSize(326, 312));
        QVERIFY(!picker.guaranteedBox()->isChecked());
    }

    void swatchColours_data()
    {
        QTest::addColumn<QPointF>("position");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<double>("saturation");
        QTest::newRow("centre") << QPointF(0, 0) << QColor(255, 255, 255) << 0.0;
        // Rings are 29 units apart and saturation grows by 0.2 per ring, so ring 1 at hue red has
        // green and blue at 255 * 0.8 = 204.
        QTest::newRow("ring 1") << QPointF(29, 0) << QColor(255, 204, 204) << 0.2;
        QTest::newRow("ring 5 red") << QPointF(145, 0) << QColor(255, 0, 0) << 1.0;
        // This is two fifths of the way along the edge from the red corner (145, 0) to the yellow
        // one (72.5, 125.574). Its green is 136, not the 102 that even steps would give, so hue
        // does not run linearly along the edge.
        QTest::newRow("ring 5 orange") << QPointF(116, 50.229) << QColor(255, 136, 0) << 1.0;
    }

    void swatchColours()
    {
        QFETCH(QPointF, position);
        QFETCH(QColor, color);
        QFETCH(double, saturation);
        HexPickerWidget picker;
        SwatchItem *swatch = nullptr;
        for (SwatchItem *candidate : picker.swatches())
            if (QLineF(candidate->pos(), position).length() < 0.01)
                swatch = candidate;
        QVERIFY(swatch);
        // Comparing rgb() values ignores the colour model a QColor is stored in; comparing the
        // QColor objects would tell HSV and RGB apart even for the same shade.
        QCOMPARE(swatch->color().rgb(), color.rgb());
        // QCOMPARE allows doubles a tiny relative error, but against 0.0 that leaves no room, so
        // the centre must be exactly 0.
        QCOMPARE(swatch->saturation(), saturation);
    }

    void outerCornersAreTheSixHues()
    {
        HexPickerWidget picker;
        const QRgb expected[] = {qRgb(255, 0, 0),   qRgb(255, 255, 0), qRgb(0, 255, 0),
                                 qRgb(0, 255, 255), qRgb(0, 0, 255),   qRgb(255, 0, 255)};
        // Each step turns by 60 degrees on the outer ring of radius 145; sextant 1 is at (72.5,
        // 125.57) and must be yellow.
        for (int sextant = 0; sextant < 6; ++sextant) {
            const double phi = sextant * M_PI / 3;
            SwatchItem *swatch = swatchAt(picker, QPointF(145 * std::cos(phi), 145 * std::sin(phi)));
            QVERIFY(swatch);
            QCOMPARE(swatch->color().rgb(), expected[sextant]);
        }
        // Angles grow clockwise on screen: 60 degrees lies below the x axis.
        QVERIFY(swatchAt(picker, QPointF(145 * 0.5, 145 * std::sqrt(3.0) / 2)));
    }

    void gamutTriangle_data()
    {
        QTest::addColumn<QPointF>("xy");
        QTest::addColumn<bool>("inside");
        QTest::newRow("white point") << QPointF(0.3127, 0.329) << true;
        QTest::newRow("deep red") << QPointF(0.70, 0.29) << false;
        QTest::newRow("deep green") << QPointF(0.30, 0.60) << false;
        QTest::newRow("deep blue") << QPointF(0.15, 0.06) << false;
        // The y value works out to about 0.27597, which puts the point on an edge of the triangle;
        // edges count as inside.
        QTest::newRow("on line 3") << QPointF(0.4, 0.295723573148222 * 0.4 + 0.157680613618048)
                                   << true;
    }

    void gamutTriangle()
    {
        QFETCH(QPointF, xy);
        QFETCH(bool, inside);
        QCOMPARE(SwatchItem::insideGamutTriangle(xy), inside);
    }

    void selectionReportsColour()
    {
        HexPickerWidget picker;
        QVERIFY(showOffscreen(&picker));
        QSignalSpy spy(&picker, &HexPickerWidget::signalSelectedColor);
        clickSwatch(picker, QPointF(29, 0));
        QCOMPARE(spy.count(), 1);
        const VTColor reported = spy.at(0).at(0).value<VTColor>();
        QCOMPARE(reported, VTColor(QColor(255, 204, 204)));
        QCOMPARE(picker.currentSwatch(), swatchAt(picker, QPointF(29, 0)));
        QVERIFY(picker.currentSwatch()->isSelected());
        // The selected swatch is lifted above its neighbours, and above a hovered one, which has
        // 1.
        QCOMPARE(picker.currentSwatch()->zValue(), 3.0);

        clickSwatch(picker, QPointF(0, 0));
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(0).value<VTColor>(), VTColor(QColor(255, 255, 255, 255)));

        // Empty scene space unselects without a report; the swatch stays remembered.
        QTest::mouseClick(picker.view()->viewport(), Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(spy.count(), 2);
        QVERIFY(picker.scene()->selectedItems().isEmpty());
        QCOMPARE(picker.currentSwatch(), swatchAt(picker, QPointF(0, 0)));
    }

    void filterHidesSwatchesOutsideTriangle()
    {
        HexPickerWidget picker;
        QVERIFY(showOffscreen(&picker));
        int guaranteed = 0;
        for (SwatchItem *swatch : picker.swatches()) {
            // The stored flag must agree with the calculation from the swatch's colour through its
            // chromaticity to the triangle test.
            QCOMPARE(swatch->isGamutGuaranteed(),
                     SwatchItem::insideGamutTriangle(SwatchItem::chromaticity(swatch->color())));
            guaranteed += swatch->isGamutGuaranteed();
        }
        // Both groups must have members, or firstSwatch() would return null and the lines below
        // would dereference it.
        QVERIFY(guaranteed > 0 && guaranteed < 91);
        QVERIFY(swatchAt(picker, QPointF(0, 0))->isGamutGuaranteed());

        SwatchItem *outside = firstSwatch(picker, false);
        SwatchItem *inside = firstSwatch(picker, true);
        QSignalSpy selected(&picker, &HexPickerWidget::signalSelectedColor);
        // The swatch is selected before filtering so that the filter has a selection to drop.
        clickSwatch(picker, outside->pos());
        QCOMPARE(selected.count(), 1);
        QVERIFY(outside->isSelected());

        QSignalSpy filter(&picker, &HexPickerWidget::signalShowGamutGuaranteed);
        clickGuaranteedBox(picker);
        QCOMPARE(filter.count(), 1);
        QCOMPARE(filter.at(0).at(0).toBool(), true);
        // Turning the filter on unselects the swatch and makes it unselectable, without another
        // colour report: the count below is still 1.
        QVERIFY(!outside->isSelected());
        QVERIFY(!(outside->flags() & QGraphicsItem::ItemIsSelectable));
        QVERIFY(inside->flags() & QGraphicsItem::ItemIsSelectable);
        QCOMPARE(selected.count(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(outside->opacity() - 0.2) < 1e-6, PatientWaitMs);
        // Checked after the wait, when a swatch that was dimmed by mistake would already show it.
        QCOMPARE(inside->opacity(), 1.0);

        // A dimmed swatch cannot be picked.
        clickSwatch(picker, outside->pos());
        QCOMPARE(selected.count(), 1);

        // Clearing also switches the filter off, which sends the filter signal a second time and
        // makes the dimmed swatches selectable again. The last picked swatch is still remembered.
        picker.clearSelection();
        QVERIFY(!picker.guaranteedBox()->isChecked());
        QCOMPARE(filter.count(), 2);
        QVERIFY(outside->flags() & QGraphicsItem::ItemIsSelectable);
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(outside->opacity() - 1.0) < 1e-6, PatientWaitMs);
        QCOMPARE(picker.currentSwatch(), outside);
    }

    void hoverAndSelectionRing()
    {
        SwatchItem swatch(0, 0.2);
        QVERIFY(!swatch.ring()->isVisible());
        // The ring is centred on the swatch's own origin. At 32 units it is wider than the 29
        // between neighbouring centres, so the higher z value keeps it drawn over them.
        QCOMPARE(swatch.ring()->rect(), QRectF(-16, -16, 32, 32));
        swatch.setHoverOpacity(1.0);
        QVERIFY(swatch.ring()->isVisible());
        QCOMPARE(swatch.zValue(), 1.0);
        QCOMPARE(swatch.shadow()->blurRadius(), 20.0);
        swatch.setHoverOpacity(0.0);
        QVERIFY(!swatch.ring()->isVisible());
        QCOMPARE(swatch.zValue(), 0.0);
        // A partly faded-in selection already gets the full z value of 3, while the shadow blur
        // follows the opacity: 0.5 * 20 = 10.
        swatch.setSelectedOpacity(0.5);
        QCOMPARE(swatch.zValue(), 3.0);
        QCOMPARE(swatch.shadow()->blurRadius(), 10.0);
    }

    void screenshot()
    {
        HexPickerWidget picker;
        QVERIFY(showOffscreen(&picker));
        clickSwatch(picker, QPointF(58, 0));
        // Nothing is compared here, so a fixed wait is enough; qWait keeps the event loop running
        // and lets the fade go on. The filter below is given longer.
        QTest::qWait(400);
        saveScreenshot(&picker, QStringLiteral("hexpicker"));
        clickGuaranteedBox(picker);
        QTest::qWait(1100);
        saveScreenshot(&picker, QStringLiteral("hexpicker-filtered"));
    }
};

QTEST_MAIN(TestHexPicker)
#include "tst_hexpicker.moc"
