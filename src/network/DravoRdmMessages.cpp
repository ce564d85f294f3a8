/*
 * Passes reading, writing, size and text of the payload on to the RDM packet held in
 * DravoRdmMessage; the concrete types add only a constructor that parses.
 */
#include "network/DravoRdmMessages.h"

void DravoRdmMessage::writePayload(QDataStream &stream) const
{
    m_rdm.writeTo(stream);
}

void DravoRdmMessage::readPayload(QDataStream &stream)
{
    m_rdm.readFrom(stream);
}

int DravoRdmMessage::payloadSize() const
{
    // Follows the packet currently held, so it can change when a payload is read.
    return m_rdm.length();
}

QString DravoRdmMessage::payloadToString() const
{
    return m_rdm.toString();
}

DravoRdmGet::DravoRdmGet(const QByteArray &datagram)
{
    parse(datagram);
}

DravoRdmGetReply::DravoRdmGetReply(const QByteArray &datagram)
{
    parse(datagram);
}

DravoRdmSet::DravoRdmSet(const QByteArray &datagram)
{
    parse(datagram);
}

DravoRdmSetReply::DravoRdmSetReply(const QByteArray &datagram)
{
    parse(datagram);
}
