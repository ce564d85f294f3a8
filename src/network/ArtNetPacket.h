#pragma once

#include <QByteArray>
#include <QDataStream>

#include "network/NetworkConstants.h"

// Art-Net packets (protocol revision 14). Every field is written byte by
// byte, so multi-byte values appear in the order of the layout (OpCode low
// byte first, length high byte first).

// The one entry of the sender: the ArtDmx packet (530 bytes) of a buffer
// whose byte 0 is DMX slot 1, for a 15-bit Port-Address. A shorter buffer is
// filled with zero slots, a longer one cut at 512.
QByteArray buildArtDmxPacket(const QByteArray &data, quint8 sequence,
                             quint16 portAddress = kArtNetPortAddress);
// The same packet written in place into `out`, which has room for
// kArtDmxPacketSize bytes; returns its size. Allocates nothing.
qsizetype writeArtDmxPacket(char *out, const char *data, qsizetype size, quint8 sequence,
                            quint16 portAddress = kArtNetPortAddress);
// The ArtSync packet (14 bytes).
QByteArray buildArtSyncPacket();

// Every Art-Net packet begins with the identifier "Art-Net", the OpCode (low
// byte first) and the protocol version (high byte first).
class ArtNetMessage
{
public:
    virtual ~ArtNetMessage() = default;

    virtual void write(QDataStream &stream) const = 0;
    virtual void read(QDataStream &stream) = 0;

    QByteArray toPacket() const;
    void readPacket(const QByteArray &packet);

    const QByteArray &id() const { return m_id; }
    quint8 opCodeLow() const { return m_opCodeLow; }
    quint8 opCodeHigh() const { return m_opCodeHigh; }
    quint8 protocolVersionHigh() const { return m_protVerHi; }
    quint8 protocolVersionLow() const { return m_protVerLo; }

protected:
    explicit ArtNetMessage(quint16 opCode);
    ArtNetMessage(const ArtNetMessage &) = default;
    ArtNetMessage &operator=(const ArtNetMessage &) = default;

    virtual int packetSize() const = 0;
    // The identifier, OpCode and protocol version.
    void writeHeader(QDataStream &stream) const;
    void readHeader(QDataStream &stream);

private:
    QByteArray m_id;
    quint8 m_opCodeLow;
    quint8 m_opCodeHigh;
    quint8 m_protVerHi;
    quint8 m_protVerLo;
};

class ArtNetDmxPkt : public ArtNetMessage
{
public:
    ArtNetDmxPkt(const QByteArray &data, quint8 sequence,
                 quint16 portAddress = kArtNetPortAddress);
    // An empty packet to read into.
    ArtNetDmxPkt();

    quint8 sequence() const { return m_sequence; }
    quint8 physical() const { return m_physical; }
    quint8 subUni() const { return m_subUni; }
    quint8 net() const { return m_net; }
    quint16 length() const { return quint16(m_lengthHi << 8 | m_lengthLo); }
    const QByteArray &data() const { return m_data; }

    void write(QDataStream &stream) const override;
    void read(QDataStream &stream) override;

protected:
    int packetSize() const override;

private:
    quint8 m_sequence;
    quint8 m_physical;
    quint8 m_subUni;
    quint8 m_net;
    quint8 m_lengthHi;
    quint8 m_lengthLo;
    QByteArray m_data;
};

class ArtSyncPkt : public ArtNetMessage
{
public:
    ArtSyncPkt();

    quint8 aux1() const { return m_aux1; }
    quint8 aux2() const { return m_aux2; }

    void write(QDataStream &stream) const override;
    void read(QDataStream &stream) override;

protected:
    int packetSize() const override;

private:
    quint8 m_aux1 = 0;
    quint8 m_aux2 = 0;
};
