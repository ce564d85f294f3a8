/*
 * Plays, seeks and edits one show on a map model. A root meta effect owns the effects, an engine
 * renders it frame by frame, and the timeline rows list the same effects by group and priority.
 * Show time is the frame time less the root's start time, so playing and seeking work by moving
 * that start; the frame time is the engine's clock plus a correction that can follow an outside
 * source. A frame's data reaches the senders through the model's signals, between beginFrame and
 * endFrame. User edits are pushed as undo commands, while the editing operations change root and
 * rows directly and find their targets by id. setMapModel has to come before play, since it builds
 * the engine and the root.
 */
#include "show/Show.h"

#include "show/ShowUndoCommands.h"
#include "show/ColorEntry.h"
#include "undo/UndoFramework.h"
#include "model/Group.h"
#include "model/MapModel.h"
#include "network/NetworkConstants.h"
#include "show/EffectEngine.h"
#include "show/EffectFactory.h"
#include "show/EffectType.h"
#include "show/EffectXmlTag.h"
#include "show/TimeArithmetic.h"
#include "show/EngineClock.h"
#include "show/FrameLock.h"
#include "show/LightDataSenders.h"
#include "show/MetaEffect.h"
#include "show/RowData.h"
#include "show/ShowConstants.h"
#include "show/ShowEditingConstants.h"
#include "show/ShowFile.h"
#include "show/ShowFileConstants.h"
#include "show/ShowPlaybackConstants.h"
#include "show/ShowTimeSource.h"
#include "show/TimelineRows.h"
#include "show/WaitCursor.h"
#include "show/effects/CustomRainbowEffect.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QHash>
#include <QMetaProperty>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <chrono>

Show::Show(LightDataSenders *senders)
    : m_senders(senders)
    , m_frameRate(ShowPlayback::DefaultFrameRate)
    , m_smoothSeekTimer(new QTimer(this))
{
    // Senders handed in are not deleted here; without them the show makes its own. Either way
    // m_senders is set from here on, and the other methods use it without a test.
    if (!m_senders) {
        m_ownSenders = std::make_unique<NetworkLightDataSenders>();
        m_senders = m_ownSenders.get();
    }
    connect(m_smoothSeekTimer, &QTimer::timeout, this, &Show::handleSmoothSeekTimer);
}

Show::~Show()
{
    // Members are destroyed after this body, so senders the show made itself are still there for
    // reset to end the output through.
    reset();
}

void Show::setEngineClockFactory(EngineClockFactory factory)
{
    // Used by the next setMapModel, which asks the factory for a clock while building the engine;
    // an engine already there keeps the clock it has.
    m_clockFactory = std::move(factory);
}

void Show::setMapModel(MapModel *model)
{
    // Otherwise the old model would still feed the senders, and setting the same model again would
    // connect each handler twice.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    reset();
    m_model = model;
    // Without a model there is neither engine nor root, and play returns false.
    if (!model)
        return;

    m_engine = new EffectEngine(model, nullptr, int(1000 / m_frameRate),
                                m_clockFactory ? m_clockFactory() : nullptr);
    // The frame's datagrams are held from the end of the effects' work until
    // the engine's tick, and leave together. Directly: inside the frame, on
    // whatever thread the engine ticks on (it holds the frame lock there).
    connect(m_engine, &EffectEngine::propertiesCompiled, this, &Show::handleFrameOutputStarting,
            Qt::DirectConnection);
    // Connected after handleFrameOutputStarting on purpose: Qt calls slots in the order of their
    // connection, so beginFrame has run by the time listeners hear of the frame.
    connect(m_engine, &EffectEngine::propertiesCompiled, this, &Show::signalPropertiesCompiled,
            Qt::DirectConnection);
    connect(m_engine, &EffectEngine::EngineTick, this, &Show::handleLastEngineTick, Qt::DirectConnection);
    installFrameTimeHook();

    connect(model, &MapModel::signalSendDmxFrame, this, &Show::handleSendDmxFrame, Qt::DirectConnection);
    connect(model, &MapModel::signalSendPortOut, this, &Show::handleSendPortOut, Qt::DirectConnection);
    connect(model, &MapModel::signalSendSACNData, this, &Show::handleSendSACNData, Qt::DirectConnection);
    connect(model, &MapModel::signalSendArtNetData, this, &Show::handleSendArtNetData,
            Qt::DirectConnection);
    connect(model, &MapModel::updatedGroup, this, &Show::handleUpdatedGroup);

    // The end floor is set before endChanged is connected, so the end it gives reaches the
    // timeline through the comparison at the bottom, not through handleEndTimeChanged.
    m_rootEffect = new MetaEffect(model, 0);
    m_rootEffect->setEndFloor(m_minimumEnd);
    m_rootEffect->resolveTargets();
    m_engine->addEffect(m_rootEffect);
    // The active flag is what isPlaying reads, so a new show counts as stopped until play.
    m_rootEffect->setActive(false);
    connect(m_rootEffect, &Effect::endChanged, this, &Show::handleEndTimeChanged);
    m_engine->pause(true);

    // The new root is empty: the timeline must not keep the old show's end.
    if (m_endTime != m_rootEffect->endU()) {
        m_endTime = m_rootEffect->endU();
        emit signalEndTimeChanged(m_endTime);
    }
}

void Show::installFrameTimeHook()
{
    // The lambda keeps a plain pointer to the show. That holds because reset deletes the engine
    // before the show is gone.
    m_engine->setFrameTimeHook([this](const QDateTime &clockNow) { return frameTime(clockNow); });
}

void Show::setTimeSource(ShowTimeSource *source)
{
    // frameTime reads this pointer for each frame, hence the frame lock around the change. With
    // null the show stops following, but the correction reached so far stays in force, so show
    // time does not jump.
    FrameLocker frame;
    m_timeSource = source;
}

void Show::setMinimumEnd(quint32 endMs)
{
    FrameLocker frame;
    if (endMs == m_minimumEnd)
        return;
    // Kept without a root too: setMapModel hands it to the next root.
    m_minimumEnd = endMs;
    if (m_rootEffect)
        m_rootEffect->setEndFloor(endMs);
}

qint64 Show::followLeadMs() const
{
    // Half a frame interval plus the engine's average work, rounded to whole milliseconds. At 40
    // frames a second and 3600 us of work that is 12 + 4 = 16 ms.
    const qint64 workMs = m_engine ? (m_engine->averageWorkUs() + 500) / 1000 : 0;
    return qint64(1000 / m_frameRate / 2) + workMs;
}

// Gives the time a frame is computed for: the engine's clock plus the running correction. While a
// source is followed, the correction is adjusted until the show time equals the time heard plus
// the lead.
QDateTime Show::frameTime(const QDateTime &clockNow)
{
    qint64 correction = m_correctionMs.load();
    // Without a source the frames keep the engine's clock, as ever.
    if (!isPlaying() || !m_timeSource)
        return correction == 0 ? clockNow : clockNow.addMSecs(correction);
    const qint64 nowMs = clockNow.toMSecsSinceEpoch();
    // The source is asked in steady-clock nanoseconds, not in the wall time that the frames use.
    // When it has no answer, the correction stays as it was and the show runs on by the engine's
    // clock.
    const qint64 steadyNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                    std::chrono::steady_clock::now().time_since_epoch())
                                    .count();
    if (const std::optional<qint64> heard = m_timeSource->showTimeAt(steadyNs)) {
        // Ahead: a change at a time heard is sent by the frame nearest to
        // it, no more than half a frame early or late.
        const qint64 due = *heard + followLeadMs();
        const qint64 frameMs = nowMs + correction;
        // Example: the root started at 100000 and the frame is at 105000, so the show is at 5000.
        // With 5010 heard and a lead of 16, due is 5026 and the error 26. If that is within
        // FollowJumpMs, the correction grows by 26 and this very frame shows 5026.
        const qint64 error = due - TimeMs::since(m_rootEffect->startTimeMs(), frameMs);
        if (std::abs(error) > ShowPlayback::FollowJumpMs) {
            // The source jumped (a loop, a seek): followed as a seek.
            m_rootEffect->deactivateChildren();
            // The root's start moves here, not the correction. A jump back taken as a correction
            // would be cancelled by the check below, and the show would stand still until the
            // source had caught up.
            m_rootEffect->setStartTimeMs(TimeMs::subtract(frameMs, due));
        } else {
            correction += error;
        }
    }
    // Never backwards: what has been shown stays shown.
    qint64 frameMs = nowMs + correction;
    // Example: the last frame was at 105000 and this one comes to 104990. The correction rises by
    // 10 and the frame repeats 105000, so the stored correction agrees with the time returned.
    if (frameMs < m_lastFrameMs) {
        correction += m_lastFrameMs - frameMs;
        frameMs = m_lastFrameMs;
    }
    m_lastFrameMs = frameMs;
    // Stored once, after the check, so that now() cannot read a correction that is still being
    // worked out.
    m_correctionMs.store(correction);
    return QDateTime::fromMSecsSinceEpoch(frameMs, Qt::UTC);
}

void Show::reset()
{
    // Takes the show down in a fixed order: timer, output, signals, rows, effects, engine. Calling
    // it again does nothing more, because a null engine ends it early.
    m_smoothSeekTimer->stop();
    if (!m_engine)
        return;
    // A frame cut short still lets go of what it held; then the old show's
    // output ends.
    m_senders->endFrame();
    m_senders->endOutput();
    // Drops every connection of the engine's signals, whoever receives them, so nobody hears from
    // it during the teardown.
    disconnect(m_engine, nullptr, nullptr, nullptr);
    if (m_rootEffect) {
        disconnect(m_rootEffect, nullptr, this, nullptr);
        // Rows outlive the show until the timeline clears them: they must not
        // keep pointers to the effects deleted here.
        const QList<Effect *> children = m_rootEffect->children();
        // A set, because each effect of each row is looked up in it; searching the child list
        // instead would take time with the square of a large show's size.
        const QSet<Effect *> deleted(children.cbegin(), children.cend());
        for (RowData *row : std::as_const(timelineRows))
            row->getEffects()->removeIf([&deleted](Effect *e) { return deleted.contains(e); });
        m_rootEffect->clearChildren();
        // The root leaves the engine before it is deleted, so the engine is not left holding a
        // pointer to it.
        m_engine->removeEffect(m_rootEffect);
        delete m_rootEffect;
        m_rootEffect = nullptr;
    }
    delete m_engine;
    m_engine = nullptr;
}

bool Show::setFrameRate(uint numTicksPerSecond)
{
    // A rate of 0 has no interval, and above 1000 the interval would be 0 ms.
    if (numTicksPerSecond == 0 || numTicksPerSecond > 1000)
        return false;
    // Kept without an engine too, for setMapModel to use. The interval is in whole milliseconds,
    // so 60 frames a second become 16 ms, which is slightly faster than asked.
    m_frameRate = numTicksPerSecond;
    if (m_engine)
        m_engine->setInterval(int(1000 / numTicksPerSecond));
    return true;
}

bool Show::isPlaying() const
{
    // Also true during renderStoppedFrame, which switches the root on for the length of its one
    // frame.
    return m_rootEffect && m_rootEffect->isActive();
}

QDateTime Show::now() const
{
    // The engine's clock: show time and frame times come from one source.
    // Its frames may run ahead or behind it (a source the show follows).
    const QDateTime clock = m_engine ? m_engine->clock()->now() : QDateTime::currentDateTimeUtc();
    const qint64 correction = m_correctionMs.load();
    return correction == 0 ? clock : clock.addMSecs(correction);
}

// Moves the root's start so that the show is at showTimeMs now. With now at 100000 and a show time
// of 5000 the start is 95000, and a frame 40 ms later is at 5040. Needs a root, which the callers
// check.
void Show::placeRootClock(qint64 showTimeMs)
{
    m_rootEffect->setStartTimeMs(TimeMs::subtract(now().toMSecsSinceEpoch(), showTimeMs));
}

void Show::stopPlayback()
{
    // Read before the root is switched off, which would make it false. Thus stopping a stopped
    // show does not announce a stop again.
    const bool wasPlaying = isPlaying();
    if (m_engine)
        m_engine->pause(true);
    if (m_rootEffect)
        m_rootEffect->setActive(false);
    m_smoothSeekTimer->stop();
    m_senders->framesPaused();
    if (wasPlaying)
        emit signalPlaybackStopped();
}

bool Show::play()
{
    if (!m_engine)
        return false;
    // The frames' clock starts again from the engine's.
    m_correctionMs.store(0);
    // The last frame's time has to go with the correction. Left standing, it could hold the first
    // new frames at a time that the old correction had pushed ahead.
    m_lastFrameMs = 0;
    // From a stopped show this does not announce a start, as the root is not active yet; the
    // signal below does so once.
    seekTo(m_currentTime);
    m_smoothSeekTimer->start(ShowPlayback::SmoothSeekIntervalMs);
    if (m_rootEffect) {
        m_rootEffect->setActive(true);
        m_rootEffect->deactivateChildren();
        // Placed a second time, because the clock ran on while seekTo's listeners worked, and that
        // delay would otherwise count as show time.
        placeRootClock(m_currentTime);
    }
    m_engine->pause(false);
    emit signalPlaybackStarted(m_currentTime);
    return true;
}

bool Show::pause()
{
    stopPlayback();
    return true;
}

// While the show plays, the next regular frame shows the new position. A stopped show has no such
// frame, so one is rendered here if m_frameOnSeek asks for it.
bool Show::setSeekTime(qlonglong seektimeInMsec)
{
    seekTo(seektimeInMsec);
    if (m_frameOnSeek && !isPlaying())
        renderStoppedFrame();
    return true;
}

void Show::seekTo(qint64 showTimeMs)
{
    if (m_rootEffect) {
        // Children that were playing are switched off, and the next frame switches on those whose
        // time it is at the new position.
        m_rootEffect->deactivateChildren();
        placeRootClock(showTimeMs);
    }
    m_currentTime = showTimeMs;
    emit signalShowTimeChanged(showTimeMs);
    // A seek during playback is announced as a new start, so that listeners that run along can
    // move to the new time.
    if (isPlaying())
        emit signalPlaybackStarted(showTimeMs);
}

// Shows m_currentTime on the lights without starting playback: the root is active for a single
// tick made by hand, then everything is stopped again.
void Show::renderStoppedFrame()
{
    if (!m_engine || !m_rootEffect)
        return;
    emit signalSeekFrameStarting();
    const QDateTime clock = m_engine->clock()->now();
    const QDateTime at = now();
    // Computed from the same reading that the tick gets below. A second reading of the clock could
    // be later, and the frame would then miss m_currentTime by the difference.
    m_rootEffect->setStartTimeMs(TimeMs::subtract(at.toMSecsSinceEpoch(), m_currentTime));
    m_rootEffect->setActive(true);
    m_engine->tick(clock, at);
    m_rootEffect->setActive(false);
    // The frame re-armed the clock: the show stays stopped.
    m_engine->pause(true);
    m_senders->framesPaused();
}

// Skips ahead by SkipMs, or with ctrl to the end of the first effect playing at the current time:
// at 5000, inside an effect from 2000 to 8000, the target is 8000. With no effect there, the
// position stays.
void Show::handleForwardButtonPressed(bool ctrlPressed)
{
    qint64 target = TimeMs::add(m_currentTime, ShowPlayback::SkipMs);
    if (ctrlPressed) {
        const Effect *current = m_rootEffect ? m_rootEffect->childAt(m_currentTime) : nullptr;
        target = current ? qint64(current->endU()) : m_currentTime;
    }
    m_currentTime = target;
    // Beyond the show's end the position goes back to 0; exactly at the end it stays there.
    if (m_rootEffect && target > qint64(m_rootEffect->endU()))
        target = 0;
    setSeekTime(target);
}

// The counterpart of the forward button: back by SkipMs, or with ctrl to the start of the first
// effect playing now. It stops at 0 and does not go round to the end.
void Show::handleRewindButtonPressed(bool ctrlPressed)
{
    qint64 target = TimeMs::subtract(m_currentTime, ShowPlayback::SkipMs);
    if (ctrlPressed) {
        const Effect *current = m_rootEffect ? m_rootEffect->childAt(m_currentTime) : nullptr;
        target = current ? qint64(current->beginU()) : m_currentTime;
    }
    if (target < 0)
        target = 0;
    m_currentTime = target;
    setSeekTime(target);
}

void Show::handleForwardToEndButtonPressed()
{
    // Stopped first, so that the show rests at its end and does not run on from there.
    if (isPlaying())
        stopPlayback();
    setSeekTime(m_endTime);
    emit signalLocationVisible(m_endTime);
}

void Show::handleLoopButtonPressed(bool pressed)
{
    if (pressed == m_loopPlayback)
        return;
    // The flag keeps handleSmoothSeekTimer from stopping playback near the end. The root's own
    // loop setting is not changed by it.
    m_loopPlayback = pressed;
    emit signalLoopChanged(pressed);
}

void Show::endLightOutput()
{
    m_senders->endOutput();
}

void Show::handleFrameOutputStarting()
{
    m_senders->beginFrame();
}

void Show::handleLastEngineTick(QDateTime lastEngineTick)
{
    // Closes what handleFrameOutputStarting opened, letting the held datagrams go before the time
    // is worked out.
    m_senders->endFrame();
    m_lastEngineTick = lastEngineTick;
    // Only a playing show takes its position from the frame; a stopped one keeps the position it
    // was given.
    if (isPlaying())
        m_currentTime = TimeMs::since(m_rootEffect->startTimeMs(), lastEngineTick.toMSecsSinceEpoch());
}

void Show::handleSmoothSeekTimer()
{
    if (!m_engine || !m_rootEffect)
        return;
    // Playback stops slightly early, once the position is within AutoPauseMarginMs of the end.
    // With the loop flag set this check never stops it.
    if (TimeMs::add(m_currentTime, ShowPlayback::AutoPauseMarginMs) >= qint64(m_rootEffect->endU())
        && !m_loopPlayback) {
        stopPlayback();
        emit signalShowPaused();
    }
    // Between frames the position is worked out from the clock, since m_currentTime moves on only
    // with each tick. If the check above has just stopped the show, m_currentTime is reported.
    const qint64 shown = isPlaying() ? TimeMs::since(m_rootEffect->startTimeMs(), now().toMSecsSinceEpoch())
                                     : m_currentTime;
    emit signalShowTimeChanged(shown);
}

void Show::handleEndTimeChanged()
{
    if (!m_rootEffect)
        return;
    const uint end = m_rootEffect->endU();
    if (end == m_endTime)
        return;
    m_endTime = end;
    emit signalEndTimeChanged(end);
    // An end of 0 means neither effects nor a minimum end are left, so the position goes back to
    // the start.
    if (end == 0)
        setSeekTime(0);
}

void Show::updateEndTime()
{
    if (m_rootEffect)
        m_rootEffect->updateEndTime();
}

void Show::refreshEffectTargets()
{
    // Targets are resolved before the signal, so that the rows are redrawn from the new state.
    if (m_rootEffect)
        m_rootEffect->resolveChildren();
    emit signalRefreshTimelineRowData();
}

void Show::redrawEffectItems()
{
    emit signalUpdateEffectGraphics();
}

// --- Frame output ---------------------------------------------------------
// The frame's bytes are shared, not copied: the senders only read them.

void Show::handleSendDmxFrame(QString ip, ushort startCode, ushort timerVal, QByteArray dmxData)
{
    // The senders take their own start code and timer.
    Q_UNUSED(startCode);
    Q_UNUSED(timerVal);
    m_senders->sendDmxFrame(ip, dmxData, 0, 0, 0, kDravoDmxOutUniverse);
}

void Show::handleSendPortOut(QString ip, uint universe, uchar port, ushort flags,
                             ushort startCode, QByteArray dmxData)
{
    Q_UNUSED(startCode);
    // Only the low eight bits of the flags are passed on: 0x0102 becomes 0x02.
    m_senders->sendPortOut(ip, universe, port, quint8(flags), 0, dmxData);
}

void Show::handleSendSACNData(QString ip, QByteArray dmxData, uchar port)
{
    m_senders->sendSACNData(ip, dmxData, port);
}

void Show::handleSendArtNetData(QString ip, QByteArray dmxData, uchar port)
{
    m_senders->sendArtNetData(ip, dmxData, port);
}

void Show::handleInitializeProgressDialog(int total)
{
    emit signalInitializeProgressDialog();
    emit signalProgressStarted(0, total, ShowTexts::LoadingAnimation);
}

void Show::connectProgressSignals(Effect *effect)
{
    // Other effect types are left out, since a connect by name to a signal they lack would fail
    // with a warning at run time. For the same reason the compiler does not notice when one of
    // these signatures is changed.
    if (effect->typeId() != int(EffectType::Animation))
        return;
    // By name: the show needs nothing else of the Animation effect.
    connect(effect, SIGNAL(updateProgressDialog(int)), this, SIGNAL(signalUpdateProgressDialog(int)));
    connect(effect, SIGNAL(initializeProgressDialog(int)), this,
            SLOT(handleInitializeProgressDialog(int)));
}

// --- Rows and loaded effects ----------------------------------------------

QString Show::rowLabel(TargetGroupId groupId) const
{
    // No group, and a group the model does not know, both give the placeholder label.
    const Group *group = m_model && groupId ? m_model->getGroup(*groupId) : nullptr;
    return group ? group->getName() : QString(ShowTexts::PlaceholderRowLabel);
}

// Adds an effect without an undo step and without a row: rows come from the file or from
// processEffectPriorities. Without a root the effect is not taken and remains the caller's.
void Show::addLoadedEffect(Effect *effect)
{
    if (!effect || !m_rootEffect)
        return;
    connectProgressSignals(effect);
    m_rootEffect->addEffect(effect);
}

void Show::addLoadedEffects(const QList<Effect *> &effects)
{
    if (!m_rootEffect)
        return;
    for (Effect *effect : effects) {
        if (effect)
            connectProgressSignals(effect);
    }
    m_rootEffect->addEffects(effects);
}

RowData *Show::rowFromFile(const QUuid &rowId, TargetGroupId groupId, int priority,
                           const QList<quint64> &effectIds, const QHash<int, Effect *> *byEid)
{
    // The constructor's fresh id is replaced at once by the stored one, by which effects and
    // commands find the row again.
    auto *row = new RowData(groupId, priority, rowLabel(groupId));
    row->setRowId(rowId);
    // Ids are looked up in the index if there is one, else one by one in the root. An id that no
    // effect carries is left out, so the effects have to be added before the rows.
    for (quint64 id : effectIds) {
        Effect *effect = nullptr;
        if (byEid)
            effect = byEid->value(int(id), nullptr);
        else if (m_rootEffect)
            effect = m_rootEffect->childByEid(int(id));
        if (effect)
            row->getEffects()->append(effect);
    }
    timelineRows.append(row);
    return row;
}

void Show::addRowFromFile(const QUuid &rowId, TargetGroupId groupId, int priority,
                          const QList<quint64> &effectIds)
{
    emit createNewRow(rowFromFile(rowId, groupId, priority, effectIds, nullptr));
}

void Show::addRowsFromFile(const QList<ShowFileRow> &rows)
{
    // One index for every row, in the root's order: an eid that several
    // effects carry finds the first of them, as childByEid does.
    QHash<int, Effect *> byEid;
    if (m_rootEffect) {
        const QList<Effect *> &children = m_rootEffect->children();
        byEid.reserve(children.size());
        for (Effect *child : children) {
            if (child && !byEid.contains(child->eid()))
                byEid.insert(child->eid(), child);
        }
    }
    QList<RowData *> created;
    created.reserve(rows.size());
    for (const ShowFileRow &row : rows)
        created.append(rowFromFile(row.rowId, row.groupId, row.priority, row.effectIds, &byEid));
    if (!created.isEmpty())
        emit signalNewRows(created);
}

// Emits nothing: each caller announces the row in its own way, singly or as part of a list.
RowData *Show::appendRowForEffect(Effect *effect)
{
    auto *row = new RowData(effect->groupId(), effect->priority(), rowLabel(effect->groupId()));
    row->getEffects()->append(effect);
    timelineRows.append(row);
    return row;
}

void Show::createNewRowAndAddEffect(Effect *effect)
{
    if (!effect)
        return;
    emit createNewRow(appendRowForEffect(effect));
}

// Puts loaded effects on the timeline. If the file brought no rows, they are made here, by group
// and priority, with as many rows as overlapping effects need. The effects are announced after the
// rows, because each signal names the row it belongs to.
void Show::processEffectPriorities()
{
    if (!m_rootEffect)
        return;
    m_rootEffect->sortChildren();
    if (timelineRows.isEmpty()) {
        // The rows of each group and priority (what rowsForEffect finds),
        // kept as they are made, so no effect walks every row.
        QHash<QPair<TargetGroupKey, int>, QList<RowData *>> rowsByKey;
        QList<RowData *> created;
        const QList<Effect *> children = m_rootEffect->children();
        for (Effect *effect : children) {
            if (!effect)
                continue;
            // This reference into the hash holds for the whole pass, as nothing is inserted into
            // rowsByKey before the next effect.
            QList<RowData *> &candidates =
                rowsByKey[qMakePair(targetGroupKey(effect->groupId()), effect->priority())];
            RowData *target = nullptr;
            // The first row with room wins. Of effects at 0 to 1000, 500 to 1500 and 1000 to 2000,
            // the first makes a row, the second overlaps it and makes another, and the third goes
            // on the first row, because touching windows do not overlap.
            for (RowData *row : std::as_const(candidates)) {
                if (row->effects().isEmpty() || !checkEffectOverlap(effect, row->getEffects())) {
                    target = row;
                    break;
                }
            }
            if (target) {
                target->getEffects()->append(effect);
            } else {
                RowData *row = appendRowForEffect(effect);
                candidates.append(row);
                created.append(row);
            }
        }
        if (!created.isEmpty())
            emit signalNewRows(created);
    }
    for (RowData *row : std::as_const(timelineRows)) {
        for (Effect *effect : row->effects())
            emit signalAddEffectToTimeline(effect, row);
    }
    emit sortRows();
}

RowData *Show::rowById(const QUuid &rowId) const
{
    for (RowData *row : std::as_const(timelineRows)) {
        if (row->getRowId() == rowId)
            return row;
    }
    return nullptr;
}

QUuid Show::rowIdOfEffect(const Effect *effect) const
{
    for (const RowData *row : std::as_const(timelineRows)) {
        if (row->effects().contains(effect))
            return row->getRowId();
    }
    // An effect on no row gives the null id; an effect added without an eid is such a case.
    return QUuid();
}

QList<RowData *> Show::rowsForEffect(const Effect *effect) const
{
    QList<RowData *> rows;
    if (!effect)
        return rows;
    for (RowData *row : std::as_const(timelineRows)) {
        if (row->getGroupId() == effect->groupId()
            && row->getPriority() == effect->priority())
            rows.append(row);
    }
    return rows;
}

QList<QUuid> Show::getRowIdsForGroup(quint64 groupId) const
{
    QList<QUuid> ids;
    for (const RowData *row : std::as_const(timelineRows)) {
        if (row->getGroupId() == groupId)
            ids.append(row->getRowId());
    }
    return ids;
}

bool Show::groupHasEffects(quint64 groupId) const
{
    for (const RowData *row : std::as_const(timelineRows)) {
        if (row->getGroupId() == groupId)
            return !row->effects().isEmpty();
    }
    return false;
}

void Show::handleUpdatedGroup(qulonglong groupID)
{
    const Group *group = m_model ? m_model->getGroup(groupID) : nullptr;
    // A group the model no longer has leaves the row names as they were.
    if (!group)
        return;
    for (RowData *row : std::as_const(timelineRows)) {
        if (row->getGroupId() == groupID)
            row->setName(group->getName());
    }
}

// True if the begin or the end lies strictly inside the other window, or if this window covers the
// other. Thus 0 to 1000 and 1000 to 2000 are apart, while 0 to 3000 over 1000 to 2000, and two
// equal windows, overlap by the last condition.
bool Show::windowsOverlap(quint32 begin, quint32 end, quint32 otherBegin, quint32 otherEnd)
{
    return (otherBegin < begin && begin < otherEnd) || (otherBegin < end && end < otherEnd)
        || (begin <= otherBegin && end >= otherEnd);
}

// Tests against a single row's effects. The group is not compared, as a row is bound to one group.
bool Show::checkEffectOverlap(const Effect *effect, const QList<Effect *> *listOfgroups)
{
    if (!effect || !listOfgroups)
        return false;
    for (const Effect *other : *listOfgroups) {
        if (other && other != effect && other->priority() == effect->priority()
            && windowsOverlap(effect->beginU(), effect->endU(), other->beginU(), other->endU()))
            return true;
    }
    return false;
}

bool Show::checkEffectOverlap(Effect *effect)
{
    if (!effect || !m_rootEffect)
        return false;
    const QList<Effect *> children = m_rootEffect->children();
    for (const Effect *other : children) {
        // The root holds the effects of all groups, so here the group has to match as well as the
        // priority.
        if (other && other != effect && other->groupId() == effect->groupId()
            && other->priority() == effect->priority()
            && windowsOverlap(effect->beginU(), effect->endU(), other->beginU(), other->endU()))
            return true;
    }
    return false;
}

bool Show::overlapsInRow(const Effect *effect, quint32 begin, quint32 end) const
{
    return overlappingInRow(effect, begin, end) != nullptr;
}

// Tests a proposed window, not the effect's present one, against its neighbours and returns the
// first in the way. An effect on no row has no neighbours and gives null.
const Effect *Show::overlappingInRow(const Effect *effect, quint32 begin, quint32 end) const
{
    const RowData *row = rowById(rowIdOfEffect(effect));
    if (!row)
        return nullptr;
    for (const Effect *other : row->effects()) {
        if (other && other != effect
            && windowsOverlap(begin, end, other->beginU(), other->endU()))
            return other;
    }
    return nullptr;
}

// --- Editing operations -------------------------------------------------------

Effect *Show::childByEid(quint64 eid) const
{
    // The signals carry an eid as an unsigned number; int brings it back, so 4294967295 finds eid
    // -1.
    return m_rootEffect ? m_rootEffect->childByEid(int(eid)) : nullptr;
}

RowData *Show::createRow(const QUuid &rowId, TargetGroupId groupId, int priority)
{
    auto *row = new RowData(groupId, priority, rowLabel(groupId));
    row->setRowId(rowId);
    timelineRows.append(row);
    // The row is announced while still empty; addEffectToRow and moveEffect put the effect on it
    // afterwards.
    emit createNewRow(row);
    return row;
}

void Show::takeFromRows(const Effect *effect)
{
    // One row holds an effect; taking it off every row leaves no row
    // pointing at an effect about to be deleted, whatever happened before.
    for (RowData *row : std::as_const(timelineRows))
        row->getEffects()->removeAll(effect);
}

void Show::addEffectToRow(Effect *effect, const QUuid &rowId, qsizetype index)
{
    if (!effect || !m_rootEffect)
        return;
    RowData *row = nullptr;
    // Tested before addEffect below, which gives an eid to an effect that has none. Such an effect
    // is put on no row here, and the timeline gets a null row with it.
    if (effect->eid() != EffectDefaults::NoEid) {
        row = rowById(rowId);
        if (!row)
            row = createRow(rowId, effect->groupId(), effect->priority());
        row->getEffects()->append(effect);
    }
    connectProgressSignals(effect);
    m_rootEffect->addEffect(effect, index);
    emit signalAddEffectToTimeline(effect, row);
    emit signalSelectEffectFromShow(qulonglong(quint32(effect->eid())));
}

void Show::removeEffectById(int eid)
{
    Effect *effect = m_rootEffect ? m_rootEffect->childByEid(eid) : nullptr;
    if (!effect)
        return;
    if (effect->typeId() == int(EffectType::Animation))
        effect->disconnect();
    // removeEffect only takes the effect out of the root. The end time, the rows and the timeline
    // are then brought up to date one by one, all before the delete, so that none of them is left
    // with the pointer.
    m_rootEffect->removeEffect(effect);
    m_rootEffect->updateEndTime();
    takeFromRows(effect);
    // By way of quint32 the number stays within 32 bits: eid -1 is sent as 4294967295, where a
    // direct cast would give 18446744073709551615.
    emit signalRemoveEffectFromTimeline(qulonglong(quint32(eid)));
    delete effect;
    emit signalSelectEffect(nullptr);
}

// Copies by writing the effect to its element and creating a new one from it. The copy belongs to
// the caller and is in neither root nor rows; null means there was no effect or it could not be
// created.
Effect *Show::cloneEffect(Effect *effect) const
{
    if (!effect)
        return nullptr;
    const WaitCursor wait;
    // The effect's own show-file element holds everything that defines it.
    QDomDocument document;
    const QDomElement element = effect->toXml(document);
    // A copy never loads its frames up front, as when a show is opened; an
    // effect of another type keeps its element as it is.
    const QString preload = QString(EffectXmlTag::name(EffectXmlTag::Preload));
    for (QDomElement p = effect->typeId() == int(EffectType::Animation) ? element.firstChildElement(preload)
                                                                         : QDomElement();
         !p.isNull(); p = p.nextSiblingElement(preload)) {
        // The old text has to go first, or the new value would be added behind it.
        while (p.hasChildNodes())
            p.removeChild(p.firstChild());
        p.appendChild(document.createTextNode(ShowFileValues::PreloadOff));
    }
    Effect *copy = createEffectFromXml(&element, m_model);
    if (!copy)
        return nullptr;
    // With the old eid, two children would share one and childByEid would find only the first.
    // Without one, addEffect gives the copy the next free eid.
    copy->setEid(EffectDefaults::NoEid);
    // The palette is written in its current order; only the reversal flag
    // is missing from the element.
    if (auto *rainbow = qobject_cast<CustomRainbowEffect *>(copy))
        rainbow->setReverseDirFlag(static_cast<const CustomRainbowEffect *>(effect)->reverseDir());
    // Nor can the element tell a group of the id written for no group from
    // no group: the copy takes the group itself.
    copy->setGroupId(effect->groupId());
    // Comes after the group is set, as the targets are looked up from it.
    copy->resolveTargets();
    return copy;
}

void Show::addRow(const QUuid &rowId, TargetGroupId groupId, int priority, qsizetype index)
{
    const Group *group = m_model && groupId ? m_model->getGroup(*groupId) : nullptr;
    // A new row needs a group that exists. restoreRow makes no such demand, so a row can come back
    // after its group was deleted.
    if (group)
        restoreRow(rowId, groupId, priority, index);
}

void Show::restoreRow(const QUuid &rowId, TargetGroupId groupId, int priority, qsizetype index)
{
    auto *row = new RowData(groupId, priority, rowLabel(groupId));
    row->setRowId(rowId);
    // An index outside the list, such as -1, appends the row.
    if (index >= 0 && index <= timelineRows.size())
        timelineRows.insert(index, row);
    else
        timelineRows.append(row);
    emit signalAddRowToTimeline(row);
}

void Show::emitRemoveRow(const QUuid &rowId)
{
    // Only tells the timeline: the record in timelineRows is neither taken out nor deleted here.
    emit signalRemoveRowFromTimeline(rowId);
}

void Show::setRowGroup(const QUuid &rowId, TargetGroupId groupId)
{
    RowData *row = rowById(rowId);
    if (!row)
        return;
    row->setGroupId(groupId);
    // Undoing a change back to a group deleted since then finds no group.
    row->setName(rowLabel(groupId));
    // A row's effects share its group, so they follow it, and each looks up its lights again.
    for (Effect *effect : row->effects()) {
        effect->setGroupId(groupId);
        effect->resolveTargets();
    }
    emit signalRefreshTimelineRowData();
}

void Show::setRowPriority(const QUuid &rowId, int priority)
{
    RowData *row = rowById(rowId);
    if (!row)
        return;
    row->setPriority(priority);
    emit setTimelineRowPriority(row, priority);
    for (Effect *effect : row->effects())
        effect->setPriority(priority);
    // The root keeps its children sorted by priority, so it sorts again once every effect of the
    // row has its new one.
    if (m_rootEffect)
        m_rootEffect->sortChildren();
    emit sortRows();
}

void Show::moveEffect(int eid, quint32 begin, quint32 end, const QUuid &rowId, TargetGroupId groupId,
                      int priority)
{
    Effect *effect = m_rootEffect ? m_rootEffect->childByEid(eid) : nullptr;
    if (!effect)
        return;
    {
        // Silent for these two calls, so that no listener sees the new begin together with the old
        // end.
        const QSignalBlocker quiet(effect);
        effect->setBegin(int(begin));
        effect->setEnd(int(end));
    }
    effect->setStartFixedTime(begin);
    // The fixed end is a length counted from the begin: 2000 to 5000 gives 3000. An end before the
    // begin gives 0, where the unsigned difference would wrap to a huge number.
    effect->setEndFixedTime(end >= begin ? end - begin : 0);
    effect->setPriority(priority);
    effect->setGroupId(groupId);
    effect->resolveTargets();

    // Done for a move within the same row too, so the effect ends up last in that row's list and
    // is never listed twice.
    takeFromRows(effect);
    RowData *row = rowById(rowId);
    if (!row)
        row = createRow(rowId, groupId, priority);
    row->getEffects()->append(effect);

    m_rootEffect->sortChildren();
    // Recomputed by hand, as the signals of the new begin and end were blocked above.
    m_rootEffect->updateEndTime();
    emit signalUpdateEffectModel();
    emit signalUpdateEffectGraphics();
}

void Show::setEffectProperty(quint64 eid, const char *name, const QVariant &value)
{
    Effect *effect = childByEid(eid);
    if (!effect)
        return;
    effect->setProperty(name, value);
    // The properties panel shows the effect's values: also after an undo,
    // and where the effect stays selected.
    emit signalUpdateEffectModel();
    // Looked up again by eid, since whatever the new value or the signal set off may have removed
    // the effect.
    if (childByEid(eid))
        emit signalSelectEffectFromShow(eid);
}

void Show::selectEffectById(quint64 eid)
{
    if (childByEid(eid))
        emit signalSelectEffectFromShow(eid);
}

// Records the order by ids, not pointers, so that it still applies when an effect has been deleted
// and made again. The entries of rows and rowEffects belong together by index.
ShowOrder Show::order() const
{
    ShowOrder order;
    order.rows.reserve(timelineRows.size());
    order.rowEffects.reserve(timelineRows.size());
    for (const RowData *row : std::as_const(timelineRows)) {
        order.rows.append(row->getRowId());
        QList<int> eids;
        eids.reserve(row->effects().size());
        for (const Effect *effect : row->effects())
            eids.append(effect->eid());
        order.rowEffects.append(eids);
    }
    if (m_rootEffect) {
        const QList<Effect *> children = m_rootEffect->children();
        order.effects.reserve(children.size());
        for (const Effect *effect : children)
            order.effects.append(effect ? effect->eid() : EffectDefaults::NoEid);
    }
    return order;
}

namespace {

// The items in the order of the keys given, each key taking the first item
// of its key not yet placed; the items no key names follow in their order.
template<typename T, typename Key, typename KeyOf>
QList<T> inOrder(const QList<T> &items, const QList<Key> &keys, KeyOf keyOf)
{
    QMultiHash<Key, qsizetype> byKey;
    byKey.reserve(items.size());
    // Filled from the back, because QMultiHash returns the latest inserted value of a key first;
    // equal keys then come out in list order.
    for (qsizetype i = items.size() - 1; i >= 0; --i)
        byKey.insert(keyOf(items.at(i)), i);
    QList<bool> placed(items.size(), false);
    QList<T> ordered;
    ordered.reserve(items.size());
    // Example: items A, B, C, D with keys 1, 2, 2, 3 and the wanted order 2, 3, 2. The first 2
    // takes B, 3 takes D, the second 2 finds B placed and takes C, and A follows at the end.
    for (const Key &key : keys) {
        for (auto it = byKey.find(key); it != byKey.end() && it.key() == key; ++it) {
            if (!placed.at(*it)) {
                placed[*it] = true;
                ordered.append(items.at(*it));
                break;
            }
        }
    }
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (!placed.at(i))
            ordered.append(items.at(i));
    }
    return ordered;
}

} // namespace

void Show::restoreOrder(const ShowOrder &order)
{
    timelineRows = inOrder(timelineRows, order.rows, [](const RowData *row) { return row->getRowId(); });
    const auto eidOf = [](const Effect *effect) { return effect ? effect->eid() : EffectDefaults::NoEid; };
    // A recorded row that is gone is skipped, and value gives an empty list if no effect order was
    // recorded, which leaves the row as it is.
    for (qsizetype i = 0; i < order.rows.size(); ++i) {
        if (RowData *row = rowById(order.rows.at(i)))
            *row->getEffects() = inOrder(row->effects(), order.rowEffects.value(i), eidOf);
    }
    // inOrder returns the same children, each once, which is what setChildOrder demands.
    if (m_rootEffect)
        m_rootEffect->setChildOrder(inOrder(m_rootEffect->children(), order.effects, eidOf));
    emit signalRowsReordered();
}

// --- Edits from the timeline and the properties panel -----------------------

void Show::handleAddEffectFromTimeline(Effect *effect, QUuid rowID)
{
    if (!effect)
        return;
    UndoFramework::instance()->push(new AddEffectCommand(this, effect, rowID));
}

QUuid Show::handleAddRow(qulonglong groupID)
{
    // Made here, so that the command and the caller name the same row.
    const QUuid id = QUuid::createUuid();
    UndoFramework::instance()->push(new AddRowCommand(this, id, groupID));
    return id;
}

void Show::handleRemoveRow(QUuid rowID)
{
    const RowData *row = rowById(rowID);
    if (!row)
        return;
    const TargetGroupId groupId = row->getGroupId();
    const int priority = row->getPriority();
    // A copy, because removing effects takes them off the row's own list while the loop below
    // still runs. The macro makes the whole removal one undo step.
    const QList<Effect *> effects = row->effects();
    UndoFramework *undo = UndoFramework::instance();
    undo->beginMacro(QString());
    // Last first: the undo, which runs backwards, then puts the effects
    // back on the row in their order.
    for (auto it = effects.crbegin(); it != effects.crend(); ++it)
        undo->push(new RemoveEffectCommand(this, *it, rowID));
    undo->push(new RemoveRowCommand(this, rowID, groupId, priority));
    undo->endMacro();
}

void Show::handleChangeRowPriority(QUuid rowID, int priority)
{
    const RowData *row = rowById(rowID);
    if (!row)
        return;
    UndoFramework::instance()->push(
        new SetRowPriorityCommand(this, rowID, row->getPriority(), priority));
}

void Show::handleChangeRowGroup(QUuid rowID, qulonglong groupID)
{
    const RowData *row = rowById(rowID);
    // The group it has already is no edit and leaves nothing to undo.
    if (!row || row->getGroupId() == groupID)
        return;
    UndoFramework::instance()->push(
        new SetRowGroupCommand(this, rowID, row->getGroupId(), groupID));
}

void Show::removeEffect(qulonglong effectID)
{
    Effect *effect = childByEid(effectID);
    if (!effect)
        return;
    UndoFramework::instance()->push(new RemoveEffectCommand(this, effect, rowIdOfEffect(effect)));
}

void Show::handleEffectChangedInTimeline(qulonglong id, qulonglong begin, qulonglong end,
                                         qulonglong row)
{
    using namespace ShowEditing;
    // The row comes as an index into timelineRows, and one past the end is ignored.
    if (row >= quint64(timelineRows.size()))
        return;
    const RowData *target = timelineRows.at(qsizetype(row));
    Effect *effect = childByEid(id);
    if (!effect)
        return;

    // Times are 32-bit on the time line.
    begin = std::min<quint64>(begin, MaxTimeMs - MinEffectLengthMs);
    // The begin was held further below the limit than the end, so begin + MinEffectLengthMs cannot
    // pass MaxTimeMs in the lines that follow.
    end = std::min<quint64>(end, MaxTimeMs);
    if (end < begin + MinEffectLengthMs) {
        // An unchanged end tells that the start was dragged. With a minimum of 1000 and an effect
        // at 2000 to 5000, a start dragged to 4800 becomes 4000, and an end dragged to 2300
        // becomes 3000.
        if (end == effect->endU()) {
            // The start was dragged: it stops a second before the end, but
            // never before 0, where the end makes room instead.
            begin = end >= MinEffectLengthMs ? end - MinEffectLengthMs : 0;
            // Matters for an end below the minimum: with an end of 600 the begin is 0 and the end
            // grows to 1000.
            end = std::max<quint64>(end, begin + MinEffectLengthMs);
        } else {
            end = begin + MinEffectLengthMs;
        }
    }

    // A drag that ends where it began records nothing. The row is compared as well, since two rows
    // can have the same group.
    if (begin == effect->beginU() && end == effect->endU()
        && target->getGroupId() == effect->groupId()
        && target->getRowId() == rowIdOfEffect(effect))
        return;
    // The effect takes the group and priority of the row it was dropped on.
    UndoFramework::instance()->push(new ModifyEffectLocationCommand(
        this, effect, quint32(begin), quint32(end), target->getRowId(), target->getGroupId(),
        target->getPriority()));
}

namespace {
// Whether the effect's property already holds the value: writing it would
// change nothing.
bool holdsAlready(const Effect *effect, const QMetaProperty &property, const QVariant &value)
{
    const QVariant current = property.read(effect);
    // These lists hold pointers, so comparing them directly would call equal colours in different
    // objects a change.
    if (current.metaType() == QMetaType::fromType<QList<colorEntry *>>())
        return value.metaType() == current.metaType()
                && sameColorEntries(current.value<QList<colorEntry *>>(), value.value<QList<colorEntry *>>());
    QVariant converted = value;
    // The value may arrive in another type: the text 5 for an int property holding 5 is converted
    // and found equal. One that cannot be converted counts as different.
    if (converted.metaType() != current.metaType() && !converted.convert(current.metaType()))
        return false;
    return converted == current;
}
} // namespace

// Sorts a change from the properties panel by its key: begin and end become moves, the load button
// writes at once, and anything else is recorded as a property edit.
void Show::handleEffectPropertyChanged(Effect *effect, QVariant variant, int enumValue,
                                       QString propertyName)
{
    // Only an effect of this show; the pointer is compared, not followed.
    if (!effect || !m_rootEffect || !m_rootEffect->children().contains(effect))
        return;
    using namespace ShowEditing;
    const QMetaObject *meta = effect->metaObject();
    // Is -1 for a name the effect does not have; the cases below then write and record nothing.
    const int index = meta->indexOfProperty(propertyName.toLatin1().constData());
    UndoFramework *undo = UndoFramework::instance();
    switch (enumValue) {
    case BeginPropertyKey: {
        const quint32 begin = quint32(variant.toLongLong());
        // The time it has already is no edit.
        if (begin >= effect->endU() || begin == effect->beginU())
            break;
        // Refused, not dropped in silence: the user hears which effect is in the way.
        if (const Effect *overlapped = overlappingInRow(effect, begin, effect->endU()))
            emit signalTimeChangeRefused(effect, overlapped, false);
        else
            undo->push(new ModifyEffectLocationCommand(this, effect, begin, effect->endU(),
                                                       rowIdOfEffect(effect), effect->groupId(),
                                                       effect->priority()));
        break;
    }
    case EndPropertyKey: {
        const quint32 end = quint32(variant.toLongLong());
        // An end at or before the begin is ignored without a message, since the window would have
        // no length.
        if (end <= effect->beginU() || end == effect->endU())
            break;
        if (const Effect *overlapped = overlappingInRow(effect, effect->beginU(), end))
            emit signalTimeChangeRefused(effect, overlapped, true);
        else
            undo->push(new ModifyEffectLocationCommand(this, effect, effect->beginU(), end,
                                                       rowIdOfEffect(effect), effect->groupId(),
                                                       effect->priority()));
        break;
    }
    case LoadButtonPropertyKey: {
        // Reloading is no edit: nothing to undo.
        const quint64 eid = quint64(quint32(effect->eid()));
        if (index >= 0)
            meta->property(index).write(effect, variant);
        // Asked by the eid noted before the write, not by the pointer, as the effect may be gone
        // after loading.
        if (childByEid(eid))
            emit signalSelectEffectFromShow(eid);
        break;
    }
    default:
        // The command keeps the name: the meta-object's own text lives on.
        // A value the effect holds already records nothing.
        if (index >= 0 && !holdsAlready(effect, meta->property(index), variant))
            undo->push(new SetEffectPropertyCommand(this, effect, meta->property(index).name(),
                                                    variant));
        break;
    }
    // Runs after every case, also when the change was refused or ignored.
    m_rootEffect->updateEndTime();
}

void Show::handleEffectItemSelected(qulonglong id)
{
    // An id that no effect carries gives null, which clears the selection.
    emit signalSelectEffect(childByEid(id));
}
