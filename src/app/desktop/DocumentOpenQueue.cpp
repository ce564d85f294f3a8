#include "app/desktop/DocumentOpenQueue.h"

#include <QApplication>

namespace {
// How often a busy window is looked at again.
constexpr int RetryMs = 200;
} // namespace

DocumentOpenQueue::DocumentOpenQueue(Opener opener, QObject *parent)
    : QObject(parent)
    , m_opener(std::move(opener))
{
    m_retry.setInterval(RetryMs);
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &DocumentOpenQueue::openWhenQuiet);
}

void DocumentOpenQueue::post(const Documents &documents)
{
    m_pending.append(documents);
    // From the event loop: never inside the caller's own event.
    QMetaObject::invokeMethod(this, &DocumentOpenQueue::openWhenQuiet, Qt::QueuedConnection);
}

void DocumentOpenQueue::openWhenQuiet()
{
    if (m_opening)
        return;
    while (!m_pending.isEmpty()) {
        if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
            m_retry.start();
            return;
        }
        const Documents next = m_pending.takeFirst();
        m_opening = true;
        m_opener(next);
        m_opening = false;
    }
}
