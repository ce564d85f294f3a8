#pragma once

#include "network/NetworkAdapterSource.h"
#include "network/SocketConstants.h"
#include "network/UdpSocketObject.h"

#include <QHash>
#include <QSet>

class QUdpSocket;

// A multicast transport (Pharos, mDNS): for every multicast adapter a write
// socket bound to the adapter's address and a read socket bound to any address,
// both on the transport's port. Reception starts when the group is joined.
class MulticastSocketObject : public UdpSocketObject
{
    Q_OBJECT
public:
    MulticastSocketObject(const QNetworkAddressEntry *entry, quint16 port, const char *group,
                          const SocketConstants::MulticastSocketTexts &texts, QObject *parent);

    // One unicast datagram through the own adapter's write socket.
    bool sendDatagram(const QByteArray &destination, const QByteArray &datagram, int port) const;
    // The datagram to the group through every write socket; true when at
    // least one of them wrote it.
    bool sendMulticast(const QByteArray &datagram) const;

    // Adapter addresses that have a write (and a read) socket.
    QStringList socketAddresses() const;

public slots:
    // Joins the group on every multicast adapter that has a read socket. A
    // membership that exists already is kept as it is (no second join, no
    // second connection). Runs on the object's own thread.
    void joinMulticastGroups();
    void handleReadReady();

protected:
    void openMulticastSockets();

private:
    const quint16 m_port;
    const QHostAddress m_group;
    const SocketConstants::MulticastSocketTexts m_texts;
    QHash<QString, QUdpSocket *> m_writeSockets;
    QHash<QString, QUdpSocket *> m_readSockets;
    QSet<QString> m_joined;
    // Every write socket, for the group writes from other threads.
    SocketWriteChannel m_multicastChannel;
};
