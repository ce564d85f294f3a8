#pragma once

#include "network/SingleSocketObject.h"

// The Dravo transport of one adapter: writes from a port the platform picks.
class DravoSocket : public SingleSocketObject
{
    Q_OBJECT
public:
    explicit DravoSocket(const QNetworkAddressEntry *entry, QObject *parent = nullptr)
        : SingleSocketObject(entry, SocketConstants::DravoLocalPort, SocketConstants::DravoTexts, parent)
    {
    }

    // One datagram to the adapter's broadcast address, port 6038.
    bool sendBroadcast(const QByteArray &datagram) const
    {
        return writeBroadcast(SocketConstants::DravoPort, datagram);
    }
};
