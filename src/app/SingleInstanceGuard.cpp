/*
 * Holds a named shared-memory segment while this process counts as the running instance. The
 * constructor clears a leftover, tryToRun() looks for another holder and then creates the segment,
 * and release(), which the destructor also calls, lets it go.
 */
#include "app/SingleInstanceGuard.h"

#include "app/MainWindowConstants.h"

#include <QCryptographicHash>

// Members are initialised in the order of their declaration, so both key strings must stay
// declared before the segment and the semaphore built from them. Open with a count of 1 keeps the
// count of a semaphore that already exists.
SingleInstanceGuard::SingleInstanceGuard(const QString &key)
    : m_key(key)
    , m_semaphoreKey(makeKey(key, QLatin1String(StartupConstants::SemaphoreSuffix)))
    , m_segmentKey(makeKey(key, QLatin1String(StartupConstants::SegmentSuffix)))
    , m_segment(m_segmentKey)
    , m_semaphore(m_semaphoreKey, 1, QSystemSemaphore::Open)
{
    // A segment left by a crashed instance is freed by attaching to it and
    // letting go: the last detach removes it.
    m_semaphore.acquire();
    {
        QSharedMemory leftover(m_segmentKey);
        leftover.attach();
    }
    m_semaphore.release();
}

SingleInstanceGuard::~SingleInstanceGuard()
{
    release();
}

QString SingleInstanceGuard::makeKey(const QString &key, const QString &suffix)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(key.toUtf8());
    hash.addData(suffix.toUtf8());
    return QString::fromLatin1(hash.result().toHex());
}

bool SingleInstanceGuard::tryToRun()
{
    if (!m_segment.isAttached()) {
        m_semaphore.acquire();
        const bool running = m_segment.attach();
        if (running)
            m_segment.detach();
        m_semaphore.release();
        // Another instance runs: step aside without a word.
        if (running)
            return false;
    }
    m_semaphore.acquire();
    // Another process may have created the segment since the check above; create() then fails and
    // this process steps aside too.
    const bool created = m_segment.create(StartupConstants::SegmentSize);
    m_semaphore.release();
    if (created)
        return true;
    m_semaphore.acquire();
    if (m_segment.isAttached())
        m_segment.detach();
    m_semaphore.release();
    return false;
}

void SingleInstanceGuard::release()
{
    m_semaphore.acquire();
    if (m_segment.isAttached())
        m_segment.detach();
    m_semaphore.release();
}
