/*
 * Sends DMX data as Dravo datagrams without building a message object. Each send method works out
 * the datagram's size, then hands the network manager a callback that writes the bytes straight
 * into the output buffer it is given. The sequence number is drawn inside that callback, so a call
 * that stops early for lack of a manager uses none up.
 */
#include "network/DravoLightDataInterface.h"

#include "network/DravoMessageProcessor.h"
#include "network/LightDataInterfaceInstance.h"
#include "network/NetworkConstants.h"
#include "network/NetworkManager.h"
#include "network/SequenceCounter.h"
#include "network/SocketConstants.h"

DravoLightDataInterface::DravoLightDataInterface(NetworkManager *manager, QObject *parent)
    : QObject(parent), m_manager(manager)
{
}

DravoLightDataInterface::~DravoLightDataInterface()
{
    // A QObject parent can delete this object too, so the destructor itself drops it from the
    // instance holder.
    LightDataInterfaceInstance<DravoLightDataInterface>::forget(this);
}

DravoLightDataInterface *DravoLightDataInterface::instance()
{
    return LightDataInterfaceInstance<DravoLightDataInterface>::get();
}

void DravoLightDataInterface::destroyInstance()
{
    LightDataInterfaceInstance<DravoLightDataInterface>::destroy();
}

bool DravoLightDataInterface::sendDmxFrame(const QString &destination, const QByteArray &data,
                                           quint8 flags, quint8 port, quint16 timer,
                                           quint32 universe)
{
    if (!m_manager)
        return false;
    // The start code goes in front of the data, in place.
    const qsizetype size = DravoMessageProcessor::DmxOutFixedSize + 1 + data.size();
    // 512 slots give 20 fixed bytes + 1 + 512 = 533. Passing the start code by address as the lead
    // byte spares a copy of the data.
    return m_manager->sendBuilt(destination, SocketConstants::ProtocolDravo, size, [&](char *out) {
        return DravoMessageProcessor::writeDmxOut(out, SequenceCounter::instance()->next(), port,
                                                  flags, timer, universe, data.constData(),
                                                  data.size(), &kDmxStartCode);
    });
}

bool DravoLightDataInterface::sendPortOut(const QString &destination, quint32 universe,
                                          quint8 port, quint8 flags, quint16 startCode,
                                          const QByteArray &data)
{
    if (!m_manager)
        return false;
    const qsizetype size = DravoMessageProcessor::PortOutFixedSize + data.size();
    // The size is an upper bound: writePortOut() returns the bytes really written, fewer when the
    // data outgrows a 16-bit length.
    return m_manager->sendBuilt(destination, SocketConstants::ProtocolDravo, size, [&](char *out) {
        return DravoMessageProcessor::writePortOut(out, SequenceCounter::instance()->next(), port,
                                                   flags, universe, startCode, data.constData(),
                                                   data.size());
    });
}
