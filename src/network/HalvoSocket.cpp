/*
 * Binds one UDP socket to the adapter's address for discovery replies and sends requests as
 * broadcasts through a write channel attached to that same socket. initialize has to succeed
 * before sendBroadcast can write; calling it again replaces the socket.
 */
#include "network/HalvoSocket.h"

#include "network/SocketConstants.h"

#include <QDebug>
#include <QUdpSocket>

HalvoSocket::HalvoSocket(const QNetworkAddressEntry *entry, QObject *parent)
    : UdpSocketObject(entry, SocketConstants::HalvoWriteErrorText, parent)
{
}

bool HalvoSocket::sendBroadcast(const QByteArray &datagram, const QString &interfaceIp) const
{
    Q_UNUSED(interfaceIp)
    if (!m_writeChannel.isOpen())
        return false;
    const quint32 broadcast = broadcastIPv4();
    if (broadcast == 0) {
        qDebug().noquote().nospace() << SocketConstants::HalvoWriteErrorText << "no broadcast address";
        return false;
    }
    const SocketWriteChannel::Result result =
            m_writeChannel.write(datagram, broadcast, SocketConstants::HalvoDiscoveryPort);
    // A datagram written only in part counts as a failure too.
    if (result.written == datagram.size())
        return true;
    logWriteError(SocketConstants::HalvoWriteErrorText, result.error);
    return false;
}

void HalvoSocket::initialize()
{
    if (m_socket) {
        // Detached before the delete, which closes the descriptor the channel was attached to.
        m_writeChannel.detachAll();
        delete m_socket;
        m_socket = nullptr;
    }
    auto *socket = new QUdpSocket(this);
    if (!bindShared(socket, m_entry.ip(), SocketConstants::HalvoReplyPort)) {
        qDebug().noquote() << SocketConstants::HalvoBindFailedText << socket->errorString();
        delete socket;
        return;
    }
    // Stored only once bound, so a failed bind leaves m_socket null and the channel without a
    // descriptor.
    m_socket = socket;
    connect(m_socket, &QUdpSocket::readyRead, this, &HalvoSocket::handleReadReady);
    connect(m_socket, &QUdpSocket::disconnected, this, &HalvoSocket::handleDisconnected);
    m_writeChannel.attach(m_entry.ip().toString(), descriptorOf(m_socket));
}

void HalvoSocket::handleReadReady()
{
    if (m_socket)
        readPendingDatagrams(m_socket);
}
