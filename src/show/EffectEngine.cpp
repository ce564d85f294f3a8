#include "show/EffectEngine.h"

#include "model/FrameWorkers.h"
#include "model/MapModel.h"
#include "show/Effect.h"
#include "show/EngineClock.h"
#include "show/FrameLock.h"

#include <algorithm>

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
    if (paused) {
        m_clock->stop();
        return;
    }
    m_drift.resetAccumulator();
    m_clock->start(m_clock->interval());
}

void EffectEngine::setInterval(int ms)
{
    // The running timer keeps its interval until the next frame re-arms it.
    m_drift.setInterval(ms);
}

void EffectEngine::handleTimer()
{
    tick(m_clock->now());
}

void EffectEngine::tick(const QDateTime &now)
{
    // Already held when the clock runs frames on its own thread; taken here
    // for frames run by hand.
    FrameLocker frame;
    // A shared copy: roots added or removed during the frame count from the
    // next one, and copying allocates nothing.
    const QList<Effect *> roots = m_roots;
    {
        // The effects split their large fixture loops over the model's frame
        // threads; each effect still runs after the one before it.
        const FrameWorkers::Scope workers(m_model ? m_model->frameWorkers() : nullptr);
        for (Effect *root : roots)
            root->tick(now);
    }

    emit propertiesCompiled();
    if (m_model)
        m_model->updateLights();
    emit EngineTick(now);

    const int elapsed = int(m_lastTickTime.msecsTo(now));
    m_lastTickTime = now;
    m_clock->start(m_drift.next(elapsed));
}
