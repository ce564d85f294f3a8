#pragma once

#include "network/UdpSocketObject.h"

#include <QHash>

class QUdpSocket;

// Vistro4 controller discovery: one socket on (any address, 8082) for every
// multicast adapter; requests go to an adapter's directed broadcast address,
// port 6780.
class Vistro4Socket : public UdpSocketObject
{
    Q_OBJECT
public:
    // The entry is not used: the object serves every multicast adapter.
    explicit Vistro4Socket(const QNetworkAddressEntry *entry, QObject *parent = nullptr);

    void openSockets() override { initialize(); }

    // Writes the datagram (up to its first NUL byte) to the directed broadcast
    // address of every multicast adapter address equal to interfaceIp (never
    // 127.0.0.1). True when nothing matched or every write succeeded.
    bool sendBroadcast(const QByteArray &datagram, const QString &interfaceIp) const;

public slots:
    void initialize();
    void handleReadReady();

private:
    QHash<QString, QUdpSocket *> m_sockets;
};
