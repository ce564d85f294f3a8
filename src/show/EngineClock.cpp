/*
 * Calls a timeout handler when a single-shot deadline passes, either from the creating thread's
 * event loop or on a dedicated thread under the frame lock. In both, an expiry clears the active
 * flag before the handler runs, and the handler has to call start() to get another frame. On the
 * dedicated thread, start() passes a deadline and a generation number to run(), and runExpiry()
 * checks that number once it has the frame lock. Where both are needed, the frame lock is taken
 * before the timer mutex.
 */
#include "show/EngineClock.h"

#include "network/MonotonicClock.h"
#include "show/FrameLock.h"

#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QtDebug>

#include <cerrno>
#include <chrono>
#include <cstring>

#include <sys/prctl.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

namespace {
std::atomic<bool> g_framesOnOwnThread {false};

// To the nearest millisecond, the timer's resolution; a frame that took
// longer than the interval is followed at once.
int remainingWait(int intervalMs, const QElapsedTimer &sinceExpiry)
{
    // The division truncates, hence the added half millisecond: of a 25 ms interval, 3.4 ms spent
    // leaves 22 and 3.6 ms leaves 21.
    const qint64 spentMs = (sinceExpiry.nsecsElapsed() + 500000) / 1000000;
    return int(qMax<qint64>(0, qint64(intervalMs) - spentMs));
}
} // namespace

EngineClock::~EngineClock() = default;

std::unique_ptr<EngineClock> EngineClock::createDefault()
{
    if (g_framesOnOwnThread.load())
        return std::make_unique<FrameThreadEngineClock>();
    return std::make_unique<PreciseEngineClock>();
}

void EngineClock::setFramesOnOwnThread(bool on)
{
    g_framesOnOwnThread.store(on);
}

bool EngineClock::framesOnOwnThread()
{
    return g_framesOnOwnThread.load();
}

void EngineClock::timeout()
{
    if (m_onTimeout)
        m_onTimeout();
}

PreciseEngineClock::PreciseEngineClock()
    : m_timerFd(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC))
{
    if (m_timerFd < 0) {
        // Still plays, on an event-loop timer (which allocates when re-armed).
        qWarning("The frame clock has no kernel timer (%s); it uses an event-loop timer",
                 strerror(errno));
        m_fallbackTimer = new QTimer;
        m_fallbackTimer->setTimerType(Qt::PreciseTimer);
        m_fallbackTimer->setSingleShot(true);
        QObject::connect(m_fallbackTimer, &QTimer::timeout, m_fallbackTimer, [this] { expire(); });
        return;
    }
    m_expiryNotifier = new QSocketNotifier(qintptr(m_timerFd), QSocketNotifier::Read);
    // The notifier is also the context object, so deleting it ends the connection that captures
    // this.
    QObject::connect(m_expiryNotifier, &QSocketNotifier::activated, m_expiryNotifier,
                     [this] { handleExpiry(); });
}

PreciseEngineClock::~PreciseEngineClock()
{
    // Deleted before the descriptor is closed, so that the event loop never watches a closed or
    // reused number.
    delete m_expiryNotifier;
    delete m_fallbackTimer;
    if (m_timerFd >= 0)
        ::close(m_timerFd);
}

void PreciseEngineClock::handleExpiry()
{
    // Nothing to read when a start or stop re-set the timer after it
    // expired and before the loop came here.
    quint64 expiries = 0;
    // The descriptor is non-blocking, so an empty read fails at once instead of stalling the event
    // loop.
    if (::read(m_timerFd, &expiries, sizeof(expiries)) != qint64(sizeof(expiries)) || expiries == 0)
        return;
    expire();
}

void PreciseEngineClock::expire()
{
    // Cleared first because the handler may call start(); cleared afterwards, a re-armed timer
    // would report itself inactive.
    m_active = false;
    // Counts from when the loop gets here, not from the due time, so the loop's own lateness is
    // not made up.
    m_sinceExpiry.start();
    m_handlingExpiry = true;
    timeout();
    m_handlingExpiry = false;
}

void PreciseEngineClock::arm(qint64 delayNs)
{
    if (m_fallbackTimer) {
        m_fallbackTimer->start(int(delayNs / 1000000));
        return;
    }
    if (m_timerFd < 0)
        return;
    // A zero time would disarm the timer: a zero interval expires at once.
    delayNs = qMax<qint64>(1, delayNs);
    // The zero it_interval makes the timer expire once; 1250 ms becomes 1 s and 250000000 ns.
    itimerspec due {};
    due.it_value.tv_sec = time_t(delayNs / 1000000000);
    due.it_value.tv_nsec = long(delayNs % 1000000000);
    timerfd_settime(m_timerFd, 0, &due, nullptr);
}

QDateTime PreciseEngineClock::now() const
{
    // UTC: differences between times need no time-zone conversion.
    return QDateTime::currentDateTimeUtc();
}

qint64 PreciseEngineClock::monotonicMs() const
{
    // The leading :: picks the free function; without it the method would call itself.
    return ::monotonicMs();
}

void PreciseEngineClock::start(int intervalMs)
{
    m_interval = intervalMs;
    m_active = true;
    // Only a start from inside the handler deducts the time spent: 25 ms after 7 ms of work waits
    // 18 ms.
    const int waitMs = m_handlingExpiry ? remainingWait(intervalMs, m_sinceExpiry) : qMax(0, intervalMs);
    arm(qint64(waitMs) * 1000000);
}

void PreciseEngineClock::stop()
{
    m_active = false;
    if (m_fallbackTimer)
        m_fallbackTimer->stop();
    if (m_timerFd < 0)
        return;
    const itimerspec disarmed {};
    timerfd_settime(m_timerFd, 0, &disarmed, nullptr);
}

bool PreciseEngineClock::isActive() const
{
    return m_active;
}

int PreciseEngineClock::interval() const
{
    return m_interval;
}

FrameThreadEngineClock::FrameThreadEngineClock()
    : m_thread([this] { run(); })
{
}

FrameThreadEngineClock::~FrameThreadEngineClock()
{
    {
        // Held, so that no frame is running; a frame waiting for the lock
        // gives up once it sees the flag.
        FrameLocker frame;
        // Set before the wake-up, since a waiting frame looks at the flag again only when woken.
        m_closing.store(true);
        FrameLock::instance().wakeWaiters();
        std::lock_guard<std::mutex> guard(m_timerMutex);
        m_stopThread = true;
        m_timerChanged.notify_all();
    }
    // Outside the block, as run() needs the timer mutex to wake and see the stop flag. If the
    // caller still holds the frame lock itself, the closing flag keeps this from deadlocking. The
    // frame thread cannot join itself, so it must not destroy the clock.
    m_thread.join();
}

qint64 FrameThreadEngineClock::monotonicNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

bool FrameThreadEngineClock::onFrameThread() const
{
    return std::this_thread::get_id() == m_thread.get_id();
}

QDateTime FrameThreadEngineClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

qint64 FrameThreadEngineClock::monotonicMs() const
{
    return ::monotonicMs();
}

void FrameThreadEngineClock::arm(qint64 dueNs, quint64 generation)
{
    std::lock_guard<std::mutex> guard(m_timerMutex);
    m_armed = true;
    m_dueNs = dueNs;
    m_dueGeneration = generation;
    // The thread may be sleeping towards an older, later deadline.
    m_timerChanged.notify_all();
}

void FrameThreadEngineClock::start(int intervalMs)
{
    FrameLocker frame;
    m_interval = intervalMs;
    m_active = true;
    const quint64 generation = ++m_generation;
    const qint64 intervalNs = qint64(qMax(0, intervalMs)) * 1000000;
    const qint64 now = monotonicNs();
    qint64 due = now + intervalNs;
    // A 25 ms frame that began at 100 ms is next due at 125 ms, even when re-armed at 110 ms.
    if (onFrameThread() && m_handlingExpiry)
        due = m_frameStartNs + intervalNs;
    arm(due, generation);
}

void FrameThreadEngineClock::setTimingObserver(std::function<void(const FrameTiming &)> observer)
{
    FrameLocker frame;
    m_timingObserver = std::move(observer);
}

void FrameThreadEngineClock::stop()
{
    FrameLocker frame;
    m_active = false;
    // Voids an expiry the thread has already claimed; clearing m_armed below drops one still
    // pending.
    ++m_generation;
    std::lock_guard<std::mutex> guard(m_timerMutex);
    m_armed = false;
    m_timerChanged.notify_all();
}

bool FrameThreadEngineClock::isActive() const
{
    FrameLocker frame;
    return m_active;
}

int FrameThreadEngineClock::interval() const
{
    FrameLocker frame;
    return m_interval;
}


void FrameThreadEngineClock::run()
{
    prctl(PR_SET_NAME, "frames", 0UL, 0UL, 0UL);
    // The scheduling Qt gives its threads of the highest priority.
    QThread::currentThread()->setPriority(QThread::HighestPriority);
    // Wake-ups within a microsecond of the deadline rather than the
    // default 50 (a hint for this thread; kernels without it ignore it).
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    std::unique_lock<std::mutex> guard(m_timerMutex);
    while (!m_stopThread) {
        if (!m_armed) {
            m_timerChanged.wait(guard);
            continue;
        }
        const qint64 due = m_dueNs;
        qint64 now = monotonicNs();
        if (now < due) {
            // The condition variable's steady clock is CLOCK_MONOTONIC.
            const auto deadline = std::chrono::steady_clock::time_point(std::chrono::nanoseconds(due));
            // A timeout, a notification and a spurious wake-up all lead back to the top, where the
            // stop flag and the deadline are read afresh.
            m_timerChanged.wait_until(guard, deadline);
            continue;
        }
        // Disarmed before the frame runs, so that a deadline the frame arms is not wiped
        // afterwards.
        m_armed = false;
        const quint64 generation = m_dueGeneration;
        // The handler's start() locks this mutex again through arm(), and it is not recursive.
        guard.unlock();
        runExpiry(generation, due, now);
        guard.lock();
    }
}

void FrameThreadEngineClock::runExpiry(quint64 generation, qint64 dueNs, qint64 wokeNs)
{
    if (!FrameLock::instance().lockForFrame(m_closing))
        return;
    FrameTiming timing {dueNs, wokeNs, monotonicNs(), 0};
    // Checked under the frame lock, because a start or stop may have run while this thread waited
    // for it: an expiry armed as 7 runs nothing once the generation is 8.
    if (m_active && generation == m_generation.load()) {
        m_active = false;
        m_handlingExpiry = true;
        m_frameStartNs = timing.lockedNs;
        timeout();
        m_handlingExpiry = false;
        if (m_timingObserver) {
            timing.doneNs = monotonicNs();
            m_timingObserver(timing);
        }
    }
    FrameLock::instance().unlock();
}
