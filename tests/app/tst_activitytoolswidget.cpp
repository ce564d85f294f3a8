/*
 * Drives the activity tool bar as a user and the main window would, through clicks, key events and
 * page or state calls, and checks button states, pages and emitted signals. Each test, and each
 * data row, runs on a fresh bar, so no checked mode or enabled state carries over. The bar starts
 * with its layout tools hidden and its show buttons disabled, so tests that click those must first
 * call setLayoutButtonsVisible() or setShowButtonsEnabled(). Signal spies then tell which of the
 * bar's signals a click or key produced.
 */
#include "AppWidgetTestSupport.h"
#include "app/ActivityToolsWidget.h"
#include "app/NetworkConnectionsStatusWidget.h"

#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace ActivityTools;

class TestActivityToolsWidget : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds tests by slot name and pairs each with the slot of the same name plus "_data",
    // so the two must be renamed together.
    void initTestCase();
    void init();
    void cleanup();

    void startsOnTheLayoutPageWithItsButtonsHiddenOrDisabled();
    void buttonTextsAndTooltips_data();
    void buttonTextsAndTooltips();
    void clickSendsTheButtonsId_data();
    void clickSendsTheButtonsId();
    void invertSendsItsIdAndNeverStaysOn();
    void escapeOnTheLayoutPageClearsTheSelection();
    void openAndSaveMapHaveTheirOwnSignals();
    void selectionToolsAndModesAreExclusive();
    void heldModifierShowsItsModeBesideSingle_data();
    void heldModifierShowsItsModeBesideSingle();
    void heldModifierLeavesAClickedModeAlone();
    void modifierPressWhileAModifierIsHeldChangesNothing();
    void showButtonsFollowTheLoadedMap();
    void layoutButtonsShowAndHide();
    void pagesFollowTheMainWindowsPage();
    void moveToolDisablesTheSelectionButtons();
    void statusSignalReachesTheStatusWidget();
    void screenshot();

private:
    // Needed where a test relies on a keyboard shortcut: Qt matches shortcuts against the active
    // window, so a bar that is merely visible isn't enough.
    void showActive();

    std::unique_ptr<ActivityToolsWidget> m_widget;
};

void TestActivityToolsWidget::initTestCase()
{
    // Runs once, before the first bar is built, so every bar in the run is created under the same
    // look.
    installApplicationLook();
}

void TestActivityToolsWidget::init()
{
    m_widget = std::make_unique<ActivityToolsWidget>();
}

void TestActivityToolsWidget::cleanup()
{
    // Destroys the old bar before init() builds the next. Assigning the new one alone would let
    // two bars exist for a moment, both watching the application's key events.
    m_widget.reset();
}

void TestActivityToolsWidget::showActive()
{
    m_widget->show();
    m_widget->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_widget.get()));
}

void TestActivityToolsWidget::startsOnTheLayoutPageWithItsButtonsHiddenOrDisabled()
{
    // Shown first because a child widget that has never been shown also reports isHidden().
    // Without this the hidden checks would pass for buttons nobody hid, and the Open Map check
    // would fail.
    m_widget->show();
    QCOMPARE(m_widget->currentPage(), LayoutPageIndex);
    QCOMPARE(m_widget->height(), 72);
    for (Button b : { NewMap, SaveMap, AddFixture, AddInterface, CloneSelection, RectangleSelection,
                      FreeSelection, SingleSelection, InvertSelection, ClearSelection })
        QVERIFY2(m_widget->button(b)->isHidden(), Buttons[b].objectName);
    QVERIFY(!m_widget->button(OpenMap)->isHidden());
    for (const char *divider : { "spliter_0", "spliter_1", "spliter_2" })
        QVERIFY(m_widget->findChild<QLabel *>(QLatin1String(divider))->isHidden());
    for (Button b : { NewShow, SaveShow, OpenShow })
        QVERIFY(!m_widget->button(b)->isEnabled());
    // Two buttons are checked at once because the shape tools and the selection modes are separate
    // choices: Rectangle is the starting tool, Single the starting mode.
    QVERIFY(m_widget->button(RectangleSelection)->isChecked());
    QVERIFY(m_widget->button(SingleSelection)->isChecked());
    QVERIFY(!m_widget->isFreeSelectionChecked());
    // Button values serve as indexes from 0 to ButtonCount - 1, so this also covers hidden buttons
    // and those on the Show page.
    for (int i = 0; i < ButtonCount; ++i)
        QCOMPARE(m_widget->button(Button(i))->size(), QSize(48, 58));
}

void TestActivityToolsWidget::buttonTextsAndTooltips_data()
{
    // The comparison is exact: the space before the line break in "Rectangle \nSelection" is part
    // of the expected text, while "Open\nMap" has none.
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toolTip");
    QTest::newRow("open map") << "m_openMapToolButton" << "Open\nMap" << "Open Map";
    QTest::newRow("rectangle") << "m_squareSelectionToolButton" << "Rectangle \nSelection"
                               << "Rectangle Selection\nHolding SHIFT will create a square";
    QTest::newRow("add to") << "m_addToToolButton" << "Add to \nSelection"
                            << "Add to Selection\nHold Ctrl to enable this while creating selections";
    QTest::newRow("exclude") << "m_excludeToolButton" << "Exclude \nSelection"
                             << "Exclude Selection\nHold Alt to enable this while creating selections";
    QTest::newRow("clear") << "m_clearToolButton" << "Clear \nSelection"
                           << "Clear Selection\nPressing ESC will clear selections";
    QTest::newRow("open show") << "openShowToolButton" << "Open\nShow" << "Open Show";
}

void TestActivityToolsWidget::buttonTextsAndTooltips()
{
    QFETCH(QString, objectName);
    QFETCH(QString, text);
    QFETCH(QString, toolTip);
    // Looked up by object name instead of through button(), so a renamed object fails here as
    // well.
    auto *button = m_widget->findChild<QToolButton *>(objectName);
    QVERIFY(button);
    QCOMPARE(button->text(), text);
    QCOMPARE(button->toolTip(), toolTip);
    QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    QVERIFY(!button->icon().isNull());
}

void TestActivityToolsWidget::clickSendsTheButtonsId_data()
{
    // The ids are written as plain numbers rather than enum names, so a change in what the signal
    // carries makes a row fail. Ids 3 to 8 and 10 have no row.
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<int>("id");
    QTest::newRow("new show") << "newShowToolButton" << 0;
    QTest::newRow("save show") << "saveShowToolButton" << 1;
    QTest::newRow("open show") << "openShowToolButton" << 2;
    QTest::newRow("clone") << "m_cloneSelectionToolButton" << 9;
    QTest::newRow("rectangle") << "m_squareSelectionToolButton" << 11;
    QTest::newRow("circle") << "m_circleSelectionToolButton" << 12;
    QTest::newRow("polygon") << "m_polygonSelectionToolButton" << 13;
    QTest::newRow("arc") << "m_arcSelectionToolButton" << 14;
    QTest::newRow("lasso") << "m_lassoSelectionToolButton" << 15;
    QTest::newRow("free") << "m_freeSelectionToolButton" << 16;
    QTest::newRow("add to") << "m_addToToolButton" << 17;
    QTest::newRow("exclude") << "m_excludeToolButton" << 18;
    QTest::newRow("single") << "m_singleSelectionButton" << 19;
    QTest::newRow("clear") << "m_clearToolButton" << 20;
    QTest::newRow("invert") << "m_invertSelectionToolButton" << 21;
}

void TestActivityToolsWidget::clickSendsTheButtonsId()
{
    QFETCH(QString, objectName);
    QFETCH(int, id);
    // Both switches are turned on so that one test body serves every row, whichever page its
    // button is on.
    m_widget->setShowButtonsEnabled(true);
    m_widget->setLayoutButtonsVisible(true);
    // Created after the setup calls, so it counts only what follows. The page switch below comes
    // after it and must therefore emit no id of its own.
    QSignalSpy spy(m_widget.get(), &ActivityToolsWidget::signalActivityToolButtonClicked);
    auto *button = m_widget->findChild<QToolButton *>(objectName);
    QVERIFY(button);
    // Only the show buttons' object names begin this way: "newShowToolButton" brings up the Show
    // page, while "m_cloneSelectionToolButton" begins with "m_" and stays on the layout page.
    if (objectName.startsWith(QLatin1String("new")) || objectName.startsWith(QLatin1String("save"))
        || objectName.startsWith(QLatin1String("open")))
        m_widget->onShow();
    m_widget->show();
    QTest::mouseClick(button, Qt::LeftButton);
    // The rectangle and single rows click buttons that are already checked, so an id is expected
    // for every click, not just for a change of state.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), id);
}

void TestActivityToolsWidget::invertSendsItsIdAndNeverStaysOn()
{
    m_widget->setLayoutButtonsVisible(true);
    m_widget->show();
    QSignalSpy spy(m_widget.get(), &ActivityToolsWidget::signalActivityToolButtonClicked);
    QToolButton *invert = m_widget->button(InvertSelection);
    // The second click shows that the first left the button ready to send again; if a repeat were
    // swallowed, the count would be 1.
    for (int i = 0; i < 2; ++i)
        QTest::mouseClick(invert, Qt::LeftButton);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).toInt(), 21);
    QVERIFY(!invert->isChecked());
    // The mode chosen before is untouched.
    QVERIFY(m_widget->button(SingleSelection)->isChecked());
}

void TestActivityToolsWidget::escapeOnTheLayoutPageClearsTheSelection()
{
    // Clear must be visible, since Qt doesn't trigger the shortcut of a hidden button.
    m_widget->setLayoutButtonsVisible(true);
    showActive();
    QSignalSpy spy(m_widget.get(), &ActivityToolsWidget::signalActivityToolButtonClicked);
    QTest::keyClick(m_widget.get(), Qt::Key_Escape);
    // A shortcut clicks its button the animated way, a moment later.
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), 20);
}

void TestActivityToolsWidget::openAndSaveMapHaveTheirOwnSignals()
{
    // Brings Save Map out of hiding so that it can be clicked; Open Map is visible from the start.
    m_widget->setShowButtonsEnabled(true);
    m_widget->show();
    QSignalSpy open(m_widget.get(), &ActivityToolsWidget::signalActionOpenMapTriggered);
    QSignalSpy save(m_widget.get(), &ActivityToolsWidget::signalActionSaveMapTriggered);
    QSignalSpy ids(m_widget.get(), &ActivityToolsWidget::signalActivityToolButtonClicked);
    QTest::mouseClick(m_widget->button(OpenMap), Qt::LeftButton);
    QTest::mouseClick(m_widget->button(SaveMap), Qt::LeftButton);
    QCOMPARE(open.count(), 1);
    QCOMPARE(save.count(), 1);
    // The map buttons stay out of the id signal altogether, so a listener on that signal alone
    // never hears of them.
    QCOMPARE(ids.count(), 0);
}

void TestActivityToolsWidget::selectionToolsAndModesAreExclusive()
{
    m_widget->setLayoutButtonsVisible(true);
    m_widget->show();
    QTest::mouseClick(m_widget->button(FreeSelection), Qt::LeftButton);
    QVERIFY(m_widget->isFreeSelectionChecked());
    QVERIFY(!m_widget->button(RectangleSelection)->isChecked());
    // The mode is changed after the tool, and each click switches off the starting choice of its
    // own group: Free replaces Rectangle, Exclude replaces Single.
    QTest::mouseClick(m_widget->button(ExcludeSelection), Qt::LeftButton);
    QVERIFY(m_widget->button(ExcludeSelection)->isChecked());
    QVERIFY(!m_widget->button(SingleSelection)->isChecked());
}

void TestActivityToolsWidget::heldModifierShowsItsModeBesideSingle_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mode");
    // The mode belonging to the other modifier. Each row checks that it stays off, which catches a
    // mix-up of Ctrl and Alt.
    QTest::addColumn<int>("otherMode");
    QTest::newRow("control") << int(Qt::Key_Control) << int(AddToSelection) << int(ExcludeSelection);
    QTest::newRow("alt") << int(Qt::Key_Alt) << int(ExcludeSelection) << int(AddToSelection);
}

// Holding a modifier previews its mode: the mode lights up beside Single, goes out on release, and
// no id is sent. Two checked buttons in one exclusive group are possible only while exclusivity is
// lifted, so the final click checks that release restored it.
void TestActivityToolsWidget::heldModifierShowsItsModeBesideSingle()
{
    QFETCH(int, key);
    QFETCH(int, mode);
    QFETCH(int, otherMode);
    m_widget->setLayoutButtonsVisible(true);
    m_widget->show();
    QSignalSpy spy(m_widget.get(), &ActivityToolsWidget::signalActivityToolButtonClicked);
    // Any widget of the application: the filter watches them all.
    QWidget elsewhere;
    QTest::keyPress(&elsewhere, Qt::Key(key));
    QVERIFY(m_widget->button(SingleSelection)->isChecked());
    QVERIFY(m_widget->button(Button(mode))->isChecked());
    QVERIFY(!m_widget->button(Button(otherMode))->isChecked());
    QTest::keyRelease(&elsewhere, Qt::Key(key));
    QVERIFY(m_widget->button(SingleSelection)->isChecked());
    QVERIFY(!m_widget->button(Button(mode))->isChecked());
    // Read before the click below, which would send an id itself.
    QCOMPARE(spy.count(), 0);
    // The group is exclusive again: a click on a mode leaves only that one on.
    QTest::mouseClick(m_widget->button(Button(otherMode)), Qt::LeftButton);
    QVERIFY(!m_widget->button(SingleSelection)->isChecked());
}

void TestActivityToolsWidget::heldModifierLeavesAClickedModeAlone()
{
    m_widget->setLayoutButtonsVisible(true);
    m_widget->show();
    QTest::mouseClick(m_widget->button(AddToSelection), Qt::LeftButton);
    // Alt would light Exclude if Single were on. With Add to chosen by a click, the press has to
    // leave all three modes as they are.
    QTest::keyPress(m_widget.get(), Qt::Key_Alt);
    QVERIFY(m_widget->button(AddToSelection)->isChecked());
    QVERIFY(!m_widget->button(ExcludeSelection)->isChecked());
    QVERIFY(!m_widget->button(SingleSelection)->isChecked());
    // The release matters too: one that simply went back to Single would lose the clicked mode.
    QTest::keyRelease(m_widget.get(), Qt::Key_Alt);
    QVERIFY(m_widget->button(AddToSelection)->isChecked());
}

void TestActivityToolsWidget::modifierPressWhileAModifierIsHeldChangesNothing()
{
    m_widget->setLayoutButtonsVisible(true);
    m_widget->show();
    // The Control press arrives with Alt marked as held, unlike the plain press that lights Add to
    // in the test above.
    QTest::keyPress(m_widget.get(), Qt::Key_Control, Qt::AltModifier);
    QVERIFY(!m_widget->button(AddToSelection)->isChecked());
    QVERIFY(m_widget->button(SingleSelection)->isChecked());
    QTest::keyRelease(m_widget.get(), Qt::Key_Control, Qt::AltModifier);
}

void TestActivityToolsWidget::showButtonsFollowTheLoadedMap()
{
    m_widget->show();
    m_widget->setShowButtonsEnabled(true);
    // Save Map obeys the same switch as the show buttons but reacts differently: it is hidden or
    // shown, while they stay in place and are enabled or disabled.
    QVERIFY(!m_widget->button(SaveMap)->isHidden());
    for (Button b : { NewShow, SaveShow, OpenShow })
        QVERIFY(m_widget->button(b)->isEnabled());
    m_widget->setShowButtonsEnabled(false);
    QVERIFY(m_widget->button(SaveMap)->isHidden());
    for (Button b : { NewShow, SaveShow, OpenShow })
        QVERIFY(!m_widget->button(b)->isEnabled());
}

void TestActivityToolsWidget::layoutButtonsShowAndHide()
{
    m_widget->show();
    m_widget->setLayoutButtonsVisible(true);
    for (Button b : { CloneSelection, RectangleSelection, CircleSelection, PolygonSelection,
                      ArcSelection, LassoSelection, FreeSelection, SingleSelection,
                      AddToSelection, ExcludeSelection, InvertSelection, ClearSelection })
        QVERIFY2(!m_widget->button(b)->isHidden(), Buttons[b].objectName);
    // These three aren't part of the layout tools' switch and stay hidden even when it is on.
    for (Button b : { NewMap, AddFixture, AddInterface })
        QVERIFY2(m_widget->button(b)->isHidden(), Buttons[b].objectName);
    QVERIFY(!m_widget->findChild<QLabel *>(QStringLiteral("spliter_1"))->isHidden());
    m_widget->setLayoutButtonsVisible(false);
    QVERIFY(m_widget->button(CloneSelection)->isHidden());
    QVERIFY(!m_widget->button(OpenMap)->isHidden());
}

void TestActivityToolsWidget::pagesFollowTheMainWindowsPage()
{
    m_widget->onShow();
    QCOMPARE(m_widget->currentPage(), ShowPageIndex);
    m_widget->onNetwork();
    QCOMPARE(m_widget->currentPage(), NetworkPageIndex);
    // Called last, from another page, because the bar starts on the layout page and an earlier
    // check would prove nothing. The file name has no bearing on the page chosen.
    m_widget->onLayout(QStringLiteral("ignored.xml"));
    QCOMPARE(m_widget->currentPage(), LayoutPageIndex);
}

void TestActivityToolsWidget::moveToolDisablesTheSelectionButtons()
{
    // The bar is never shown in this test; enabled state is independent of visibility, so hidden
    // buttons such as Add Fixture can be checked too.
    const Button selectionButtons[] = { AddFixture, AddInterface, CloneSelection,
                                        RectangleSelection, FreeSelection, AddToSelection,
                                        ExcludeSelection, SingleSelection, InvertSelection,
                                        ClearSelection };
    m_widget->handleMoveToolToggled();
    for (Button b : selectionButtons)
        QVERIFY2(!m_widget->button(b)->isEnabled(), Buttons[b].objectName);
    QVERIFY(m_widget->button(OpenMap)->isEnabled());
    m_widget->handleSelectionToggled();
    for (Button b : selectionButtons)
        QVERIFY2(m_widget->button(b)->isEnabled(), Buttons[b].objectName);
}

void TestActivityToolsWidget::statusSignalReachesTheStatusWidget()
{
    // Emitted from outside, as a caller with network news would do. The bar has to pass it on to
    // its embedded status widget, whose name label shows the first argument.
    emit m_widget->signalNetworkConnectionsStatusChanged(
            QStringLiteral("eth0"), QStringLiteral("127.0.0.1"), QString(), QString(), QString());
    auto *name = m_widget->networkConnectionsStatusWidget()->findChild<QLabel *>(
            QStringLiteral("NICNameLabel"));
    QCOMPARE(name->text(), QStringLiteral("eth0"));
}

void TestActivityToolsWidget::screenshot()
{
    m_widget->resize(985, 72);
    m_widget->setShowButtonsEnabled(true);
    m_widget->setLayoutButtonsVisible(true);
    m_widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_widget.get()));
    const QImage layout = renderWidget(m_widget.get(), QStringLiteral("activitytools_layout"));
    // The bar is dark and the checked tool is drawn in the accent blue.
    QCOMPARE(layout.pixelColor(2, 2), QColor(QStringLiteral("#222222")));
    QToolButton *rectangle = m_widget->button(RectangleSelection);
    // Turns a point five pixels inside the button into bar coordinates, since the image covers the
    // whole bar. These are logical units, so the lookup fits only an image with one pixel per
    // unit.
    const QPoint corner = rectangle->mapTo(m_widget.get(), QPoint(5, 5));
    QCOMPARE(layout.pixelColor(corner), QColor(QStringLiteral("#174E82")));
    // The Show page is only rendered; no pixel of it is compared.
    m_widget->onShow();
    renderWidget(m_widget.get(), QStringLiteral("activitytools_show"));
}

// The .moc include that follows is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestActivityToolsWidget)
#include "tst_activitytoolswidget.moc"
