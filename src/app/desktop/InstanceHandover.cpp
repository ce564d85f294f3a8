#include "app/desktop/InstanceHandover.h"

#include "app/desktop/DesktopConstants.h"
#include "app/desktop/HandoverProtocol.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

namespace {

const char *const NotAbsolute = "a path that is not absolute";

// The kernel's word on who is at the other end.
bool peerIsThisUser(const QLocalSocket &socket)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == geteuid();
}

// The request checked as the command line checks its files, but with
// absolute paths only: the sender's working folder is not ours.
std::optional<Documents> checkedRequest(const QStringList &paths, QString *problem)
{
    for (const QString &path : paths) {
        if (!QDir::isAbsolutePath(path)) {
            *problem = QString::fromLatin1(NotAbsolute);
            return std::nullopt;
        }
    }
    return sortDocuments(paths, problem);
}

} // namespace

HandoverServer::HandoverServer(QObject *parent)
    : QObject(parent)
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &HandoverServer::takeConnections);
}

bool HandoverServer::listen(const QString &name)
{
    QLocalServer::removeServer(name);
    return m_server.listen(name);
}

void HandoverServer::takeConnections()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        if (m_open >= HandoverLimits::MaxConnections || !peerIsThisUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++m_open;
        socket->setReadBufferSize(HandoverLimits::MaxRequestBytes + 1);
        auto reader = std::make_shared<HandoverProtocol::RequestReader>();
        auto *deadline = new QTimer(socket);
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, socket, [this, socket, reader] {
            // A busy program may see its time out before what has come: that
            // is read first. A peer still sending, or one refused that stays,
            // goes now.
            socket->waitForReadyRead(0);
            readRequest(socket, *reader);
            if (reader->state() != HandoverProtocol::RequestReader::State::Complete) {
                socket->abort();
                socket->deleteLater();
            }
        });
        deadline->start(HandoverLimits::RequestTimeoutMs);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this] { --m_open; });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, reader] { readRequest(socket, *reader); });
        // What came before the connection was taken.
        if (socket->bytesAvailable() > 0)
            QMetaObject::invokeMethod(socket, &QLocalSocket::readyRead, Qt::QueuedConnection);
    }
}

void HandoverServer::readRequest(QLocalSocket *socket, HandoverProtocol::RequestReader &reader)
{
    using State = HandoverProtocol::RequestReader::State;
    if (reader.state() == State::Reading) {
        while (reader.state() == State::Reading && socket->bytesAvailable() > 0)
            reader.feed(socket->read(HandoverLimits::MaxRequestBytes + 1));
        if (reader.state() == State::Reading)
            return;
        answer(socket, reader);
    }
    // After a refusal, what the peer still sends is dropped until it reads
    // the answer and goes, or its time is up.
    socket->skip(socket->bytesAvailable());
}

void HandoverServer::answer(QLocalSocket *socket, const HandoverProtocol::RequestReader &reader)
{
    QString problem = reader.error();
    std::optional<Documents> documents;
    if (reader.state() == HandoverProtocol::RequestReader::State::Complete)
        documents = checkedRequest(reader.paths(), &problem);
    // Sent at once: the answer is small, and the peer waits for it.
    if (!documents) {
        socket->write(HandoverProtocol::encodeRefusal(problem));
        socket->flush();
        return;
    }
    socket->write(HandoverProtocol::Accepted.toByteArray());
    socket->flush();
    socket->disconnectFromServer();
    emit openRequested(*documents);
}

namespace InstanceHandover {

QString serverName()
{
    // XDG_RUNTIME_DIR when it is the user's own, else a folder Qt makes for
    // the user alone.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return QDir(folder).filePath(QLatin1String(DesktopNames::HandoverSocket));
}

bool send(const QString &name, const Documents &documents, int waitMs, QString *error)
{
    const QByteArray request = HandoverProtocol::encodeRequest(documents.inOrder());
    QLocalSocket socket;
    QDeadlineTimer deadline(waitMs);
    for (;;) {
        socket.connectToServer(name);
        if (socket.waitForConnected(int(std::max<qint64>(0, deadline.remainingTime()))))
            break;
        if (deadline.hasExpired()) {
            *error = QString::fromLatin1(CommandLineTexts::NoAnswer).arg(socket.errorString());
            return false;
        }
        socket.abort();
        QThread::msleep(HandoverLimits::ConnectRetryMs);
    }
    socket.write(request);
    // The instance may be busy opening a large map before it reads us.
    const QDeadlineTimer replyDeadline(waitMs);
    QByteArray reply;
    while (!reply.contains('\n') && reply.size() <= HandoverLimits::MaxReplyBytes) {
        if (socket.bytesAvailable() == 0
            && !socket.waitForReadyRead(int(std::max<qint64>(1, replyDeadline.remainingTime()))))
            break;
        reply.append(socket.read(HandoverLimits::MaxReplyBytes));
    }
    const std::optional<QString> answer = HandoverProtocol::readReply(reply);
    if (!answer) {
        *error = QString::fromLatin1(CommandLineTexts::NoAnswer).arg(socket.errorString());
        return false;
    }
    if (!answer->isEmpty()) {
        *error = QString::fromLatin1(CommandLineTexts::Refused).arg(*answer);
        return false;
    }
    return true;
}

} // namespace InstanceHandover
