/*
 * Gathers write failures into rate-limited log lines and prints them away from the thread that
 * writes datagrams. failed() and recovered() count under the log's own mutex, and
 * decideLineIfDue() moves the counts into m_pending when a line is due. wake() then raises a
 * counter, and the writer thread collects the pending lines of the registered logs with takeLine()
 * and prints them. A log registers in its constructor and leaves in its destructor, handing over a
 * line not yet taken.
 */
#include "network/WriteFailureLog.h"

#include "network/MonotonicClock.h"
#include "network/SocketConstants.h"

#include <QDebug>

#include <algorithm>
#include <condition_variable>
#include <thread>
#include <vector>

namespace {

// Set once the writer is gone (the process ending): a log that goes after
// it writes its last line itself.
std::atomic<bool> s_writerGone {false};

} // namespace

// Formats and writes the lines the logs decided, on a thread of its own, so
// that deciding one costs a frame no allocation. Locks: its own, then a
// log's, never the other way round.
class WriteFailureLogWriter
{
public:
    static WriteFailureLogWriter &instance()
    {
        static WriteFailureLogWriter writer;
        return writer;
    }

    void add(WriteFailureLog *log)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_logs.push_back(log);
    }

    void remove(WriteFailureLog *log)
    {
        bool owed = false;
        {
            // Held across both the erase and takeLine(), so run() cannot be walking m_logs while a
            // log goes away. The line is copied because the log's memory is about to end.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_logs.erase(std::remove(m_logs.begin(), m_logs.end(), log), m_logs.end());
            WriteFailureLog::Line line;
            owed = log->takeLine(&line);
            if (owed)
                m_orphans.push_back(line);
        }
        if (owed)
            wake();
    }

    // A log decided a line. Allocates nothing.
    void wake()
    {
        {
            // Counting under the mutex keeps the increment from falling between run()'s test of
            // its condition and its sleep, where the notification would be lost.
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_wakeups;
        }
        m_changed.notify_one();
    }

    void flush()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Wakeups that come later do not prolong the wait: with 5 counted and 3 handled, it ends
        // once 5 are handled, even if the count has reached 7.
        const quint64 target = m_wakeups;
        m_written.wait(lock, [&] { return m_handled >= target; });
    }

private:
    WriteFailureLogWriter()
        : m_thread([this] { run(); })
    {
    }

    ~WriteFailureLogWriter()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_one();
        m_thread.join();
        s_writerGone = true;
    }

    void run()
    {
        std::vector<WriteFailureLog::Line> lines;
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [&] { return m_stop || m_handled != m_wakeups; });
            // Stopping alone does not end the loop: wakeups still outstanding get their round
            // first.
            if (m_handled == m_wakeups)
                return;
            // Noted before the lock is released, so a wakeup during the printing stays
            // outstanding: round 4 leaves m_handled at 4 against m_wakeups at 5, and the loop goes
            // round again.
            const quint64 round = m_wakeups;
            lines.swap(m_orphans);
            for (WriteFailureLog *log : m_logs) {
                WriteFailureLog::Line line;
                if (log->takeLine(&line))
                    lines.push_back(line);
            }
            // Printing can be slow, and wake() needs this mutex on the frame's path. m_handled
            // moves only after the printing, which is what flush() relies on.
            lock.unlock();
            for (const WriteFailureLog::Line &line : lines)
                WriteFailureLog::writeLine(line);
            lines.clear();
            lock.lock();
            m_handled = round;
            m_written.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::condition_variable m_written;
    std::vector<WriteFailureLog *> m_logs;
    // Lines of logs that went before the writer took them.
    std::vector<WriteFailureLog::Line> m_orphans;
    quint64 m_wakeups = 0;
    quint64 m_handled = 0;
    bool m_stop = false;
    // Last: it starts once the rest is in place.
    std::thread m_thread;
};

std::atomic<WriteFailureLog::Clock> WriteFailureLog::s_clock{&monotonicMs};

WriteFailureLog::WriteFailureLog(const char *text)
    : m_text(text)
{
    WriteFailureLogWriter::instance().add(this);
}

WriteFailureLog::~WriteFailureLog()
{
    if (!s_writerGone) {
        WriteFailureLogWriter::instance().remove(this);
        return;
    }
    Line line;
    if (takeLine(&line))
        writeLine(line);
}

void WriteFailureLog::setClockForTesting(Clock clock)
{
    s_clock.store(clock ? clock : &monotonicMs);
}

void WriteFailureLog::flushLines()
{
    if (!s_writerGone)
        WriteFailureLogWriter::instance().flush();
}

void WriteFailureLog::failed(int count, int error)
{
    if (count <= 0)
        return;
    const qint64 now = s_clock.load()();
    bool decided = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_failing.store(true, std::memory_order_relaxed);
        m_failures += count;
        m_lastError = error;
        decided = decideLineIfDue(now);
    }
    // Called with the log's mutex released: run() locks the writer's mutex and then the log's, so
    // nesting them the other way here could deadlock.
    if (decided)
        WriteFailureLogWriter::instance().wake();
}

void WriteFailureLog::recovered()
{
    const qint64 now = s_clock.load()();
    bool decided = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Tested again under the lock, so two threads succeeding at once count one recovery.
        if (m_failing.load(std::memory_order_relaxed)) {
            m_failing.store(false, std::memory_order_relaxed);
            ++m_recoveries;
        }
        decided = decideLineIfDue(now);
    }
    if (decided)
        WriteFailureLogWriter::instance().wake();
}

bool WriteFailureLog::decideLineIfDue(qint64 now)
{
    const bool failing = m_failing.load(std::memory_order_relaxed);
    const bool owed = m_failures > 0 || m_recoveries > 0;
    bool decided = false;
    // No timer runs, so an owed line waits for the next event at or after its time. A first
    // failure at 5000 ms is decided at once; failures at 5200 and 5700 are only counted, and go
    // into one line with the first event from 6000 on.
    if (owed && (!m_wroteLine || now >= m_nextLineMs.load(std::memory_order_relaxed))) {
        // A line the writer has not taken yet (it fell behind by a second)
        // takes this one in: the counts still add up.
        if (!m_linePending)
            m_pending = Line {m_text, false, 0, 0, 0};
        m_pending.failing = failing;
        m_pending.lastError = m_lastError;
        m_pending.failures += m_failures;
        m_pending.recoveries += m_recoveries;
        m_linePending = true;
        decided = true;
        m_wroteLine = true;
        m_nextLineMs.store(now + IntervalMs, std::memory_order_relaxed);
        m_failures = 0;
        m_recoveries = 0;
    }
    // While this is false, succeeded() returns after a single atomic load.
    m_attention.store(failing || m_failures > 0 || m_recoveries > 0, std::memory_order_relaxed);
    return decided;
}

bool WriteFailureLog::takeLine(Line *line)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_linePending)
        return false;
    *line = m_pending;
    m_linePending = false;
    return true;
}

void WriteFailureLog::writeLine(const Line &line)
{
    using namespace SocketConstants;
    auto out = qDebug().noquote().nospace();
    out << line.text;
    if (!line.failing)
        out << WriteRecoveredText;
    else if (line.lastError == OutOfTime)
        out << WriteOutOfTimeText;
    else
        out << line.lastError << ' ' << qt_error_string(line.lastError);
    out << QString::fromLatin1(WriteFailureCountText).arg(line.failures).arg(line.recoveries);
}
