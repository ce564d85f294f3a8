#pragma once

#include "network/SingleSocketObject.h"

// The sACN transport of one adapter: unicast only, from port 5568.
class SACNSocket : public SingleSocketObject
{
    Q_OBJECT
public:
    explicit SACNSocket(const QNetworkAddressEntry *entry, QObject *parent = nullptr)
        : SingleSocketObject(entry, SocketConstants::SacnPort, SocketConstants::SacnTexts, parent)
    {
    }
};
