// The navigation bar and the background balloon inside the main window:
// where they sit, and that their signals reach the map view, the activity
// tool bar and the window's background commands.

#include "MainWindowTestSupport.h"

#include "app/Lumaweave4Form.h"
#include "color/VTColor.h"
#include "mapeditor/BackgroundCustomToolButtonToolTip.h"
#include "mapeditor/BackgroundImageSettings.h"
#include "mapeditor/BackgroundToolTipBodyWidget.h"
#include "mapeditor/MapGraphicsScene.h"
#include "mapeditor/MapGraphicsView.h"
#include "mapeditor/MapView.h"
#include "mapeditor/MapViewNavigation.h"
#include "model/MapModel.h"
#include "panels/ColorPickerDialog.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>

// The window's map sends its frames through the process-wide NetworkManager
// to loopback fixtures, so these tests hold the lighting ports too.

class TestNavigationWiring : public QObject
{
    Q_OBJECT

private slots:
    void init();
    // Both run around each test. init makes no window: a test calls createWindow itself, after it
    // has stored any settings the window is to read.
    void cleanup();
    void barAndBalloonSitOverTheMapView();
    void barDrivesTheMapView();
    void gridAndSnapActionsWorkTheBarsButtons();
    void snapSettingIsReadIntoTheBar();
    void showPageNarrowsTheBarAndLayoutRestoresIt();
    void backgroundButtonOpensTheBalloonWhoseChoicesReachTheMap();

private:
    std::unique_ptr<SettingsSandbox> m_sandbox;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<Lumaweave4> m_window;

    // Valid only after createWindow, since m_window is null until then. The helpers below all go
    // through it.
    Lumaweave4Form *form() const { return m_window->ui(); }
    MapViewNavigation *bar() const { return form()->mapViewNavigationWidget; }
    BackgroundCustomToolButtonToolTip *balloon() const { return form()->backgroundCustomToolButtonToolTip; }
    MapGraphicsScene *scene() const { return form()->MapViewWidget->scene(); }
    template<typename T = QToolButton>
    T *barChild(const char *name) const
    {
        // Looks the child up by object name and type and gives null if either differs. The tests
        // use the result unchecked, so renaming a button in the form breaks them here.
        return bar()->findChild<T *>(QLatin1String(name));
    }
    template<typename T = QToolButton>
    T *balloonChild(const char *name) const
    {
        return balloon()->findChild<T *>(QLatin1String(name));
    }
    void createWindow()
    {
        m_window = std::make_unique<Lumaweave4>(nullptr, &m_dialogs);
        m_window->resize(1280, 800);
        m_window->show();
        // A failure here returns from this helper alone; the calling test goes on.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    // In the map view's coordinates: where the balloon's pointer ends, and
    // the middle of the background button.
    int pointerTip() const
    {
        // The balloon is a child of the map view, so its x is already in the view's coordinates,
        // and the shape's point 2 is relative to the balloon. With the balloon at 400 and that
        // point at 143, the tip is at 543.
        return balloon()->x() + BackgroundCustomToolButtonToolTip::pointerShape(balloon()->width(),
                                                                                balloon()->height())
                                        .at(2)
                                        .x();
    }
    int buttonMiddle() const
    {
        QToolButton *button = barChild("setImage");
        // mapTo climbs from the button through the bar to the map view, which works only while the
        // view is an ancestor of the button.
        return button->mapTo(form()->MapViewWidget, QPoint(button->width() / 2, 0)).x();
    }
    void loadMap()
    {
        // The action asks for its file through m_dialogs, so the answer has to be there before the
        // trigger.
        m_dialogs.openAnswer = m_sandbox->writeMap(3);
        form()->actionLoad_Map->trigger();
        QVERIFY(!m_window->mapModel()->isEmpty());
    }
};

void TestNavigationWiring::init()
{
    m_sandbox = std::make_unique<SettingsSandbox>();
    m_dialogs = ScriptedDialogs();
}

void TestNavigationWiring::cleanup()
{
    // The window goes first, so that it never outlives the settings it was built over.
    m_window.reset();
    m_sandbox.reset();
}

void TestNavigationWiring::barAndBalloonSitOverTheMapView()
{
    createWindow();
    MapView *mapView = form()->MapViewWidget;
    QCOMPARE(m_window->findChild<MapViewNavigation *>(QStringLiteral("mapViewNavigationWidget")), bar());
    QCOMPARE(m_window->findChild<BackgroundCustomToolButtonToolTip *>(
                     QStringLiteral("backgroundCustomToolButtonToolTip")),
             balloon());
    QCOMPARE(bar()->parentWidget(), mapView);
    QCOMPARE(balloon()->parentWidget(), mapView);
    QCOMPARE(bar()->fullSize(), bar()->frameSize());
    QVERIFY(bar()->isVisible());
    QVERIFY(balloon()->isHidden());
    QCOMPARE(balloon()->size(), QSize(287, 194));

    // Centred on the map view's bottom edge, above its scroll bar (reported
    // as 10 px high while it can scroll), the balloon above the bar.
    m_window->resize(1100, 700);
    // A maximum above 0 means that the canvas is wider than the viewport.
    const int scrollBar = mapView->graphicsView()->horizontalScrollBar()->maximum() > 0 ? 10 : 0;
    // For a view of 800 by 600 that can scroll and a bar of 300 by 40, the bar belongs at (250,
    // 550). The compare retries because the new layout may take some events to arrive.
    QTRY_COMPARE(bar()->pos(), QPoint(mapView->width() / 2 - bar()->width() / 2,
                                      mapView->height() - scrollBar - bar()->height()));
    // The balloon's top is 200 px above the bar's. As it is 194 px high, a gap of 6 px remains.
    QCOMPARE(balloon()->y(), mapView->height() - scrollBar - bar()->height() - 200);
    QCOMPARE(pointerTip(), buttonMiddle());
}

void TestNavigationWiring::barDrivesTheMapView()
{
    createWindow();
    MapView *mapView = form()->MapViewWidget;
    auto *box = barChild<QSpinBox>("mapViewNavigationZoomBox");
    QCOMPARE(mapView->zoomPercentage(), 100);

    // One click changes the zoom by one percentage point.
    barChild("zoomIn")->click();
    QCOMPARE(mapView->zoomPercentage(), 101);
    QCOMPARE(box->value(), 101); // the view reports back
    barChild("zoomOut")->click();
    QCOMPARE(box->value(), 100);

    // From here the change goes the other way, from the box to the view.
    box->setValue(50); // as typed and confirmed
    QCOMPARE(mapView->zoomPercentage(), 50);

    barChild("moveCanvas")->click();
    QCOMPARE(mapView->pointerMode(), 2);
    barChild("selection")->click();
    QCOMPARE(mapView->pointerMode(), 0);
}

void TestNavigationWiring::gridAndSnapActionsWorkTheBarsButtons()
{
    createWindow();
    MapView *mapView = form()->MapViewWidget;
    QVERIFY(mapView->isGridVisible());
    form()->actionToggleGrid->trigger();
    QVERIFY(!mapView->isGridVisible());
    QVERIFY(!barChild("toggleGrid")->isChecked());
    // The text names what the next click will do, so it reads "Show grid" while the grid is
    // hidden.
    QCOMPARE(barChild("toggleGrid")->toolTip(), QStringLiteral("Show grid"));
    QCOMPARE(form()->actionToggleGrid->text(), QStringLiteral("Show grid"));
    barChild("toggleGrid")->click();
    QVERIFY(mapView->isGridVisible());

    QVERIFY(mapView->isSnapToGrid());
    form()->actionSnapToGrid->trigger();
    QVERIFY(!bar()->isSnapToGridChecked());
    QVERIFY(!mapView->isSnapToGrid());
    // The menu texts are brought up to date by this call, so it comes before the text is read.
    m_window->updateMainMenu();
    QCOMPARE(form()->actionSnapToGrid->text(), QStringLiteral("Snap to grid (Off)"));
    // The map view's own snap action goes through the bar as well.
    emit mapView->signalSnapToGridTriggered(false);
    // The signal carried false and the snap still came on: its argument is not the wanted state,
    // the bar's button is toggled instead.
    QVERIFY(bar()->isSnapToGridChecked());
    QVERIFY(mapView->isSnapToGrid());

    // Closing writes the bar's state.
    form()->actionSnapToGrid->trigger();
    // The snap was on until the trigger above, so the value to be stored is false.
    m_window->close();
    QCOMPARE(SettingsSandbox::store().value(QStringLiteral("Snap to grid")).toBool(), false);
}

void TestNavigationWiring::snapSettingIsReadIntoTheBar()
{
    // Stored before the window exists, because the setting is read while the window is being set
    // up.
    SettingsSandbox::store().setValue(QStringLiteral("Snap to grid"), false);
    createWindow();
    QVERIFY(!bar()->isSnapToGridChecked());
    QVERIFY(!form()->MapViewWidget->isSnapToGrid());
}

void TestNavigationWiring::showPageNarrowsTheBarAndLayoutRestoresIt()
{
    createWindow();
    loadMap();
    const QSize full = bar()->fullSize();
    QToolButton *selection = barChild("selection");
    // Each of the two buttons takes its own width and 12 px more with it. Two buttons of 30 px
    // would make the bar 84 px narrower. The widths are read while the Layout page still shows
    // both.
    const int removed = selection->width() + barChild("snapToGrid")->width() + 2 * 12;

    form()->actionShow->trigger();
    QCOMPARE(bar()->size(), QSize(full.width() - removed, full.height()));
    QVERIFY(selection->isHidden());
    QCOMPARE(form()->MapViewWidget->pointerMode(), 2); // the pan tool

    form()->actionLayout->trigger();
    // The full size comes back exactly, so switching pages does not shrink the bar bit by bit.
    QCOMPARE(bar()->size(), full);
    QVERIFY(selection->isChecked());
    QCOMPARE(form()->MapViewWidget->pointerMode(), 0);
}

void TestNavigationWiring::backgroundButtonOpensTheBalloonWhoseChoicesReachTheMap()
{
    createWindow();
    QTest::mouseClick(barChild("setImage"), Qt::LeftButton);
    QVERIFY(balloon()->isVisible());
    // The pointer points at the button that opened the balloon, also when
    // the Show page has narrowed the bar.
    QCOMPARE(pointerTip(), buttonMiddle());
    loadMap();
    form()->actionShow->trigger();
    // Lets pending layout work finish, so that the balloon is placed against the narrowed bar.
    QCoreApplication::processEvents();
    // Hidden first, so that the click opens it anew and its position is worked out again.
    balloon()->hideBackgroundToolTip();
    QTest::mouseClick(barChild("setImage"), Qt::LeftButton);
    QVERIFY(balloon()->isVisible());
    QCOMPARE(pointerTip(), buttonMiddle());
    form()->actionLayout->trigger();

    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString path = m_sandbox->dir.filePath(QStringLiteral("floor plan.png"));
    // A real picture is written because the scene is later checked for a loaded image, not just
    // for the path.
    QVERIFY(picture.save(path));
    m_dialogs.openAnswer = path;
    QTest::mouseClick(balloonChild<QPushButton>("browseBackgroundImagePushButton"), Qt::LeftButton);
    QVERIFY(m_dialogs.asked.contains(QStringLiteral("Select a background image")));
    QCOMPARE(m_window->mapModel()->imageFile(), path);
    // The label shows the bare file name, while the model and the scene keep the whole path.
    QCOMPARE(balloonChild<QLabel>("imageNameLabel")->text(), QStringLiteral("floor plan.png"));
    QCOMPARE(scene()->backgroundSettings().imagePath(), path);
    QVERIFY(scene()->backgroundSettings().image());
    QCOMPARE(scene()->backgroundSettings().scalingMode(), 0);
    QCOMPARE(scene()->backgroundSettings().opacity(), 1.0);

    balloonChild<QSlider>("opacityHorizontalSlider")->setValue(37);
    // The expected value is divided as float and then widened. That gives about 0.370000005, which
    // differs from the double 0.37 by more than QCOMPARE tolerates.
    QCOMPARE(scene()->backgroundSettings().opacity(), double(37.0f / 100.0f));

    // Takes the place of the modal run, which would wait for a user. The Accepted result is what
    // makes the balloon use the colour.
    balloon()->body()->setColorDialogRunner([](ColorPickerDialog &dialog) {
        dialog.setColor(VTColor::fromRgb(255, 0, 0));
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(balloonChild("colorPickerToolButton"), Qt::LeftButton);
    QCOMPARE(scene()->backgroundColor(), QColor(Qt::red));

    QTest::mouseClick(balloonChild("removeBackgroundToolButton"), Qt::LeftButton);
    QVERIFY(m_window->mapModel()->imageFile().isEmpty());
    QVERIFY(scene()->backgroundSettings().imagePath().isEmpty());
    // Without an image the mode is -1, as against 0 once one has been chosen.
    QCOMPARE(scene()->backgroundSettings().scalingMode(), -1);

    QTest::mouseClick(balloonChild("closeButton"), Qt::LeftButton);
    QVERIFY(balloon()->isHidden());
}

QTEST_MAIN(TestNavigationWiring)
#include "tst_navigationwiring.moc"
