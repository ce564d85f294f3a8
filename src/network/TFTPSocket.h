#pragma once

#include "network/SingleSocketObject.h"

// The TFTP transport of one adapter: opened and read, never written in the running system.
class TFTPSocket : public SingleSocketObject
{
    Q_OBJECT
public:
    explicit TFTPSocket(const QNetworkAddressEntry *entry, QObject *parent = nullptr)
        : SingleSocketObject(entry, SocketConstants::TftpPort, SocketConstants::TftpTexts, parent)
    {
    }
};
