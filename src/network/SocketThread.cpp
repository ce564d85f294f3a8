#include "network/SocketThread.h"

#include "network/UdpSocketObject.h"

#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QThread>

#include <sys/prctl.h>

SocketThread::SocketThread(UdpSocketObject *object, const QString &name)
    : m_object(object), m_name(name.toLocal8Bit())
{
    m_thread = std::thread([this] { run(); });
    std::unique_lock<std::mutex> lock(m_mutex);
    m_started.wait(lock, [this] { return m_loop != nullptr; });
    object->moveToThread(m_qtThread);
    QObject::connect(object, &UdpSocketObject::finished, m_loop, &QEventLoop::quit);
}

SocketThread::~SocketThread()
{
    quit();
    m_thread.join();
}

void SocketThread::quit()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_quit)
        return;
    m_quit = true;
    QMetaObject::invokeMethod(m_loop, &QEventLoop::quit, Qt::QueuedConnection);
}

void SocketThread::run()
{
    // The kernel keeps 15 characters of a thread's name.
    prctl(PR_SET_NAME, m_name.left(15).constData(), 0UL, 0UL, 0UL);
    QEventLoop loop;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_qtThread = QThread::currentThread();
        m_loop = &loop;
    }
    m_started.notify_all();
    loop.exec();
    delete m_object;
}

void SocketThread::call(QObject *object, const std::function<void()> &fn)
{
    QThread *thread = object->thread();
    if (thread == QThread::currentThread() || !thread->isRunning()) {
        fn();
        return;
    }
    // The caller holds the lock until it waits, and the thread holds it
    // while fn runs: what the caller did before is seen by fn, and what fn
    // did is seen by the caller after.
    struct Handoff {
        std::mutex mutex;
        std::condition_variable done;
        bool ran = false;
    } handoff;
    std::unique_lock<std::mutex> lock(handoff.mutex);
    QMetaObject::invokeMethod(object, [&handoff, &fn] {
        std::lock_guard<std::mutex> running(handoff.mutex);
        fn();
        handoff.ran = true;
        handoff.done.notify_one();
    }, Qt::QueuedConnection);
    handoff.done.wait(lock, [&handoff] { return handoff.ran; });
}
