#pragma once

#include "app/desktop/Documents.h"
#include "app/desktop/HandoverProtocol.h"

#include <QLocalServer>
#include <QObject>
#include <QString>

class QLocalSocket;

// The running instance takes the files a later start of the same user is
// given: over a local socket in the user's own runtime folder, which only
// the user may open, from peers of the same user only. What comes is read
// within bounds and checked before anything is opened: a request that is
// not whole in time, breaks the format or names a file that is not a map
// or a show is refused and changes nothing.
class HandoverServer : public QObject
{
    Q_OBJECT
public:
    explicit HandoverServer(QObject *parent = nullptr);

    // Listens under the name (a path), taking the place of a socket that an
    // instance which ended without closing left behind: the caller holds the
    // one-instance guard.
    bool listen(const QString &name);
    QString errorString() const { return m_server.errorString(); }

signals:
    // A complete, checked request: raise the window, open what it names.
    void openRequested(const Documents &documents);

private:
    void takeConnections();
    // Reads what has come of a request, and answers it once it is whole.
    void readRequest(QLocalSocket *socket, HandoverProtocol::RequestReader &reader);
    // Accepts a complete request that names what may be opened, or tells
    // why not; a refused peer may read the answer before it goes.
    void answer(QLocalSocket *socket, const HandoverProtocol::RequestReader &reader);

    // Connections being read; declared first, as the sockets count
    // themselves out when the server deletes them.
    int m_open = 0;
    QLocalServer m_server;
};

namespace InstanceHandover {
// The socket's name: in the user's runtime folder.
QString serverName();

// Sends the documents to the instance listening under the name, trying
// for up to waitMs while it may still be starting. True once it accepted
// them; else false with the reason.
bool send(const QString &name, const Documents &documents, int waitMs, QString *error);
} // namespace InstanceHandover
