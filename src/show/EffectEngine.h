#pragma once

#include "show/DriftCorrector.h"

#include <QDateTime>
#include <QList>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

class Effect;
class EngineClock;
class MapModel;

// The frame clock. At every expiry of its single-shot timer it ticks its
// root effects (ascending priority) with the current time, reports the
// frame's colours as compiled, has the model turn the lights' colours into
// output frames, signals the frame's time and re-arms the timer with an
// interval corrected for drift. Runs from construction until paused.
// Frames that cannot be on time are dropped, not caught up: no backlog is
// paid after a pause or a frame held up, and a frame whose work outlasts
// the interval is followed by the next one only after a gap, in which the
// GUI thread gets the frame lock.
// Frames run on the clock's thread (see FrameThreadEngineClock), holding the
// frame lock; the signals are then emitted there, so that receivers which
// must act inside the frame connect directly.
class EffectEngine : public QObject
{
    Q_OBJECT
public:
    // A null clock gives the real one (wall clock, precise timer).
    EffectEngine(MapModel *model, QList<Effect *> *initial, int interval,
                 std::unique_ptr<EngineClock> clock = nullptr);
    ~EffectEngine() override;

    void addEffect(Effect *effect);
    void removeEffect(Effect *effect);
    void sortEffects();
    void pause(bool paused);
    void setInterval(int ms);

    // One frame at the given time.
    void tick(const QDateTime &now);
    // One frame at the clock's time now, whose effects see frameTime.
    void tick(const QDateTime &now, const QDateTime &frameTime);
    // Gives the time the effects of a frame of the clock see, from the
    // clock's; runs on the frame thread inside the frame. Unset: the same.
    using FrameTimeHook = std::function<QDateTime(const QDateTime &clockNow)>;
    void setFrameTimeHook(FrameTimeHook hook);

    const QList<Effect *> &roots() const { return m_roots; }
    MapModel *model() const { return m_model; }
    EngineClock *clock() const { return m_clock.get(); }
    const DriftCorrector &drift() const { return m_drift; }
    qint64 droppedFrames() const { return m_drift.droppedFrames(); }
    QDateTime lastTickTime() const { return m_lastTickTime; }
    // How long a frame's work has taken of late, in µs (a running mean):
    // its datagrams leave that long after its time was taken.
    qint64 averageWorkUs() const { return m_averageWorkUs.load(); }

public slots:
    void handleTimer();

signals:
    void EngineTick(QDateTime t);
    void propertiesCompiled();

private:
    MapModel *m_model;
    QList<Effect *> m_roots;
    std::unique_ptr<EngineClock> m_clock;
    DriftCorrector m_drift;
    QDateTime m_lastTickTime;
    FrameTimeHook m_frameTimeHook;
    std::atomic<qint64> m_averageWorkUs {0};
    bool m_paused = false;
};
