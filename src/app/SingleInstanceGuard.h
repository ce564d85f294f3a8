#pragma once

#include <QSharedMemory>
#include <QString>
#include <QSystemSemaphore>

// Lets one process of the application run at a time: the running one holds
// a small shared-memory segment, whose existence tells every later start to
// step aside. A system semaphore serialises the attach, create and detach
// steps of processes that start or stop together.
class SingleInstanceGuard
{
public:
    explicit SingleInstanceGuard(const QString &key);
    ~SingleInstanceGuard();

    // True when no other instance runs; this process then holds the segment.
    bool tryToRun();
    void release();

    // 40 lower-case hex digits: SHA-1 of the key's and the suffix's UTF-8.
    static QString makeKey(const QString &key, const QString &suffix);

private:
    Q_DISABLE_COPY(SingleInstanceGuard)

    const QString m_key;
    const QString m_semaphoreKey;
    const QString m_segmentKey;
    QSharedMemory m_segment;
    QSystemSemaphore m_semaphore;
};
