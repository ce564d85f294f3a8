#pragma once

#include "controllers/DiscoveryInterface.h"

// The process-wide Halvo discovery interface; it lives until the process ends.
class HalvoInterface : public DiscoveryInterface
{
    Q_OBJECT
public:
    // The single interface, created on the first call. networkManager (a
    // NetworkManager; none means NetworkManager::instance()) is used for the
    // sends and replies from then on.
    static HalvoInterface *instance(QObject *networkManager = nullptr);

protected:
    QByteArray request(const QString &interfaceIp) const override;

private:
    HalvoInterface();
};
