/*
 * Checks the widget that shows the current colour as a disc and an RGB readout and lets the user
 * mark it as a favourite. A colour enters through handleSetColor, the resolution setting decides
 * how the readout scales it, and the favourite mark decides whether a click on the button emits
 * signalFavorite.
 */
#include "colorpicker/SelectedColorWidget.h"

#include "PickerTestSupport.h"

#include <QGraphicsEllipseItem>
#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

using ColorPickerLib::SelectedColorWidget;

class TestSelectedColor : public QObject
{
    Q_OBJECT

private slots:
    void freshWidget()
    {
        SelectedColorWidget widget;
        QCOMPARE(widget.nameLabel()->text(), QStringLiteral("Selected Color"));
        QCOMPARE(widget.colorLabel()->text(), QStringLiteral("R (0) | G (0) | B (0)"));
        QCOMPARE(widget.disc()->brush().color(), QColor(Qt::black));
        QCOMPARE(widget.disc()->rect(), QRectF(0, 0, 42, 42));
        QCOMPARE(widget.favoriteButton()->toolTip(), QStringLiteral("Favorite"));
        QCOMPARE(widget.fixturePreviewButton()->toolTip(), QStringLiteral("Fixture Preview"));
        QVERIFY(!widget.fixturePreviewButton()->isVisibleTo(&widget));
        QVERIFY(widget.testAttribute(Qt::WA_StyledBackground));
    }

    // The stored colour is formatted again when the resolution changes, without being set again.
    // Half intensity rounds up in both scales: 127.5 gives 128 and 32767.5 gives 32768.
    void readoutAndResolution()
    {
        SelectedColorWidget widget;
        widget.handleSetColor(VTColor::fromRgbF(1.0, 0.5, 0.0, 0.5));
        QCOMPARE(widget.colorLabel()->text(), QStringLiteral("R (255) | G (128) | B (0)"));
        // The colour came in with alpha 0.5, but the disc has to be painted opaque.
        QCOMPARE(widget.disc()->brush().color(), QColor(255, 128, 0, 255));
        widget.handleSetResolution(1);
        QCOMPARE(widget.colorLabel()->text(), QStringLiteral("R (65535) | G (32768) | B (0)"));
        widget.handleSetResolution(0);
        QCOMPARE(widget.colorLabel()->text(), QStringLiteral("R (255) | G (128) | B (0)"));

        // A colour given as HSV must be converted for the readout: a hue of one third at full
        // saturation and value is pure green.
        VTColor hsv;
        hsv.setHsvF(1.0 / 3.0, 1.0, 1.0);
        widget.handleSetColor(hsv);
        QCOMPARE(widget.colorLabel()->text(), QStringLiteral("R (0) | G (255) | B (0)"));
    }

    // A click asks for a favourite but does not set the mark itself, so two clicks emit twice.
    // Once handleSelectedFavorite() has set the mark, a further click emits nothing, until a
    // different colour clears the mark.
    void favouriteMark()
    {
        SelectedColorWidget widget;
        QSignalSpy favourite(&widget, &SelectedColorWidget::signalFavorite);
        const VTColor red(Qt::red);
        widget.handleSetColor(red);
        QTest::mouseClick(widget.favoriteButton(), Qt::LeftButton);
        QTest::mouseClick(widget.favoriteButton(), Qt::LeftButton);
        QCOMPARE(favourite.count(), 2);
        QCOMPARE(favourite.at(0).at(0).value<VTColor>(), red);

        widget.handleSelectedFavorite();
        QVERIFY(widget.isFavoriteSelected());
        QTest::mouseClick(widget.favoriteButton(), Qt::LeftButton);
        QCOMPARE(favourite.count(), 2);

        widget.handleSetColor(VTColor(Qt::blue));
        QVERIFY(!widget.isFavoriteSelected());
        QTest::mouseClick(widget.favoriteButton(), Qt::LeftButton);
        QCOMPARE(favourite.count(), 3);

        QSignalSpy preview(&widget, &SelectedColorWidget::signalFixturePreview);
        widget.handleFixturePreview();
        QCOMPARE(preview.count(), 1);
    }

    void screenshot()
    {
        SelectedColorWidget widget;
        widget.handleSetColor(VTColor(QColor(40, 160, 230)));
        QVERIFY(showOffscreen(&widget));
        saveScreenshot(&widget, QStringLiteral("selectedcolor"));
        widget.handleSelectedFavorite();
        saveScreenshot(&widget, QStringLiteral("selectedcolor-favourite"));
    }
};

QTEST_MAIN(TestSelectedColor)
#include "tst_selectedcolor.moc"
