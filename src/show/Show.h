#pragma once

#include "show/RowData.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QUuid>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>

class Effect;
class EffectEngine;
class EngineClock;
class LightDataSenders;
class MapModel;
class MetaEffect;
class QTimer;
class ShowTimeSource;
struct ShowFileRow;

// Where the rows and effects of a show stand: the rows list's order, each
// row's effects in their order, and the root's effects in the order they
// light (by eid). An edit that re-sorts takes it first, so that its undo
// puts everything back in its old turn.
struct ShowOrder
{
    QList<QUuid> rows;
    QList<QList<int>> rowEffects;
    QList<int> effects;
};

// The open show: owns the frame engine and the root meta effect that holds
// every effect of the show, keeps the show time, plays, pauses, seeks and
// loops, follows the show's end time, relays the engine's frame signal and
// hands every frame the map model produces to the light-data senders.
//
// States: without model (no engine, no root), stopped (engine paused, root
// inactive, smooth-seek timer stopped) and playing (engine running, root
// active, timer running). The show time is the root's elapsed time, copied
// at every engine frame; the 5 ms smooth-seek timer only displays it and
// pauses playback shortly before the end unless loop is on.
//
// Every edit of rows and effects enters through the handle... slots (and
// removeEffect), which push an undo command on the undo service's active
// history; the commands' redo and undo call the editing operations below,
// which change the root, the effects and the rows list and tell the
// timeline, the main window and the properties panel through the signals.
class Show : public QObject
{
    Q_OBJECT
public:
    // Makes the engine's clock; null gives the real one.
    using EngineClockFactory = std::function<std::unique_ptr<EngineClock>()>;

    // Frames go to the given senders (not owned), or to the process-wide
    // light-data interfaces when none are given.
    explicit Show(LightDataSenders *senders = nullptr);
    ~Show() override;

    // A new engine and an empty root for the model; frame rate, show time and
    // the rows list are kept.
    void setMapModel(MapModel *model);
    // For tests: the clock of every engine created from now on.
    void setEngineClockFactory(EngineClockFactory factory);

    // While set and playing, the show follows the source (not owned; null
    // for none): every frame renders the show time the source gives for it,
    // small differences moving the frames' clock, a jump followed as a seek.
    // The frames' time never runs backwards: a source that holds (music
    // that has not begun to sound) holds the show. Without an answer the
    // show runs on its frame clock from where it stands.
    void setTimeSource(ShowTimeSource *source);
    ShowTimeSource *timeSource() const { return m_timeSource; }
    // How far ahead of a source's time the frames run: half a frame, so
    // that a change heard is sent by the frame nearest to it, and the time
    // a frame's work takes before its datagrams leave.
    qint64 followLeadMs() const;
    // The ms the frames' clock stands ahead of the engine's clock.
    qint64 frameClockCorrection() const { return m_correctionMs.load(); }
    // The show lasts at least this long (its music, say), whatever its
    // effects: the end, playback's stop, the loop and the timeline follow.
    void setMinimumEnd(quint32 endMs);
    quint32 minimumEnd() const { return m_minimumEnd; }

    uint getFrameRate() const { return m_frameRate; }
    uint getEndTime() const { return m_endTime; }
    qint64 currentTime() const { return m_currentTime; }
    bool loopPlayback() const { return m_loopPlayback; }
    // While set (the Show page shows the map), a seek of a stopped show
    // renders the frame at the new time once: the map shows it, and the
    // fixtures too unless the model runs in simulation only.
    void setFrameOnSeek(bool on) { m_frameOnSeek = on; }
    bool frameOnSeek() const { return m_frameOnSeek; }
    bool isPlaying() const;
    QDateTime lastEngineTick() const { return m_lastEngineTick; }
    MapModel *mapModel() const { return m_model; }
    EffectEngine *engine() const { return m_engine; }
    MetaEffect *rootEffect() const { return m_rootEffect; }

    void refreshEffectTargets();
    // The show's light output stops (Live Preview off, the Show page left):
    // streams that receivers follow are ended at once. Also done when the
    // show is reset (another show or map, the program ending).
    void endLightOutput();

    // --- Rows and loaded effects ----------------------------------------
    // Puts an effect read from a show file into the show.
    void addLoadedEffect(Effect *effect);
    // Puts all effects read from a show file into the show at once.
    void addLoadedEffects(const QList<Effect *> &effects);
    // Restores a row read from a show file, with its id; effect ids without
    // an effect are skipped. A row whose group the map does not hold keeps
    // its group, labelled with the placeholder (rowLabel), so that its
    // effects keep their row and the show saves as it was opened.
    void addRowFromFile(const QUuid &rowId, TargetGroupId groupId, int priority,
                        const QList<quint64> &effectIds);
    // Restores every row read from a show file, in file order, each as
    // addRowFromFile does; the new rows are announced together.
    void addRowsFromFile(const QList<ShowFileRow> &rows);
    RowData *rowById(const QUuid &rowId) const;
    QUuid rowIdOfEffect(const Effect *effect) const;
    // Rows of the effect's group and priority, in list order.
    QList<RowData *> rowsForEffect(const Effect *effect) const;
    QList<QUuid> getRowIdsForGroup(quint64 groupId) const;
    bool groupHasEffects(quint64 groupId) const;
    // True when another effect of the list with the same priority overlaps
    // the effect's window (windows that only touch do not overlap).
    static bool checkEffectOverlap(const Effect *effect, const QList<Effect *> *listOfgroups);
    // [begin, end) overlaps [otherBegin, otherEnd), compared unsigned.
    static bool windowsOverlap(quint32 begin, quint32 end, quint32 otherBegin, quint32 otherEnd);
    // True when another effect of the effect's row overlaps [begin, end).
    bool overlapsInRow(const Effect *effect, quint32 begin, quint32 end) const;
    // The first other effect of the effect's row that overlaps [begin, end);
    // null when there is none.
    const Effect *overlappingInRow(const Effect *effect, quint32 begin, quint32 end) const;

    // --- Editing operations (run by the undo commands) -------------------
    // Puts the effect into the show. An effect that already has an eid also
    // goes into the row (created when missing); a new one is given its eid
    // here and reaches its row through the timeline. The show owns it. With
    // an index, it takes that place among the root's effects.
    void addEffectToRow(Effect *effect, const QUuid &rowId, qsizetype index = -1);
    // Takes the effect out of the root and its row and deletes it.
    void removeEffectById(int eid);
    // A copy of everything that defines the effect (its show-file element:
    // type, name, priority, transparency, times, start and end rules with
    // their links, group, and the type's own values), without an eid and
    // without preloaded frames. The caller owns it; null for null.
    Effect *cloneEffect(Effect *effect) const;
    // A row for an existing group, announced to the timeline: put at the
    // index of the rows list given (where a removed row stood), appended
    // without one.
    void addRow(const QUuid &rowId, TargetGroupId groupId, int priority, qsizetype index = -1);
    // A removed row put back as it was, also when the map no longer holds
    // its group (it is labelled as such rows are on opening).
    void restoreRow(const QUuid &rowId, TargetGroupId groupId, int priority, qsizetype index);
    // Asks the timeline to take the row out of the rows list.
    void emitRemoveRow(const QUuid &rowId);
    // The row and its effects take the group; the label is the group's name,
    // or the placeholder when the map no longer holds the group.
    void setRowGroup(const QUuid &rowId, TargetGroupId groupId);
    // The row and its effects take the priority; effects and rows re-sort.
    void setRowPriority(const QUuid &rowId, int priority);
    // Gives the effect the window, group and priority and puts it at the end
    // of the row (created when missing). Start and end rules stay.
    void moveEffect(int eid, quint32 begin, quint32 end, const QUuid &rowId, TargetGroupId groupId,
                    int priority);
    void setEffectProperty(quint64 eid, const char *name, const QVariant &value);
    void selectEffectById(quint64 eid);
    ShowOrder order() const;
    // Puts rows, their effects and the root's effects back in the order
    // given; whatever it does not name keeps its turn behind what it does.
    void restoreOrder(const ShowOrder &order);

public slots:
    void reset();
    bool setFrameRate(uint numTicksPerSecond);

    bool play();
    bool pause();
    bool setSeekTime(qlonglong seektimeInMsec);
    void handleForwardButtonPressed(bool ctrlPressed);
    void handleRewindButtonPressed(bool ctrlPressed);
    void handleForwardToEndButtonPressed();
    void handleLoopButtonPressed(bool pressed);

    void handleFrameOutputStarting();
    void handleLastEngineTick(QDateTime lastEngineTick);
    void handleSmoothSeekTimer();
    void handleEndTimeChanged();
    void updateEndTime();
    void redrawEffectItems();

    void handleSendDmxFrame(QString ip, ushort startCode, ushort timerVal, QByteArray dmxData);
    void handleSendPortOut(QString ip, uint universe, uchar port, ushort flags, ushort startCode,
                           QByteArray dmxData);
    void handleSendSACNData(QString ip, QByteArray dmxData, uchar port);
    void handleSendArtNetData(QString ip, QByteArray dmxData, uchar port);

    void handleInitializeProgressDialog(int total);
    void handleUpdatedGroup(qulonglong groupID);

    // Places loaded effects into rows when the file had none, announces
    // every row's effects to the timeline and has it sort the rows.
    void processEffectPriorities();
    void createNewRowAndAddEffect(Effect *effect);
    bool checkEffectOverlap(Effect *effect);

    // --- Edits from the timeline and the properties panel (undoable) -----
    // A new effect dropped on a row; the command owns it until the show does.
    void handleAddEffectFromTimeline(Effect *effect, QUuid rowID);
    // Returns the new row's id.
    QUuid handleAddRow(qulonglong groupID);
    // One undo step: the row's effects and then the row.
    void handleRemoveRow(QUuid rowID);
    void handleChangeRowPriority(QUuid rowID, int priority);
    void handleChangeRowGroup(QUuid rowID, qulonglong groupID);
    void removeEffect(qulonglong effectID);
    // A block moved or resized; row is the index into the rows list. A
    // block is kept at least a second long.
    void handleEffectChangedInTimeline(qulonglong id, qulonglong begin, qulonglong end,
                                       qulonglong row);
    void handleEffectPropertyChanged(Effect *effect, QVariant variant, int enumValue,
                                     QString propertyName);
    void handleEffectItemSelected(qulonglong id);

signals:
    void signalShowTimeChanged(qlonglong timeInMs);
    // Playback began at the show time, or went on from there after a seek.
    void signalPlaybackStarted(qint64 showTimeMs);
    void signalPlaybackStopped();
    void signalLoopChanged(bool loop);
    void signalEndTimeChanged(uint endTime);
    void signalPropertiesCompiled();
    void signalShowPaused();
    void signalLocationVisible(uint time);
    void signalRefreshTimelineRowData();
    void signalUpdateEffectGraphics();
    void signalInitializeProgressDialog();
    void signalProgressStarted(int min, int max, QString windowText);
    void signalUpdateProgressDialog(int value);
    void signalEffectTimesChanged(Effect *effect);
    // A frame rendered on its own follows at once (a seek while stopped):
    // whoever shows frames only now and then shows this one.
    void signalSeekFrameStarting();
    // A typed begin (or end, endChanged) was refused: the effect would have
    // overlapped the other effect of its row.
    void signalTimeChangeRefused(const Effect *effect, const Effect *overlapped, bool endChanged);

    // Editing: rows and effects on the timeline.
    void createNewRow(RowData *row);
    // Rows made together (a show file's), appended to the rows list in this
    // order: one announcement, so the timeline lays its list out once.
    void signalNewRows(const QList<RowData *> &rows);
    void sortRows();
    // The rows list was put in another order: the timeline follows it.
    void signalRowsReordered();
    void setTimelineRowPriority(RowData *row, int priority);
    void signalAddEffectToTimeline(Effect *effect, RowData *row);
    void signalSelectEffect(Effect *effect);
    void signalSelectEffectFromShow(qulonglong eid);
    void signalUpdateEffectModel();
    void signalRemoveEffectFromTimeline(qulonglong eid);
    void signalRemoveRowFromTimeline(QUuid rowId);
    void signalAddRowToTimeline(RowData *row);

private:
    QDateTime now() const;
    // The frames' time for a frame of the engine's clock at clockNow.
    QDateTime frameTime(const QDateTime &clockNow);
    void installFrameTimeHook();
    // Stops playback: engine paused, root inactive, display timer stopped.
    void stopPlayback();
    // Moves the root's clock so that its elapsed time is the given show time.
    void placeRootClock(qint64 showTimeMs);
    // The show time moves there; the root's children start afresh.
    void seekTo(qint64 showTimeMs);
    // One frame at the current show time while the show stays stopped.
    void renderStoppedFrame();
    // The label of a new row for a group: its name, or the placeholder when
    // the map no longer holds the group or there is no group.
    QString rowLabel(TargetGroupId groupId) const;
    void connectProgressSignals(Effect *effect);
    Effect *childByEid(quint64 eid) const;
    // addRowFromFile without the announcement; the row. byEid, when given,
    // finds the effects instead of the root.
    RowData *rowFromFile(const QUuid &rowId, TargetGroupId groupId, int priority,
                         const QList<quint64> &effectIds, const QHash<int, Effect *> *byEid);
    // A new row for the effect's group and priority, holding the effect,
    // appended to the rows list; not announced.
    RowData *appendRowForEffect(Effect *effect);
    // A new row with the given id for the group, labelled from the map,
    // appended to the rows list and announced with createNewRow.
    RowData *createRow(const QUuid &rowId, TargetGroupId groupId, int priority);
    // Takes the effect off every row that lists it.
    static void takeFromRows(const Effect *effect);

    MapModel *m_model = nullptr;
    EffectEngine *m_engine = nullptr;
    MetaEffect *m_rootEffect = nullptr;
    LightDataSenders *m_senders = nullptr;
    std::unique_ptr<LightDataSenders> m_ownSenders;
    EngineClockFactory m_clockFactory;
    uint m_frameRate;
    uint m_endTime = 0;
    QDateTime m_lastEngineTick;
    qint64 m_currentTime = 0;
    QTimer *m_smoothSeekTimer;
    bool m_loopPlayback = false;
    bool m_frameOnSeek = false;
    ShowTimeSource *m_timeSource = nullptr;
    // Written inside frames and by the GUI thread under the frame lock; read
    // by the GUI thread outside it as well.
    std::atomic<qint64> m_correctionMs {0};
    // The last frame's time while playing (frame lock).
    qint64 m_lastFrameMs = 0;
    quint32 m_minimumEnd = 0;
};
