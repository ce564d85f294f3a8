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
// runs an event loop. Its start, the calls handed to it and its end are
// plain thread operations and locks that the thread checker sees; a
// QThread's end and a blocking queued call wait inside Qt, out of its
// sight, so that everything the thread wrote would seem to race with what
// the caller did after. The thread takes the object over: the object moves
// there at the start and is deleted there, together with its sockets, when
// the loop ends.
class SocketThread
{
public:
    // name: the thread's name in the system (up to 15 characters shown).
    SocketThread(UdpSocketObject *object, const QString &name);
    // Ends the loop and joins the thread.
    ~SocketThread();
    SocketThread(const SocketThread &) = delete;
    SocketThread &operator=(const SocketThread &) = delete;

    // Ends the loop; the thread then deletes the object and ends.
    void quit();

    // Runs fn on the thread the object lives on and returns once it ran;
    // on the caller's own thread when that is the object's, or when the
    // object's thread runs no more.
    static void call(QObject *object, const std::function<void()> &fn);

private:
    void run();

    UdpSocketObject *m_object;
    QByteArray m_name;
    std::mutex m_mutex;
    std::condition_variable m_started;
    // Set by the thread once its loop exists, under m_mutex.
    QEventLoop *m_loop = nullptr;
    QThread *m_qtThread = nullptr;
    bool m_quit = false;
    std::thread m_thread;
};
