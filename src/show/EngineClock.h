#pragma once

#include <QDateTime>
#include <QElapsedTimer>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QSocketNotifier;
class QTimer;

// The frame engine's time source and single-shot timer, behind one seam so
// that tests drive frames with synthetic times instead of waiting.
class EngineClock
{
public:
    virtual ~EngineClock();

    virtual QDateTime now() const = 0;
    // Milliseconds on a clock that never jumps, for durations only; by
    // default the wall clock's.
    virtual qint64 monotonicMs() const { return now().toMSecsSinceEpoch(); }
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
// so that the frame's own work does not push every later frame back. The
// timer is a kernel timer the event loop watches, made once: re-arming it
// allocates nothing (a Qt timer registers anew at every start). A start or
// stop overtakes an expiry the loop has not handled yet.
class PreciseEngineClock : public EngineClock
{
public:
    PreciseEngineClock();
    ~PreciseEngineClock() override;

    QDateTime now() const override;
    qint64 monotonicMs() const override;
    void start(int intervalMs) override;
    void stop() override;
    bool isActive() const override;
    int interval() const override;

private:
    void arm(qint64 delayNs);
    void handleExpiry();
    void expire();

    int m_timerFd = -1;
    QSocketNotifier *m_expiryNotifier = nullptr;
    // Only where the kernel gives no timer descriptor.
    QTimer *m_fallbackTimer = nullptr;
    QElapsedTimer m_sinceExpiry;
    bool m_active = false;
    bool m_handlingExpiry = false;
    int m_interval = 0;
};

// When a frame on the frame thread was due, woke, got the frame lock and
// ended, in ns of the monotonic clock (for measurements).
struct FrameTiming
{
    qint64 dueNs = 0;
    qint64 wokeNs = 0;
    qint64 lockedNs = 0;
    qint64 doneNs = 0;
};

// The real clock on a thread of its own: every frame runs there, holding the
// frame lock (FrameLock), so that nothing the GUI thread does outside the
// lock (painting the map) can hold a frame back. The thread sleeps until an
// absolute deadline on the monotonic clock (no event loop and its
// whole-millisecond timeouts). An interval armed while an expiry is handled
// counts from the start of that expiry's frame, so that the frame's own work
// does not push later frames back, and a frame that began late makes one
// long interval, not a long and a short one. Calls from any
// thread; a start or stop holds from its return, and an expiry that a later
// start or stop has overtaken runs no frame. The thread is a std::thread,
// started and joined where the thread checker sees it: a QThread's end is
// hidden inside Qt, so that everything the frames wrote would seem to race
// with the clock's destruction.
class FrameThreadEngineClock : public EngineClock
{
public:
    FrameThreadEngineClock();
    ~FrameThreadEngineClock() override;

    QDateTime now() const override;
    qint64 monotonicMs() const override;
    void start(int intervalMs) override;
    void stop() override;
    bool isActive() const override;
    int interval() const override;

    std::thread::id threadId() const { return m_thread.get_id(); }

    // Called on the frame thread at the end of every frame it ran, still
    // holding the frame lock.
    void setTimingObserver(std::function<void(const FrameTiming &)> observer);

    static qint64 monotonicNs();

private:
    void run();
    void runExpiry(quint64 generation, qint64 dueNs, qint64 wokeNs);
    bool onFrameThread() const;
    void arm(qint64 dueNs, quint64 generation);

    // Under the frame lock.
    std::function<void(const FrameTiming &)> m_timingObserver;
    // The deadline the thread sleeps towards, under m_timerMutex.
    std::mutex m_timerMutex;
    std::condition_variable m_timerChanged;
    bool m_armed = false;
    bool m_stopThread = false;
    qint64 m_dueNs = 0;
    quint64 m_dueGeneration = 0;
    std::atomic<bool> m_closing {false};
    // Moves at every start and stop; an expiry runs a frame only when armed
    // by the latest of them.
    std::atomic<quint64> m_generation {0};
    // Frame thread only: the expiry being handled, and when its frame began.
    bool m_handlingExpiry = false;
    qint64 m_frameStartNs = 0;
    // Under the frame lock.
    bool m_active = false;
    int m_interval = 0;
    // Last: the thread starts once everything it reads is in place. It reads
    // this member only for frames, which come after the constructor's end.
    std::thread m_thread;
};
