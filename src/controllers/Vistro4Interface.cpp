/*
 * Supplies the general discovery interface with what is particular to Vistro4: its message
 * processor, protocol, receive signal and request bytes. One lazily made object serves all callers
 * until it is destroyed.
 */
#include "controllers/Vistro4Interface.h"

#include "controllers/DiscoveryMessageProcessors.h"
#include "controllers/Vistro4Messages.h"
#include "network/NetworkManager.h"

namespace {
Vistro4Interface *s_vistro4 = nullptr;
}

Vistro4Interface::Vistro4Interface()
    : DiscoveryInterface(new Vistro4MessageProcessor, SocketConstants::ProtocolVistro4Discovery,
                         &NetworkManager::vr4MessageReceived)
{
}

Vistro4Interface *Vistro4Interface::instance()
{
    if (!s_vistro4)
        s_vistro4 = new Vistro4Interface;
    // A manager destroyed and made again (tests do) is taken up here.
    s_vistro4->useManager(NetworkManager::instance());
    return s_vistro4;
}

void Vistro4Interface::destroyInstance()
{
    delete s_vistro4;
    // Without this reset the next instance() would skip creation and use the deleted object.
    s_vistro4 = nullptr;
}

QByteArray Vistro4Interface::request(const QString &interfaceIp) const
{
    return Vistro4Discover(interfaceIp).toByteArray();
}
