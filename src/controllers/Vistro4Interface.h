#pragma once

#include "controllers/DiscoveryInterface.h"

// The process-wide Vistro4 discovery interface, on NetworkManager::instance().
class Vistro4Interface : public DiscoveryInterface
{
    Q_OBJECT
public:
    // The single interface, created on first use.
    static Vistro4Interface *instance();
    // Deletes the single interface (with its processor and connections); the
    // next instance() creates a new one.
    static void destroyInstance();

protected:
    QByteArray request(const QString &interfaceIp) const override;

private:
    Vistro4Interface();
};
