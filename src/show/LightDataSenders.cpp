#include "show/LightDataSenders.h"

#include "network/ArtNetInterface.h"
#include "network/DravoLightDataInterface.h"
#include "network/SACNInterface.h"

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
