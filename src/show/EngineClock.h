#pragma once

#include <QDateTime>
#include <QElapsedTimer>

#include <atomic>
#include <functional>
#include <memory>

class QThread;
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

    // The clock an engine gets when given none: the precise clock on the
    // creating thread, or, once the program has asked for it, the frame
    // clock on a thread of its own.
    static std::unique_ptr<EngineClock> createDefault();
    static void setFramesOnOwnThread(bool on);
    static bool framesOnOwnThread();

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

// The real clock with its timer on a thread of its own: every frame runs
// there, holding the frame lock (FrameLock), so that nothing the GUI thread
// does outside the lock (painting the map) can hold a frame back. Calls from
// any thread; the GUI thread's starts and stops reach the timer in order,
// and an expiry that a later start or stop has overtaken runs no frame.
class FrameThreadEngineClock : public EngineClock
{
public:
    FrameThreadEngineClock();
    ~FrameThreadEngineClock() override;

    QDateTime now() const override;
    void start(int intervalMs) override;
    void stop() override;
    bool isActive() const override;
    int interval() const override;

    QThread *thread() const { return m_thread.get(); }

private:
    void handleExpiry();
    bool onFrameThread() const;

    std::unique_ptr<QThread> m_thread;
    QTimer *m_frameTimer;
    std::atomic<bool> m_closing {false};
    // Moves at every start and stop; the timer runs a frame only when armed
    // by the latest of them.
    std::atomic<quint64> m_generation {0};
    // Frame thread only.
    quint64 m_armedGeneration = 0;
    QElapsedTimer m_sinceExpiry;
    bool m_handlingExpiry = false;
    // Under the frame lock.
    bool m_active = false;
    int m_interval = 0;
};
