#pragma once

#include "network/UdpSocketObject.h"

class QUdpSocket;

// Halvo controller discovery on one adapter: requests are broadcast to port
// 6775, replies arrive on (adapter address, 8081).
class HalvoSocket : public UdpSocketObject
{
    Q_OBJECT
public:
    explicit HalvoSocket(const QNetworkAddressEntry *entry, QObject *parent = nullptr);

    void openSockets() override { initialize(); }

    // The datagram to the adapter's broadcast address, port 6775. The adapter
    // address argument plays no part: the manager chose this object by it.
    bool sendBroadcast(const QByteArray &datagram, const QString &interfaceIp) const;

public slots:
    void initialize();
    void handleReadReady();

private:
    QUdpSocket *m_socket = nullptr;
};
