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

bool ArtNetInterface::sendArtNetData(const QString &destination, const QByteArray &data,
                                     quint8 port)
{
    if (!m_manager)
        return false;
    const quint16 portAddress = streamOfPort(kArtNetPortAddress, port);
    ArtNetSequenceCounter &sequence = m_sequences.stream(destination, portAddress);
    const bool sent = m_manager->sendBuilt(
            destination, SocketConstants::ProtocolArtNet, kArtDmxPacketSize, [&](char *out) {
                return writeArtDmxPacket(out, data.constData(), data.size(), sequence.peek(),
                                         portAddress);
            });
    if (sent)
        sequence.advance();
    return sent;
}
