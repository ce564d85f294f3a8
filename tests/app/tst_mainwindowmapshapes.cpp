#include "ExampleMapWindow.h"

#include "app/ActivityToolsConstants.h"
#include "app/ActivityToolsWidget.h"
#include "app/Lumaweave4Form.h"
#include "mapeditor/BaseSelection.h"
#include "mapeditor/MapEditorConstants.h"
#include "mapeditor/MapGraphicsView.h"
#include "mapeditor/MapView.h"
#include "mapeditor/SimLight.h"
#include "undo/UndoFramework.h"

#include <QAction>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest>

// The map's shapes of several clicks (polygon, arc, lasso) in the main
// window, drawn with the pointer as a designer draws them: a click
// anywhere else in the window is no part of the shape, it ends the shape
// and then does its own job; Escape ends it too. An ended shape leaves the
// selection as it was before the shape began and records nothing.

namespace {

using ExampleMap::Cove1;
// The first two fixtures of the example's top row, at y 28.8.
constexpr quint64 TopRowFirst = 0x99;

QUndoStack *mapHistory()
{
    return UndoFramework::instance()->history(UndoFramework::LayoutPage);
}

} // namespace

class TestMainWindowMapShapes : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void aClickElsewhereOrEscapeEndsTheShape_data();
    void aClickElsewhereOrEscapeEndsTheShape();
    void theShapeStillClosesOnTheMap();

private:
    Lumaweave4Form *form() const { return m_window->ui(); }
    MapView *map() const { return form()->MapViewWidget; }
    QWidget *viewport() const { return map()->graphicsView()->viewport(); }
    QWindow *window() const { return m_window->windowHandle(); }
    QPoint inWindow(QWidget *widget, QPoint pos) const { return widget->mapTo(m_window.get(), pos); }
    QPoint onMap(QPointF scenePoint) const
    {
        return inWindow(viewport(), map()->graphicsView()->mapFromScene(scenePoint));
    }
    void pressOnMap(QPointF p) { QTest::mousePress(window(), Qt::LeftButton, {}, onMap(p)); }
    void releaseOnMap(QPointF p) { QTest::mouseRelease(window(), Qt::LeftButton, {}, onMap(p)); }
    void clickOnMap(QPointF p)
    {
        pressOnMap(p);
        releaseOnMap(p);
    }
    void moveOnMap(QPointF p) { QTest::mouseMove(window(), onMap(p)); }
    void clickWidget(QWidget *widget)
    {
        QTest::mouseClick(window(), Qt::LeftButton, {}, inWindow(widget, widget->rect().center()));
    }
    QToolButton *toolButton(ActivityTools::Button which) const
    {
        return m_window->activityToolsWidget()->button(which);
    }
    // A shape of the tool begun on the map and left open.
    void beginShape(ActivityTools::Button tool);

    std::unique_ptr<SettingsSandbox> m_sandbox;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<Lumaweave4> m_window;
    QList<quint64> m_selected;
};

void TestMainWindowMapShapes::init()
{
    m_sandbox = std::make_unique<SettingsSandbox>();
    QVERIFY(ExampleMap::copyInto(*m_sandbox));
    m_dialogs = ScriptedDialogs();
    m_window = ExampleMap::openWindow(m_dialogs, *m_sandbox, QSize(1400, 900));
    QVERIFY(m_window);
    QCOMPARE(Lumaweave4::currentPage, int(LayoutPageId));
    QCOMPARE(map()->lightItem(Cove1)->pos(), ExampleMap::Cove1Position);
    QCOMPARE(map()->lightItem(TopRowFirst)->pos(), QPointF(100.8, 28.8));

    // Two fixtures of the top row selected with a rectangle: one step.
    pressOnMap(QPointF(96, 22));
    moveOnMap(QPointF(104, 30));
    moveOnMap(QPointF(113, 42));
    releaseOnMap(QPointF(113, 42));
    m_selected = map()->selectedLightIds();
    QCOMPARE(m_selected.size(), 2);
    QCOMPARE(mapHistory()->count(), 1);
}

void TestMainWindowMapShapes::cleanup()
{
    m_window.reset();
    m_sandbox.reset();
}

void TestMainWindowMapShapes::beginShape(ActivityTools::Button tool)
{
    clickWidget(toolButton(tool));
    BaseSelection *shape = map()->currentTool();
    switch (tool) {
    case ActivityTools::PolygonSelection:
        QCOMPARE(shape->selectionType(), int(SelectionTools::Polygon));
        clickOnMap(QPointF(300, 295));
        moveOnMap(QPointF(420, 295));
        clickOnMap(QPointF(420, 295));
        moveOnMap(QPointF(420, 330));
        break;
    case ActivityTools::ArcSelection:
        // Centre and radius, then a sweep up over part of the cove row:
        // the arc selects while it sweeps.
        QCOMPARE(shape->selectionType(), int(SelectionTools::Arc));
        clickOnMap(QPointF(380, 310));
        moveOnMap(QPointF(440, 310));
        clickOnMap(QPointF(440, 310));
        for (const QPointF &p : {QPointF(430, 280), QPointF(410, 262), QPointF(380, 250)})
            moveOnMap(p);
        QVERIFY(map()->selectedItems().contains(Cove1 + 5));
        break;
    default:
        QCOMPARE(shape->selectionType(), int(SelectionTools::Lasso));
        clickOnMap(QPointF(300, 300));
        for (const QPointF &p : {QPointF(340, 300), QPointF(360, 320), QPointF(330, 335)})
            moveOnMap(p);
        break;
    }
    QVERIFY(shape->isInProgress());
}

void TestMainWindowMapShapes::aClickElsewhereOrEscapeEndsTheShape_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<QString>("ending");
    const QList<QPair<const char *, ActivityTools::Button>> tools = {
            {"polygon", ActivityTools::PolygonSelection},
            {"arc", ActivityTools::ArcSelection},
            {"lasso", ActivityTools::LassoSelection}};
    for (const auto &[name, tool] : tools) {
        for (const char *ending : {"page button", "tool bar", "Escape"})
            QTest::addRow("%s, %s", name, ending) << int(tool) << QString::fromLatin1(ending);
    }
}

void TestMainWindowMapShapes::aClickElsewhereOrEscapeEndsTheShape()
{
    QFETCH(int, tool);
    QFETCH(QString, ending);
    beginShape(ActivityTools::Button(tool));
    BaseSelection *shape = map()->currentTool();

    // Leaving the Layout page ends its selection, with a shape or without.
    QList<quint64> selected = m_selected;
    if (ending == QLatin1String("page button")) {
        clickWidget(form()->mainToolBar->widgetForAction(form()->actionShow));
        QCOMPARE(Lumaweave4::currentPage, int(ShowPageId));
        selected.clear();
    } else if (ending == QLatin1String("tool bar")) {
        clickWidget(toolButton(ActivityTools::RectangleSelection));
        QCOMPARE(map()->currentTool()->selectionType(), int(SelectionTools::Rectangle));
    } else {
        QTest::keyClick(window(), Qt::Key_Escape);
    }

    // No corner of the click, nothing of the shape left, the selection of
    // before the shape and no step.
    QVERIFY(!shape->isInProgress());
    QCOMPARE(map()->selectedLightIds(), selected);
    for (quint64 id : std::as_const(selected))
        QCOMPARE(map()->lightItem(id)->color(), QColor(MapColors::LightSelected));
    QVERIFY(!map()->selectedItems().contains(Cove1 + 5));
    QCOMPARE(mapHistory()->count(), 1);
    if (Lumaweave4::currentPage == LayoutPageId)
        QVERIFY(UndoFramework::instance()->actions().first()->isEnabled());
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
}

void TestMainWindowMapShapes::theShapeStillClosesOnTheMap()
{
    // Between the clicks the map holds no grab, and the shape goes on: a
    // polygon around the cove row's first fixtures closes on its first
    // corner and selects them in one step; a lasso around the next two
    // closes with a double click.
    map()->setToolClearDelay(0);
    clickWidget(toolButton(ActivityTools::PolygonSelection));
    const QList<QPointF> corners = {QPointF(200, 260), QPointF(262, 260), QPointF(262, 285), QPointF(200, 285)};
    for (const QPointF &corner : corners) {
        moveOnMap(corner);
        clickOnMap(corner);
        QCOMPARE(QWidget::mouseGrabber(), nullptr);
    }
    moveOnMap(corners.first());
    clickOnMap(corners.first() + QPointF(-2, -2));
    QCOMPARE(QSet<quint64>(map()->selectedLightIds().cbegin(), map()->selectedLightIds().cend()),
             (QSet<quint64> {Cove1, Cove1 + 1}));
    QCOMPARE(mapHistory()->count(), 2);

    QTRY_VERIFY(!map()->currentTool()->isInProgress());
    clickWidget(toolButton(ActivityTools::LassoSelection));
    clickOnMap(QPointF(280, 262));
    for (const QPointF &p : {QPointF(340, 262), QPointF(340, 284), QPointF(282, 284)})
        moveOnMap(p);
    QTest::mouseDClick(window(), Qt::LeftButton, {}, onMap(QPointF(282, 284)));
    QCOMPARE(QSet<quint64>(map()->selectedLightIds().cbegin(), map()->selectedLightIds().cend()),
             (QSet<quint64> {Cove1 + 2, Cove1 + 3}));
    QCOMPARE(mapHistory()->count(), 3);
}

QTEST_MAIN(TestMainWindowMapShapes)
#include "tst_mainwindowmapshapes.moc"
