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

std::atomic<WriteFailureLog::Clock> s_clock{&steadyMs};

} // namespace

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
    m_outage += count;
    if (!m_failing.load(std::memory_order_relaxed)) {
        // The first failure after clean sending: at once, in the plain form.
        m_failing.store(true, std::memory_order_relaxed);
        m_lastLineMs = now;
        m_unreported = count - 1;
        qDebug().noquote().nospace() << m_text << error << ' ' << qt_error_string(error);
        return;
    }
    m_unreported += count;
    if (now - m_lastLineMs < IntervalMs)
        return;
    qDebug().noquote().nospace()
            << m_text << error << ' ' << qt_error_string(error)
            << QString::fromLatin1(SocketConstants::WriteFailureCountText).arg(m_unreported);
    m_lastLineMs = now;
    m_unreported = 0;
}

void WriteFailureLog::recovered()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_failing.load(std::memory_order_relaxed))
        return;
    m_failing.store(false, std::memory_order_relaxed);
    qDebug().noquote().nospace()
            << m_text << QString::fromLatin1(SocketConstants::WriteRecoveredText).arg(m_outage);
    m_outage = 0;
    m_unreported = 0;
}
