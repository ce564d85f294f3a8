#pragma once

#include <QDateTime>
#include <QElapsedTimer>

#include <functional>

class QTimer;

// The frame engine's time source and single-shot timer, behind one seam so
// that tests drive frames with synthetic times instead of waiting.
class EngineClock
{
public:
    virtual ~EngineClock();

    virtual QDateTime now() const = 0;
    // Arms the single-shot timer; a running one is re-armed.
    virtual void start(int intervalMs) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    // The interval of the last start.
    virtual int interval() const = 0;

    // Called at every expiry; the engine sets it.
    void setTimeoutHandler(std::function<void()> handler) { m_onTimeout = std::move(handler); }

protected:
    void timeout();

private:
    std::function<void()> m_onTimeout;
};

// The real clock: wall-clock time and a precise single-shot timer on the
// thread that creates it. Armed while an expiry is being handled (the engine
// re-arms at the end of every frame), the interval counts from that expiry,
// so that the frame's own work does not push every later frame back.
class PreciseEngineClock : public EngineClock
{
public:
    PreciseEngineClock();
    ~PreciseEngineClock() override;

    QDateTime now() const override;
    void start(int intervalMs) override;
    void stop() override;
    bool isActive() const override;
    int interval() const override;

private:
    QTimer *m_frameTimer;
    QElapsedTimer m_sinceExpiry;
    bool m_handlingExpiry = false;
    int m_interval = 0;
};
