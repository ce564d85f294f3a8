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
    QObject::connect(m_frameTimer, &QTimer::timeout, m_frameTimer, [this] { timeout(); });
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
    m_frameTimer->start(intervalMs);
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
    return m_frameTimer->interval();
}
