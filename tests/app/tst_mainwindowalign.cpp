// The align tool bar and the free-selection slider laid over the main
// window's map view, and what reaches the view from them.

#include "AppWidgetTestSupport.h"
#include "MainWindowTestSupport.h"

#include "app/Lumaweave4Form.h"
#include "undo/UndoFramework.h"
#include "mapeditor/MapGraphicsView.h"
#include "mapeditor/MapView.h"
#include "mapeditor/MapViewNavigation.h"
#include "model/Light.h"
#include "model/MapModel.h"
#include "mapeditor/SimLight.h"
#include "panels/ElementsWidget.h"

#include <QAction>
#include <QFile>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QSlider>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest>

#include <cmath>

// The window's map sends frames to loopback fixtures through the
// process-wide NetworkManager, so this test holds the lighting ports.

class TestMainWindowAlign : public QObject
{
    Q_OBJECT
private slots:
    // Takes one map from load to slider: two toolbar clicks, each adding one step to the layout
    // page's undo history, then a slider move that arrives as one signal from the view.
    void toolbarAndSliderReachTheMapView();
    void aDistributedSelectionMovedWithSnapTakesAGridPointEach_data();
    void aDistributedSelectionMovedWithSnapTakesAGridPointEach();
};

namespace {
// The main window on screen, its settings and questions the test's own.
struct ShownWindow
{
    // The order of these members matters, since C++ builds them top to bottom and destroys them in
    // reverse. The sandbox exists before the window is built and outlives it, the window takes the
    // address of dialogs, and form is fetched from the finished window.
    SettingsSandbox sandbox;
    ScriptedDialogs dialogs;
    Lumaweave4 window {nullptr, &dialogs};
    Lumaweave4Form *form = window.ui();
    // The constructor body runs after the members are built, so the window is complete when it is
    // shown. The tests still wait for the exposure themselves.
    ShownWindow() { window.show(); }
};
} // namespace

void TestMainWindowAlign::toolbarAndSliderReachTheMapView()
{
    installApplicationLook();
    ShownWindow shown;
    Lumaweave4 &window = shown.window;
    ScriptedDialogs &dialogs = shown.dialogs;
    SettingsSandbox &sandbox = shown.sandbox;
    Lumaweave4Form *form = shown.form;
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(form->alignToolbar->objectName(), QStringLiteral("alignToolbar"));
    QCOMPARE(form->alignToolbar->parentWidget(), form->MapViewWidget);
    QVERIFY(form->alignToolbar->isHidden()); // no map yet

    // The answer has to be in place before the action is triggered, because the load asks for its
    // file during trigger().
    dialogs.openAnswer = sandbox.writeMap(3); // (100, 100), (140, 100), (180, 100)
    form->actionLoad_Map->trigger();
    QVERIFY(form->alignToolbar->isVisible());
    QCoreApplication::processEvents();
    renderWidget(form->MapViewWidget, QStringLiteral("align-mainwindow"));

    MapView *view = form->MapViewWidget;
    // Only the first two lights are selected, at x 100 and 140. Aligning right takes the larger x,
    // so the first light goes from 100 to 140.
    view->setLightsSelected({ShowTestMap::FirstLight, ShowTestMap::FirstLight + 1}, true, false);
    QUndoStack *history = UndoFramework::instance()->history(UndoFramework::LayoutPage);
    // The history belongs to a process-wide instance, so steps are counted from here and not from
    // zero.
    const int before = history->count();
    auto *alignRight = form->alignToolbar->findChild<QToolButton *>(QStringLiteral("toolButtonAlignRight"));
    QTest::mouseClick(alignRight, Qt::LeftButton);
    QCOMPARE(view->lightItem(ShowTestMap::FirstLight)->x(), 140.0);
    QCOMPARE(history->count(), before + 1);

    auto *rotate = form->alignToolbar->findChild<QToolButton *>(QStringLiteral("rotateDevicesToolButton"));
    // The selection from the align step still holds, so one click turns the first light from 0 to
    // 90 degrees without selecting it again.
    QTest::mouseClick(rotate, Qt::LeftButton);
    QCOMPARE(view->lightItem(ShowTestMap::FirstLight)->rotation(), 90.0);
    QCOMPARE(history->count(), before + 2);

    // The spy must exist before the slider moves, as it records only what is emitted after its
    // creation. QSlider reports a value only when it changes, so 4 has to differ from the slider's
    // starting value.
    QSignalSpy brush(view, &MapView::signalSliderValueChanged);
    form->freeSelectionSliderWidget->findChild<QSlider *>(QStringLiteral("freeSelectionSlider"))->setValue(4);
    QCOMPARE(brush.count(), 1);
    QCOMPARE(brush.at(0).at(0).toInt(), 4);
}

void TestMainWindowAlign::aDistributedSelectionMovedWithSnapTakesAGridPointEach_data()
{
    // Both rows start from the same distributed lights and differ only in how the selection is
    // moved.
    QTest::addColumn<bool>("drag");
    // Distributed 8 units apart at x 103, 111, 119. The arrow key carries
    // them 12 to the right (115, 123, 131), the drag 14 (117, 125, 133);
    // the nearest grid points would put two on 120: the one nearer to it
    // takes it, the other the nearest free grid point.
    QTest::newRow("arrow key") << false;
    QTest::newRow("drag") << true;
}

// Loads three lights in a row, distributes them, moves them with snap on, then checks that each
// ends on a grid point of its own and that the map model agrees with the items on screen.
void TestMainWindowAlign::aDistributedSelectionMovedWithSnapTakesAGridPointEach()
{
    QFETCH(bool, drag);
    ShownWindow shown;
    Lumaweave4 &window = shown.window;
    Lumaweave4Form *form = shown.form;
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString path = shown.sandbox.dir.filePath(QStringLiteral("row.map"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The middle light starts off centre at 108, so that distributing has something to change.
    file.write(ShowTestMap::mapXml({QPointF(103, 100), QPointF(108, 100), QPointF(119, 100)}).toUtf8());
    // Closing flushes the buffered text to disk before the window reads the same path.
    file.close();
    shown.dialogs.openAnswer = path;
    form->actionLoad_Map->trigger();
    QCoreApplication::processEvents();
    // The test relies on snapping being on by default and does not switch it on itself. Without it
    // the grid checks below would have no ground.
    QVERIFY(form->mapViewNavigationWidget->isSnapToGridChecked());

    MapView *view = form->MapViewWidget;
    const QList<quint64> ids {1, 2, 3};
    view->setLightsSelected(ids, true, false);
    QAction *distribute = nullptr;
    // The action is looked up by its text. If none matches, the pointer stays null and the check
    // after the loop ends the test before trigger() is reached.
    for (QAction *action : form->alignToolbar->findChildren<QAction *>()) {
        if (action->text() == QLatin1String("Distribute horizontally"))
            distribute = action;
    }
    QVERIFY(distribute);
    distribute->trigger();
    // The outer lights keep their places and the middle one goes halfway between them: (103 + 119)
    // / 2 = 111.
    QCOMPARE(view->lightItem(2)->x(), 111.0);

    if (drag) {
        QGraphicsView *graphics = view->graphicsView();
        auto send = [&](QEvent::Type type, const QPointF &scenePoint) {
            // The event is sent to the MapView and not to the viewport inside it, so the point
            // goes from scene to viewport pixels and from there to the view's own coordinates.
            const QPoint local = graphics->viewport()->mapTo(view, graphics->mapFromScene(scenePoint));
            // Qt reports the buttons still held after the event, so a release carries none while
            // press and move carry the left one. The button that caused the event is the left one
            // for press and release, and none for a move.
            const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent event(type, QPointF(local), view->mapToGlobal(QPointF(local)),
                              type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(view, &event);
        };
        // The view's scale maps whole pixels back to fractions of a unit:
        // the pointer's own path decides how far the selection went.
        const QPointF start = graphics->mapToScene(graphics->mapFromScene(QPointF(115, 104)));
        // 129 - 115 gives the drag of 14 units, before both ends are rounded to whole pixels.
        const QPointF end = graphics->mapToScene(graphics->mapFromScene(QPointF(129, 104)));
        send(QEvent::MouseButtonPress, start);
        send(QEvent::MouseMove, (start + end) / 2);
        send(QEvent::MouseMove, end);
        send(QEvent::MouseButtonRelease, end);
    } else {
        QTest::keyClick(view->graphicsView()->viewport(), Qt::Key_Right);
    }
    // Equal positions collapse into one entry, so the set is as large as the id list only if no
    // two lights share a grid point.
    QSet<std::pair<double, double>> points;
    for (quint64 id : ids) {
        const QPointF p = view->lightItem(id)->pos();
        // The grid step is 12 and the remainder is zero only on a multiple of it. The y of 100 is
        // off the grid too and goes to 96, which is 4 away, and not to 108, which is 8 away.
        QCOMPARE(std::fmod(p.x(), 12.0), 0.0);
        QCOMPARE(std::fmod(p.y(), 12.0), 0.0);
        points.insert({p.x(), p.y()});
        // The item and the model are separate records of the position, and the snapped value has
        // to reach both.
        QCOMPARE(window.mapModel()->getLight(id)->pose().x, p.x());
        QCOMPARE(window.mapModel()->getLight(id)->pose().y, p.y());
    }
    QCOMPARE(points.size(), ids.size());
    // Only the key moves by an exact amount. From 115, 123 and 131, light 3 takes 132, while
    // lights 1 and 2 both lie nearest to 120. Light 2 is 3 away and light 1 is 5 away, so light 2
    // gets 120 and light 1 falls back to 108.
    if (!drag) {
        QCOMPARE(view->lightItem(1)->pos(), QPointF(108, 96));
        QCOMPARE(view->lightItem(2)->pos(), QPointF(120, 96));
        QCOMPARE(view->lightItem(3)->pos(), QPointF(132, 96));
    }
}

QTEST_MAIN(TestMainWindowAlign)
#include "tst_mainwindowalign.moc"
