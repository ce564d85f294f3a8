/*
 * Passes one process-wide lock between editors and frames. Both wait under m_mutex until there is
 * no owner and it is their turn, then record themselves as owner; the outermost unlock() clears
 * the owner and wakes the waiters. m_mutex guards only these changes and is free while the lock is
 * held.
 */
#include "show/FrameLock.h"

#include <QThread>

namespace {
void *currentThreadKey()
{
    return QThread::currentThreadId();
}
} // namespace

FrameLock &FrameLock::instance()
{
    static FrameLock lock;
    return lock;
}

void FrameLock::lock()
{
    void *self = currentThreadKey();
    // Needs no mutex: only this thread stores or clears its own key.
    if (m_owner.load(std::memory_order_relaxed) == self) {
        ++m_depth;
        return;
    }
    std::unique_lock<std::mutex> guard(m_mutex);
    ++m_editorsWaiting;
    // Mirrors the condition in lockForFrame(): when both kinds wait on a free lock,
    // m_frameHeldLast lets exactly one kind go.
    while (m_owner.load(std::memory_order_relaxed) || (m_framesWaiting > 0 && !m_frameHeldLast))
        m_changed.wait(guard);
    --m_editorsWaiting;
    m_owner.store(self, std::memory_order_relaxed);
    m_depth = 1;
    m_frameHeldLast = false;
}

bool FrameLock::lockForFrame(const std::atomic<bool> &cancelled)
{
    void *self = currentThreadKey();
    if (m_owner.load(std::memory_order_relaxed) == self) {
        ++m_depth;
        return true;
    }
    std::unique_lock<std::mutex> guard(m_mutex);
    ++m_framesWaiting;
    while ((m_owner.load(std::memory_order_relaxed) || (m_editorsWaiting > 0 && m_frameHeldLast))
           && !cancelled.load())
        m_changed.wait(guard);
    --m_framesWaiting;
    if (cancelled.load()) {
        // Editors held back for this frame may go on.
        m_changed.notify_all();
        return false;
    }
    m_owner.store(self, std::memory_order_relaxed);
    m_depth = 1;
    m_frameHeldLast = true;
    return true;
}

void FrameLock::unlock()
{
    Q_ASSERT(isHeldByCurrentThread());
    if (--m_depth > 0)
        return;
    std::unique_lock<std::mutex> guard(m_mutex);
    m_owner.store(nullptr, std::memory_order_relaxed);
    m_changed.notify_all();
}

bool FrameLock::isHeldByCurrentThread() const
{
    return m_owner.load(std::memory_order_relaxed) == currentThreadKey();
}

void FrameLock::lockForEdit()
{
    lock();
    ++m_editDepth;
}

void FrameLock::unlockForEdit()
{
    --m_editDepth;
    unlock();
}

FrameLock::Held FrameLock::releaseAll()
{
    if (!isHeldByCurrentThread())
        return {};
    const Held held {m_depth, m_editDepth};
    // One unlock() then lets go whatever the depth: 3 levels become 1, and restore() puts 3 back.
    m_depth = 1;
    m_editDepth = 0;
    unlock();
    return held;
}

FrameLock::Held FrameLock::releaseForPaint()
{
    if (!isHeldByCurrentThread() || m_editDepth > 0)
        return {};
    return releaseAll();
}

void FrameLock::restore(const Held &held)
{
    if (held.levels <= 0)
        return;
    lock();
    m_depth = held.levels;
    m_editDepth = held.edits;
}

void FrameLock::wakeWaiters()
{
    // With the mutex taken, a waiter either sees the flag already set or is waiting when the
    // notification comes.
    std::unique_lock<std::mutex> guard(m_mutex);
    m_changed.notify_all();
}
