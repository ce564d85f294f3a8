/*
 * Exercises a single channel control and the row of five that holds them, by moving the inner
 * slider or spin box or by calling the setters, then comparing the widgets' values with what a
 * signal spy caught. The two ways in differ: a moved control is reported, a value set from code is
 * silent. The names given to the row decide which sliders show, and the report and the minimum
 * width follow from that.
 */
#include "LegacyPickerTestSupport.h"

#include "colorpicker_legacy/DmxSliderWidget.h"
#include "colorpicker_legacy/DmxSlidersWidget.h"

#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>

using namespace VTColorPickerLib;

namespace {

QSlider *sliderOf(DmxSliderWidget *widget)
{
    return widget->findChild<QSlider *>(QStringLiteral("dmxSlider"));
}

QSpinBox *spinBoxOf(DmxSliderWidget *widget)
{
    return widget->findChild<QSpinBox *>(QStringLiteral("dmxSpinBox"));
}

// Asks isVisibleTo the row, because isVisible would be false for each slider of a row that is not
// on screen.
QStringList shownCaptions(const DmxSlidersWidget &row)
{
    QStringList captions;
    for (DmxSliderWidget *slider : row.sliders()) {
        if (slider->isVisibleTo(&row))
            captions << slider->name();
    }
    return captions;
}

} // namespace

class tst_DmxSliders : public QObject
{
    Q_OBJECT

private slots:
    void oneChannelKeepsSliderAndSpinBoxTogether()
    {
        DmxSliderWidget channel;
        QCOMPARE(channel.name(), QStringLiteral("Red"));
        QCOMPARE(channel.value(), 0);
        QCOMPARE(channel.focusProxy(), spinBoxOf(&channel));
        QCOMPARE(sliderOf(&channel)->orientation(), Qt::Vertical);
        QSignalSpy changed(&channel, &DmxSliderWidget::valueChanged);

        // Each move changes both controls but must report once, so the two moves below give a
        // count of 2, not 4.
        sliderOf(&channel)->setValue(40);
        QCOMPARE(spinBoxOf(&channel)->value(), 40);
        spinBoxOf(&channel)->setValue(200);
        QCOMPARE(sliderOf(&channel)->value(), 200);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed.at(1).at(0).toInt(), 200);

        channel.setValue(7);
        QCOMPARE(channel.value(), 7);
        QCOMPARE(sliderOf(&channel)->value(), 7);
        QCOMPARE(changed.count(), 2);
    }

    // Each report carries every shown channel, left to right: the list
    // follows the channel count, and values shown without a report travel
    // with the next user change.
    void reportsFollowTheChannelCount_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("moved");
        QTest::addColumn<int>("value");
        QTest::addColumn<QList<int>>("reported");
        // With no names set the fresh row shows five sliders: the 98 set at index 2 becomes 99 and
        // the others go out as set.
        QTest::newRow("fresh: five") << QStringList() << 2 << 99 << QList<int> {10, 20, 99, 40, 0};
        QTest::newRow("three channels")
                << QStringList {QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue")}
                << 2 << 99 << QList<int> {10, 20, 99};
        QTest::newRow("two channels") << QStringList {QStringLiteral("Warm"), QStringLiteral("Cool")}
                                      << 1 << 21 << QList<int> {10, 21};
    }

    void reportsFollowTheChannelCount()
    {
        QFETCH(QStringList, names);
        QFETCH(int, moved);
        QFETCH(int, value);
        QFETCH(QList<int>, reported);
        DmxSlidersWidget row;
        QCOMPARE(row.sliders().size(), 5);
        QCOMPARE(shownCaptions(row), (QStringList {QStringLiteral("0"), QStringLiteral("1"),
                                                   QStringLiteral("2"), QStringLiteral("3"),
                                                   QStringLiteral("4")}));
        if (!names.isEmpty()) {
            row.setChannelNames(names);
            QCOMPARE(shownCaptions(row), names);
            // The row asks for 82 pixels per shown channel, so three names give 246.
            QCOMPARE(row.minimumWidth(), 82 * int(names.size()));
        }
        QSignalSpy changed(&row, &DmxSlidersWidget::dmxChanged);
        // Values beyond the fifth are ignored; hidden sliders keep theirs.
        row.setValues({10, 20, 98, 40, 0, 77});
        QCOMPARE(changed.count(), 0);
        QCOMPARE(row.sliders().at(2)->value(), 98);
        // The new value has to differ from the one just set (99 against 98, or 21 against 20), as
        // a QSlider emits no change for an equal value.
        sliderOf(row.sliders().at(moved))->setValue(value);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).value<QList<int>>(), reported);
        // Fewer values than sliders leave the rest as they were.
        row.setValues({1});
        QCOMPARE(row.sliders().at(0)->value(), 1);
        QCOMPARE(row.sliders().at(moved)->value(), value);
    }

    void noChannelsHidesEverything()
    {
        DmxSlidersWidget row;
        // An empty list is not the same as no call: a fresh row shows five sliders, this one none.
        row.setChannelNames({});
        QVERIFY(shownCaptions(row).isEmpty());
        QCOMPARE(row.minimumWidth(), 0);
        QSignalSpy changed(&row, &DmxSlidersWidget::dmxChanged);
        // With no shown slider to move, the slot is called directly; the report still goes out,
        // with an empty list.
        row.onSliderChanged();
        QCOMPARE(changed.count(), 1);
        QVERIFY(changed.at(0).at(0).value<QList<int>>().isEmpty());
    }

    void screenshot()
    {
        DmxSlidersWidget row;
        row.setChannelNames({QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue"),
                             QStringLiteral("White")});
        row.setValues({255, 128, 0, 64});
        QVERIFY(showOffscreen(&row));
        QCOMPARE(shownCaptions(row).size(), 4);
        saveScreenshot(&row, QStringLiteral("legacy-dmx-sliders"));
    }
};

QTEST_MAIN(tst_DmxSliders)
#include "tst_dmxsliders.moc"
