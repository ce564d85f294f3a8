#include "show/LightDataSenders.h"

#include "network/ArtNetInterface.h"
#include "network/DravoLightDataInterface.h"
#include "network/NetworkManager.h"
#include "network/SACNInterface.h"

#include <algorithm>

LightDataSenders::~LightDataSenders() = default;

NetworkLightDataSenders::NetworkLightDataSenders()
    : NetworkLightDataSenders(DravoLightDataInterface::instance(), SACNInterface::instance(),
                              ArtNetInterface::instance())
{
}

NetworkLightDataSenders::NetworkLightDataSenders(DravoLightDataInterface *dravo,
                                                 SACNInterface *sacn, ArtNetInterface *artNet)
    : m_dravoInterface(dravo)
    , m_sacnInterface(sacn)
    , m_artNetInterface(artNet)
{
}

void NetworkLightDataSenders::sendDmxFrame(const QString &ip, const QByteArray &data,
                                           quint8 flags, quint8 port, quint16 timer,
                                           quint32 universe)
{
    if (m_dravoInterface)
        m_dravoInterface->sendDmxFrame(ip, data, flags, port, timer, universe);
}

void NetworkLightDataSenders::sendPortOut(const QString &ip, quint32 universe, quint8 port,
                                          quint8 flags, quint16 startCode, const QByteArray &data)
{
    if (m_dravoInterface)
        m_dravoInterface->sendPortOut(ip, universe, port, flags, startCode, data);
}

void NetworkLightDataSenders::sendSACNData(const QString &ip, const QByteArray &data)
{
    if (m_sacnInterface)
        m_sacnInterface->sendSACNData(ip, data);
}

void NetworkLightDataSenders::sendArtNetData(const QString &ip, const QByteArray &data)
{
    if (m_artNetInterface)
        m_artNetInterface->sendArtNetData(ip, data);
}

int NetworkLightDataSenders::distinctManagers(NetworkManager *managers[3]) const
{
    int count = 0;
    const auto add = [&](NetworkManager *manager) {
        if (manager && std::find(managers, managers + count, manager) == managers + count)
            managers[count++] = manager;
    };
    if (m_dravoInterface)
        add(m_dravoInterface->manager());
    if (m_sacnInterface)
        add(m_sacnInterface->manager());
    if (m_artNetInterface)
        add(m_artNetInterface->manager());
    return count;
}

void NetworkLightDataSenders::beginFrame()
{
    NetworkManager *managers[3] = {};
    distinctManagers(managers);
    for (int i = 0; i < 3; ++i) {
        m_holding[i] = managers[i];
        if (managers[i])
            managers[i]->holdWrites();
    }
}

void NetworkLightDataSenders::endFrame()
{
    // The results are ignored here as in every send: failures are logged.
    for (QPointer<NetworkManager> &manager : m_holding) {
        if (manager)
            manager->flushWrites();
        manager = nullptr;
    }
}
