#pragma once

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <mutex>

// The write-error log of one socket. A dead link fails every datagram of
// every frame, and a busy one fails some frames and not others; a line per
// failure, or per change between failing and sending, would flood the log.
// So a socket writes at most one line a second, whatever the pattern: the
// first event after a quiet second at once, later ones gathered into the
// next line that falls due. Each line tells the state at its time (the last
// error while failing, "sending again" once writes go out) and how many
// writes failed and how often the socket recovered since the line before.
// Every line begins with the socket's own write-error text.
//
// Failures are recorded inside the frame, which must not allocate; so a line
// is only decided there, and a thread of the log's own formats and writes it
// a moment later.
// Safe from any thread.
class WriteFailureLog
{
public:
    // text: the socket's write-error text, kept (a string literal).
    explicit WriteFailureLog(const char *text);
    // A line still owed is written all the same.
    ~WriteFailureLog();
    WriteFailureLog(const WriteFailureLog &) = delete;
    WriteFailureLog &operator=(const WriteFailureLog &) = delete;

    // count datagrams could not be written; error is the errno of the last,
    // or OutOfTime for datagrams dropped because the frame's write-out ran
    // out of time.
    void failed(int count, int error);
    // A write went out: after failures, the socket counts as recovered.
    void succeeded()
    {
        if (!m_attention.load(std::memory_order_relaxed))
            return;
        // Recovered, its line not due yet: nothing to do for this write.
        if (!m_failing.load(std::memory_order_relaxed)
            && s_clock.load(std::memory_order_relaxed)() < m_nextLineMs.load(std::memory_order_relaxed))
            return;
        recovered();
    }
    bool isFailing() const { return m_failing.load(std::memory_order_relaxed); }

    // Returns once every line decided before the call has been written.
    static void flushLines();

    // Not an errno: the frame's write-out ran out of time.
    static constexpr int OutOfTime = -1;

    // The least time between two lines of a socket.
    static constexpr qint64 IntervalMs = 1000;
    // Milliseconds of a monotonic clock; a test puts its own in place (null
    // restores the real one).
    using Clock = qint64 (*)();
    static void setClockForTesting(Clock clock);

private:
    friend class WriteFailureLogWriter;

    // What one line says, taken when it was decided.
    struct Line {
        const char *text = nullptr;
        bool failing = false;
        int lastError = 0;
        qint64 failures = 0;
        qint64 recoveries = 0;
    };
    static void writeLine(const Line &line);

    void recovered();
    // Decides the line when one is owed and due. Under m_mutex; true when
    // the writer has a line to take.
    bool decideLineIfDue(qint64 now);
    // The line decided and not yet written; false when there is none.
    bool takeLine(Line *line);

    static std::atomic<Clock> s_clock;

    const char *m_text;
    // Failing, or owing a line: succeeded() has to look.
    std::atomic<bool> m_attention{false};
    std::atomic<bool> m_failing{false};
    // When the next line may be written.
    std::atomic<qint64> m_nextLineMs{0};
    std::mutex m_mutex;
    bool m_wroteLine = false;
    int m_lastError = 0;
    // Since the last line.
    qint64 m_failures = 0;
    qint64 m_recoveries = 0;
    // Decided, for the writer to take.
    bool m_linePending = false;
    Line m_pending;
};
