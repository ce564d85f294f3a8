/*
 * Drives an AlignToolbar and a FreeSelectionSliderWidget with mouse clicks, triggered menu actions
 * and value changes, and checks the signals that come out. Tests that need a widget build their
 * own, so no choice or checked state passes from one test or data row to the next. Child widgets
 * are found by object name, which makes those names part of what is tested. The picture test needs
 * no widget: it reads the built-in style sheet and looks up the paths found there.
 */
#include "MapEditorTestSupport.h"

#include "mapeditor/AlignToolbar.h"
#include "mapeditor/FreeSelectionSliderWidget.h"

#include <QAction>
#include <QButtonGroup>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>

class TestAlignToolbar : public QObject
{
    Q_OBJECT
private slots:
    void alignButtons_data();
    void alignButtons();
    void distributeMenu();
    void distributeButtonRepeatsLastChoice();
    void rotateDirection_data();
    void rotateDirection();
    void picturesExist();
    void sliderRelaysValue();
};

namespace {
// Searches the whole child tree, not just direct children, and gives null when nothing matches, so
// the name must equal the object name exactly.
QToolButton *button(const QWidget &toolbar, const char *name)
{
    return toolbar.findChild<QToolButton *>(QLatin1String(name));
}
} // namespace

void TestAlignToolbar::alignButtons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("toolTip");
    // The id is the integer value of a Qt::Alignment flag. It serves twice: as the button's id in
    // its group and as the value the signal must carry. Align top, for example, is 32, which is
    // Qt::AlignTop.
    QTest::addColumn<int>("id");
    QTest::newRow("left") << "toolButtonAlignLeft" << "Align left" << 1;
    QTest::newRow("vertical centre") << "toolButtonAlignVCenter" << "Align vertical center" << 128;
    QTest::newRow("right") << "toolButtonAlignRight" << "Align right" << 2;
    QTest::newRow("top") << "toolButtonAlignTop" << "Align top" << 32;
    QTest::newRow("horizontal centre") << "toolButtonAlignHCenter" << "Align horizontal center" << 4;
    QTest::newRow("bottom") << "toolButtonAlignBottom" << "Align bottom" << 64;
}

void TestAlignToolbar::alignButtons()
{
    QFETCH(QString, name);
    QFETCH(QString, toolTip);
    QFETCH(int, id);
    AlignToolbar toolbar;
    toolbar.show();
    QCOMPARE(toolbar.objectName(), QStringLiteral("AlignToolbar"));
    QCOMPARE(toolbar.size(), QSize(224, 28));
    QCOMPARE(toolbar.maximumSize(), QSize(224, 28));
    QCOMPARE(toolbar.windowTitle(), QStringLiteral("Form"));
    auto *align = toolbar.findChild<QToolButton *>(name);
    QVERIFY(align);
    QCOMPARE(align->toolTip(), toolTip);
    QVERIFY(align->text().isEmpty());
    QVERIFY(!align->isCheckable());
    QCOMPARE(align->maximumSize(), QSize(20, 20));
    // The group id is the alignment itself, so changing an id in the tool bar would also change
    // which alignment belongs to that button.
    QCOMPARE(toolbar.findChild<QButtonGroup *>(QStringLiteral("buttonGroupAlign"))->id(align), id);

    // Not checkable: a second click emits again.
    QSignalSpy aligned(&toolbar, &AlignToolbar::signalAlignFixtures);
    QTest::mouseClick(align, Qt::LeftButton);
    QTest::mouseClick(align, Qt::LeftButton);
    QCOMPARE(aligned.count(), 2);
    // The argument is a flags type inside a QVariant, so it is taken out by its type and then cast
    // to int to be compared with the row's id.
    QCOMPARE(int(aligned.at(0).at(0).value<Qt::Alignment>()), id);
    QCOMPARE(int(aligned.at(1).at(0).value<Qt::Alignment>()), id);

    QToolButton *rotate = button(toolbar, "rotateDevicesToolButton");
    QCOMPARE(rotate->toolTip(), QStringLiteral("Rotate"));
    QVERIFY(rotate->isCheckable());
}

void TestAlignToolbar::distributeMenu()
{
    AlignToolbar toolbar;
    QToolButton *spacing = button(toolbar, "toolButtonSpacing");
    // This mode splits the button in two: the arrow opens the menu, while the main part triggers
    // the default action. The repeat test below depends on that split.
    QCOMPARE(spacing->popupMode(), QToolButton::MenuButtonPopup);
    QCOMPARE(spacing->menu(), toolbar.distributeMenu());
    QVERIFY(toolbar.distributeMenu()->windowFlags() & Qt::NoDropShadowWindowHint);
    const QList<QAction *> actions = toolbar.distributeMenu()->actions();
    // A failed comparison leaves the test at once, so the loop below cannot index past the end of
    // a shorter list.
    QCOMPARE(actions.size(), 3);
    // The order matters beyond the look of the menu: distributeButtonRepeatsLastChoice picks its
    // actions by these positions, 0 for the grid, 1 for horizontal and 2 for vertical.
    const QStringList texts {"Distribute to Grid", "Distribute horizontally", "Distribute vertically"};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(actions[i]->text(), texts[i]);
        QCOMPARE(actions[i]->toolTip(), texts[i]);
        QVERIFY(!actions[i]->icon().isNull());
        // Qt lets the application or platform hide menu icons, so having an icon does not yet mean
        // that the menu shows it.
        QVERIFY(actions[i]->isIconVisibleInMenu());
    }
    // Before any choice is made the grid is the default, which is what the first click on the main
    // part runs.
    QCOMPARE(spacing->defaultAction(), actions[0]);
}

void TestAlignToolbar::distributeButtonRepeatsLastChoice()
{
    AlignToolbar toolbar;
    toolbar.show();
    QToolButton *spacing = button(toolbar, "toolButtonSpacing");
    QSignalSpy grid(&toolbar, &AlignToolbar::signalFormGridOfSelectedFixtures);
    QSignalSpy distributed(&toolbar, &AlignToolbar::signalDistributeFixtures);
    // Four pixels from the left edge keeps the click on the main part; a click on the arrow at the
    // other end would open the menu instead.
    const QPoint mainPart(4, spacing->height() / 2);

    // At start the main part forms a grid.
    QTest::mouseClick(spacing, Qt::LeftButton, Qt::NoModifier, mainPart);
    QCOMPARE(grid.count(), 1);
    QCOMPARE(distributed.count(), 0);

    const QList<QAction *> actions = toolbar.distributeMenu()->actions();
    actions[2]->trigger(); // chosen from the menu
    QCOMPARE(distributed.count(), 1);
    QCOMPARE(distributed.at(0).at(0).value<Qt::Orientation>(), Qt::Vertical);
    // Triggering an action does two things: it emits the signal and becomes the button's new
    // default.
    QCOMPARE(spacing->defaultAction(), actions[2]);
    QTest::mouseClick(spacing, Qt::LeftButton, Qt::NoModifier, mainPart);
    // The count rises from 1 to 2 without the menu, so the main part repeated the vertical choice.
    QCOMPARE(distributed.count(), 2);
    QCOMPARE(distributed.at(1).at(0).value<Qt::Orientation>(), Qt::Vertical);

    actions[1]->trigger();
    QCOMPARE(distributed.at(2).at(0).value<Qt::Orientation>(), Qt::Horizontal);
    actions[0]->trigger();
    QCOMPARE(grid.count(), 2);
    QCOMPARE(spacing->defaultAction(), actions[0]);
    // Three in all: vertical from the menu, vertical from the main part and horizontal from the
    // menu. Going back to the grid adds to the other spy only.
    QCOMPARE(distributed.count(), 3);
}

void TestAlignToolbar::rotateDirection_data()
{
    // Control alone decides the direction. Adding Shift still turns counter-clockwise, while Shift
    // or Alt without Control leaves the turn clockwise.
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("counterClockwise");
    QTest::newRow("none") << int(Qt::NoModifier) << false;
    QTest::newRow("control") << int(Qt::ControlModifier) << true;
    QTest::newRow("control and shift") << int(Qt::ControlModifier | Qt::ShiftModifier) << true;
    QTest::newRow("shift") << int(Qt::ShiftModifier) << false;
    QTest::newRow("alt") << int(Qt::AltModifier) << false;
}

void TestAlignToolbar::rotateDirection()
{
    QFETCH(int, modifiers);
    QFETCH(bool, counterClockwise);
    // The click below passes no modifiers of its own, so the keys have to be set here before it is
    // sent.
    FakeInput input;
    input.modifiers = Qt::KeyboardModifiers(modifiers);
    AlignToolbar toolbar;
    toolbar.show();
    QSignalSpy clockwise(&toolbar, &AlignToolbar::signalClockWiseRotation);
    QSignalSpy counter(&toolbar, &AlignToolbar::signalCounterClockwiseRotation);
    QToolButton *rotate = button(toolbar, "rotateDevicesToolButton");
    QTest::mouseClick(rotate, Qt::LeftButton);
    // Each click must emit exactly one of the two signals, so the silent one is checked as well.
    QCOMPARE(counter.count(), counterClockwise ? 1 : 0);
    QCOMPARE(clockwise.count(), counterClockwise ? 0 : 1);
    QVERIFY(rotate->isChecked()); // flips, read by nothing
}

// Every picture the tool bar's sheet and actions name is built in.
void TestAlignToolbar::picturesExist()
{
    QFile sheet(QStringLiteral(":/Lumaweave4/Resources/Arrange.qss"));
    QVERIFY(sheet.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(sheet.readAll());
    // These five are checked whether or not the sheet names them; the paths found in the sheet are
    // appended to the same list.
    QStringList paths {":/Lumaweave4/Resources/AlignToolbarIcons/distributeHamburger.svg",
                       ":/Lumaweave4/Resources/AlignToolbarIcons/distributeHorizontal.svg",
                       ":/Lumaweave4/Resources/AlignToolbarIcons/distributeVertical.svg",
                       ":/Lumaweave4/Resources/elipse_small.svg", ":/Lumaweave4/Resources/elipse_big.svg"};
    // Captures everything between "url(" and the next closing bracket. Quotation marks inside the
    // brackets would become part of the path and make the lookup fail.
    const QRegularExpression url(QStringLiteral("url\\(([^)]+)\\)"));
    for (auto it = url.globalMatch(text); it.hasNext();)
        paths << it.next().captured(1);
    // Five paths are there from the start, and seven buttons with three states need 21 more. The
    // total must exceed 26, so the sheet has to yield at least 22 matches, repeats included.
    QVERIFY(paths.size() > 5 + 7 * 3);
    for (const QString &path : std::as_const(paths))
        QVERIFY2(QFile::exists(path), qPrintable(path));
    for (const char *name : {"alignVerticalLeft", "alignVerticalCenter", "alignVerticalRight", "alignHorizontalTop",
                             "alignHorizontalCenter", "alignHorizontalBottom", "rotateDevice"}) {
        // The state is appended to the name: rotateDevice with Hover must appear as
        // rotateDeviceHover.svg. This catches a state missing from the sheet, which the existence
        // check above cannot see.
        for (const char *state : {"", "Hover", "Pressed"})
            QVERIFY(paths.contains(QStringLiteral(":/Lumaweave4/Resources/AlignToolbarIcons/%1%2.svg")
                                           .arg(QLatin1String(name), QLatin1String(state))));
    }
}

void TestAlignToolbar::sliderRelaysValue()
{
    FreeSelectionSliderWidget widget;
    QCOMPARE(widget.objectName(), QStringLiteral("FreeSelectionSliderWidget"));
    QCOMPARE(widget.size(), QSize(286, 28));
    auto *slider = widget.findChild<QSlider *>(QStringLiteral("freeSelectionSlider"));
    QVERIFY(slider);
    QCOMPARE(slider->orientation(), Qt::Horizontal);
    QCOMPARE(slider->value(), 1);
    // The spy starts while the slider is at 1, so the first move to 7 is a real change.
    QSignalSpy changed(&widget, &FreeSelectionSliderWidget::signalSliderValueChanged);
    slider->setValue(7);
    slider->setValue(7);
    slider->setValue(40); // stops at the top
    // Three calls give two signals: the second 7 changes nothing, and 40 is cut to the maximum and
    // reported as 10.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(0).at(0).toInt(), 7);
    QCOMPARE(changed.at(1).at(0).toInt(), 10);
    for (const char *name : {"toolButton", "toolButton_2", "toolButton_3"})
        QVERIFY(widget.findChild<QToolButton *>(QLatin1String(name)));
}

QTEST_MAIN(TestAlignToolbar)
#include "tst_aligntoolbar.moc"
