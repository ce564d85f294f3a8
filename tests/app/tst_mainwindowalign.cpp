// The align tool bar and the free-selection slider laid over the main
// window's map view, and what reaches the view from them.

#include "AppWidgetTestSupport.h"
#include "MainWindowTestSupport.h"

#include "app/Lumaweave4Form.h"
#include "undo/UndoFramework.h"
#include "mapeditor/MapView.h"
#include "mapeditor/SimLight.h"
#include "panels/ElementsWidget.h"

#include <QAction>
#include <QSignalSpy>
#include <QSlider>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest>

// The window's map sends frames to loopback fixtures through the
// process-wide NetworkManager, so this test holds the lighting ports.

class TestMainWindowAlign : public QObject
{
    Q_OBJECT
private slots:
    void toolbarAndSliderReachTheMapView();
};

void TestMainWindowAlign::toolbarAndSliderReachTheMapView()
{
    installApplicationLook();
    SettingsSandbox sandbox;
    ScriptedDialogs dialogs;
    Lumaweave4 window(nullptr, &dialogs);
    Lumaweave4Form *form = window.ui();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(form->alignToolbar->objectName(), QStringLiteral("alignToolbar"));
    QCOMPARE(form->alignToolbar->parentWidget(), form->MapViewWidget);
    QVERIFY(form->alignToolbar->isHidden()); // no map yet

    dialogs.openAnswer = sandbox.writeMap(3); // (100, 100), (140, 100), (180, 100)
    form->actionLoad_Map->trigger();
    QVERIFY(form->alignToolbar->isVisible());
    QCoreApplication::processEvents();
    renderWidget(form->MapViewWidget, QStringLiteral("align-mainwindow"));

    MapView *view = form->MapViewWidget;
    view->setLightsSelected({ShowTestMap::FirstLight, ShowTestMap::FirstLight + 1}, true, false);
    QUndoStack *history = UndoFramework::instance()->history(UndoFramework::LayoutPage);
    const int before = history->count();
    auto *alignRight = form->alignToolbar->findChild<QToolButton *>(QStringLiteral("toolButtonAlignRight"));
    QTest::mouseClick(alignRight, Qt::LeftButton);
    QCOMPARE(view->lightItem(ShowTestMap::FirstLight)->x(), 140.0);
    QCOMPARE(history->count(), before + 1);

    auto *rotate = form->alignToolbar->findChild<QToolButton *>(QStringLiteral("rotateDevicesToolButton"));
    QTest::mouseClick(rotate, Qt::LeftButton);
    QCOMPARE(view->lightItem(ShowTestMap::FirstLight)->rotation(), 90.0);
    QCOMPARE(history->count(), before + 2);

    QSignalSpy brush(view, &MapView::signalSliderValueChanged);
    form->freeSelectionSliderWidget->findChild<QSlider *>(QStringLiteral("freeSelectionSlider"))->setValue(4);
    QCOMPARE(brush.count(), 1);
    QCOMPARE(brush.at(0).at(0).toInt(), 4);
}

QTEST_MAIN(TestMainWindowAlign)
#include "tst_mainwindowalign.moc"
