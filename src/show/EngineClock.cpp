#include "show/EngineClock.h"

#include "show/FrameLock.h"

#include <QThread>
#include <QTimer>

namespace {
std::atomic<bool> g_framesOnOwnThread {false};

// To the nearest millisecond, the timer's resolution; a frame that took
// longer than the interval is followed at once.
int remainingWait(int intervalMs, const QElapsedTimer &sinceExpiry)
{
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
    : m_frameTimer(new QTimer)
{
    m_frameTimer->setTimerType(Qt::PreciseTimer);
    m_frameTimer->setSingleShot(true);
    QObject::connect(m_frameTimer, &QTimer::timeout, m_frameTimer, [this] {
        m_sinceExpiry.start();
        m_handlingExpiry = true;
        timeout();
        m_handlingExpiry = false;
    });
}

PreciseEngineClock::~PreciseEngineClock()
{
    delete m_frameTimer;
}

QDateTime PreciseEngineClock::now() const
{
    // UTC: differences between times need no time-zone conversion.
    return QDateTime::currentDateTimeUtc();
}

void PreciseEngineClock::start(int intervalMs)
{
    m_interval = intervalMs;
    m_frameTimer->start(m_handlingExpiry ? remainingWait(intervalMs, m_sinceExpiry) : intervalMs);
}

void PreciseEngineClock::stop()
{
    m_frameTimer->stop();
}

bool PreciseEngineClock::isActive() const
{
    return m_frameTimer->isActive();
}

int PreciseEngineClock::interval() const
{
    return m_interval;
}

FrameThreadEngineClock::FrameThreadEngineClock()
    : m_thread(std::make_unique<QThread>())
    , m_frameTimer(new QTimer)
{
    m_thread->setObjectName(QStringLiteral("frames"));
    m_frameTimer->setTimerType(Qt::PreciseTimer);
    m_frameTimer->setSingleShot(true);
    m_frameTimer->moveToThread(m_thread.get());
    QObject::connect(m_frameTimer, &QTimer::timeout, m_frameTimer, [this] { handleExpiry(); });
    // The timer ends on its own thread, as a timer must.
    QTimer *timer = m_frameTimer;
    QObject::connect(m_thread.get(), &QThread::finished, m_thread.get(), [timer] { delete timer; },
                     Qt::DirectConnection);
    m_thread->start(QThread::HighestPriority);
}

FrameThreadEngineClock::~FrameThreadEngineClock()
{
    // Held, so that no frame is running; a frame waiting for the lock gives
    // up once it sees the flag.
    FrameLocker frame;
    m_closing.store(true);
    FrameLock::instance().wakeWaiters();
    m_thread->quit();
    m_thread->wait();
}

bool FrameThreadEngineClock::onFrameThread() const
{
    return QThread::currentThread() == m_thread.get();
}

QDateTime FrameThreadEngineClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

void FrameThreadEngineClock::start(int intervalMs)
{
    FrameLocker frame;
    m_interval = intervalMs;
    m_active = true;
    const quint64 generation = ++m_generation;
    if (onFrameThread()) {
        m_armedGeneration = generation;
        m_frameTimer->start(m_handlingExpiry ? remainingWait(intervalMs, m_sinceExpiry) : intervalMs);
        return;
    }
    QMetaObject::invokeMethod(
            m_frameTimer,
            [this, generation, intervalMs] {
                if (generation != m_generation.load())
                    return;
                m_armedGeneration = generation;
                m_frameTimer->start(intervalMs);
            },
            Qt::QueuedConnection);
}

void FrameThreadEngineClock::stop()
{
    FrameLocker frame;
    m_active = false;
    ++m_generation;
    if (onFrameThread())
        m_frameTimer->stop();
    else
        QMetaObject::invokeMethod(m_frameTimer, [this] { m_frameTimer->stop(); }, Qt::QueuedConnection);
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

void FrameThreadEngineClock::handleExpiry()
{
    m_sinceExpiry.start();
    if (!FrameLock::instance().lockForFrame(m_closing))
        return;
    if (m_active && m_armedGeneration == m_generation.load()) {
        m_active = false;
        m_handlingExpiry = true;
        timeout();
        m_handlingExpiry = false;
    }
    FrameLock::instance().unlock();
}
