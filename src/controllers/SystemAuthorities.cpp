#include "controllers/SystemAuthorities.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QMutex>
#include <QMutexLocker>
#include <QPromise>
#include <QSslConfiguration>
#include <QThreadPool>

#include <memory>

namespace SystemAuthorities {

namespace {

struct State {
    QMutex mutex;
    Reader reader;
    bool started = false;
    QFuture<QList<QSslCertificate>> read;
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
QFuture<QList<QSslCertificate>> started()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    if (s.started)
        return s.read;
    auto promise = std::make_shared<QPromise<QList<QSslCertificate>>>();
    promise->start();
    s.read = promise->future();
    s.started = true;
    const Reader reader = s.reader ? s.reader : Reader(&readPlatform);
    QThreadPool::globalInstance()->start([promise, reader] {
        promise->addResult(reader());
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
    const QFuture<QList<QSslCertificate>> read = started();
    if (read.isFinished()) {
        ready();
        return;
    }
    // The watcher goes with the context, and with it the call.
    auto *watcher = new QFutureWatcher<QList<QSslCertificate>>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                     [watcher, ready = std::move(ready)] {
                         watcher->deleteLater();
                         ready();
                     });
    watcher->setFuture(read);
}

QList<QSslCertificate> certificates()
{
    return started().result();
}

void setReader(Reader reader)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.reader = std::move(reader);
    s.started = false;
    s.read = {};
}

} // namespace SystemAuthorities
