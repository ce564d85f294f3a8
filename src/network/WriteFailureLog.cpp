#include "network/WriteFailureLog.h"

#include "network/SocketConstants.h"

#include <QDebug>

#include <chrono>

namespace {

qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
}

} // namespace

std::atomic<WriteFailureLog::Clock> WriteFailureLog::s_clock{&steadyMs};

void WriteFailureLog::setClockForTesting(Clock clock)
{
    s_clock.store(clock ? clock : &steadyMs);
}

void WriteFailureLog::failed(int count, int error)
{
    if (count <= 0)
        return;
    const qint64 now = s_clock.load()();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failing.store(true, std::memory_order_relaxed);
    m_failures += count;
    m_lastError = error;
    writeLineIfDue(now);
}

void WriteFailureLog::recovered()
{
    const qint64 now = s_clock.load()();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_failing.load(std::memory_order_relaxed)) {
        m_failing.store(false, std::memory_order_relaxed);
        ++m_recoveries;
    }
    writeLineIfDue(now);
}

void WriteFailureLog::writeLineIfDue(qint64 now)
{
    using namespace SocketConstants;
    const bool failing = m_failing.load(std::memory_order_relaxed);
    const bool owed = m_failures > 0 || m_recoveries > 0;
    if (owed && (!m_wroteLine || now >= m_nextLineMs.load(std::memory_order_relaxed))) {
        auto line = qDebug().noquote().nospace();
        line << m_text;
        if (!failing)
            line << WriteRecoveredText;
        else if (m_lastError == OutOfTime)
            line << WriteOutOfTimeText;
        else
            line << m_lastError << ' ' << qt_error_string(m_lastError);
        line << QString::fromLatin1(WriteFailureCountText).arg(m_failures).arg(m_recoveries);
        m_wroteLine = true;
        m_nextLineMs.store(now + IntervalMs, std::memory_order_relaxed);
        m_failures = 0;
        m_recoveries = 0;
    }
    m_attention.store(failing || m_failures > 0 || m_recoveries > 0, std::memory_order_relaxed);
}
