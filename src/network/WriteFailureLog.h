#pragma once

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <mutex>

// The write-error log of one socket. A dead link fails every datagram of
// every frame; one line each would flood the log, so the first failure is
// logged at once, later ones at most once a second as one line with their
// count and the last error, and the socket's return to clean sending as one
// line more. Every line begins with the socket's own write-error text.
// Safe from any thread.
class WriteFailureLog
{
public:
    // text: the socket's write-error text, kept (a string literal).
    explicit WriteFailureLog(const char *text) : m_text(text) {}
    WriteFailureLog(const WriteFailureLog &) = delete;
    WriteFailureLog &operator=(const WriteFailureLog &) = delete;

    // count datagrams could not be written; error is the errno of the last.
    void failed(int count, int error);
    // A write went out: after failures, one line says so.
    void succeeded()
    {
        if (m_failing.load(std::memory_order_relaxed))
            recovered();
    }
    bool isFailing() const { return m_failing.load(std::memory_order_relaxed); }

    // The least time between two lines of a failing socket.
    static constexpr qint64 IntervalMs = 1000;
    // Milliseconds of a monotonic clock; a test puts its own in place (null
    // restores the real one).
    using Clock = qint64 (*)();
    static void setClockForTesting(Clock clock);

private:
    void recovered();

    const char *m_text;
    std::atomic<bool> m_failing{false};
    std::mutex m_mutex;
    qint64 m_lastLineMs = 0;
    qint64 m_unreported = 0;   // failures since the last line
    qint64 m_outage = 0;       // failures since the socket last sent cleanly
};
