#include "network/SACNInterface.h"

#include "network/LightDataInterfaceInstance.h"
#include "network/NetworkManager.h"
#include "network/SACNCid.h"
#include "network/SACNPacket.h"
#include "network/SocketConstants.h"

SACNInterface::SACNInterface(NetworkManager *manager, const QUuid &cid, QObject *parent)
    : QObject(parent), m_manager(manager), m_cid(cid.isNull() ? installationSACNCid() : cid)
{
}

SACNInterface::~SACNInterface()
{
    LightDataInterfaceInstance<SACNInterface>::forget(this);
}

SACNInterface *SACNInterface::instance()
{
    return LightDataInterfaceInstance<SACNInterface>::get();
}

void SACNInterface::destroyInstance()
{
    LightDataInterfaceInstance<SACNInterface>::destroy();
}

bool SACNInterface::sendSACNData(const QString &destination, const QByteArray &data,
                                 quint8 port)
{
    // sACN is unicast only: a send without a destination takes no number.
    if (!m_manager || destination.isEmpty())
        return false;
    const quint16 universe = streamOfPort(kSACNUniverse, port);
    SACNSequenceCounter &sequence = m_sequences.stream(destination, universe);
    const bool sent = m_manager->sendBuilt(
            destination, SocketConstants::ProtocolSacn, kSACNMaxPacketSize, [&](char *out) {
                return writeSACNDataPacket(out, data.constData(), data.size(), sequence.peek(),
                                           m_cid, universe);
            });
    if (sent)
        sequence.advance();
    return sent;
}
