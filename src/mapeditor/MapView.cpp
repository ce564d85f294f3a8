/*
 * Runs the map editor's widget: it owns the scene and view, keeps one fixture item per light, and
 * turns mouse, key, menu and tree input into selections, moves and zoom. A left-button gesture
 * either feeds a selection tool, drags the selected fixtures, or carries them with the move tool.
 * While fixtures are carried they belong to the move group and their positions are relative to it,
 * so old state is taken before they join and new state read after they leave. Recorded selection
 * changes run between takeSnapshot() and recordSelectionChange(). Live colours are published by
 * takeLiveColors() and reach the items at the latest before the next paint.
 */
#include "mapeditor/MapView.h"

#include "guicommon/ActivityToolButtonId.h"
#include "undo/UndoFramework.h"
#include "mapeditor/ArcSelection.h"
#include "mapeditor/FreeSelection.h"
#include "mapeditor/GraphicItemGroup.h"
#include "mapeditor/GridSnap.h"
#include "mapeditor/InputState.h"
#include "mapeditor/LassoSelection.h"
#include "mapeditor/MapGraphicsScene.h"
#include "mapeditor/MapGraphicsView.h"
#include "mapeditor/MapUndoCommands.h"
#include "mapeditor/PolygonSelection.h"
#include "mapeditor/RectangleSelection.h"
#include "mapeditor/ShapeCancelWatch.h"
#include "mapeditor/SimLight.h"
#include "model/FrameWorkers.h"
#include "model/Group.h"
#include "model/Light.h"
#include "model/MapModel.h"
#include "show/EffectEngine.h"
#include "show/EngineClock.h"
#include "show/effects/SelectionEffect.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

using namespace MapViewSettings;

MapView::MapView(QWidget *parent)
    : QWidget(parent)
{
    // Comes first because it creates m_frame, the parent of the layout and view below.
    buildForm();
    m_scene = new MapGraphicsScene(MapGeometry::DefaultSceneSize, MapGeometry::DefaultSceneSize);
    m_viewLayout = new QVBoxLayout(m_frame);
    m_viewLayout->setContentsMargins(0, 0, 0, 0);
    m_view = new MapGraphicsView(m_frame);
    m_viewLayout->addWidget(m_view);
    m_view->setScene(m_scene);
    // Colours published from another thread are brought into the scene here, on the GUI thread,
    // just before it is drawn.
    m_view->setBeforePaint([this] { applyLiveColors(); });
    setAttribute(Qt::WA_MouseTracking);
    setEnabled(true);

    m_rectangleTool = new RectangleSelection(this, m_scene);
    m_circleTool = new CircleSelection(this, m_scene);
    m_polygonTool = new PolygonSelection(this, m_scene);
    m_lassoTool = new LassoSelection(this, m_scene);
    m_arcTool = new ArcSelection(this, m_scene);
    m_freeTool = new FreeSelection(this, m_scene);
    m_currentTool = m_rectangleTool;
    m_selectionMode = SelectionTools::Replace;

    buildContextMenu();

    m_toolClearTimer = new QTimer(this);
    m_toolClearTimer->setSingleShot(true);
    m_toolClearTimer->setInterval(ToolClearDelayMs);
    connect(m_toolClearTimer, &QTimer::timeout, this, &MapView::clearToolNow);
    // The watch gets three callbacks: whether a widget belongs to the map, whether a shape is
    // being drawn, and how to drop it. They use the tools and the timer, so both exist by now.
    m_shapeWatch = new ShapeCancelWatch(
            [this](const QWidget *widget) {
                // The press reaches the map view through its frame.
                return widget == this || widget == m_frame || widget == m_view || m_view->isAncestorOf(widget);
            },
            [this] { return multiClickShapeInProgress(); }, [this] { cancelShape(); }, this);

    connect(this, &MapView::signalSliderValueChanged, m_freeTool, &FreeSelection::handleSliderValueChanged);
    connect(m_view->horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int maximum) {
        emit signalScrollBarIsVisible(maximum > 0 ? 10 : 0);
    });
    // Direct, so the fixture has its new colour by the time the scene's emit returns.
    connect(m_scene, &MapGraphicsScene::signalSelectLight, this,
            &MapView::handleSelectionLightChangedDragEffect, Qt::DirectConnection);
    connect(m_scene, &MapGraphicsScene::signalDropEffectOnSelectedLights, this,
            &MapView::signalDropEffectOnSelectedLights);
    connect(m_scene, &MapGraphicsScene::signalEnsureSelectionVisible, this,
            &MapView::handleEnsureSelectionVisible);
    connect(m_scene, &MapGraphicsScene::signalClearSelection, this, &MapView::clearSelection);

    // Both are watched: keys go to the view, while wheel and pointer events over the map arrive at
    // its viewport.
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);
    // The pointer moving over the map without a button draws the next edge
    // of a shape of several clicks (see eventFilter).
    m_view->viewport()->setMouseTracking(true);
    m_scene->centreImageRect(rect());
    setAcceptDrops(true);
}

MapView::~MapView()
{
    // Stopped before the tools are deleted, since its callbacks ask the current tool.
    m_shapeWatch->stop();
    // From here on no event of the view may come back into a half-destroyed MapView.
    m_view->viewport()->removeEventFilter(this);
    m_view->removeEventFilter(this);
    delete m_rectangleTool;
    delete m_circleTool;
    delete m_polygonTool;
    delete m_lassoTool;
    delete m_arcTool;
    delete m_freeTool;
    delete m_contextMenu;
    if (m_moveGroup)
        m_moveGroup->removeAll();
    // Detached first, so that the view does not follow the scene while its items go.
    m_view->setScene(nullptr);
    // Deletes just the items outside the scene; those inside go with m_scene at the end.
    forgetLightItems();
    tearDownPreview();
    delete m_view;
    delete m_scene;
}

void MapView::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(MapCaptions::ObjectName);
    resize(1600, 1000);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(300, 0);
    setStyleSheet(QString());
    m_gridLayout = new QGridLayout(this);
    m_gridLayout->setObjectName(MapCaptions::LayoutName);
    m_gridLayout->setSpacing(0);
    m_gridLayout->setSizeConstraint(QLayout::SetMinAndMaxSize);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    m_frame = new QFrame(this);
    m_frame->setObjectName(MapCaptions::FrameName);
    m_frame->setMinimumSize(100, 100);
    // The menu is opened by mousePressEvent() on a selected fixture, so the frame leaves Qt's
    // context-menu events to its parent.
    m_frame->setContextMenuPolicy(Qt::NoContextMenu);
    m_frame->setFrameShape(QFrame::StyledPanel);
    m_frame->setFrameShadow(QFrame::Raised);
    m_frame->setLineWidth(1);
    m_gridLayout->addWidget(m_frame, 0, 0);
    setWindowTitle(MapCaptions::WindowTitle);
}

void MapView::buildContextMenu()
{
    // Has no parent, so the destructor deletes it; the actions belong to this widget.
    m_contextMenu = new QMenu();
    m_createGroupAction = new QAction(MapCaptions::CreateGroup, this);
    m_rotateClockwiseAction = new QAction(MapCaptions::RotateClockwise, this);
    m_rotateCounterClockwiseAction = new QAction(MapCaptions::RotateCounterClockwise, this);
    m_flipHorizontalAction = new QAction(MapCaptions::FlipHorizontal, this);
    m_flipVerticalAction = new QAction(MapCaptions::FlipVertical, this);
    m_rotateByAngleAction = new QAction(MapCaptions::RotateByAngle, this);
    m_snapToGridAction = new QAction(MapCaptions::SnapToGrid, this);
    m_snapToGridAction->setCheckable(true);
    m_snapToGridAction->setChecked(m_snapToGrid);
    m_invertSelectionAction = new QAction(MapCaptions::InvertSelection, this);
    m_contextMenu->addActions({m_createGroupAction, m_rotateClockwiseAction,
                               m_rotateCounterClockwiseAction, m_rotateByAngleAction,
                               m_flipHorizontalAction, m_flipVerticalAction,
                               m_invertSelectionAction, m_snapToGridAction});
    connect(m_createGroupAction, &QAction::triggered, this, &MapView::signalCreateNewGroup);
    connect(m_rotateClockwiseAction, &QAction::triggered, this, &MapView::handleClockwiseRotationAction);
    connect(m_rotateCounterClockwiseAction, &QAction::triggered, this,
            &MapView::handleCounterClockwiseRotationAction);
    connect(m_flipHorizontalAction, &QAction::triggered, this, &MapView::flipSelectionHorizontally);
    connect(m_flipVerticalAction, &QAction::triggered, this, &MapView::flipSelectionVertically);
    connect(m_rotateByAngleAction, &QAction::triggered, this, &MapView::handleCustomRotationAction);
    // Inverting from the menu is an edit like the tool bar's: one undo step.
    connect(m_invertSelectionAction, &QAction::triggered, this, &MapView::invertSelectionRecorded);
    // The action passes the wish on; handleSnapToGridChanged() stores the new state and sets the
    // check mark to match.
    connect(m_snapToGridAction, &QAction::triggered, this, &MapView::signalSnapToGridTriggered);
}

// The actions that move or turn the selected fixtures, shown and hidden together. Creating a
// group, inverting the selection and snapping are not among them.
QList<QAction *> MapView::editActions() const
{
    return {m_rotateClockwiseAction, m_rotateCounterClockwiseAction, m_rotateByAngleAction,
            m_flipHorizontalAction, m_flipVerticalAction};
}

void MapView::setEditActionsVisible(bool visible)
{
    for (QAction *action : editActions())
        action->setVisible(visible);
}

// --- Model, items and preview ------------------------------------------------

void MapView::tearDownPreview()
{
    if (!m_selectionEngine)
        return;
    // The engine is paused and lets go of the effect before either is deleted, so no frame can
    // reach a deleted effect. The pointers become null because other methods test them to see
    // whether a preview exists.
    m_selectionEngine->pause(true);
    m_selectionEffect->setActive(false);
    m_selectionEngine->removeEffect(m_selectionEffect);
    delete m_selectionEffect;
    delete m_selectionEngine;
    m_selectionEffect = nullptr;
    m_selectionEngine = nullptr;
}

// Fits the grid and the lights of a new model to each other, then builds a fresh selection
// preview. The preview starts paused and inactive whatever the editing mode, so
// setMapEditingEnabled() has to be called after this.
void MapView::setMapModel(MapModel *model, int framesPerSecond)
{
    m_mapModel = model;
    m_refreshLimit = DefaultRefreshLimit;
    m_refreshCounter = 0;
    m_zoomScale = DefaultZoomScale;
    QRectF mapRect(model->boundingRect());
    // Asks for one more grid step on the right and at the bottom than the map's own extent.
    mapRect.adjust(0, 0, MapGeometry::GridStep, MapGeometry::GridStep);
    QRectF grid = m_scene->gridRect();
    if (!grid.contains(mapRect)) {
        bool grown = false;
        // Each direction grows on its own: a map of 1500 by 400 on a grid of 1000 by 1000 gives
        // 1500 by 1000. The grid does not shrink here.
        if (mapRect.width() > grid.width()) {
            grid.setWidth(mapRect.width());
            grown = true;
        }
        if (mapRect.height() > grid.height()) {
            grid.setHeight(mapRect.height());
            grown = true;
        }
        if (grown)
            m_scene->setSceneGeometry(0, 0, grid.width(), grid.height());
        // Reached just when the map sticks out of the grid; a map that fits keeps its place. With
        // the grid at (0, 0) and the map's corner at (-50, 20), every light moves by (50, -20), so
        // their distances stay the same.
        const QPointF d = grid.topLeft() - mapRect.topLeft();
        if (!d.isNull()) {
            const QHash<quint64, Light *> lights = model->lights();
            for (Light *light : lights) {
                // Writes the lights' own poses and leaves fixture items alone.
                Pose pose = light->pose();
                pose.x += d.x();
                pose.y += d.y();
                light->setPose(pose);
            }
        }
    }
    m_viewLayout->addWidget(m_view);
    m_view->setScene(m_scene);

    tearDownPreview();
    // Whole milliseconds per frame: 30 frames per second give 33. Zero or a negative rate falls
    // back to 25 ms.
    const int interval = framesPerSecond > 0 ? 1000 / framesPerSecond : 25;
    QList<Effect *> none;
    m_selectionEngine = new EffectEngine(model, &none, interval);
    m_selectionEffect = new SelectionEffect(model, AllLightsGroup);
    m_selectionEffect->resolveTargets();
    // The engine's only effect: a frame with the selection unchanged sends
    // the last one again.
    m_selectionEffect->setRepeatsUnchangedFrames(true);
    m_selectionEngine->addEffect(m_selectionEffect);
    m_selectionEffect->setActive(false);
    m_selectionEngine->pause(true);
    model->setSimulationOnly(true);
    // Frames work the display colours out only for the frames the view
    // reads; the first frame's are wanted.
    wantDisplayColorsNextFrame();
    // Unique, so that setting the same model again does not run the handler twice per deleted
    // group.
    connect(model, &MapModel::deletedGroup, this, &MapView::handleDeletedGroup, Qt::UniqueConnection);
}

// Delivers queued work now, in the order in which one step can post the next: the scene's update,
// the view's reaction to it, then the window's repaint.
void MapView::finishPendingUpdates()
{
    // The scene orders its items and paints on its first update after a
    // load, which takes about half a second at 750,000 fixtures.
    QCoreApplication::sendPostedEvents(m_scene, QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(m_view, QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(m_view->window(), QEvent::UpdateRequest);
}

void MapView::setMapEditingEnabled(bool on)
{
    // Stored even when there is no preview yet; the mouse and key handlers compare it with 1.
    m_editingMode = on ? 1 : 0;
    if (!m_selectionEngine)
        return;
    m_selectionEffect->setActive(on);
    m_selectionEngine->pause(!on);
}

// Brings the items into line with the given lights: missing items are created, items whose light
// is gone are deleted, and the rest are kept with their selection.
void MapView::handleLoadedLightsMap(QHash<quint64, Light *> lights)
{
    // A view without items (a map opened afterwards) has none to take away.
    const bool fresh = m_lightItems.isEmpty();
    // Filled just for a view that already has items, where it later tells which of them have lost
    // their light.
    QSet<quint64> present;
    if (!fresh)
        present.reserve(lights.size());
    m_lightItems.reserve(lights.size());
    m_scene->reserveLights(m_scene->lightItems().size() + lights.size());
    for (Light *light : std::as_const(lights)) {
        if (!light)
            continue;
        if (!fresh)
            present.insert(light->uid());
        // The reference points into the hash, where an unknown uid has just got a null entry.
        // Assigning to it fills that entry without a second lookup.
        SimLight *&item = m_lightItems[light->uid()];
        if (!item) {
            item = new SimLight(light, m_scene, MapItems::LightItemSize, MapItems::LightItemSize);
            // Coloured while the item is at hand, not in a second pass over
            // the whole map.
            if (fresh)
                item->refreshColor();
        }
    }
    for (auto it = m_lightItems.begin(); !fresh && it != m_lightItems.end();) {
        if (present.contains(it.key())) {
            ++it;
        } else {
            // The selection and its order hold this item or its uid, so both must let go before
            // the item is deleted.
            if (m_selection.remove(it.key()))
                resetSelectionBounds();
            m_selectionOrder.removeOne(it.key());
            delete it.value();
            it = m_lightItems.erase(it);
        }
    }
    // A fresh view has coloured its items in the loop above and needs just a repaint.
    if (fresh)
        m_view->viewport()->update();
    else
        repaintItems();
    m_moveGroup = new GraphicItemGroup();
    m_scene->addItem(m_moveGroup);
    // Members stack with their group, so fixtures being carried are drawn above those at rest.
    m_moveGroup->setZValue(MapItems::RaisedZ);
    zoomToFit();
}

void MapView::repaintItems()
{
    for (SimLight *item : std::as_const(m_lightItems))
        item->refreshColor();
    // One repaint for the whole map rather than one per fixture.
    m_view->viewport()->update();
}

// Takes colours once in every m_refreshLimit + 1 calls. With a limit of 3, calls one to three
// count up, the third also requests the colours, and the fourth takes them and starts again from
// 0. The request goes out one call ahead because frames work out display colours on demand.
void MapView::updateLights()
{
    if (m_refreshCounter >= m_refreshLimit) {
        m_refreshCounter = 0;
        takeLiveColors();
    } else {
        ++m_refreshCounter;
        if (m_refreshCounter >= m_refreshLimit && m_mapModel)
            m_mapModel->requestDisplayColors();
    }
}

void MapView::showNextFrame()
{
    // Makes the next updateLights() take colours at once. That skips the call that would have
    // requested them, so the request is made here.
    m_refreshCounter = m_refreshLimit;
    wantDisplayColorsNextFrame();
}

void MapView::wantDisplayColorsNextFrame()
{
    if (!m_mapModel)
        return;
    // Requested before on-demand mode is switched on, so that no frame between the two calls finds
    // the mode on and no request.
    m_mapModel->requestDisplayColors();
    m_mapModel->setDisplayColorsOnDemand(true);
}

// Copies each fixture's shown colour into a buffer and publishes it. It may run on a frame's
// thread, so it touches items and widgets directly just when the caller is on the GUI thread.
void MapView::takeLiveColors()
{
    // Only the fixtures are read here, never the items a paint may be
    // drawing at the same time.
    const QList<SimLight *> &items = m_scene->lightItems();
    std::vector<QColor> &colors = m_liveColors.writeBuffer();
    // Sized before the threads start: they write into the vector side by side and it must not move
    // under them.
    colors.resize(size_t(items.size()));
    // Inside a frame, over the frame's threads: at 750,000 fixtures one
    // thread's copy made every fifth frame five times as long as the others.
    forFrameRanges(items.size(), true, [&items, &colors](qsizetype begin, qsizetype end, int) {
        // Slot i belongs to item i, and each range writes its own slots, so no lock is needed.
        for (qsizetype i = begin; i < end; ++i)
            colors[size_t(i)] = SimLight::shownColor(*items[i]->light());
    });
    // The revision tells the reader which state of the item list these colours match.
    m_liveColors.publish(m_scene->lightsRevision());
    QWidget *viewport = m_view->viewport();
    // On the GUI thread the colours are applied right away. From another thread just a repaint is
    // queued, and the hook before that paint applies them.
    if (QThread::currentThread() == thread()) {
        applyLiveColors();
        viewport->update();
    } else {
        // The viewport is the context object, so the queued call is dropped if the viewport is
        // destroyed first.
        QMetaObject::invokeMethod(viewport, [viewport] { viewport->update(); }, Qt::QueuedConnection);
    }
}

void MapView::applyLiveColors()
{
    quint64 revision = 0;
    // Null means there is nothing to apply, and the items then keep the colours they have.
    const std::vector<QColor> *colors = m_liveColors.takeLatest(&revision);
    // Colours taken before an item joined or left no longer fit the list.
    if (!colors || revision != m_scene->lightsRevision())
        return;
    m_scene->setLightColors(*colors);
}

void MapView::setRefreshCount(int c)
{
    // At least 1, which makes updateLights() request on one call and take on the next.
    m_refreshLimit = c > 0 ? c : 1;
    m_refreshCounter = 0;
}

// The scene deletes the fixture items with the rest of its items: it empties
// its lists first and then takes each item from their front, where deleting
// them one by one moves the rest of a list for every item (time that grows
// with the square of the map's size). An item outside the scene goes alone.
void MapView::forgetLightItems()
{
    for (SimLight *item : std::as_const(m_lightItems)) {
        if (item->scene() != m_scene)
            delete item;
    }
    // Forgets the pointers without deleting what the scene still owns. The caller has to clear or
    // delete the scene afterwards.
    m_lightItems.clear();
}

// Empties the view for another map. The order matters: whatever points at items lets go first,
// then the scene deletes them, then the undo steps that refer to them are cleared.
void MapView::clear()
{
    // A delayed clearing of the last shape must not fire after the scene has been emptied.
    m_toolClearTimer->stop();
    m_toolToClear = nullptr;
    m_view->setScene(nullptr);
    // Still needs the fixture items, since it recolours and lowers each selected one.
    clearSelection();
    // Every tool, not just the current one, gives up its shape before the scene deletes its items.
    for (BaseSelection *tool : std::initializer_list<BaseSelection *> {
                 m_rectangleTool, m_circleTool, m_polygonTool, m_lassoTool, m_arcTool, m_freeTool})
        tool->clear();
    if (m_moveGroup)
        m_moveGroup->removeAll();
    forgetLightItems();
    m_scene->clear();
    // The scene has just deleted the group. Handlers test this pointer, and the next
    // handleLoadedLightsMap() makes a new one.
    m_moveGroup = nullptr;
    m_movingWithTool = false;
    m_scene->update();
    m_scene->resetSceneRect();
    m_view->setScene(m_scene);
    setZoomScale(DefaultZoomScale);
    emit zoomChanged(100);
    // Move, flip and rotation steps hold raw pointers to the items deleted above.
    UndoFramework::instance()->clear(UndoFramework::LayoutPage);
}

// Resets colour and stacking alone; m_selection keeps its fixtures.
void MapView::resetAllLights()
{
    for (SimLight *item : std::as_const(m_lightItems)) {
        item->resetColor();
        item->setZValue(MapItems::RestZ);
    }
}

bool MapView::isGridVisible() const
{
    return m_scene->isGridVisible();
}

void MapView::setBackgroundColor(const QString &colour)
{
    m_scene->setBackgroundColor(colour);
}

void MapView::setBackgroundImage(const QString &path)
{
    m_scene->setBackgroundImage(path);
}

void MapView::setBackgroundImageOpacity(double opacity)
{
    m_scene->setBackgroundOpacity(opacity);
}

void MapView::setBackgroundImageScaling(int mode)
{
    m_scene->setBackgroundScaling(mode);
}

void MapView::handleToggleGrid()
{
    m_scene->toggleGrid();
    m_scene->repaintAll();
    emit signalUpdateMainMenu();
}

// --- Zoom --------------------------------------------------------------------

int MapView::zoomPercentage() const
{
    // DefaultZoomScale counts as 100 percent and the fraction is cut off, so 1.259 times the
    // default gives 125.
    return int(m_zoomScale / DefaultZoomScale * 100);
}

void MapView::emitZoomChanged()
{
    emit zoomChanged(zoomPercentage());
}

void MapView::setZoomScale(double scale)
{
    // The zoom methods all end here, so this limit holds whatever scale a caller passes.
    // setTransform() replaces the old transform, so scales do not pile up.
    scale = std::max(std::min(scale, MaxZoomScale), MinZoomScale);
    m_zoomScale = scale;
    m_view->setTransform(QTransform::fromScale(scale, scale));
    m_scene->update();
}

void MapView::zoomIn()
{
    // Menu and key zoom adds a fixed step, while the wheel multiplies the scale.
    setZoomScale(std::min(m_zoomScale + ZoomStep, MaxZoomScale));
    emitZoomChanged();
}

void MapView::zoomOut()
{
    setZoomScale(std::max(m_zoomScale - ZoomStep, MinZoomScale));
    emitZoomChanged();
}

void MapView::zoomReset()
{
    setZoomScale(DefaultZoomScale);
    emitZoomChanged();
}

void MapView::handleZoomLevelChanged(double scale)
{
    setZoomScale(scale);
    emitZoomChanged();
}

void MapView::handleZoomPercentageChanged(double zoomPercentage)
{
    // 150 percent gives 1.5 times DefaultZoomScale. Unlike handleZoomLevelChanged(), this sends no
    // zoomChanged.
    setZoomScale(zoomPercentage / 100 * DefaultZoomScale);
}

void MapView::zoomAbout(const QPoint &viewportPos, double scale)
{
    // The scene point under the pointer, read before the scale changes; the rest of the method
    // brings it back there.
    const QPointF anchor = m_view->mapToScene(viewportPos);
    setZoomScale(scale);
    emitZoomChanged();
    m_view->centerOn(anchor);
    // Puts the anchor back under the pointer.
    const QPointF back = m_view->mapFromScene(anchor);
    // In an 800 by 600 viewport with the pointer at (100, 100), the anchor now lies near (400,
    // 300). Centring on the point shown at (700, 500) moves everything by (-300, -200), which puts
    // the anchor at (100, 100). The scroll range may stop this short near the scene's edge.
    const QSize size = m_view->viewport()->size();
    m_view->centerOn(m_view->mapToScene(QPoint(int(back.x() - (viewportPos.x() - size.width() / 2.0)),
                                               int(back.y() - (viewportPos.y() - size.height() / 2.0)))));
}

void MapView::zoomInAt(const QPoint &viewportPos, double factor)
{
    zoomAbout(viewportPos, std::min(factor * m_zoomScale, MaxZoomScale));
}

void MapView::zoomOutAt(const QPoint &viewportPos, double factor)
{
    zoomAbout(viewportPos, std::max(factor * m_zoomScale, MinZoomScale));
}

void MapView::zoomToFit()
{
    if (!m_mapModel || m_mapModel->isEmpty())
        return;
    QRectF r(m_mapModel->boundingRect().adjusted(0, 0, 8, 8));
    double scale = DefaultZoomScale;
    if (!(r.top() == 0 && r.bottom() == 0 && r.left() == 0 && r.right() == 0)) {
        // A tenth of the size is added on every side, cut to whole units, so a width of 1005 gains
        // 100 left and right.
        const int w = int(r.width() * 0.1);
        const int h = int(r.height() * 0.1);
        r.adjust(-w, -h, w, h);
        // Used to bring the rectangle into the middle; setZoomScale() below replaces the scale it
        // chose.
        m_view->fitInView(r, Qt::KeepAspectRatio);
        const QSize viewport = m_view->viewport()->size();
        // The smaller ratio lets both directions fit: an 800 by 600 viewport and a 1600 by 600
        // rectangle give 0.5 and 1, so 0.5 is taken.
        scale = std::min(viewport.width() / r.width(), viewport.height() / r.height());
    }
    setZoomScale(scale);
    emitZoomChanged();
}

// --- Pointer modes -----------------------------------------------------------

void MapView::handleSelectionToggled()
{
    // 0 is selecting, 1 the move tool and 2 panning the canvas. The mouse handlers compare with
    // these numbers, and in mode 2 both the selection and the move branches stay idle.
    m_pointerMode = 0;
    setCursor(Qt::ArrowCursor);
    m_view->setDragMode(QGraphicsView::NoDrag);
}

void MapView::handleMoveToolToggled()
{
    m_pointerMode = 1;
    setCursor(Qt::SizeAllCursor);
    // An unfinished shape is dropped, because in this mode the mouse handlers no longer pass
    // events to the tool.
    m_currentTool->clear();
    m_view->setDragMode(QGraphicsView::NoDrag);
}

void MapView::handleMoveCanvas()
{
    m_pointerMode = 2;
    m_view->setDragMode(QGraphicsView::ScrollHandDrag);
}

void MapView::handleSnapToGridChanged(bool snapToGridState)
{
    m_snapToGrid = snapToGridState;
    // setChecked() does not emit triggered(), so this cannot come back as another request from the
    // menu.
    m_snapToGridAction->setChecked(snapToGridState);
    emit signalUpdateMainMenu();
}

void MapView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    emit signalResizeWidget();
}

void MapView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    emit simStateChanged(false);
}

void MapView::leaveEvent(QEvent *) {}

void MapView::showEvent(QShowEvent *) {}

// --- Selection -----------------------------------------------------------------

void MapView::setLightsSelected(const QList<quint64> &ids, bool on, bool notify)
{
    QList<quint64> changed;
    changed.reserve(ids.size());
    const QColor selected(MapColors::LightSelected);
    const QColor rest(MapColors::LightRest);
    // One scene repaint for the whole list: items are recoloured quietly.
    m_view->viewport()->update();
    if (on) {
        m_selection.reserve(m_selection.size() + ids.size());
        for (quint64 id : ids) {
            SimLight *item = m_lightItems.value(id);
            if (!item)
                continue;
            // Holds every listed fixture that has an item, even one already selected, whereas the
            // deselecting branch reports just those that were selected.
            changed.append(id);
            item->setColorQuietly(selected);
            item->setZValue(MapItems::RaisedZ);
            // Asked before the insert, so that a fixture selected twice still has one place in the
            // order.
            const bool fresh = !m_selection.contains(id);
            m_selection.insert(id, item);
            if (fresh)
                m_selectionOrder.append(id);
            if (m_selectionEffect)
                m_selectionEffect->setLightSelected(id, true);
        }
        // Callers pass false when the device tree made the change and already shows it.
        if (notify)
            emit signalSelectFixtures(changed);
    } else {
        // Collected first, so the order list is filtered once at the end rather than searched for
        // each uid.
        QSet<quint64> gone;
        for (quint64 id : ids) {
            SimLight *item = m_lightItems.value(id);
            if (!item)
                continue;
            item->setColorQuietly(rest);
            item->setZValue(MapItems::RestZ);
            if (m_selection.remove(id)) {
                gone.insert(id);
                changed.append(id);
                if (m_selectionEffect)
                    m_selectionEffect->setLightSelected(id, false);
            }
        }
        if (!gone.isEmpty()) {
            // Each uid is listed once, so dropping the first occurrence is
            // dropping it.
            m_selectionOrder.removeIf([&gone](quint64 id) { return gone.contains(id); });
        }
        if (notify)
            emit signalDeselectFixtures(changed);
    }
    // Whatever changed the selection, the next rotation turns about its
    // own centre.
    resetSelectionBounds();
    emit signalSelectionChanged();
}

void MapView::handleSelectLights(QList<quint64> uids, bool on)
{
    dropGroupSelection();
    setLightsSelected(uids, on, true);
    resetSelectionBounds();
}

// Forgets which groups were chosen in the tree and clears their marks there. Their fixtures stay
// selected, as callers go on to change the selection one fixture at a time.
void MapView::dropGroupSelection()
{
    if (m_selectedGroupIds.isEmpty())
        return;
    emit signalClearGroupTreeSelection();
    m_groupLightIds.clear();
    m_selectedGroupIds.clear();
}

void MapView::recordSelectionChange()
{
    // Needs a takeSnapshot() before the change. A selection that ends up equal to the snapshot
    // leaves no undo step.
    if (m_selection == m_selectionSnapshot)
        return;
    UndoFramework::instance()->push(
            new SelectionCommand(this, m_selectionSnapshot.keys(), m_selection.keys()));
}

// Puts the selected items back to rest and forgets them. The preview effect is not told, so
// callers clear it themselves.
void MapView::emptySelection()
{
    const QColor rest(MapColors::LightRest);
    m_view->viewport()->update();
    for (SimLight *item : std::as_const(m_selection)) {
        item->setColorQuietly(rest);
        item->setZValue(MapItems::RestZ);
    }
    m_selection.clear();
    emit signalSelectionChanged();
    resetSelectionBounds();
    m_selectionOrder.clear();
}

void MapView::clearSelection()
{
    if (m_selectionEffect)
        m_selectionEffect->clearSelection();
    // A group shown from the show page is coloured without being in m_selection, so
    // emptySelection() alone would leave it highlighted.
    for (quint64 id : std::as_const(m_groupLightIds)) {
        if (SimLight *item = m_lightItems.value(id))
            item->setColorQuietly(QColor(MapColors::LightRest));
    }
    emptySelection();
    m_currentTool->clear();
    m_groupLightIds.clear();
    m_selectedGroupIds.clear();
    m_scene->update();
}

// Unlike clearSelection(), this leaves the tool's shape alone and tells both trees to drop their
// marks.
void MapView::handleClearToolSelection()
{
    emptySelection();
    emit signalClearDeviceTreeSelection();
    emit signalClearGroupTreeSelection();
    if (m_selectionEffect)
        m_selectionEffect->clearSelection();
}

// These tools take several clicks for one shape, so releasing the button does not end their
// gesture.
bool MapView::isMultiClickTool() const
{
    const int type = m_currentTool->selectionType();
    return type == SelectionTools::Polygon || type == SelectionTools::Arc || type == SelectionTools::Lasso;
}

bool MapView::multiClickShapeInProgress() const
{
    // While the timer runs, the tool still shows a closed shape; that one is finished and can no
    // longer be cancelled.
    return isMultiClickTool() && m_currentTool->isInProgress() && !m_toolClearTimer->isActive();
}

void MapView::restoreSnapshot()
{
    // Both lists are filled before anything changes, because setLightsSelected() alters
    // m_selection. With {1, 2} in the snapshot and {2, 3} selected, 3 goes, 1 comes back and 2 is
    // left untouched.
    QList<quint64> gone;
    QList<quint64> back;
    for (auto it = m_selection.cbegin(); it != m_selection.cend(); ++it) {
        if (!m_selectionSnapshot.contains(it.key()))
            gone.append(it.key());
    }
    for (auto it = m_selectionSnapshot.cbegin(); it != m_selectionSnapshot.cend(); ++it) {
        if (!m_selection.contains(it.key()))
            back.append(it.key());
    }
    if (!gone.isEmpty())
        setLightsSelected(gone, false, true);
    if (!back.isEmpty())
        setLightsSelected(back, true, true);
    // In the order they were selected in, for what follows that order.
    m_selectionOrder = m_selectionOrderSnapshot;
}

// Drops a shape of several clicks and puts the selection back as it was before the first click. No
// undo step is pushed. The undo actions, switched off by the press, come back on.
void MapView::cancelShape()
{
    // Stopped even when no shape is left to cancel.
    m_shapeWatch->stop();
    if (!multiClickShapeInProgress())
        return;
    m_currentTool->clear();
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    restoreSnapshot();
    UndoFramework::instance()->setActionsEnabled(true);
    m_scene->repaintViews();
}

void MapView::handleSelectionFinished()
{
    m_shapeWatch->stop();
    // Recorded now, while the closed shape is still on screen; clearing the shape later does not
    // touch the selection step.
    recordSelectionChange();
    UndoFramework::instance()->setActionsEnabled(true);
    releaseMouse();
    // The closed shape stays shown a moment; the GUI thread never waits.
    m_toolToClear = m_currentTool;
    m_toolClearTimer->start();
}

void MapView::setToolClearDelay(int ms)
{
    m_toolClearTimer->setInterval(ms);
}

void MapView::clearToolNow()
{
    // A new press or a change of tool calls this before the delay is over, and the timer must not
    // fire again for a shape already cleared.
    m_toolClearTimer->stop();
    if (m_toolToClear)
        m_toolToClear->clear();
    m_toolToClear = nullptr;
}

void MapView::handleInvertSelectedItems()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Gathered before emptySelection() forgets what was selected: of fixtures 1 to 5 with {2, 4}
    // selected, this holds 1, 3 and 5.
    QList<quint64> rest;
    rest.reserve(m_lightItems.size());
    for (auto it = m_lightItems.cbegin(); it != m_lightItems.cend(); ++it) {
        if (!m_selection.contains(it.key()))
            rest.append(it.key());
    }
    dropGroupSelection();
    emptySelection();
    emit signalClearDeviceTreeSelection();
    emit signalClearGroupTreeSelection();
    if (m_selectionEffect)
        m_selectionEffect->clearSelection();
    // Notifies, since both trees have just been told to drop their marks. This method records no
    // undo step; invertSelectionRecorded() does that around it.
    if (!rest.isEmpty())
        setLightsSelected(rest, true, true);
    QApplication::restoreOverrideCursor();
}

void MapView::invertSelectionRecorded()
{
    // The snapshot has to come before the change, as recordSelectionChange() compares against it.
    takeSnapshot();
    handleInvertSelectedItems();
    recordSelectionChange();
}

void MapView::selectAllLights()
{
    takeSnapshot();
    const QColor selected(MapColors::LightSelected);
    m_view->viewport()->update();
    m_selection.reserve(m_lightItems.size());
    for (auto it = m_lightItems.cbegin(); it != m_lightItems.cend(); ++it) {
        // Fixtures already selected keep their earlier places in the selection order.
        if (m_selection.contains(it.key()) || !it.value())
            continue;
        it.value()->setColorQuietly(selected);
        it.value()->setZValue(MapItems::RaisedZ);
        m_selection.insert(it.key(), it.value());
        m_selectionOrder.append(it.key());
    }
    resetSelectionBounds();
    dropGroupSelection();
    // One signal stands for the whole map, instead of a list with every uid.
    emit signalSelectAll();
    if (m_selectionEffect)
        m_selectionEffect->selectAll();
    emit signalSelectionChanged();
    recordSelectionChange();
}

void MapView::handleSelectedGroupsChangedInTree(QList<quint64> groupIDs)
{
    emit signalClearDeviceTreeSelection();
    // Taken before the old selection is cleared, so that one undo step leads from it straight to
    // the groups' fixtures.
    takeSnapshot();
    clearSelection();
    // A set, because groups may share fixtures: {1, 2} and {2, 3} select 1, 2 and 3 once each.
    QSet<quint64> lights;
    for (quint64 id : std::as_const(groupIDs)) {
        Group *group = m_mapModel ? m_mapModel->getGroup(id) : nullptr;
        if (!group)
            continue;
        const QList<quint64> ids = group->lightIds();
        for (quint64 light : ids)
            lights.insert(light);
        m_selectedGroupIds.append(id);
    }
    const QList<quint64> list(lights.begin(), lights.end());
    m_groupLightIds.append(list);
    // Not through handleSelectLights(), which would drop the group ids just remembered.
    setLightsSelected(list, true, true);
    recordSelectionChange();
}

// Highlights a group without selecting it: m_selection stays empty and no undo step is made. An
// unknown group leaves everything cleared.
void MapView::handleSelectGroupFromShowPage(qulonglong groupID)
{
    clearSelection();
    Group *group = m_mapModel ? m_mapModel->getGroup(groupID) : nullptr;
    if (!group)
        return;
    // Remembered so that the next clearSelection() can take the highlight away.
    m_groupLightIds = group->lightIds();
    const QColor highlight(MapColors::LightHighlighted);
    for (quint64 id : std::as_const(m_groupLightIds)) {
        if (SimLight *item = m_lightItems.value(id))
            item->setColorQuietly(highlight);
    }
    m_view->viewport()->update();
}

void MapView::handleLightSelectionChangedInDeviceTree(QList<quint64> uids, bool on)
{
    dropGroupSelection();
    takeSnapshot();
    // The tree made this change itself, so it is not notified.
    setLightsSelected(uids, on, false);
    recordSelectionChange();
}

// Changes just the look of a fixture while an effect is dragged over it. m_selection stays as it
// is, and decides which look the fixture returns to.
void MapView::handleSelectionLightChangedDragEffect(qulonglong uid, bool on)
{
    SimLight *item = m_lightItems.value(uid);
    if (!item)
        return;
    if (on) {
        item->setColor(QColor(MapColors::LightHighlighted));
        item->setZValue(MapItems::RaisedZ);
    } else if (m_selection.contains(uid)) {
        // Left by the marker, a selected fixture shows that it is selected.
        item->setColor(QColor(MapColors::LightSelected));
        item->setZValue(MapItems::RaisedZ);
    } else {
        item->resetColor();
        item->setZValue(MapItems::RestZ);
    }
}

void MapView::handleDeletedGroup()
{
    clearSelection();
}

void MapView::handleEnsureSelectionVisible()
{
    QRectF bounds;
    // A null rectangle adds nothing to united(), so the bounds start with the first fixture rather
    // than at the scene's origin.
    for (SimLight *item : std::as_const(m_selection))
        bounds = bounds.united(item->sceneBoundingRect());
    m_view->ensureVisible(bounds, ScrollMargin, ScrollMargin);
    m_scene->update();
}

void MapView::handleActivityToolButtonClicked(int id)
{
    // The order must follow the button ids from rectangle to free selection, because the id picks
    // the entry by its distance from the first. Here the arc comes before the lasso.
    BaseSelection *tools[] = {m_rectangleTool, m_circleTool, m_polygonTool,
                              m_arcTool,       m_lassoTool,  m_freeTool};
    if (id == CloneSelectionButtonId) {
        runCloneDialog();
    } else if (id >= RectangleSelectionButtonId && id <= FreeSelectionButtonId) {
        // Clears a finished shape still on show, then whatever the old tool holds, before the new
        // tool takes over.
        clearToolNow();
        m_currentTool->clear();
        m_currentTool = tools[id - RectangleSelectionButtonId];
    } else if (id == AddToSelectionButtonId) {
        m_selectionMode = SelectionTools::Add;
    } else if (id == ExcludeSelectionButtonId) {
        m_selectionMode = SelectionTools::Exclude;
    } else if (id == SingleSelectionButtonId) {
        m_selectionMode = SelectionTools::Replace;
    } else if (id == ClearSelectionButtonId) {
        // Snapshot, clear, record: emptying the selection by this button can be undone.
        takeSnapshot();
        dropGroupSelection();
        clearSelection();
        recordSelectionChange();
        emit signalClearDeviceTreeSelection();
        // The button may be used in the middle of a shape, so what the press took, the undo
        // actions and the mouse, is given back.
        UndoFramework::instance()->setActionsEnabled(true);
        releaseMouse();
    } else if (id == InvertSelectionButtonId) {
        invertSelectionRecorded();
    }
    // Passed on after every button, as a newly chosen tool does not know the mode picked while
    // another was current.
    m_currentTool->setMode(m_selectionMode);
    m_scene->update();
}

// --- Mouse and keys ------------------------------------------------------------

QPointF MapView::scenePosition(const QMouseEvent *event) const
{
    // Events arrive in this widget's coordinates, while the view maps from those of its viewport.
    const QPoint inViewport = m_view->viewport()->mapFrom(this, event->position().toPoint());
    return m_view->mapToScene(inViewport);
}

QPointF MapView::clampToGrid(const QPointF &p) const
{
    const QRectF grid = m_scene->gridRect();
    // On a grid from 0 to 1000 in both directions, (1200, -5) becomes (1000, 0).
    return QPointF(std::clamp(p.x(), grid.left(), grid.right()),
                   std::clamp(p.y(), grid.top(), grid.bottom()));
}

SimLight *MapView::lightAt(const QMouseEvent *event) const
{
    const QPoint inViewport = m_view->viewport()->mapFrom(this, event->position().toPoint());
    // Looks at the topmost item alone; a fixture covered by another kind of item is not found.
    QGraphicsItem *item = m_view->itemAt(inViewport);
    return item && item->type() == MapItems::LightItemType ? static_cast<SimLight *>(item) : nullptr;
}

QList<QGraphicsItem *> MapView::selectedGraphicsItems() const
{
    // Holds nothing but fixture items, which the static_casts in placeOnGrid() and
    // restoreOldState() rely on.
    QList<QGraphicsItem *> items;
    items.reserve(m_selection.size());
    for (SimLight *item : std::as_const(m_selection))
        items.append(item);
    return items;
}

// Has to run before the items join the move group, since pos() is relative to the parent from then
// on.
void MapView::takeOldState()
{
    m_oldPositions.clear();
    m_oldRotations.clear();
    for (SimLight *item : std::as_const(m_selection)) {
        m_oldPositions.insert(item, item->pos());
        m_oldRotations.insert(item, item->rotation());
    }
}

// Sorts a press into its gesture: the context menu, a drag of the selection, a selection tool's
// shape, or the move tool. The flags set here decide what the move and release handlers do.
void MapView::mousePressEvent(QMouseEvent *event)
{
    m_lastPressPos = scenePosition(event);
    m_draggingSelection = false;
    m_pressedOnLight = false;
    m_pointerMoved = false;
    // Compares all held buttons, so a press while another button is down starts nothing.
    if (event->buttons() == Qt::RightButton) {
        SimLight *item = lightAt(event);
        if (item && m_selection.contains(item->lightId())) {
            m_createGroupAction->setVisible(true);
            setEditActionsVisible(true);
            m_contextMenu->popup(InputState::current().cursorPos());
        }
    } else if (event->buttons() == Qt::LeftButton) {
        // No undo or redo may change items during a gesture. Each way a gesture can end has to
        // switch the actions on again.
        UndoFramework::instance()->setActionsEnabled(false);
        if (m_editingMode == 1 && m_pointerMode == 0) {
            // A shape still shown from the last gesture goes before the next.
            if (m_toolClearTimer->isActive())
                clearToolNow();
            // Later clicks of the same shape skip this part, so the snapshot stays that of the
            // first click and the whole shape becomes one undo step.
            if (!m_currentTool->isInProgress()) {
                grabMouse();
                takeSnapshot();
                if (SimLight *item = lightAt(event)) {
                    m_pressedOnLight = true;
                    m_pressedLightId = item->lightId();
                    if (m_selection.contains(m_pressedLightId) && m_moveGroup) {
                        // A press on a selected fixture prepares a drag, and the tool never sees
                        // it. On an unselected fixture the press goes on to the tool, and the
                        // release decides whether it was a click.
                        takeOldState();
                        m_moveGroup->setMembers(selectedGraphicsItems());
                        m_draggingSelection = true;
                        m_scene->update();
                        return;
                    }
                }
            }
            // Held while the button is: between the clicks of a shape
            // the grab goes, so that a click elsewhere goes where it is aimed.
            if (QWidget::mouseGrabber() != this)
                grabMouse();
            m_currentTool->setCurrentSelection(m_selection.keys());
            m_currentTool->press(m_lastPressPos);
            m_currentTool->setConstrained(event->modifiers().testFlag(Qt::ShiftModifier));
            // Asked after the press, which may have started the shape.
            if (multiClickShapeInProgress())
                m_shapeWatch->start();
            event->accept();
        } else if (m_editingMode == 1 && m_pointerMode == 1) {
            startMoveToolGesture();
            event->accept();
        }
    }
    m_scene->update();
}

void MapView::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF p = clampToGrid(scenePosition(event));
    // Any movement, however small, means that the press on a fixture was no click.
    m_pressedOnLight = false;
    if (event->buttons() != Qt::NoButton)
        m_pointerMoved = true;
    if (m_movingWithTool) {
        carryMoveGroupTo(p);
        return;
    }
    if (m_editingMode != 1 || m_pointerMode != 0)
        return;
    // With Alt, Ctrl or Shift held, a drag of the selection stands still; other modifiers do not
    // matter.
    const Qt::KeyboardModifiers held = event->modifiers()
            & (Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier);
    if (m_draggingSelection && m_moveGroup && !m_moveGroup->childItems().isEmpty() && !held) {
        carryMoveGroupTo(p);
        return;
    }
    if (m_currentTool->isInProgress()) {
        // Read at every move, so pressing or letting go of Shift takes effect in the middle of a
        // shape.
        m_currentTool->setConstrained(event->modifiers().testFlag(Qt::ShiftModifier));
        m_currentTool->move(p);
        m_view->ensureVisible(QRectF(p, QSizeF(1, 1)), PointerScrollMargin, PointerScrollMargin);
        m_scene->update();
    }
}

void MapView::carryMoveGroupTo(const QPointF &p)
{
    // The distance since the last pointer position, not since the press: from (100, 100) to (130,
    // 90) the group moves by (30, -10), or less at the grid's edge.
    double dx = p.x() - m_lastPressPos.x();
    double dy = p.y() - m_lastPressPos.y();
    clampMoveToGrid(dx, dy, m_moveGroup->sceneBoundingRect());
    m_moveGroup->moveBy(dx, dy);
    // Follows the pointer even when the edge held the group back, so the group moves again as soon
    // as the pointer turns round.
    m_lastPressPos = p;
    m_view->ensureVisible(m_moveGroup->sceneBoundingRect(), ScrollMargin, ScrollMargin);
    m_scene->update();
}

void MapView::finishDrag()
{
    UndoFramework::instance()->setActionsEnabled(true);
    releaseMouse();
    resetSelectionBounds();
    // Gives the items scene positions again; the comparison and the snapping below need those.
    m_moveGroup->removeAll();
    const QList<QGraphicsItem *> items = selectedGraphicsItems();
    // A drag that carried nothing (a modifier held all along, or back where
    // it began) is no move: nothing snaps and no step is recorded.
    if (movedSinceOldState(items)) {
        // Snapped before recording, because recordMove() takes the positions as they stand.
        if (m_snapToGrid)
            placeOnGrid(items);
        recordMove(items);
    } else {
        restoreOldState(items);
    }
    m_scene->update();
}

void MapView::placeOnGrid(const QList<QGraphicsItem *> &items)
{
    // The fixtures' positions go on the grid, rotated ones too, so that a
    // rotation never shifts a fixture off its point.
    QList<QPointF> positions;
    positions.reserve(items.size());
    for (const QGraphicsItem *item : items)
        positions.append(item->pos());
    // Part of the move that the command pushed next records.
    const UndoFramework::Recording recording;
    // The places are read back by index, so they have to match the positions in number and order.
    const QList<QPointF> places = GridSnap::places(positions, m_scene->gridRect());
    for (int i = 0; i < items.size(); ++i)
        static_cast<SimLight *>(items[i])->setPositionAndSync(places[i]);
}

void MapView::recordMove(const QList<QGraphicsItem *> &items)
{
    // Checked again after snapping: a fixture dragged a little way off its grid point may have
    // snapped back to it, and then there is no step to record.
    if (!movedSinceOldState(items)) {
        restoreOldState(items);
        return;
    }
    // Its redo writes the scene positions into the lights.
    auto *command = new MoveNodesCommand(this, m_oldPositions, m_oldRotations, m_snapToGrid);
    command->recordNewState(items);
    UndoFramework::instance()->push(command);
}

void MapView::restoreOldState(const QList<QGraphicsItem *> &items)
{
    // Exactly where they stood: the trip through the move group's
    // coordinates may leave the last bit of a position changed. Nothing
    // changes, so nothing counts as a change.
    const UndoFramework::Recording unchanged;
    // Rotations are left out, as carrying the group does not turn its members.
    for (QGraphicsItem *item : items)
        static_cast<SimLight *>(item)->setPositionAndSync(m_oldPositions.value(item));
}

void MapView::startMoveToolGesture()
{
    // With nothing to carry, no gesture starts, and mouseReleaseEvent() switches the undo actions
    // back on.
    if (m_selection.isEmpty() || !m_moveGroup)
        return;
    grabMouse();
    takeOldState();
    m_moveGroup->setMembers(selectedGraphicsItems());
    m_movingWithTool = true;
    // The selection jumps to the pointer on the press already; finishMoveToolGesture() takes that
    // back if the pointer never moves.
    placeMoveGroupCorner(m_lastPressPos);
    // The first carry measures from here. It has to be the clamped point, as the corner was placed
    // at that one.
    m_lastPressPos = clampToGrid(m_lastPressPos);
}

void MapView::placeMoveGroupCorner(const QPointF &scenePoint)
{
    // The selection's top-left corner goes to the pointer, as far as the
    // grid lets the selection go.
    const QPointF p = clampToGrid(scenePoint);
    const QRectF bounds = m_moveGroup->sceneBoundingRect();
    // With the selection's corner at (200, 300) and the pointer at (250, 280), the group moves by
    // (50, -20).
    double dx = p.x() - bounds.left();
    double dy = p.y() - bounds.top();
    clampMoveToGrid(dx, dy, bounds);
    m_moveGroup->moveBy(dx, dy);
}

bool MapView::movedSinceOldState(const QList<QGraphicsItem *> &items) const
{
    // Positions come back from the move group's coordinates; a difference
    // far below any unit of the map is that trip's rounding, not a move.
    constexpr double Unmoved = 1e-6;
    for (QGraphicsItem *item : items) {
        const QPointF d = item->pos() - m_oldPositions.value(item);
        if (std::abs(d.x()) > Unmoved || std::abs(d.y()) > Unmoved
            || item->rotation() != m_oldRotations.value(item))
            return true;
    }
    return false;
}

void MapView::finishMoveToolGesture()
{
    m_movingWithTool = false;
    UndoFramework::instance()->setActionsEnabled(true);
    releaseMouse();
    const QList<QGraphicsItem *> items = selectedGraphicsItems();
    // Set by a move with a button held, so a jump made by the press alone does not count.
    if (!m_pointerMoved) {
        // A click: the selection goes back where it was, and nothing moved.
        m_moveGroup->removeAll();
        restoreOldState(items);
        m_scene->update();
        return;
    }
    // Done while the items are still in the group. It also makes up for any offset between corner
    // and pointer that the grid's edge caused on the way.
    placeMoveGroupCorner(m_releasePos);
    resetSelectionBounds();
    m_moveGroup->removeAll();
    if (m_snapToGrid && movedSinceOldState(items))
        placeOnGrid(items);
    recordMove(items);
    m_scene->update();
}

// Ends whichever gesture the press began. The checks run from the most particular case to the
// plain end of a tool's shape, and each path that finishes a gesture frees the mouse and the undo
// actions.
void MapView::mouseReleaseEvent(QMouseEvent *event)
{
    m_releasePos = scenePosition(event);
    if (m_movingWithTool) {
        finishMoveToolGesture();
        return;
    }
    if (m_editingMode == 1 && m_pointerMode == 1) {
        // The move tool with nothing selected: no gesture ran.
        UndoFramework::instance()->setActionsEnabled(true);
        releaseMouse();
        return;
    }
    if (m_editingMode == 1 && m_pointerMode == 0) {
        if (m_pressedOnLight) {
            // m_pressedOnLight has survived, so no move came in between: this is a click on a
            // fixture, and the shape the press may have begun is cleared.
            m_currentTool->clickLight(m_pressedLightId);
            m_currentTool->clear();
            if (m_moveGroup)
                m_moveGroup->removeAll();
        } else if (m_draggingSelection && m_moveGroup && m_pointerMoved) {
            m_draggingSelection = false;
            finishDrag();
            return;
        }
    }
    // A prepared drag that never ran still has the selection in the group.
    if (m_draggingSelection && m_moveGroup)
        m_moveGroup->removeAll();
    // Returns without recording and with the undo actions still off; handleSelectionFinished() or
    // cancelShape() completes the gesture.
    if (!m_pressedOnLight && isMultiClickTool()) {
        // The shape goes on with the next click; until then the mouse is
        // free for the rest of the window.
        if (QWidget::mouseGrabber() == this)
            releaseMouse();
        return;
    }
    m_pressedOnLight = false;
    // The tool is done before recordSelectionChange() compares the selection with the snapshot
    // taken at the press.
    m_currentTool->release(m_releasePos);
    recordSelectionChange();
    UndoFramework::instance()->setActionsEnabled(true);
    releaseMouse();
    m_scene->update();
}

void MapView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_editingMode != 1 || m_pointerMode != 0)
        return;
    // Set before finish(), so that the last point follows Shift like the earlier ones.
    m_currentTool->setConstrained(event->modifiers().testFlag(Qt::ShiftModifier));
    m_currentTool->finish(scenePosition(event));
    m_scene->update();
}

void MapView::clampMoveToGrid(double &dx, double &dy, const QRectF &rect) const
{
    // Corrects the step in place so that the moved rectangle stays in the grid. With the grid
    // ending at 1000 and a rectangle from 900 to 980, a dx of 50 would reach 1030 and is cut to
    // 20.
    const QRectF moved = rect.translated(dx, dy);
    const QRectF grid = m_scene->gridRect();
    if (moved.left() < grid.left())
        dx += grid.left() - moved.left();
    else if (moved.right() > grid.right())
        dx -= moved.right() - grid.right();
    if (moved.top() < grid.top())
        dy += grid.top() - moved.top();
    else if (moved.bottom() > grid.bottom())
        dy -= moved.bottom() - grid.bottom();
}

// Moves the selection one step through the same move group as a drag, so the grid limits it as a
// whole and fixtures keep their distances. The caller makes sure that the group exists.
void MapView::moveSelectionByKey(int key, Qt::KeyboardModifiers modifiers)
{
    takeOldState();
    const QList<QGraphicsItem *> items = selectedGraphicsItems();
    m_moveGroup->setMembers(items);
    // Shift wins when Ctrl is held too. The fine step is not snapped below, as snapping could pull
    // the fixtures straight back.
    const int step = modifiers.testFlag(Qt::ShiftModifier) ? CoarseArrowStep
            : modifiers.testFlag(Qt::ControlModifier)      ? FineArrowStep
                                                           : ArrowStep;
    double dx = key == Qt::Key_Left ? -step : key == Qt::Key_Right ? step : 0;
    double dy = key == Qt::Key_Up ? -step : key == Qt::Key_Down ? step : 0;
    clampMoveToGrid(dx, dy, m_moveGroup->sceneBoundingRect());
    m_moveGroup->moveBy(dx, dy);
    m_moveGroup->removeAll();
    // A key at the edge of the grid moves nothing and records nothing.
    if (m_snapToGrid && step != FineArrowStep && movedSinceOldState(items))
        placeOnGrid(items);
    // Gathered after leaving the group and snapping, so the view scrolls to where the fixtures
    // really are.
    QRectF bounds;
    for (const QGraphicsItem *item : items)
        bounds = bounds.united(item->sceneBoundingRect());
    recordMove(items);
    m_view->ensureVisible(bounds, ScrollMargin, ScrollMargin);
}

void MapView::keyPressEvent(QKeyEvent *event)
{
    // Ignored until a branch accepts it: eventFilter() calls this directly and uses the accepted
    // state to decide whether the view still gets the key.
    event->ignore();
    const int key = event->key();
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down;
    if (arrow && m_editingMode == 1 && !m_selection.isEmpty() && m_moveGroup) {
        moveSelectionByKey(key, event->modifiers());
        // The equals key counts as plus, because on many keyboards plus is Shift with that key.
        event->accept();
    } else if (ctrl && (key == Qt::Key_Plus || key == Qt::Key_Equal)) {
        zoomIn();
        event->accept();
    } else if (ctrl && key == Qt::Key_Minus) {
        zoomOut();
        event->accept();
    } else if (ctrl && key == Qt::Key_0) {
        zoomToFit();
        event->accept();
    } else if (ctrl && key == Qt::Key_A && m_editingMode == 1) {
        selectAllLights();
        event->accept();
    }
    m_scene->update();
}

// Sees the events of the view and its viewport before they do. Returning true keeps an event from
// them, false lets it go on.
bool MapView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_view && watched != m_view->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Wheel: {
        auto *wheel = static_cast<QWheelEvent *>(event);
        // Any other combination is left to the view, which scrolls.
        if (wheel->modifiers() != Qt::ControlModifier)
            return false;
        const int d = wheel->angleDelta().y();
        // Equal turns forward and back give factors that cancel out, as long as no zoom limit is
        // hit. A delta of 0 gives 1 and leaves the scale alone.
        const double factor = std::pow(WheelZoomBase, d);
        QPoint pos = wheel->position().toPoint();
        // An event sent to the view counts from the view's corner, which its frame sets apart from
        // the viewport's.
        if (watched == m_view)
            pos = m_view->viewport()->mapFrom(m_view, pos);
        if (d > 0)
            zoomInAt(pos, factor);
        else
            zoomOutAt(pos, factor);
        return true;
    }
    case QEvent::KeyPress:
        keyPressEvent(static_cast<QKeyEvent *>(event));
        return event->isAccepted();
    case QEvent::KeyRelease:
        keyReleaseEvent(static_cast<QKeyEvent *>(event));
        return false;
    case QEvent::MouseMove:
        // Between the clicks of a shape the map holds no grab: the pointer
        // moving over the map still draws the shape's next edge.
        if (watched == m_view->viewport() && QWidget::mouseGrabber() != this && multiClickShapeInProgress()) {
            const auto *move = static_cast<QMouseEvent *>(event);
            // mouseMoveEvent() expects this widget's coordinates, so the position is mapped up
            // from the viewport before the call.
            const QPointF local = m_view->viewport()->mapTo(this, move->position());
            QMouseEvent mapped(QEvent::MouseMove, local, move->globalPosition(), move->button(), move->buttons(),
                               move->modifiers(), move->pointingDevice());
            mouseMoveEvent(&mapped);
        }
        return false;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton) {
            // Called directly, because the view's own filter does not see events sent to its
            // viewport.
            const bool handled = m_view->eventFilter(m_view, event);
            // When selecting, the hand drag ends with the middle button; in mode 2 it has to stay
            // on for panning with the left one.
            if (m_pointerMode == 0) {
                setCursor(Qt::ArrowCursor);
                m_view->setDragMode(QGraphicsView::NoDrag);
            }
            return handled;
        }
        return false;
    default:
        return false;
    }
}
