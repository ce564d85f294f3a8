#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <time.h>

inline qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// How long the event loop went without turning, at worst: on the clock,
// and in processor time of the GUI thread (the work that held it, whatever
// the load of the machine added).
class LoopProbe
{
public:
    LoopProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            const qint64 cpu = threadCpuNs();
            if (now - m_last > m_worst) {
                m_worst = now - m_last;
                m_worstAt = m_last;
            }
            m_worstCpu = qMax(m_worstCpu, cpu - m_lastCpu);
            if (now - m_last > 100000000)
                ++m_over100;
            m_last = now;
            m_lastCpu = cpu;
        });
    }
    void start()
    {
        m_clock.start();
        m_last = 0;
        m_lastCpu = threadCpuNs();
        m_timer.start();
    }
    // From now on.
    void reset()
    {
        m_worst = m_worstCpu = m_worstAt = 0;
        m_over100 = 0;
    }
    double worstMs() const { return m_worst / 1e6; }
    double worstCpuMs() const { return m_worstCpu / 1e6; }
    int over100() const { return m_over100; }
    // When the longest gap began, from the start.
    double worstAtS() const { return m_worstAt / 1e9; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_lastCpu = 0;
    qint64 m_worst = 0;
    qint64 m_worstCpu = 0;
    qint64 m_worstAt = 0;
    int m_over100 = 0;
};
