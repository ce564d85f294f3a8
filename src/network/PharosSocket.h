#pragma once

#include "network/MulticastSocketObject.h"

// The Pharos transport of one adapter: group 239.192.38.7, port 38007. Opened
// and joined, never written in the running system.
class PharosSocket : public MulticastSocketObject
{
    Q_OBJECT
public:
    explicit PharosSocket(const QNetworkAddressEntry *entry, QObject *parent = nullptr);

    void openSockets() override { initialize(); }

public slots:
    void initialize();
};
