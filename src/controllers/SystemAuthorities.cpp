#include "controllers/SystemAuthorities.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QPromise>
#include <QSslConfiguration>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace SystemAuthorities {

namespace {

// The certificates pass from the reading thread under the mutex; the future
// only wakes those waiting on an event loop and carries nothing, as what
// travels through Qt's own locks is out of the thread checker's sight.
struct State {
    std::mutex mutex;
    std::condition_variable changed;
    Reader reader;
    bool started = false;
    bool done = false;
    // Raised by every new reader: what a read for an earlier one finds is
    // dropped.
    int round = 0;
    QList<QSslCertificate> certificates;
    QFuture<void> read;
    std::thread thread;
    // Reads for an earlier reader, still under way when it was replaced.
    std::vector<std::thread> replaced;

    ~State()
    {
        if (thread.joinable())
            thread.join();
        for (std::thread &t : replaced)
            t.join();
    }
};

State &state()
{
    static State s;
    return s;
}

QList<QSslCertificate> readPlatform()
{
    return QSslConfiguration::systemCaCertificates();
}

// The read under way or done, started if it was not.
QFuture<void> started()
{
    State &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.started)
        return s.read;
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    s.read = promise->future();
    s.started = true;
    const Reader reader = s.reader ? s.reader : Reader(&readPlatform);
    s.thread = std::thread([&s, promise, reader, round = s.round] {
        QList<QSslCertificate> read = reader();
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            if (round == s.round) {
                s.certificates = std::move(read);
                s.done = true;
            }
        }
        s.changed.notify_all();
        promise->finish();
    });
    return s.read;
}

} // namespace

void prepare()
{
    started();
}

void whenRead(QObject *context, std::function<void()> ready)
{
    const QFuture<void> read = started();
    if (read.isFinished()) {
        ready();
        return;
    }
    // The watcher goes with the context, and with it the call.
    auto *watcher = new QFutureWatcher<void>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                     [watcher, ready = std::move(ready)] {
                         watcher->deleteLater();
                         ready();
                     });
    watcher->setFuture(read);
}

QList<QSslCertificate> certificates()
{
    started();
    State &s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    // A reader replaced meanwhile starts a read of its own.
    while (!s.done) {
        if (!s.started) {
            lock.unlock();
            started();
            lock.lock();
            continue;
        }
        s.changed.wait(lock);
    }
    return s.certificates;
}

void setReader(Reader reader)
{
    State &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.reader = std::move(reader);
    ++s.round;
    s.started = false;
    s.done = false;
    s.certificates.clear();
    s.read = {};
    if (s.thread.joinable())
        s.replaced.push_back(std::move(s.thread));
    s.changed.notify_all();
}

} // namespace SystemAuthorities
