#include "network/SocketThread.h"

#include "network/UdpSocketObject.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QThread>

#include <sys/prctl.h>

// Lives on the socket thread; any event it gets has the thread take its
// calls. It reads nothing of the event, which the posting thread made.
class SocketThreadWaker : public QObject
{
public:
    explicit SocketThreadWaker(SocketThread *owner) : m_owner(owner) {}

protected:
    void customEvent(QEvent *) override { m_owner->takeCalls(); }

private:
    SocketThread *m_owner;
};

SocketThread::SocketThread(UdpSocketObject *object, const QString &name)
    : m_object(object), m_name(name.toLocal8Bit())
{
    m_thread = std::thread([this] { run(); });
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_waker != nullptr; });
    object->moveToThread(m_qtThread);
}

SocketThread::~SocketThread()
{
    quit();
    m_thread.join();
}

void SocketThread::quit()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_quit || m_ended)
        return;
    m_quit = true;
    wake();
}

void SocketThread::call(const std::function<void()> &fn)
{
    if (std::this_thread::get_id() == m_threadId) {
        fn();
        return;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    // One call at a time.
    m_changed.wait(lock, [this] { return !m_call || m_ended; });
    if (m_ended)
        return;
    m_call = &fn;
    m_callDone = false;
    wake();
    m_changed.wait(lock, [this] { return m_callDone; });
    m_call = nullptr;
    m_changed.notify_all();
}

void SocketThread::wake()
{
    QCoreApplication::postEvent(m_waker, new QEvent(QEvent::User));
}

void SocketThread::takeCalls()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_call && !m_callDone) {
        const std::function<void()> *fn = m_call;
        lock.unlock();
        (*fn)();
        lock.lock();
        m_callDone = true;
        m_changed.notify_all();
    }
    if (m_quit)
        m_loop->quit();
}

void SocketThread::run()
{
    // The kernel keeps 15 characters of a thread's name.
    prctl(PR_SET_NAME, m_name.left(15).constData(), 0UL, 0UL, 0UL);
    QEventLoop loop;
    SocketThreadWaker waker(this);
    m_loop = &loop;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_qtThread = QThread::currentThread();
        m_threadId = std::this_thread::get_id();
        m_waker = &waker;
    }
    m_changed.notify_all();
    // The object never says it is finished: the loop runs until quit().
    QObject::connect(m_object, &UdpSocketObject::finished, &loop, &QEventLoop::quit);
    loop.exec();
    // A call handed over as the loop ended still runs, on the object's thread.
    takeCalls();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ended = true;
        m_changed.notify_all();
    }
    delete m_object;
}
