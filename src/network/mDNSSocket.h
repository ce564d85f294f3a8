#pragma once

#include "network/MulticastSocketObject.h"

class QUdpSocket;

// The mDNS transport of one adapter: group 224.0.0.251, port 5353. Opened and
// joined, never written in the running system.
class mDNSSocket : public MulticastSocketObject
{
    Q_OBJECT
public:
    explicit mDNSSocket(const QNetworkAddressEntry *entry, QObject *parent = nullptr);
    // Without an adapter: an empty address entry of its own.
    explicit mDNSSocket(QObject *parent = nullptr);

    void openSockets() override { initializeSocket(); }

public slots:
    // A second way of opening: one socket on (adapter address, 5353) joined
    // to the group and read by processPendingDatagrams. The manager uses
    // initializeSocket instead.
    bool initialize();
    void initializeSocket();
    void processPendingDatagrams();

private:
    QUdpSocket *m_singleSocket = nullptr;
};
