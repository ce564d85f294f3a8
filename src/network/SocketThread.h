#pragma once

#include <QByteArray>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class QEventLoop;
class QObject;
class QString;
class QThread;
class UdpSocketObject;

// The thread of its own that a socket object lives on: a std::thread that
// runs an event loop. Its start, the calls handed to it, its quitting and
// its end go through a lock and a join that the thread checker sees. What
// travels through Qt's event queue is ordered by locks inside Qt, out of its
// sight: a call or a quit posted there would make everything the caller did
// before, and the thread did after, seem to race. So only a wake-up is
// posted, which carries nothing, and the call itself waits under the lock.
// The thread takes the object over: the object moves there at the start and
// is deleted there, together with its sockets, when the loop ends.
class SocketThread
{
public:
    // name: the thread's name in the system (15 characters of it kept).
    SocketThread(UdpSocketObject *object, const QString &name);
    // Ends the loop and joins the thread.
    ~SocketThread();
    SocketThread(const SocketThread &) = delete;
    SocketThread &operator=(const SocketThread &) = delete;

    UdpSocketObject *object() const { return m_object; }

    // Ends the loop; the thread then deletes the object and ends.
    void quit();
    // Runs fn on the thread and returns once it ran; at once on the thread
    // itself, and not at all once the thread has ended (the object with it).
    void call(const std::function<void()> &fn);

private:
    friend class SocketThreadWaker;

    void run();
    // On the thread: runs the call handed over and quits when asked.
    void takeCalls();
    // Under m_mutex: has the thread's loop look at the calls.
    void wake();

    UdpSocketObject *m_object;
    QByteArray m_name;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // Under m_mutex. Set by the thread once its loop runs.
    QObject *m_waker = nullptr;
    QThread *m_qtThread = nullptr;
    std::thread::id m_threadId;
    const std::function<void()> *m_call = nullptr;
    bool m_callDone = false;
    bool m_quit = false;
    bool m_ended = false;
    // The thread's own.
    QEventLoop *m_loop = nullptr;
    std::thread m_thread;
};
