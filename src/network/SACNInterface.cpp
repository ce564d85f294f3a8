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

bool SACNInterface::sendSACNData(const QString &destination, const QByteArray &data)
{
    if (!m_manager)
        return false;
    return m_manager->send(destination, buildSACNDataPacket(data, m_sequence.next(), m_cid),
                           SocketConstants::ProtocolSacn);
}
