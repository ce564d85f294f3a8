#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QEvent;
class QObject;

// Runs work off the owner's thread, one piece after another on a std::thread
// of its own, and runs what each piece hands back on the owner's thread, in
// the order the pieces came. The work and its results pass through a lock
// of its own, with only an empty wake-up posted to the owner's thread: what
// travels through Qt's queues (a thread pool's, an event queue's) is ordered
// by locks inside Qt, which the thread checker cannot see, so the caller's
// work and the thread's would seem to race. The thread ends whenever it has
// nothing left to do, so an idle owner keeps none.
class WorkInTurn
{
public:
    // Runs on the owner's thread once the work is done.
    using Finish = std::function<void()>;
    // Runs on the work thread.
    using Work = std::function<Finish()>;

    // Made on the owner's thread; the finishes run there.
    WorkInTurn();
    // Drops the work not yet begun and what is not yet finished, and waits
    // for the piece under way.
    ~WorkInTurn();
    WorkInTurn(const WorkInTurn &) = delete;
    WorkInTurn &operator=(const WorkInTurn &) = delete;

    void start(Work work);
    // On the owner's thread: waits until every piece started is done and
    // runs their finishes now, in turn, without the event loop; for an owner
    // that needs the outcome before it goes on (a window about to close).
    void finishNow();

private:
    friend class WorkInTurnWaker;

    void run();
    // On the owner's thread: runs the finishes handed back.
    void finishAll();

    std::mutex m_mutex;
    // Told whenever the thread runs dry.
    std::condition_variable m_idle;
    // Under m_mutex.
    std::deque<Work> m_waiting;
    std::deque<Finish> m_finished;
    bool m_running = false;
    bool m_quit = false;
    // The wake-up the thread posts, made on the owner's thread, whose event
    // filters read it; none while one is posted and not yet taken.
    QEvent *m_wake = nullptr;
    // The owner thread's; deleted after the join, with any wake-up still
    // posted to it.
    std::unique_ptr<QObject> m_waker;
    std::thread m_thread;
};
