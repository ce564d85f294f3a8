#pragma once

#include <QHash>
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <QUuid>
#include <QWidget>

#include <utility>

#include "show/Effect.h"


class EffectWidgetGraphicItem;
class Group;
class MapModel;
class Playhead;
class QGraphicsView;

class RowData;
class TimelineGraphicScene;
class TimelineLocation;

// The effect view of the timeline: one block per effect of the show on the
// row that holds it. New effects are born here (drop on the timeline or the
// map, library double click, paste) and handed to the show, which records
// the addition and reports back; only then is a block made. Moves, resizes
// and deletions are reported to the show too: this widget never changes an
// effect's times or row itself.
// Blocks are made for the rows on screen and a few rows around them, and
// given back once their row is further away: a show of thousands of rows
// scrolled through keeps only the blocks near the screen. The focused
// block stays made wherever it is.
class TimelineWidget : public QWidget
{
    Q_OBJECT
public:
    explicit TimelineWidget(TimelineLocation *location = nullptr, QWidget *parent = nullptr);
    ~TimelineWidget() override;

    void setMapModel(MapModel *model);
    void addPendingEffectToRowId(const QUuid &rowId);
    void removeAllBlocks();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // For the dock and for tests.
    QGraphicsView *view() const { return m_view; }
    TimelineGraphicScene *scene() const { return m_scene; }
    // The block of the effect, made now if its row is away from the screen
    // (it goes again once the screen moves on); null for an effect in no row
    // and without a block.
    EffectWidgetGraphicItem *block(quint64 effectId);
    // The blocks made: those of the rows on and near the screen.
    QList<EffectWidgetGraphicItem *> allBlocks() const { return m_blocks.values(); }
    EffectWidgetGraphicItem *focusedBlock() const { return m_focusedBlock; }
    Effect *pendingEffect() const { return m_pendingEffect; }
    Effect *copiedEffect() const { return m_copiedEffect; }
    // The creation defaults of the timeline on a new effect of the type;
    // null for a type the factory does not know.
    Effect *createNewEffect(const QString &typeName);
    // A copy of the effect's type and values (not its id, group, priority or
    // links); the caller owns it.
    Effect *cloneEffect(Effect *source) const;
    void copyFocusedEffect();
    void pasteEffect();
    // The view x of a time in ms as blocks are drawn: at whole seconds, or
    // at the exact time while the timeline snaps to marks.
    qint64 msToX(quint64 ms) const;

signals:
    void groupSelected(Group *group);
    void rowClicked(int row);
    void signalSendPortOut(QString, uint, uchar, ushort, uchar, QByteArray);
    void signalSendSACNData(QString, QByteArray);
    void signalSendArtNetData(QString, QByteArray);
    void signalPropertiesCompiled();
    void signalAddEffect(Effect *effect, QUuid rowID);
    void removeEffect(qulonglong effectId);
    void groupInserted(int, Group *);
    void groupRemoved(int);
    void groupRelocated(int from, int to);
    // The pending effect needs a group: the main window asks the user.
    void signalDropEffect(bool droppedOnMap);
    void updateEffectModel();
    void mousePressed();
    void stopSimulating();
    void signalEffectSelectionChangedGroup(qulonglong);
    void signalEffectSelected(qulonglong);
    void signalEffectChangedInTimeline(qulonglong id, qulonglong begin, qulonglong end,
                                       qulonglong row);
    void signalAddNewRow(qulonglong groupID);
    void signalItemDeleted(qulonglong id);

public slots:
    void handlePlay();
    void handlePause();
    void removeRow(int row);
    void reorderEffectWidgets();
    void handleAddEffectItem(Effect *effect, RowData *rowData);
    void handleAddEffectItem(Effect *effect);
    void handleRemoveEffectItemFromTimeline(qulonglong effectID);
    void handleEffectTimesChanged(Effect *effect);
    void handleUpdateEffectGraphics();
    void handleDropEffectOnSelectedLights(QList<quint64> selectedLights, QString effectName);
    void handleAddNewEffectToGroup(qulonglong groupUid);
    void handleResetFocusItem();
    void handleEffectFocused(qulonglong id);
    void handleDoubleClickedEffect(QString effectName);
    void handleShowNeedsRepaint();
    void handleLocationChanged();
    void handlePlayheadMoved();
    void handleEffectItemMoved(qulonglong id);
    void handleEffectItemNewPosition(qulonglong id);
    void handleEffectDropped(QString effectName, QPointF point);
    void handleVerticalScrollBar(QScrollBar *locationScrollBar);
    void handleSelectedRowChanged(int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addPendingEffectToRow(int row);
    // Replaces the pending effect; one never handed to the show is freed.
    void setPendingEffect(Effect *effect);
    void updateBlockGeometry(quint64 uid);
    // The block over [begin, end) of the row at view y, in item coordinates.
    void fitBlock(EffectWidgetGraphicItem *block, const Effect *effect, qint64 viewY,
                  bool quietly = false);
    void placeBlockOnRow(EffectWidgetGraphicItem *block, int row);
    void removeRowBlocks(int row);
    void deleteBlock(quint64 uid);
    // The first and last row whose blocks are made: those on screen and
    // OffScreenRows more on each side.
    std::pair<int, int> liveRows() const;
    // Makes the blocks of the rows that came near the screen and gives back
    // those of rows now far from it.
    void updateLiveBlocks();
    // The scene x of a time: where the timeline shows it when not scrolled.
    // Blocks are placed by it whatever the scroll position, so that blocks
    // made at different positions line up.
    qint64 msToSceneX(quint64 ms) const;
    // The frame of a time in ms, at its whole second; with a location.
    quint64 msToFrame(quint64 ms) const;
    void reportBlockTimes(qulonglong id);
    // A drag step onto the snap marks: the dragged end, or the moved block's
    // nearer end, onto a mark within reach.
    void snapBlockToMarks(EffectWidgetGraphicItem *block, int dragMode);
    // The times of a block let go while the timeline snaps to marks, for
    // the ends that moved.
    void markedBlockTimes(const EffectWidgetGraphicItem *block, const Effect *effect, bool leftMoved,
                          bool rightMoved, quint64 *begin, quint64 *end) const;
    // The view shows the scene from the scroll position on: scene x is the
    // view x plus the horizontal bar, scene y the view y plus the row bar.
    void updateViewRect();
    EffectWidgetGraphicItem *makeBlock(Effect *effect, int rowIndex, TargetGroupId groupId);
    // makeBlock, then fitted to the effect's times on that row.
    EffectWidgetGraphicItem *makeFittedBlock(Effect *effect, int rowIndex, TargetGroupId groupId);

    Playhead *m_playhead;
    TimelineLocation *m_location;
    MapModel *m_mapModel = nullptr;
    Effect *m_pendingEffect = nullptr;
    // The pending effect was not yet handed to the show.
    bool m_pendingOwned = false;
    int m_pendingRow = 0;
    // The blocks made, by effect uid.
    QHash<quint64, EffectWidgetGraphicItem *> m_blocks;
    // Blocks of effects in no row, parked by their group: no row brings
    // them back once given back, so they stay.
    QSet<quint64> m_parked;
    QGraphicsView *m_view;
    TimelineGraphicScene *m_scene;
    QPointer<EffectWidgetGraphicItem> m_focusedBlock;
    QPointer<Effect> m_copiedEffect;
    QUuid m_copiedRowId;
    QPointer<QScrollBar> m_rowBar;
};
