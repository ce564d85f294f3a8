#pragma once

#include "network/DravoMessage.h"
#include "network/RDMMsg.h"

// A Dravo message carrying one RDM packet as its payload (offset 12 to the
// end of the datagram). Constructing one takes a transaction number, even
// when it is made to parse a received datagram.
class DravoRdmMessage : public DravoHeader
{
public:
    const RDMMsg &rdm() const { return m_rdm; }

    void writePayload(QDataStream &stream) const override;
    void readPayload(QDataStream &stream) override;
    int payloadSize() const override;
    QString payloadToString() const override;

protected:
    DravoRdmMessage() = default;

private:
    RDMMsg m_rdm;
};

// RDM get request (0x0303).
class DravoRdmGet : public DravoRdmMessage
{
public:
    explicit DravoRdmGet(const QByteArray &datagram);
};

// RDM get reply (0x0304).
class DravoRdmGetReply : public DravoRdmMessage
{
public:
    explicit DravoRdmGetReply(const QByteArray &datagram);
};

// RDM set request (0x0305).
class DravoRdmSet : public DravoRdmMessage
{
public:
    explicit DravoRdmSet(const QByteArray &datagram);
};

// RDM set reply (0x0306).
class DravoRdmSetReply : public DravoRdmMessage
{
public:
    explicit DravoRdmSetReply(const QByteArray &datagram);
};
