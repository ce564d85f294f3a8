/*
 * Tests the hue and saturation wheel together with the frame around it, which holds the wheel and
 * a pin marking the chosen point. A left press or drag on the wheel becomes a colour, which the
 * frame passes on as signalColorSelected, and a marker position, which moves the pin. Setting a
 * colour from code goes the other way, from colour to position, and must not report a pick. Points
 * are in wheel coordinates unless the pin's position is checked, which is in those of the frame.
 */
#include "colorpicker/ColorWheelWidget.h"

#include "PickerTestSupport.h"

#include <QSignalSpy>
#include <QtTest>

using ColorPickerLib::ColorSelectorWidget;
using ColorPickerLib::ColorWheelWidget;

class TestColorWheel : public QObject
{
    Q_OBJECT

private slots:
    void frameLayout()
    {
        ColorSelectorWidget frame;
        QCOMPARE(frame.size(), QSize(327, 327));
        // The wheel is 269 pixels wide, so its centre is at (134, 134), and it starts 30 pixels
        // into the frame. The points and pin positions in the other tests are worked out from
        // these numbers.
        QCOMPARE(frame.wheel()->geometry(), QRect(30, 30, 269, 269));
        QCOMPARE(frame.selector()->geometry(), QRect(10, 10, 36, 46));
        QVERIFY(frame.selector()->testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(frame.wheel()->color(), QColor(Qt::white));
    }

    void pressPicksHueClockwise_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<double>("hue");
        QTest::addColumn<double>("saturation");
        // Hue grows clockwise because y points down: the lowest point, at six o'clock, is a
        // quarter turn and gives 0.25. The outer points lie 133 or 134 pixels from the centre,
        // just inside the rim, hence a saturation of 0.99 instead of 1.
        QTest::newRow("three o'clock") << QPoint(268, 134) << 1.0 << 0.99;
        QTest::newRow("six o'clock") << QPoint(134, 268) << 0.25 << 0.99;
        QTest::newRow("nine o'clock") << QPoint(1, 134) << 0.5 << 0.99;
        QTest::newRow("centre") << QPoint(134, 134) << 0.5 << 0.0;
    }

    void pressPicksHueClockwise()
    {
        QFETCH(QPoint, point);
        QFETCH(double, hue);
        QFETCH(double, saturation);
        ColorSelectorWidget frame;
        QVERIFY(showOffscreen(&frame));
        QSignalSpy picked(&frame, &ColorSelectorWidget::signalColorSelected);
        QSignalSpy marker(frame.wheel(), &ColorWheelWidget::updateMarker);
        // The press lands on the frame where the pin may sit: the pin lets it through.
        QTest::mouseClick(frame.wheel(), Qt::LeftButton, {}, point);
        QCOMPARE(picked.count(), 1);
        QCOMPARE(marker.count(), 1);
        const QColor color = picked.at(0).at(0).value<QColor>();
        // The centre is white and has no hue, so the 0.5 in its row is not compared. Hue is a
        // circle: at three o'clock it may come out as 0 where the row says 1, which is why hue + 1
        // is accepted too.
        if (saturation > 0)
            QVERIFY2(qAbs(color.hsvHueF() - hue) < 0.01 || qAbs(color.hsvHueF() + 1 - hue) < 0.01,
                     qPrintable(QString::number(color.hsvHueF())));
        QVERIFY(qAbs(color.hsvSaturationF() - saturation) < 0.01);
        QCOMPARE(color.valueF(), 1.0f);
        QCOMPARE(marker.at(0).at(0).toPoint(), point);
        // Red with a saturation of about 0.99 leaves up to 255 * 0.01, or about 3, in the other
        // two channels.
        if (point == QPoint(268, 134)) {
            QCOMPARE(color.red(), 255);
            QVERIFY(color.green() <= 3 && color.blue() <= 3);
        }
        // The pin's tip is 18 pixels right of and 36 below its top left corner. For the point
        // (268, 134) the corner is at (30 + 268 - 18, 30 + 134 - 36) = (280, 128).
        QCOMPARE(frame.selector()->pos(), QPoint(30, 30) + point - QPoint(18, 36));
        QCOMPARE(frame.selector()->color(), color);
    }

    void pressOutsideCircleAndRightDragDoNothing()
    {
        ColorSelectorWidget frame;
        QVERIFY(showOffscreen(&frame));
        QSignalSpy picked(&frame, &ColorSelectorWidget::signalColorSelected);
        QSignalSpy marker(frame.wheel(), &ColorWheelWidget::updateMarker);
        // (3, 3) is inside the square widget but about 185 pixels from the centre, and so outside
        // the circle.
        QTest::mouseClick(frame.wheel(), Qt::LeftButton, {}, QPoint(3, 3));
        QTest::mousePress(frame.wheel(), Qt::RightButton, {}, QPoint(3, 3));
        // The right drag passes over a point inside the circle, so it is the button that keeps it
        // from picking.
        QTest::mouseMove(frame.wheel(), QPoint(150, 150));
        QTest::mouseRelease(frame.wheel(), Qt::RightButton, {}, QPoint(150, 150));
        QCOMPARE(picked.count(), 0);
        QCOMPARE(marker.count(), 0);
    }

    void leftDragPicksColourBeforeMarker()
    {
        ColorSelectorWidget frame;
        QVERIFY(showOffscreen(&frame));
        QList<QString> order;
        connect(frame.wheel(), &ColorWheelWidget::colorSelected, this,
                [&order] { order << QStringLiteral("colour"); });
        connect(frame.wheel(), &ColorWheelWidget::updateMarker, this,
                [&order] { order << QStringLiteral("marker"); });
        QTest::mousePress(frame.wheel(), Qt::LeftButton, {}, QPoint(134, 200));
        QTest::mouseMove(frame.wheel(), QPoint(134, 220));
        QTest::mouseRelease(frame.wheel(), Qt::LeftButton, {}, QPoint(134, 220));
        // Two pairs of signals, and their order differs: the first has the marker before the
        // colour, the second the colour before the marker. A plain click gives one of each, so the
        // second pair comes from the move.
        QCOMPARE(order, (QList<QString>{"marker", "colour", "colour", "marker"}));
        QCOMPARE(frame.wheel()->markerLocation(), QPoint(134, 220));
    }

    void setColorPlacesPin()
    {
        ColorSelectorWidget frame;
        QSignalSpy picked(&frame, &ColorSelectorWidget::signalColorSelected);
        QSignalSpy marker(frame.wheel(), &ColorWheelWidget::updateMarker);
        frame.setColor(Qt::red);
        // Full saturation lies on the rim, 135 pixels right of the centre. The pin follows by the
        // same rule as for a press: 30 + 269 - 18 = 281 and 30 + 134 - 36 = 128.
        QCOMPARE(frame.wheel()->markerLocation(), QPoint(269, 134));
        QCOMPARE(frame.selector()->pos(), QPoint(281, 128));
        // Compared as rgba because QColor's own comparison also looks at the colour spec, so equal
        // reds in RGB and HSV would count as different.
        QCOMPARE(frame.selector()->color().rgba(), QColor(Qt::red).rgba());
        QCOMPARE(marker.count(), 1);

        frame.setColor(Qt::red); // equal to the current colour
        QCOMPARE(marker.count(), 1);
        frame.setColor(QColor::fromHsvF(0, 1, 0.5)); // same hue and saturation, lower value
        QCOMPARE(marker.count(), 2);
        // The wheel shows hue and saturation only. Half the value still counts as a new colour and
        // signals the marker, but the wheel keeps the full-value red.
        QCOMPARE(frame.wheel()->color().rgba(), QColor(Qt::red).rgba());

        frame.setColor(QColor(128, 128, 128));
        // Grey has no saturation, so its place is the centre, whatever its brightness.
        QCOMPARE(frame.wheel()->markerLocation(), QPoint(134, 134));
        // None of the colours set from code was reported as a pick, so an owner that sets the
        // colour in answer to a pick does not start a loop.
        QCOMPARE(picked.count(), 0);
    }

    void screenshot()
    {
        ColorSelectorWidget frame;
        QVERIFY(showOffscreen(&frame));
        frame.setColor(QColor::fromHsvF(0.6f, 0.7f, 1.0f));
        saveScreenshot(&frame, QStringLiteral("colorwheel"));
    }
};

QTEST_MAIN(TestColorWheel)
#include "tst_colorwheel.moc"
