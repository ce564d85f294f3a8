#pragma once

#include "network/SingleSocketObject.h"

// The Art-Net transport of one adapter, writing from port 6454.
class ArtNetSocket : public SingleSocketObject
{
    Q_OBJECT
public:
    explicit ArtNetSocket(const QNetworkAddressEntry *entry, QObject *parent = nullptr)
        : SingleSocketObject(entry, SocketConstants::ArtNetPort, SocketConstants::ArtNetTexts, parent)
    {
    }

    // One datagram to the adapter's broadcast address, port 6454.
    bool sendBroadcast(const QByteArray &datagram) const
    {
        return writeBroadcast(SocketConstants::ArtNetPort, datagram);
    }
};
