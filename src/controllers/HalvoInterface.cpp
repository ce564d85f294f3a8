/*
 * Supplies the Halvo parts of discovery: the processor, protocol and manager signal given to the
 * base class, and the request bytes.
 */
#include "controllers/HalvoInterface.h"

#include "controllers/DiscoveryMessageProcessors.h"
#include "controllers/HalvoMessages.h"
#include "network/NetworkManager.h"

namespace {
HalvoInterface *s_halvo = nullptr;
}

HalvoInterface::HalvoInterface()
    : DiscoveryInterface(new HalvoMessageProcessor, SocketConstants::ProtocolHalvoDiscovery,
                         &NetworkManager::halvoMessageReceived)
{
}

HalvoInterface *HalvoInterface::instance(QObject *networkManager)
{
    if (!s_halvo)
        s_halvo = new HalvoInterface;
    auto *manager = qobject_cast<NetworkManager *>(networkManager);
    // Runs on each call, so a later call with null or another object type switches back to
    // NetworkManager::instance().
    s_halvo->useManager(manager ? manager : NetworkManager::instance());
    return s_halvo;
}

QByteArray HalvoInterface::request(const QString &interfaceIp) const
{
    return HalvoDiscover(interfaceIp).toByteArray();
}
