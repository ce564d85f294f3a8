#include "show/EffectEngine.h"

#include "model/FrameWorkers.h"
#include "model/MapModel.h"
#include "show/Effect.h"
#include "show/EngineClock.h"
#include "show/FrameLock.h"

#include <algorithm>
#include <chrono>
#include <climits>

EffectEngine::EffectEngine(MapModel *model, QList<Effect *> *initial, int interval,
                           std::unique_ptr<EngineClock> clock)
    : m_model(model)
    , m_clock(clock ? std::move(clock) : EngineClock::createDefault())
    , m_drift(interval)
{
    if (initial) {
        m_roots = *initial;
        m_roots.removeAll(nullptr);
        sortEffects();
    }
    m_clock->setTimeoutHandler([this] { handleTimer(); });
    m_lastTickTime = m_clock->now();
    m_clock->start(m_drift.interval());
}

EffectEngine::~EffectEngine()
{
    // The clock goes first, so that no expiry reaches a half-destroyed engine.
    // Stopped before it is released: an expiry already waiting for the
    // frame lock then runs nothing, instead of asking the engine for a clock
    // it no longer holds.
    if (m_clock)
        m_clock->stop();
    m_clock.reset();
}

void EffectEngine::addEffect(Effect *effect)
{
    if (!effect)
        return;
    FrameLocker frame;
    m_roots.append(effect);
    if (m_roots.size() > 1)
        sortEffects();
}

void EffectEngine::removeEffect(Effect *effect)
{
    if (!effect)
        return;
    FrameLocker frame;
    m_roots.removeOne(effect);
}

void EffectEngine::sortEffects()
{
    FrameLocker frame;
    std::stable_sort(m_roots.begin(), m_roots.end(), [](const Effect *a, const Effect *b) {
        return quint32(a->priority()) < quint32(b->priority());
    });
}

void EffectEngine::pause(bool paused)
{
    // What a frame reads; the clock takes the lock too.
    FrameLocker frame;
    m_paused = paused;
    if (paused) {
        m_clock->stop();
        return;
    }
    // The time stood paused is no frame's lateness: the frames start again
    // from now, at the nominal interval.
    m_drift.resetAccumulator();
    m_lastTickTime = m_clock->now();
    m_clock->start(m_drift.interval());
}

void EffectEngine::setInterval(int ms)
{
    FrameLocker frame;
    // The running timer keeps its interval until the next frame re-arms it.
    m_drift.setInterval(ms);
}

void EffectEngine::setFrameTimeHook(FrameTimeHook hook)
{
    FrameLocker frame;
    m_frameTimeHook = std::move(hook);
}

void EffectEngine::handleTimer()
{
    FrameLocker frame;
    const QDateTime now = m_clock->now();
    tick(now, m_frameTimeHook ? m_frameTimeHook(now) : now);
}

void EffectEngine::tick(const QDateTime &now)
{
    tick(now, now);
}

void EffectEngine::tick(const QDateTime &now, const QDateTime &frameTime)
{
    // Already held when the clock runs frames on its own thread; taken here
    // for frames run by hand.
    FrameLocker frame;
    const qint64 startedMs = m_clock->monotonicMs();
    const auto started = std::chrono::steady_clock::now();
    // A shared copy: roots added or removed during the frame count from the
    // next one, and copying allocates nothing.
    const QList<Effect *> roots = m_roots;
    {
        // The effects split their large fixture loops over the model's frame
        // threads; each effect still runs after the one before it.
        const FrameWorkers::Scope workers(m_model ? m_model->frameWorkers() : nullptr);
        for (Effect *root : roots)
            root->tick(frameTime);
        // Those who copy the frame's colours may split the copy too.
        emit propertiesCompiled();
    }

    if (m_model)
        m_model->updateLights();
    emit EngineTick(frameTime);
    // A mean over the last eight frames or so.
    const qint64 workUs =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started)
                    .count();
    const qint64 average = m_averageWorkUs.load();
    m_averageWorkUs.store(average + (workUs - average) / 8);

    // A frame run by hand while paused (a seek's) is no frame of the clock:
    // neither late nor dropped.
    const qint64 elapsed = std::clamp<qint64>(m_lastTickTime.msecsTo(now), INT_MIN, INT_MAX);
    m_lastTickTime = now;
    qint64 next = m_paused ? m_drift.interval() : m_drift.next(int(elapsed));
    // The interval counts from the frame's start: a frame whose work outlasts
    // it would be followed at once, and frames that are all late would then
    // run back to back, leaving the GUI thread no time under the frame lock.
    const qint64 workMs = m_clock->monotonicMs() - startedMs;
    if (workMs >= next)
        next = workMs + std::max(1, m_drift.minInterval());
    m_clock->start(int(std::min<qint64>(next, INT_MAX)));
}
