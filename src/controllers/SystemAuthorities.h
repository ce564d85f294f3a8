#pragma once

#include <QList>
#include <QSslCertificate>

#include <functional>

class QObject;

// The system's certificate authorities, read once per run on a thread of
// their own: reading them takes most of a second on some systems, far too
// long for the GUI thread, and they do not change while the program runs.
namespace SystemAuthorities {

// Starts the read unless it has started; returns at once.
void prepare();

// Calls ready on the context's thread once the authorities are read, at
// once when they are already. Nothing is called once the context is gone.
// Starts the read if needed.
void whenRead(QObject *context, std::function<void()> ready);

// The authorities; waits for the read to end when it has not (call only
// after whenRead has answered where waiting would hold an event loop).
QList<QSslCertificate> certificates();

// Where the authorities come from: the platform's TLS library unless a
// test gives its own reader. Setting one forgets what was read before;
// an empty reader restores the platform's.
using Reader = std::function<QList<QSslCertificate>()>;
void setReader(Reader reader);

} // namespace SystemAuthorities
