#pragma once

#include "show/EngineClock.h"

#include <QList>

// A clock that tests move by hand: now() is what the test sets, and the
// timer only records the intervals it is armed with; fire() runs one expiry.
class ManualEngineClock : public EngineClock
{
public:
    explicit ManualEngineClock(const QDateTime &start)
        : m_now(start)
    {
    }

    QDateTime now() const override { return m_now; }
    void start(int intervalMs) override
    {
        m_interval = intervalMs;
        m_active = true;
        armed.append(intervalMs);
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    int interval() const override { return m_interval; }

    void setNow(const QDateTime &now) { m_now = now; }
    void advance(int ms) { m_now = m_now.addMSecs(ms); }
    // Moves time on by the armed interval and runs the expiry.
    void fire()
    {
        m_active = false;
        advance(m_interval);
        timeout();
    }

    QList<int> armed;

private:
    QDateTime m_now;
    int m_interval = 0;
    bool m_active = false;
};
