#include "show/EngineClock.h"

#include <QTimer>

EngineClock::~EngineClock() = default;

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
    int wait = intervalMs;
    if (m_handlingExpiry) {
        // To the nearest millisecond, the timer's resolution; a frame that
        // took longer than the interval is followed at once.
        const qint64 spentMs = (m_sinceExpiry.nsecsElapsed() + 500000) / 1000000;
        wait = int(qMax<qint64>(0, qint64(intervalMs) - spentMs));
    }
    m_frameTimer->start(wait);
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
