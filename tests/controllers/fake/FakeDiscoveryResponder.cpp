/*
 * Records each datagram that arrives on one bound UDP socket, then sends the scripted replies to
 * the address and port written inside it. Replies leave through send(), which tests can also call
 * directly, so they do not come from the listening socket.
 */
#include "FakeDiscoveryResponder.h"

#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>

FakeDiscoveryResponder::FakeDiscoveryResponder(const QHostAddress &listenAddress, quint16 port,
                                               QObject *parent)
    : QObject(parent), m_socket(new QUdpSocket(this))
{
    // When the bind fails, readyRead stays unconnected and isListening() is false.
    if (m_socket->bind(listenAddress, port,
                       QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint))
        connect(m_socket, &QUdpSocket::readyRead, this, &FakeDiscoveryResponder::readRequests);
}

bool FakeDiscoveryResponder::isListening() const
{
    return m_socket->state() == QAbstractSocket::BoundState;
}

bool FakeDiscoveryResponder::send(const Reply &reply, const QHostAddress &to, quint16 port)
{
    QUdpSocket socket;
    // Binding to reply.from sets the sender address the receiver sees; port 0 lets the system
    // choose a free one.
    if (!socket.bind(reply.from, 0))
        return false;
    bool sent = true;
    // The write comes before "&& sent", so one failed copy does not stop the remaining ones.
    for (int i = 0; i < reply.copies; ++i)
        sent = socket.writeDatagram(reply.text, to, port) == reply.text.size() && sent;
    return sent;
}

void FakeDiscoveryResponder::readRequests()
{
    while (m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket->receiveDatagram();
        m_requests.append({datagram.data(), datagram.senderAddress(),
                           quint16(datagram.senderPort())});
        emit requestReceived();
        // Answered where the request says: its third and fourth fields.
        const QList<QByteArray> fields = datagram.data().trimmed().split(':');
        if (fields.size() != 4)
            continue;
        const QHostAddress to(QString::fromLatin1(fields.at(2)));
        const quint16 port = quint16(fields.at(3).toUInt());
        // Only ever to loopback: nothing a test scripts leaves the machine.
        if (!to.isLoopback())
            continue;
        for (const Reply &reply : std::as_const(m_replies)) {
            // The lambda holds its own copy of the reply, so a later setReplies() leaves it
            // unchanged.
            if (reply.delayMs > 0)
                QTimer::singleShot(reply.delayMs, this, [reply, to, port] { send(reply, to, port); });
            else
                send(reply, to, port);
        }
    }
}
