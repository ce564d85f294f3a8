/*
 * Tests the RGB and HSB slider groups from outside, by finding their child sliders, spin boxes and
 * labels by object name and comparing them with the colour the group reports. Two directions are
 * covered: a change made on a control must emit colorChanged once, while a colour set from code
 * must update the controls without any signal. Most data-driven tests take an "hsb" flag and build
 * the group through makeGroup, so one body serves both kinds. Spies are attached after the group
 * is built and before the action, which keeps construction out of the counts.
 */
#include "LegacyPickerTestSupport.h"

#include "colorpicker_legacy/HsbSlidersWidget.h"
#include "colorpicker_legacy/LevelControls.h"
#include "colorpicker_legacy/RgbSlidersWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>

using namespace VTColorPickerLib;

namespace {

// Each string is the prefix of its row's object names, and the order is the one in which the
// expected values are listed in the test data. Reordering the rows breaks both uses.
const QStringList hsbRows = {QStringLiteral("hue"), QStringLiteral("saturation"),
                             QStringLiteral("brightness")};
const QStringList rgbRows = {QStringLiteral("red"), QStringLiteral("green"),
                             QStringLiteral("blue")};

// Builds the object name from row and kind, so "hue" and "Slider" look up "hueSlider". A miss
// returns null; the warning then names the child before a caller uses the pointer.
template<typename T>
T *child(QWidget *group, const QString &row, const char *kind)
{
    T *found = group->findChild<T *>(row + QLatin1String(kind));
    if (!found)
        qWarning() << "no child" << row + QLatin1String(kind);
    return found;
}

QSlider *slider(QWidget *group, const QString &row)
{
    return child<QSlider>(group, row, "Slider");
}

QSpinBox *spinBox(QWidget *group, const QString &row)
{
    return child<QSpinBox>(group, row, "SpinBox");
}

// The hue row has a spacer where the others have a percentage, as hue is an angle. Its text is
// expected to be empty.
QString rightText(QWidget *group, const QString &row)
{
    const char *kind = row == QLatin1String("hue") ? "SpacerLabel" : "PercentLabel";
    return child<QLabel>(group, row, kind)->text();
}

// Counts every valueChanged of a group's sliders and spin boxes.
struct ChildSignals
{
    // Held by pointer because a QSignalSpy is a QObject and can't be copied or moved into the
    // vector.
    std::vector<std::unique_ptr<QSignalSpy>> spies;

    // Three rows give six spies. Only changes after this point are counted, so create it just
    // before the step under test.
    ChildSignals(QWidget *group, const QStringList &rows)
    {
        for (const QString &row : rows) {
            spies.push_back(std::make_unique<QSignalSpy>(slider(group, row), &QSlider::valueChanged));
            spies.push_back(std::make_unique<QSignalSpy>(spinBox(group, row), &QSpinBox::valueChanged));
        }
    }

    int count() const
    {
        int total = 0;
        for (const auto &spy : spies)
            total += int(spy->count());
        return total;
    }
};

// Returns the base type, whose setColor and colorChanged are all the shared tests need. The caller
// owns the group.
std::unique_ptr<ColorSlidersWidget> makeGroup(bool hsb)
{
    if (hsb)
        return std::make_unique<HsbSlidersWidget>();
    return std::make_unique<RgbSlidersWidget>();
}

} // namespace

class tst_ColorSliders : public QObject
{
    Q_OBJECT

private slots:
    // The share is rounded to one decimal, which is kept even for whole numbers: 128 / 255 =
    // 0.50196 gives "50.2%", and 1 / 255 = 0.0039 gives "0.4%".
    void percentText_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("divisor");
        QTest::addColumn<QString>("text");
        QTest::newRow("full") << 255 << 255 << QStringLiteral("100.0%");
        QTest::newRow("half") << 128 << 255 << QStringLiteral("50.2%");
        QTest::newRow("one") << 1 << 255 << QStringLiteral("0.4%");
        QTest::newRow("none") << 0 << 255 << QStringLiteral("0.0%");
        QTest::newRow("of 100") << 50 << 100 << QStringLiteral("50.0%");
    }

    void percentText()
    {
        QFETCH(int, value);
        QFETCH(int, divisor);
        QFETCH(QString, text);
        // Needs the namespace, because inside the class the plain name means this test method.
        QCOMPARE(VTColorPickerLib::percentText(value, divisor), text);
    }

    void freshGroups()
    {
        HsbSlidersWidget hsb;
        QCOMPARE(hsb.objectName(), QStringLiteral("HsbSlidersWidget"));
        QCOMPARE(hsb.size(), QSize(304, 96));
        QCOMPARE(QList<int>({hsb.hue(), hsb.saturation(), hsb.brightness()}),
                 QList<int>({0, 255, 255}));
        QCOMPARE(spinBox(&hsb, hsbRows[0])->value(), 0);
        QCOMPARE(spinBox(&hsb, hsbRows[0])->suffix(), QString(QChar(0x00B0)));
        // Hue is a circle, so 360 would be the same as 0 and the range ends one short of it.
        QCOMPARE(slider(&hsb, hsbRows[0])->maximum(), 359);
        QCOMPARE(rightText(&hsb, hsbRows[0]), QString());
        QCOMPARE(rightText(&hsb, hsbRows[1]), QStringLiteral("100.0%"));
        QCOMPARE(child<QLabel>(&hsb, hsbRows[2], "Label")->text(), QStringLiteral("V:"));
        QCOMPARE(child<QLabel>(&hsb, hsbRows[2], "Label")->toolTip(),
                 QStringLiteral("Value/Brightness"));

        RgbSlidersWidget rgb;
        for (const QString &row : rgbRows) {
            QCOMPARE(spinBox(&rgb, row)->value(), 255);
            QCOMPARE(slider(&rgb, row)->value(), 255);
            QCOMPARE(rightText(&rgb, row), QStringLiteral("100.0%"));
            QCOMPARE(slider(&rgb, row)->focusPolicy(), Qt::ClickFocus);
            QCOMPARE(spinBox(&rgb, row)->width(), 62);
        }
        QCOMPARE(child<QLabel>(&rgb, rgbRows[1], "Label")->text(), QStringLiteral("G:"));
        QCOMPARE(child<QLabel>(&rgb, rgbRows[1], "Label")->toolTip(), QStringLiteral("Green"));
    }

    // A user change of one control moves its partner, updates the
    // percentage and reports the whole colour exactly once.
    void userChangeReportsOnce_data()
    {
        QTest::addColumn<bool>("hsb");
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("useSlider");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("rightText");
        // The whole colour, with the untouched channels at their starting values: red moved to 1
        // gives (1, 255, 255). Each row's value must differ from the control's starting value, or
        // setValue emits nothing and the count stays at 0.
        QTest::addColumn<VTColor>("reported");
        QTest::newRow("saturation slider")
                << true << hsbRows[1] << true << 128 << QStringLiteral("50.2%")
                << VTColor::fromHsv(0, 128, 255, 255, 0);
        QTest::newRow("hue spin box") << true << hsbRows[0] << false << 300 << QString()
                                      << VTColor::fromHsv(300, 255, 255, 255, 0);
        QTest::newRow("brightness spin box")
                << true << hsbRows[2] << false << 0 << QStringLiteral("0.0%")
                << VTColor::fromHsv(0, 255, 0, 255, 0);
        QTest::newRow("red slider") << false << rgbRows[0] << true << 1 << QStringLiteral("0.4%")
                                    << VTColor::fromRgb(1, 255, 255, 255, 0);
        QTest::newRow("blue spin box")
                << false << rgbRows[2] << false << 128 << QStringLiteral("50.2%")
                << VTColor::fromRgb(255, 255, 128, 255, 0);
    }

    void userChangeReportsOnce()
    {
        QFETCH(bool, hsb);
        QFETCH(QString, row);
        QFETCH(bool, useSlider);
        QFETCH(int, value);
        QFETCH(QString, rightText);
        QFETCH(VTColor, reported);
        auto group = makeGroup(hsb);
        QSignalSpy changed(group.get(), &ColorSlidersWidget::colorChanged);
        QSlider *rowSlider = slider(group.get(), row);
        QSpinBox *rowSpinBox = spinBox(group.get(), row);
        QObject *partner = useSlider ? static_cast<QObject *>(rowSpinBox) : rowSlider;
        // The partner is known only as a QObject here, so the signal is named as a string; a
        // member pointer would need the concrete class.
        QSignalSpy partnerChanges(partner, SIGNAL(valueChanged(int)));
        if (useSlider)
            rowSlider->setValue(value);
        else
            rowSpinBox->setValue(value);
        QCOMPARE(rowSlider->value(), value);
        QCOMPARE(rowSpinBox->value(), value);
        // The leading :: is needed because the fetched column of the same name hides the helper
        // function.
        QCOMPARE(::rightText(group.get(), row), rightText);
        // The partner has taken the new value without emitting valueChanged. If it did emit, the
        // change could travel back and the group could report twice.
        QCOMPARE(partnerChanges.count(), 0);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).value<VTColor>(), reported);
    }

    void keyboardMovesSliderByOneStep()
    {
        RgbSlidersWidget rgb;
        // Key presses follow keyboard focus, which needs an active window, so the group is shown
        // before the slider is focused.
        QVERIFY(showActive(&rgb));
        QSignalSpy changed(&rgb, &ColorSlidersWidget::colorChanged);
        QSlider *green = slider(&rgb, rgbRows[1]);
        green->setFocus();
        // Left lowers the slider by one step, from 255 to 254, and 254 / 255 gives "99.6%". Right
        // would change nothing, as the slider starts at its top value.
        QTest::keyClick(green, Qt::Key_Left);
        QCOMPARE(spinBox(&rgb, rgbRows[1])->value(), 254);
        QCOMPARE(rightText(&rgb, rgbRows[1]), QStringLiteral("99.6%"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).value<VTColor>(), VTColor::fromRgb(255, 254, 255, 255, 0));
    }

    void showingAColourReportsNothing_data()
    {
        QTest::addColumn<bool>("hsb");
        QTest::addColumn<VTColor>("color");
        QTest::addColumn<QList<int>>("shown");
        QTest::addColumn<QStringList>("rightTexts");
        // 0.5 * 255 is 127.5, which is shown as 128.
        QTest::newRow("rgb: half red, blue")
                << false << VTColor::fromRgbF(0.5, 0.0, 1.0) << QList<int> {128, 0, 255}
                << QStringList {QStringLiteral("50.2%"), QStringLiteral("0.0%"),
                                QStringLiteral("100.0%")};
        QTest::newRow("rgb: an hsv colour")
                << false << VTColor::fromHsv(120, 255, 128) << QList<int> {0, 128, 0}
                << QStringList {QStringLiteral("0.0%"), QStringLiteral("50.2%"),
                                QStringLiteral("0.0%")};
        // Pure blue at half strength: hue 240, full saturation, and brightness equal to the
        // largest channel, 128.
        QTest::newRow("hsb: an rgb colour")
                << true << VTColor::fromRgb(0, 0, 128) << QList<int> {240, 255, 128}
                << QStringList {QString(), QStringLiteral("100.0%"), QStringLiteral("50.2%")};
        // With equal channels the saturation is 0 and the hue is undefined. The controls show 0
        // for it, although the group itself keeps -1.
        QTest::newRow("hsb: grey shows hue 0")
                << true << VTColor::fromRgb(100, 100, 100) << QList<int> {0, 0, 100}
                << QStringList {QString(), QStringLiteral("0.0%"), QStringLiteral("39.2%")};
    }

    void showingAColourReportsNothing()
    {
        QFETCH(bool, hsb);
        QFETCH(VTColor, color);
        QFETCH(QList<int>, shown);
        QFETCH(QStringList, rightTexts);
        auto group = makeGroup(hsb);
        const QStringList &rows = hsb ? hsbRows : rgbRows;
        QSignalSpy changed(group.get(), &ColorSlidersWidget::colorChanged);
        ChildSignals children(group.get(), rows);
        group->setColor(color);
        QCOMPARE(changed.count(), 0);
        // The controls must stay silent as well, although their values change; otherwise a colour
        // set from code would look like a user's edit.
        QCOMPARE(children.count(), 0);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(spinBox(group.get(), rows[i])->value(), shown[i]);
            QCOMPARE(slider(group.get(), rows[i])->value(), shown[i]);
            QCOMPARE(rightText(group.get(), rows[i]), rightTexts[i]);
        }
    }

    // A grey keeps hue -1 until the hue row moves: what the group reports
    // stays achromatic.
    void greyKeepsNoHue()
    {
        HsbSlidersWidget hsb;
        hsb.setColor(VTColor::fromRgb(100, 100, 100));
        QCOMPARE(hsb.hue(), -1);
        QSignalSpy changed(&hsb, &ColorSlidersWidget::colorChanged);
        // The hue slider stands at 0 at this point. Reading the hue back from it would report 0,
        // which is red's hue, so the group has to use its stored -1.
        slider(&hsb, hsbRows[2])->setValue(200);
        QCOMPARE(changed.count(), 1);
        const VTColor reported = changed.at(0).at(0).value<VTColor>();
        QCOMPARE(reported, VTColor::fromHsv(-1, 0, 200, 255, 0));
        QCOMPARE(reported.hue(), -1);
        // Moves to 10 and not to 0, since the slider already shows 0 and would emit nothing.
        // Saturation is still 0, yet the chosen hue has to survive in the reported colour.
        slider(&hsb, hsbRows[0])->setValue(10);
        QCOMPARE(changed.last().at(0).value<VTColor>().hue(), 10);
    }

    // Puts both groups side by side with the same colour, so the two sets of values can be
    // compared by eye. The only assertion is that the page could be shown. The page is the parent
    // of the layout and both groups and deletes them when it goes out of scope.
    void screenshots()
    {
        QWidget page;
        auto *layout = new QHBoxLayout(&page);
        auto *rgb = new RgbSlidersWidget(&page);
        auto *hsb = new HsbSlidersWidget(&page);
        layout->addWidget(rgb);
        layout->addWidget(hsb);
        rgb->setColor(VTColor::fromRgb(200, 100, 30));
        hsb->setColor(VTColor::fromRgb(200, 100, 30));
        QVERIFY(showOffscreen(&page));
        saveScreenshot(&page, QStringLiteral("legacy-rgb-hsb-sliders"));
    }
};

QTEST_MAIN(tst_ColorSliders)
#include "tst_colorsliders.moc"
