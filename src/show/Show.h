#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QUuid>

#include <functional>
#include <memory>

class Effect;
class EffectEngine;
class EngineClock;
class LightDataSenders;
class MapModel;
class MetaEffect;
class QTimer;
class RowData;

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

    uint getFrameRate() const { return m_frameRate; }
    uint getEndTime() const { return m_endTime; }
    qint64 currentTime() const { return m_currentTime; }
    bool loopPlayback() const { return m_loopPlayback; }
    bool isPlaying() const;
    QDateTime lastEngineTick() const { return m_lastEngineTick; }
    MapModel *mapModel() const { return m_model; }
    EffectEngine *engine() const { return m_engine; }
    MetaEffect *rootEffect() const { return m_rootEffect; }

    void refreshEffectTargets();

    // --- Rows and loaded effects ----------------------------------------
    // Puts an effect read from a show file into the show.
    void addLoadedEffect(Effect *effect);
    // Restores a row read from a show file; a row whose group the map no
    // longer holds is dropped, and effect ids without an effect are skipped.
    void addRowFromFile(const QUuid &rowId, uint groupId, int priority,
                        const QList<quint64> &effectIds);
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

    void handleLastEngineTick(QDateTime lastEngineTick);
    void handleSmoothSeekTimer();
    void handleEndTimeChanged();
    void updateEndTime();
    void redrawEffectItems();

    void handleSendDmxFrame(QString ip, ushort startCode, ushort timerVal, QByteArray dmxData);
    void handleSendPortOut(QString ip, uint universe, uchar port, ushort flags, ushort startCode,
                           QByteArray dmxData);
    void handleSendSACNData(QString ip, QByteArray dmxData);
    void handleSendArtNetData(QString ip, QByteArray dmxData);

    void handleInitializeProgressDialog(int total);
    void handleUpdatedGroup(qulonglong groupID);

    // Places loaded effects into rows when the file had none, announces
    // every row's effects to the timeline and has it sort the rows.
    void processEffectPriorities();
    void createNewRowAndAddEffect(Effect *effect);
    bool checkEffectOverlap(Effect *effect);

signals:
    void signalShowTimeChanged(qlonglong timeInMs);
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

    // Editing: rows and effects on the timeline.
    void createNewRow(RowData *row);
    void sortRows();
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
    // Stops playback: engine paused, root inactive, display timer stopped.
    void stopPlayback();
    // Moves the root's clock so that its elapsed time is the given show time.
    void placeRootClock(qint64 showTimeMs);
    // The label of a new row for a group: its name, or the placeholder when
    // the map no longer holds the group.
    QString rowLabel(quint64 groupId) const;
    void connectProgressSignals(Effect *effect);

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
};
