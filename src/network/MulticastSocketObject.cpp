/*
 * Sends one group's datagrams out of several adapters and receives the group's traffic on them.
 * openMulticastSockets() has to run first: it fills the two socket tables, keyed by adapter
 * address, and registers the write descriptors with the channels used for sending.
 * joinMulticastGroups() then looks up the read sockets in those tables, and only a successful join
 * connects a socket to handleReadReady().
 */
#include "network/MulticastSocketObject.h"

#include <QDebug>
#include <QUdpSocket>

MulticastSocketObject::MulticastSocketObject(const QNetworkAddressEntry *entry, quint16 port,
                                             const char *group,
                                             const SocketConstants::MulticastSocketTexts &texts,
                                             QObject *parent)
    : UdpSocketObject(entry, texts.unicastWriteError, parent),
      m_port(port),
      m_group(QString::fromLatin1(group)),
      m_texts(texts)
{
}

// The port has to fit 16 bits, as the cast keeps only the low ones: 65537 would turn into 1.
bool MulticastSocketObject::sendDatagram(const QByteArray &destination,
                                         const QByteArray &datagram, int port) const
{
    return writeTo(destination, quint16(port), datagram);
}

bool MulticastSocketObject::sendMulticast(const QByteArray &datagram) const
{
    bool anyWritten = false;
    const auto results = m_multicastChannel.writeEach(datagram, m_group.toIPv4Address(), m_port);
    for (const SocketWriteChannel::Result &result : results) {
        // Only a positive count is a success. One adapter's failure is logged and the loop goes
        // on, so the result is false only when no socket wrote anything.
        if (result.written > 0) {
            anyWritten = true;
            continue;
        }
        logWriteError(m_texts.multicastWriteError, result.error,
                      m_texts.writeErrorNamesLocalAddress ? result.key : QString());
    }
    return anyWritten;
}

QStringList MulticastSocketObject::socketAddresses() const
{
    QStringList addresses = m_writeSockets.keys();
    addresses.sort();
    return addresses;
}

void MulticastSocketObject::openMulticastSockets()
{
    const QString ownAddress = m_entry.ip().toString();
    bool ownFound = m_writeChannel.isOpen();
    for (const QNetworkAddressEntry &entry : multicastAdapterEntries()) {
        const QString address = entry.ip().toString();
        // An address that has its sockets already keeps them, so a repeated entry or a second call
        // opens nothing twice.
        if (m_writeSockets.contains(address))
            continue;
        // Created on this thread, which alone uses them; other threads write
        // through their descriptors.
        auto *writeSocket = new QUdpSocket(this);
        bindOrFallBack(writeSocket, entry.ip(), m_port, SocketConstants::WriteSocketBindFailedText,
                       entry.ip());
        auto *readSocket = new QUdpSocket(this);
        if (!bindShared(readSocket, QHostAddress(QHostAddress::AnyIPv4), m_port)) {
            qDebug().noquote() << SocketConstants::ReadSocketBindFailedText
                               << readSocket->errorString();
        }
        m_writeSockets.insert(address, writeSocket);
        m_readSockets.insert(address, readSocket);
        m_multicastChannel.attach(address, descriptorOf(writeSocket));
        // Unicast shares the own adapter's write socket, provided that its bind worked; otherwise
        // the block after the loop opens a separate one.
        if (!ownFound && address.compare(ownAddress, Qt::CaseInsensitive) == 0
            && writeSocket->state() == QAbstractSocket::BoundState) {
            m_writeChannel.attach(address, descriptorOf(writeSocket));
            ownFound = true;
        }
    }
    if (!ownFound) {
        // The own adapter is no multicast adapter: unicast still leaves from
        // its address, from a port the platform picks.
        auto *ownSocket = new QUdpSocket(this);
        if (bindShared(ownSocket, m_entry.ip(), 0))
            m_writeChannel.attach(ownAddress, descriptorOf(ownSocket));
    }
}

void MulticastSocketObject::joinMulticastGroups()
{
    for (const NetworkAdapter &adapter : adapters()) {
        if (!adapter.isMulticastUsable())
            continue;
        for (const QNetworkAddressEntry &entry : adapter.addressEntries) {
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            const QString address = entry.ip().toString();
            QUdpSocket *readSocket = m_readSockets.value(address);
            if (!readSocket || m_joined.contains(address))
                continue;
            const QNetworkInterface interface = adapter.platformInterface();
            readSocket->setMulticastInterface(interface);
            if (readSocket->joinMulticastGroup(m_group, interface)) {
                connect(readSocket, &QUdpSocket::readyRead, this,
                        &MulticastSocketObject::handleReadReady);
                // Recorded only on success, so a later call tries a failed join again. The check
                // above keeps readyRead from being connected twice, which would run the slot twice
                // per signal.
                m_joined.insert(address);
                if (m_texts.logsJoinedAddress)
                    qDebug().noquote() << address;
            } else {
                qDebug() << m_texts.joinFailed;
            }
        }
    }
}

void MulticastSocketObject::handleReadReady()
{
    // Goes over all read sockets whichever one signalled, so the slot needs no sender().
    for (QUdpSocket *readSocket : std::as_const(m_readSockets))
        readPendingDatagrams(readSocket);
}
