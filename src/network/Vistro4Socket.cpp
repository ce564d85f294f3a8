/*
 * Opens one UDP socket per distinct multicast adapter address and attaches its descriptor to the
 * write channel under that address's text, so that a broadcast leaves through the adapter the
 * caller names. initialize() has to run before sendBroadcast(), which finds its descriptor by the
 * same text. Datagrams arriving on the sockets pass through handleReadReady() and go out as
 * messageReceived.
 */
#include "network/Vistro4Socket.h"

#include "network/SocketConstants.h"

#include <QDebug>
#include <QUdpSocket>

Vistro4Socket::Vistro4Socket(const QNetworkAddressEntry *entry, QObject *parent)
    : UdpSocketObject(nullptr, SocketConstants::Vistro4WriteErrorText, parent)
{
    Q_UNUSED(entry)
}

bool Vistro4Socket::sendBroadcast(const QByteArray &datagram, const QString &interfaceIp) const
{
    const qsizetype end = datagram.indexOf('\0');
    const qint64 size = end < 0 ? datagram.size() : end;
    const QHostAddress localhost(QHostAddress::LocalHost);
    bool result = true;
    for (const NetworkAdapter &adapter : adapters()) {
        if (!adapter.isMulticastUsable())
            continue;
        for (const QNetworkAddressEntry &entry : adapter.addressEntries) {
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol
                || entry.ip() == localhost || entry.ip().toString() != interfaceIp)
                continue;
            // Sets the host bits of the address: 0xC0A80114 with netmask 0xFFFFFF00 gives
            // 0xC0A801FF.
            const quint32 directed = entry.ip().toIPv4Address() | ~entry.netmask().toIPv4Address();
            const SocketWriteChannel::Result written =
                    m_writeChannel.writeKeyed(interfaceIp, datagram.constData(), size, directed,
                                              SocketConstants::Vistro4DiscoveryPort);
            if (written.key.isEmpty())
                continue; // no socket for this address
            if (written.written < 0) {
                logWriteError(SocketConstants::Vistro4WriteErrorText, written.error);
                result = false;
            }
        }
    }
    return result;
}

void Vistro4Socket::initialize()
{
    for (const QNetworkAddressEntry &entry : multicastAdapterEntries()) {
        const QString address = entry.ip().toString();
        // A second socket for the same text would replace the first in the hash and attach its key
        // twice.
        if (m_sockets.contains(address))
            continue;
        auto *socket = new QUdpSocket(this);
        // A socket that cannot take the reply port still sends, from the
        // adapter's address.
        if (!bindShared(socket, QHostAddress(QHostAddress::AnyIPv4),
                        SocketConstants::Vistro4ReplyPort))
            bindShared(socket, entry.ip(), 0);
        connect(socket, &QUdpSocket::readyRead, this, &Vistro4Socket::handleReadReady);
        connect(socket, &QUdpSocket::disconnected, this, &Vistro4Socket::handleDisconnected);
        m_sockets.insert(address, socket);
        // Attached even when both binds failed: the descriptor is then -1, and writes to this
        // address fail and are logged.
        m_writeChannel.attach(address, descriptorOf(socket));
    }
}

void Vistro4Socket::handleReadReady()
{
    // The slot does not ask which socket signalled, so each call drains them all.
    for (QUdpSocket *socket : std::as_const(m_sockets))
        readPendingDatagrams(socket, PlainIPv4Sender);
}
