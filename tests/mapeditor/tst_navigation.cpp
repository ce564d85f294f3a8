// The map's navigation bar: captions, the zoom box, the tool shortcuts, the
// grid and snap toggles, the Show-page form and the swallowed clicks.

#include "NavigationLook.h"

#include "mapeditor/MapViewNavigation.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

namespace {

// Counts the mouse presses that reach it, as the map view under the bar would.
class PressCounter : public QWidget
{
public:
    int presses = 0;

protected:
    // QWidget's own handler ignores the press, and Qt hands an ignored press from a child to its
    // parent, so whatever the bar lets through is counted here.
    void mousePressEvent(QMouseEvent *event) override
    {
        ++presses;
        QWidget::mousePressEvent(event);
    }
};

} // namespace

// QTest calls init() before and cleanup() after each test function and data row, so every test
// starts with a new bar in its starting state.
class TestNavigation : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void buttonsCarryTheirNamesAndTooltips_data();
    void buttonsCarryTheirNamesAndTooltips();
    void startsWithSelectionGridAndSnapOnAndTheZoomBoxSetUp();
    void buttonsBecomeSignals_data();
    void buttonsBecomeSignals();
    void reportedZoomIsClampedAndNotEchoed_data();
    void reportedZoomIsClampedAndNotEchoed();
    void typedZoomIsSentOnce();
    void toolShortcutsClickTheirButtons();
    void gridTooltipsAlternate();
    void snapFollowsTheMenuAndTheSetting();
    void showPageModeNarrowsTheBarAndSwitchesTools();
    void pressesBetweenTheButtonsStayInTheBar();
    void styledLook();

private:
    PressCounter *m_host = nullptr;
    MapViewNavigation *m_bar = nullptr;

    // Finds a part of the bar by its object name and type. findChild returns null if either does
    // not match, so renaming a widget breaks the tests that look it up.
    template<typename T = QToolButton>
    T *child(const char *name) const
    {
        return m_bar->findChild<T *>(QLatin1String(name));
    }
    // Shortcuts and keyboard focus need an active window, so tests that send keys call this first.
    void showActive()
    {
        m_host->show();
        m_host->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_host));
    }
};

void TestNavigation::init()
{
    m_host = new PressCounter;
    // Larger than the bar, so that the host has free ground of its own;
    // pressesBetweenTheButtonsStayInTheBar clicks it at (5, 5).
    m_host->resize(600, 200);
    m_bar = new MapViewNavigation(m_host);
    m_bar->setGeometry(QRect(QPoint(20, 100), m_bar->sizeHint()));
    // Must come after setGeometry, as it passes on the size the bar has by then. Leaving the
    // Show-page form is expected to bring back this size.
    m_bar->setFullSize(m_bar->frameSize());
}

void TestNavigation::cleanup()
{
    // Takes the bar with it, since the host is its parent, so m_bar is only cleared.
    delete m_host;
    m_host = nullptr;
    m_bar = nullptr;
}

void TestNavigation::buttonsCarryTheirNamesAndTooltips_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("toolTip");
    QTest::newRow("zoom out") << "zoomOut" << "Zoom out";
    QTest::newRow("zoom in") << "zoomIn" << "Zoom in";
    QTest::newRow("fit") << "zoomToFit" << "Zoom to fit";
    QTest::newRow("selection") << "selection" << "Selection tool";
    QTest::newRow("move") << "moveToolBtn" << "Move tool";
    QTest::newRow("pan") << "moveCanvas" << "Pan tool";
    // The grid starts switched on, so its tooltip offers to hide it; gridTooltipsAlternate follows
    // the change.
    QTest::newRow("grid") << "toggleGrid" << "Hide grid";
    QTest::newRow("snap") << "snapToGrid" << "Snap to grid";
}

void TestNavigation::buttonsCarryTheirNamesAndTooltips()
{
    QFETCH(QString, name);
    QFETCH(QString, toolTip);
    auto *button = m_bar->findChild<QToolButton *>(name);
    QVERIFY(button);
    QCOMPARE(button->toolTip(), toolTip);
    QVERIFY(button->text().isEmpty());
}

void TestNavigation::startsWithSelectionGridAndSnapOnAndTheZoomBoxSetUp()
{
    QCOMPARE(m_bar->objectName(), QStringLiteral("MapViewNavigation"));
    QCOMPARE(m_bar->windowTitle(), QStringLiteral("Form"));
    QVERIFY(child("selection")->isChecked());
    QVERIFY(!child("moveCanvas")->isChecked());
    QVERIFY(child("toggleGrid")->isChecked());
    QVERIFY(child("snapToGrid")->isChecked());
    QVERIFY(m_bar->isSnapToGridChecked());
    // The host is not shown in this test, so isVisible() would be false for every child.
    // isHidden() tells only whether the button itself was hidden.
    QVERIFY(child("moveToolBtn")->isHidden());
    // The background button opens the balloon, so it shows.
    QVERIFY(!child("setImage")->isHidden());
    QCOMPARE(child("selection")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+P")));
    QCOMPARE(child("moveCanvas")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+M")));
    auto *group = m_bar->findChild<QButtonGroup *>(QStringLiteral("moveToolsButtonGroup"));
    // An exclusive group unchecks the old tool when another is checked; the shortcut test relies
    // on that.
    QVERIFY(group && group->exclusive());
    QCOMPARE(group->buttons().size(), 3);

    auto *box = child<QSpinBox>("mapViewNavigationZoomBox");
    QVERIFY(box);
    QCOMPARE(box->minimum(), 1);
    QCOMPARE(box->maximum(), 200);
    QCOMPARE(box->suffix(), QStringLiteral("%"));
    QCOMPARE(box->buttonSymbols(), QAbstractSpinBox::NoButtons);
    QCOMPARE(box->value(), 100);
    // Little room for four characters; styledLook checks that 200% fits.
    QCOMPARE(box->size(), QSize(36, 16));
    QVERIFY(!child<QLabel>("separator")->pixmap().isNull());
}

void TestNavigation::buttonsBecomeSignals_data()
{
    QTest::addColumn<QString>("name");
    // The signal is kept as the text that SIGNAL() makes, which lets a table row name it and
    // QSignalSpy look it up at run time.
    QTest::addColumn<QByteArray>("signal");
    QTest::newRow("zoom out") << "zoomOut" << QByteArray(SIGNAL(zoomOut()));
    QTest::newRow("zoom in") << "zoomIn" << QByteArray(SIGNAL(zoomIn()));
    QTest::newRow("fit") << "zoomToFit" << QByteArray(SIGNAL(zoomToFit()));
    QTest::newRow("pan") << "moveCanvas" << QByteArray(SIGNAL(moveCanvas()));
    // This button is already checked at the start, so the signal has to come from the click and
    // not from a change of state.
    QTest::newRow("selection") << "selection" << QByteArray(SIGNAL(toggleSelection()));
    QTest::newRow("move") << "moveToolBtn" << QByteArray(SIGNAL(toggleMoveTool()));
    QTest::newRow("background image") << "setImage" << QByteArray(SIGNAL(setImage()));
    // One click on setImage sends two signals; each row watches one of them.
    QTest::newRow("background balloon") << "setImage" << QByteArray(SIGNAL(signalShowBackgroundToolTip()));
}

void TestNavigation::buttonsBecomeSignals()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, signal);
    QSignalSpy spy(m_bar, signal.constData());
    m_bar->findChild<QToolButton *>(name)->click();
    QCOMPARE(spy.count(), 1);
}

void TestNavigation::reportedZoomIsClampedAndNotEchoed_data()
{
    QTest::addColumn<int>("reported");
    QTest::addColumn<int>("shown");
    QTest::newRow("far in") << 250 << 200;
    QTest::newRow("far out") << 0 << 1;
    QTest::newRow("negative") << -40 << 1;
    QTest::newRow("in range") << 37 << 37;
    QTest::newRow("upper edge") << 200 << 200;
}

void TestNavigation::reportedZoomIsClampedAndNotEchoed()
{
    QFETCH(int, reported);
    QFETCH(int, shown);
    // The map reports its zoom through handleZoomChanged. If the bar sent it back, a reported 250
    // would return to the map as a request for 200.
    QSignalSpy spy(m_bar, &MapViewNavigation::signalZoomPercentageChanged);
    m_bar->handleZoomChanged(reported);
    QCOMPARE(child<QSpinBox>("mapViewNavigationZoomBox")->value(), shown);
    QCOMPARE(spy.count(), 0);
}

void TestNavigation::typedZoomIsSentOnce()
{
    showActive();
    auto *box = child<QSpinBox>("mapViewNavigationZoomBox");
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    QSignalSpy spy(m_bar, &MapViewNavigation::signalZoomPercentageChanged);
    // Typing replaces the selected 100; without this the digits would go into the old text.
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("50"));
    QCOMPARE(spy.count(), 0); // nothing while typing
    // Return commits the text, and one commit must give one signal even though the text read 5 on
    // the way to 50.
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toDouble(), 50.0);
}

void TestNavigation::toolShortcutsClickTheirButtons()
{
    showActive();
    QSignalSpy pan(m_bar, &MapViewNavigation::moveCanvas);
    QSignalSpy selection(m_bar, &MapViewNavigation::toggleSelection);

    // The key goes to the host and not to a button, because the shortcut has to work across the
    // window.
    QTest::keyClick(m_host, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    // The click is animated, so its signal comes some time after the key.
    QTRY_COMPARE(pan.count(), 1);
    QVERIFY(child("moveCanvas")->isChecked());
    QVERIFY(!child("selection")->isChecked());

    QTest::keyClick(m_host, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE(selection.count(), 1);
    QVERIFY(child("selection")->isChecked());
    QVERIFY(!child("moveCanvas")->isChecked());

    // On the Show page the selection button is gone and so is its shortcut.
    m_bar->setShowPageMode(true);
    // The mode switch has itself picked the pan tool and sent moveCanvas, so the spies are emptied
    // after it.
    selection.clear();
    pan.clear();
    QTest::keyClick(m_host, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::qWait(150); // longer than a shortcut's animated click
    QCOMPARE(selection.count(), 0);
    QVERIFY(child("moveCanvas")->isChecked());
    // The pan tool is already active, yet its shortcut still sends the signal.
    QTest::keyClick(m_host, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE(pan.count(), 1);
}

void TestNavigation::gridTooltipsAlternate()
{
    QSignalSpy spy(m_bar, &MapViewNavigation::toggleGrid);
    QToolButton *grid = child("toggleGrid");
    QTest::mouseClick(grid, Qt::LeftButton);
    QCOMPARE(grid->toolTip(), QStringLiteral("Show grid"));
    QVERIFY(!grid->isChecked());
    QTest::mouseClick(grid, Qt::LeftButton);
    QCOMPARE(grid->toolTip(), QStringLiteral("Hide grid"));
    QCOMPARE(spy.count(), 2);

    // The View menu's grid action works the same button.
    m_bar->handleActionToggleGrid();
    QCOMPARE(grid->toolTip(), QStringLiteral("Show grid"));
    QCOMPARE(spy.count(), 3);
}

void TestNavigation::snapFollowsTheMenuAndTheSetting()
{
    QSignalSpy spy(m_bar, &MapViewNavigation::signalSnapToGridStateChanged);
    m_bar->handleSnapToGridTriggered(true); // the argument is not used
    QCOMPARE(spy.count(), 1);
    // Snap starts on, so the first trigger turns it off although true was passed, and the second
    // turns it on although false was passed.
    QCOMPARE(spy.at(0).at(0).toBool(), false);
    QVERIFY(!m_bar->isSnapToGridChecked());
    m_bar->handleSnapToGridTriggered(false);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).toBool(), true);

    m_bar->setSnapToGridChecked(true); // the same state: nothing to report
    QCOMPARE(spy.count(), 2);
    m_bar->setSnapToGridChecked(false);
    QCOMPARE(spy.count(), 3);
    QCOMPARE(spy.at(2).at(0).toBool(), false);
}

void TestNavigation::showPageModeNarrowsTheBarAndSwitchesTools()
{
    showActive();
    const QSize full = m_bar->frameSize();
    QToolButton *selection = child("selection");
    QToolButton *snap = child("snapToGrid");
    // Each hidden button takes its width and a gap of 12 with it. Both widths are read here,
    // before the mode changes the bar.
    const int removed = selection->width() + snap->width() + 2 * 12;
    QSignalSpy pan(m_bar, &MapViewNavigation::moveCanvas);
    QSignalSpy selectionTool(m_bar, &MapViewNavigation::toggleSelection);

    m_bar->setShowPageMode(true);
    QVERIFY(selection->isHidden());
    QVERIFY(snap->isHidden());
    // With its button gone the selection tool cannot stay active, so the bar checks pan and
    // announces it once.
    QVERIFY(child("moveCanvas")->isChecked());
    QCOMPARE(pan.count(), 1);
    QCOMPARE(m_bar->size(), QSize(full.width() - removed, full.height()));
    // What remains still fits: the last button ends inside the bar.
    QToolButton *grid = child("toggleGrid");
    QVERIFY(grid->mapTo(m_bar, QPoint(grid->width(), 0)).x() <= m_bar->width());

    m_bar->setShowPageMode(false);
    QVERIFY(!selection->isHidden());
    QVERIFY(!snap->isHidden());
    // The way back picks the selection tool again, also with a single signal.
    QVERIFY(selection->isChecked());
    QCOMPARE(selectionTool.count(), 1);
    QCOMPARE(m_bar->size(), full);
}

void TestNavigation::pressesBetweenTheButtonsStayInTheBar()
{
    showActive();
    QToolButton *zoomIn = child("zoomIn");
    QToolButton *fit = child("zoomToFit");
    // The gap between two buttons belongs to the bar's frame.
    const QPoint gap = zoomIn->mapTo(m_bar, QPoint(zoomIn->width() + 6, zoomIn->height() / 2));
    QWidget *under = m_bar->childAt(gap);
    QVERIFY(under && under != zoomIn && under != fit);
    // QTest delivers to exactly the widget it is given, so the point is translated into that
    // widget's own coordinates.
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(m_bar, gap));
    // QWidget turns an unhandled double click into a press, so one that got through would be
    // counted too.
    QTest::mouseDClick(under, Qt::LeftButton, {}, under->mapFrom(m_bar, gap));
    QCOMPARE(m_host->presses, 0);

    // Outside the bar the host still hears its presses, and the buttons work.
    QTest::mouseClick(m_host, Qt::LeftButton, {}, QPoint(5, 5));
    // Shows that the counter works, so the 0 above means something.
    QCOMPARE(m_host->presses, 1);
    QSignalSpy spy(m_bar, &MapViewNavigation::zoomIn);
    QTest::mouseClick(zoomIn, Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
}

void TestNavigation::styledLook()
{
    const NavigationLook look;
    showActive();
    QVERIFY(NavigationLook::applied());
    const QImage full = m_bar->grab().toImage();
    look.save(full, "navbar-full");
    // The frame's face, away from every button.
    QCOMPARE(QColor(full.pixel(3, full.height() / 2)).name(), QStringLiteral("#2d2d32"));
    // A grid line of the checked grid button is drawn in the checked blue.
    QToolButton *grid = child("toggleGrid");
    // In the bar's coordinates, because the image is a picture of the bar.
    const QRect gridRect(grid->mapTo(m_bar, QPoint(0, 0)), grid->size());
    QVERIFY(NavigationLook::holdsColour(full, gridRect, QColor("#0091FF")));
    // The zoom box shows its whole text.
    auto *box = child<QSpinBox>("mapViewNavigationZoomBox");
    // 200 is the upper limit and so gives the longest text, 200%.
    m_bar->handleZoomChanged(200);
    const QLineEdit *edit = box->findChild<QLineEdit *>();
    QVERIFY(edit->fontMetrics().horizontalAdvance(edit->text()) <= edit->width());

    m_bar->setShowPageMode(true);
    look.save(m_bar->grab().toImage(), "navbar-showpage");
}

QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
