#include "network/ArtNetInterface.h"

#include "network/ArtNetPacket.h"
#include "network/LightDataInterfaceInstance.h"
#include "network/NetworkManager.h"
#include "network/SocketConstants.h"

ArtNetInterface::ArtNetInterface(NetworkManager *manager, QObject *parent)
    : QObject(parent), m_manager(manager)
{
}

ArtNetInterface::~ArtNetInterface()
{
    LightDataInterfaceInstance<ArtNetInterface>::forget(this);
}

ArtNetInterface *ArtNetInterface::instance()
{
    return LightDataInterfaceInstance<ArtNetInterface>::get();
}

void ArtNetInterface::destroyInstance()
{
    LightDataInterfaceInstance<ArtNetInterface>::destroy();
}

bool ArtNetInterface::sendArtNetData(const QString &destination, const QByteArray &data)
{
    if (!m_manager)
        return false;
    return m_manager->send(destination, buildArtDmxPacket(data, m_sequence.next()),
                           SocketConstants::ProtocolArtNet);
}
