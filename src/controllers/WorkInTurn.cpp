/*
 * Queues work for a thread that start() makes on demand and that ends itself in run() once the
 * queue is empty. Results gather in m_finished under m_mutex, and a posted event brings the
 * owner's thread to finishAll(), which takes them as one batch. finishNow() reaches the same batch
 * by waiting on m_idle instead of the event loop.
 */
#include "controllers/WorkInTurn.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <sys/prctl.h>

#include <utility>

// Lives on the owner's thread; any event it gets runs the finishes.
class WorkInTurnWaker : public QObject
{
public:
    explicit WorkInTurnWaker(WorkInTurn *owner) : m_owner(owner) {}

protected:
    void customEvent(QEvent *) override { m_owner->finishAll(); }

private:
    WorkInTurn *m_owner;
};

WorkInTurn::WorkInTurn()
    : m_wake(new QEvent(QEvent::User)), m_waker(std::make_unique<WorkInTurnWaker>(this))
{
}

WorkInTurn::~WorkInTurn()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
        m_waiting.clear();
    }
    if (m_thread.joinable())
        m_thread.join();
    delete m_wake;
}

void WorkInTurn::start(Work work)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_waiting.push_back(std::move(work));
    // Enough for a running thread: it tests m_waiting and clears m_running under this same lock.
    if (m_running)
        return;
    // A thread that ran dry has taken the lock for the last time.
    if (m_thread.joinable())
        m_thread.join();
    m_running = true;
    m_thread = std::thread([this] { run(); });
}

void WorkInTurn::run()
{
    prctl(PR_SET_NAME, "lw-work-in-turn", 0UL, 0UL, 0UL);
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_waiting.empty()) {
        Work work = std::move(m_waiting.front());
        m_waiting.pop_front();
        lock.unlock();
        Finish finish = work();
        // Destroys what the work captured while m_mutex is free.
        work = nullptr;
        lock.lock();
        if (m_quit) {
            lock.unlock();
            finish = nullptr;
            lock.lock();
            break;
        }
        m_finished.push_back(std::move(finish));
        // Null while an event is pending: three pieces done before the owner wakes share one
        // event.
        if (m_wake) {
            QCoreApplication::postEvent(m_waker.get(), m_wake);
            m_wake = nullptr;
        }
    }
    m_running = false;
    m_idle.notify_all();
}

void WorkInTurn::finishNow()
{
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_idle.wait(lock, [this] { return !m_running; });
    }
    finishAll();
}

void WorkInTurn::finishAll()
{
    std::deque<Finish> finished;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Taken out so that the finishes run unlocked and may call start().
        finished.swap(m_finished);
        if (!m_wake)
            m_wake = new QEvent(QEvent::User);
    }
    for (const Finish &finish : finished) {
        if (finish)
            finish();
    }
}
