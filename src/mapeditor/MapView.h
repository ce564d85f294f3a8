#pragma once

#include "mapeditor/LiveColorSnapshot.h"
#include "mapeditor/MapEditorConstants.h"
#include "model/Light.h"

#include <QHash>
#include <QSet>

#include <functional>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QWidget>

class ArcSelection;
class BaseSelection;
class CircleSelection;
class EffectEngine;
class FreeSelection;
class GraphicItemGroup;
class LassoSelection;
class MapGraphicsScene;
class MapGraphicsView;
class MapModel;
class PolygonSelection;
class QAction;
class QDialog;
class QFrame;
class QGraphicsItem;
class QGraphicsItemGroup;
class QGridLayout;
class QMenu;
class QTimer;
class QVBoxLayout;
class RectangleSelection;
class SelectionEffect;
class ShapeCancelWatch;
class SimLight;

// The map editor: the fixtures of the loaded map on a scene, selected with
// six tools, moved by keys and drags, previewed on the real fixtures while
// the map is edited, and following the show's colours otherwise.
class MapView : public QWidget
{
    Q_OBJECT
public:
    explicit MapView(QWidget *parent = nullptr);
    ~MapView() override;

    void setMapModel(MapModel *model, int framesPerSecond);
    // Runs now what the view has queued for new fixtures (their ordering,
    // the first paint), so that it does not stand in front of the next key.
    void finishPendingUpdates();
    void setMapEditingEnabled(bool on);
    bool isGridVisible() const;
    void setBackgroundColor(const QString &colour);
    void setBackgroundImage(const QString &path);
    void setBackgroundImageOpacity(double opacity);
    void setBackgroundImageScaling(int mode);

    QList<QAction *> editActions() const;
    void setEditActionsVisible(bool visible);
    QList<quint64> selectedLightIds() const { return m_selectionOrder; }
    QHash<quint64, SimLight *> selectedItems() const { return m_selection; }
    int selectedCount() const { return int(m_selection.size()); }
    void resetSelectionBounds() { m_selectionBounds = QRectF(0, 0, 0, 0); }

    void setLightsSelected(const QList<quint64> &ids, bool on, bool notify);
    void recordSelectionChange();
    void dropGroupSelection();
    void selectAllLights();
    void setZoomScale(double scale);
    void zoomInAt(const QPoint &viewportPos, double factor);
    void zoomOutAt(const QPoint &viewportPos, double factor);
    void clampMoveToGrid(double &dx, double &dy, const QRectF &rect) const;
    // How long a closed polygon, arc or lasso stays shown before the tool
    // is cleared.
    void setToolClearDelay(int ms);

    // Shows the refusal of a rotation; a message box unless replaced (tests).
    using MessageHandler = std::function<void(QWidget *parent, const QString &title, const QString &text)>;
    void setMessageHandler(MessageHandler handler) { m_showMessage = std::move(handler); }
    QRectF selectionBounds() const { return m_selectionBounds; }
    // Runs the arrange dialogs; exec() unless replaced (tests).
    using DialogRunner = std::function<int(QDialog &dialog)>;
    void setDialogRunner(DialogRunner runner) { m_runDialog = std::move(runner); }

    // For tests and the benchmark.
    MapGraphicsScene *scene() const { return m_scene; }
    MapGraphicsView *graphicsView() const { return m_view; }
    double zoomScale() const { return m_zoomScale; }
    int zoomPercentage() const;
    SimLight *lightItem(quint64 uid) const { return m_lightItems.value(uid); }
    int lightItemCount() const { return int(m_lightItems.size()); }
    BaseSelection *currentTool() const { return m_currentTool; }
    int selectionMode() const { return m_selectionMode; }
    SelectionEffect *selectionEffect() const { return m_selectionEffect; }
    EffectEngine *selectionEngine() const { return m_selectionEngine; }
    QMenu *contextMenu() const { return m_contextMenu; }
    QList<quint64> groupLightIds() const { return m_groupLightIds; }
    QList<quint64> selectedGroupIds() const { return m_selectedGroupIds; }
    bool isSnapToGrid() const { return m_snapToGrid; }
    int pointerMode() const { return m_pointerMode; }
    GraphicItemGroup *moveGroup() const { return m_moveGroup; }

signals:
    void signalDropEffectOnSelectedLights(QList<quint64> selectedLights, QString effectName);
    void signalUpdateMainMenu();
    void simStateChanged(bool b);
    void progressStarted(int min, int max, QString text);
    void progressUpdated(int value);
    void progressTextChanged(QString text);
    void processedLightInRow(int yAxisPosition);
    void signalResizeWidget();
    void signalSliderValueChanged(int value);
    void signalShowSelectionSliderWidget();
    void signalCreateNewGroup();
    void zoomChanged(int zoomPercentage);
    void signalScrollBarIsVisible(int height);
    void signalSnapToGridTriggered(bool checked);
    void signalSelectFixture(qulonglong uid);
    void signalDeselectFixture(qulonglong uid);
    void signalSelectFixtures(QList<quint64> uids);
    void signalDeselectFixtures(QList<quint64> uids);
    void signalSelectAll();
    void signalClearDeviceTreeSelection();
    void signalClearGroupTreeSelection();
    void signalSelectionChanged();

public slots:
    void clear();
    // One show frame, inside it (on the engine's thread when frames run
    // there): every few frames the frame's display colours are taken for
    // the next paint, the frame before asked to work them out.
    void updateLights();
    // The next frame is shown whatever the cadence: a frame rendered on its
    // own (a seek while the show is stopped) must not wait for four more.
    void showNextFrame();
    void zoomIn();
    void zoomOut();
    void zoomToFit();
    void zoomReset();
    void handleToggleGrid();
    void handleSelectionToggled();
    void handleMoveToolToggled();
    void handleMoveCanvas();
    void setRefreshCount(int c);
    void handleSelectGroupFromShowPage(qulonglong groupID);
    void handleSelectedGroupsChangedInTree(QList<quint64> groupIDs);
    void handleLightSelectionChangedInDeviceTree(QList<quint64> uids, bool on);
    void handleSelectLights(QList<quint64> uids, bool on);
    void handleSelectionLightChangedDragEffect(qulonglong uid, bool on);
    void clearSelection();
    void handleClearToolSelection();
    void handleActivityToolButtonClicked(int id);
    void handleSelectionFinished();
    void resetAllLights();
    void handleZoomPercentageChanged(double zoomPercentage);
    void handleDeletedGroup();
    void handleSnapToGridChanged(bool snapToGridState);
    void handleInvertSelectedItems();
    void handleEnsureSelectionVisible();
    void handleLoadedLightsMap(QHash<quint64, Light *> lights);
    void handleZoomLevelChanged(double scale);
    void cloneSelection(int rowNumber, int columnNumber, int rowSpacing, int columnSpacing);
    void handleAlignSelectedFixtures(Qt::Alignment alignment);
    void handleDistributeSelectedFixtures(Qt::Orientation orientation);
    void handleClockwiseRotationAction();
    void handleCounterClockwiseRotationAction();
    void rotateSelection(int angle);
    void flipSelectionVertically();
    void flipSelectionHorizontally();
    void formGrid(int rows, int columns, int spacing);
    void handleFormGridOfSelectedFixtures();
    void handleCustomRotationAction();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Before the scene is cleared or deleted, which deletes the items in it.
    void forgetLightItems();
    void buildForm();
    void buildContextMenu();
    void tearDownPreview();
    void takeSnapshot()
    {
        m_selectionSnapshot = m_selection;
        m_selectionOrderSnapshot = m_selectionOrder;
    }
    // The selection of the snapshot again, the panels told.
    void restoreSnapshot();
    // A polygon, arc or lasso: a shape of several clicks.
    bool isMultiClickTool() const;
    bool multiClickShapeInProgress() const;
    // Ends the shape in progress as if it had never begun: no selection
    // change, no undo step.
    void cancelShape();
    void repaintItems();
    void takeLiveColors();
    // The model works the display colours out in its next frame.
    void wantDisplayColorsNextFrame();
    // The latest colours a frame took, into the items; on the GUI thread.
    void applyLiveColors();
    void emptySelection();
    void invertSelectionRecorded();
    void clearToolNow();
    QPointF scenePosition(const QMouseEvent *event) const;
    QPointF clampToGrid(const QPointF &p) const;
    QList<QGraphicsItem *> selectedGraphicsItems() const;
    void takeOldState();
    SimLight *lightAt(const QMouseEvent *event) const;
    void moveSelectionByKey(int key, Qt::KeyboardModifiers modifiers);
    // One step of a drag: the move group by the pointer's movement since
    // the last, within the grid.
    void carryMoveGroupTo(const QPointF &p);
    void finishDrag();
    // The move tool: press, pointer move, release.
    void startMoveToolGesture();
    void placeMoveGroupCorner(const QPointF &scenePoint);
    void finishMoveToolGesture();
    bool movedSinceOldState(const QList<QGraphicsItem *> &items) const;
    // Every item's origin on a grid point of its own (GridSnap).
    void placeOnGrid(const QList<QGraphicsItem *> &items);
    // One undo step for the items' move from their old state, none when
    // nothing moved.
    void recordMove(const QList<QGraphicsItem *> &items);
    void restoreOldState(const QList<QGraphicsItem *> &items);
    void emitZoomChanged();
    bool cloneStep(QGraphicsItemGroup *ghost, bool vertical, const QSet<QGraphicsItem *> &selected);
    QList<quint64> lightsUnder(QGraphicsItemGroup *ghost) const;
    QGraphicsItemGroup *ghostOf(const QList<quint64> &ids);
    void destroyGhost(QGraphicsItemGroup *ghost);
    int runDialog(QDialog &dialog);
    void runCloneDialog();
    void zoomAbout(const QPoint &viewportPos, double scale);

    QGridLayout *m_gridLayout = nullptr;
    QFrame *m_frame = nullptr;
    int m_refreshLimit = MapViewSettings::DefaultRefreshLimit;
    int m_refreshCounter = 0;
    int m_selectionMode = SelectionTools::Replace;
    MapGraphicsScene *m_scene = nullptr;
    QVBoxLayout *m_viewLayout = nullptr;
    MapGraphicsView *m_view = nullptr;
    MapModel *m_mapModel = nullptr;
    EffectEngine *m_selectionEngine = nullptr;
    SelectionEffect *m_selectionEffect = nullptr;
    QHash<quint64, SimLight *> m_lightItems;
    QList<quint64> m_groupLightIds;
    QHash<quint64, SimLight *> m_selection;
    QList<quint64> m_selectionOrder;
    QHash<quint64, SimLight *> m_selectionSnapshot;
    QList<quint64> m_selectionOrderSnapshot;
    QList<quint64> m_selectedGroupIds;
    GraphicItemGroup *m_moveGroup = nullptr;
    double m_zoomScale = MapViewSettings::DefaultZoomScale;
    BaseSelection *m_currentTool = nullptr;
    RectangleSelection *m_rectangleTool = nullptr;
    CircleSelection *m_circleTool = nullptr;
    PolygonSelection *m_polygonTool = nullptr;
    ArcSelection *m_arcTool = nullptr;
    LassoSelection *m_lassoTool = nullptr;
    FreeSelection *m_freeTool = nullptr;
    QMenu *m_contextMenu = nullptr;
    QAction *m_createGroupAction = nullptr;
    QAction *m_rotateClockwiseAction = nullptr;
    QAction *m_rotateCounterClockwiseAction = nullptr;
    QAction *m_rotateByAngleAction = nullptr;
    QAction *m_flipHorizontalAction = nullptr;
    QAction *m_flipVerticalAction = nullptr;
    QAction *m_invertSelectionAction = nullptr;
    QAction *m_snapToGridAction = nullptr;
    QPointF m_lastPressPos;
    QPointF m_releasePos;
    int m_editingMode = 1;
    int m_pointerMode = 0;
    bool m_draggingSelection = false;
    bool m_snapToGrid = true;
    bool m_pressedOnLight = false;
    quint64 m_pressedLightId = 0;
    bool m_pointerMoved = false;
    // A move-tool gesture carries the selection.
    bool m_movingWithTool = false;
    QRectF m_selectionBounds;
    QHash<QGraphicsItem *, QPointF> m_oldPositions;
    QHash<QGraphicsItem *, double> m_oldRotations;
    // Clears the tool a while after a multi-step gesture closed; a new press
    // runs a pending clear first, so the order of gestures is kept.
    QTimer *m_toolClearTimer = nullptr;
    BaseSelection *m_toolToClear = nullptr;
    // Between the clicks of a shape the map holds no mouse grab: a press
    // elsewhere, or Escape, cancels the shape through this.
    ShapeCancelWatch *m_shapeWatch = nullptr;
    MessageHandler m_showMessage;
    DialogRunner m_runDialog;
    LiveColorSnapshot m_liveColors;
};
