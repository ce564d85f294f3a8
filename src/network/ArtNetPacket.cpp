/*
 * Builds ArtDmx and ArtSync packets and reads them back into message objects. There are two write
 * paths: buildArtDmxPacket() fills a plain buffer through writeArtDmxPacket(), while the message
 * classes go through a QDataStream, with toPacket() and readPacket() calling the subclass's
 * write() and read(). Both paths lay out ArtDmx separately, so a change to its fields has to be
 * made in writeArtDmxPacket() and in ArtNetDmxPkt alike.
 */
#include "network/ArtNetPacket.h"

#include <cstring>

#include "network/NetworkConstants.h"
#include "network/WireStream.h"

namespace {
// Seven letters and the terminating zero, which is part of the field on the wire.
constexpr int kArtNetIdSize = 8;

const QByteArray &artNetId()
{
    // The explicit length keeps the zero at the end; without it the array would stop at the
    // seventh letter and shift every later field by one byte.
    static const QByteArray id("Art-Net\0", kArtNetIdSize);
    return id;
}

// Exactly 512 slots: the buffer's first 512 bytes, zero slots after a short one.
QByteArray dmxSlots(const QByteArray &data)
{
    // A full buffer is shared, not copied, thanks to QByteArray's implicit sharing.
    if (data.size() == kArtNetDmxSlots)
        return data;
    QByteArray dmx(kArtNetDmxSlots, '\0');
    // The smaller of the two sizes bounds the copy: 3 bytes of data give 3 slots and leave 509
    // zeros, 600 bytes give the first 512.
    std::memcpy(dmx.data(), data.constData(), size_t(qMin<qsizetype>(data.size(), kArtNetDmxSlots)));
    return dmx;
}
} // namespace

QByteArray buildArtDmxPacket(const QByteArray &data, quint8 sequence, quint16 portAddress)
{
    // The buffer may start uninitialized because writeArtDmxPacket() sets all 530 bytes, an
    // 18-byte header and 512 slots.
    QByteArray packet(kArtDmxPacketSize, Qt::Uninitialized);
    writeArtDmxPacket(packet.data(), data.constData(), data.size(), sequence, portAddress);
    return packet;
}

// The fields of ArtNetDmxPkt::write, in its order.
qsizetype writeArtDmxPacket(char *out, const char *data, qsizetype size, quint8 sequence,
                            quint16 portAddress)
{
    // A negative size counts as 0, so neither the copy nor the zero fill below gets a negative
    // length.
    const qsizetype slotCount = qBound(qsizetype(0), size, qsizetype(kArtNetDmxSlots));
    WireWriter wire(out);
    wire.bytes(artNetId().constData(), kArtNetIdSize);
    wire.u8(quint8(kArtNetOpDmx & 0xFF));
    wire.u8(quint8(kArtNetOpDmx >> 8));
    wire.u8(0);
    wire.u8(kArtNetProtocolVersion);
    wire.u8(sequence);
    wire.u8(0);   // physical
    // Low byte first, then the upper seven bits; bit 15 is dropped. Port-Address 150 goes out as
    // 0x96 0x00, 0x1234 as 0x34 0x12.
    wire.u8(quint8(portAddress & 0xFF));
    wire.u8(quint8((portAddress >> 8) & 0x7F));
    // The length field is 512 (0x02 0x00) even for short data, since the zero slots are sent too.
    wire.u8(quint8(kArtNetDmxSlots >> 8));
    wire.u8(quint8(kArtNetDmxSlots & 0xFF));
    wire.bytes(data, slotCount);
    wire.zeros(kArtNetDmxSlots - slotCount);
    return wire.size();
}

QByteArray buildArtSyncPacket()
{
    return ArtSyncPkt().toPacket();
}

// ---- ArtNetMessage ---------------------------------------------------------

QByteArray ArtNetMessage::toPacket() const
{
    return writeWire(packetSize(), QDataStream::BigEndian,
                     [this](QDataStream &stream) { write(stream); });
}

void ArtNetMessage::readPacket(const QByteArray &packet)
{
    readWire(packet, QDataStream::BigEndian, [this](QDataStream &stream) { read(stream); });
}

ArtNetMessage::ArtNetMessage(quint16 opCode)
    : m_id(artNetId()),
      m_opCodeLow(quint8(opCode & 0xFF)),
      m_opCodeHigh(quint8(opCode >> 8)),
      m_protVerHi(0),
      m_protVerLo(kArtNetProtocolVersion)
{
}

void ArtNetMessage::writeHeader(QDataStream &stream) const
{
    writeBlock(stream, m_id);
    stream << m_opCodeLow << m_opCodeHigh << m_protVerHi << m_protVerLo;
}

void ArtNetMessage::readHeader(QDataStream &stream)
{
    // Identifier, OpCode and version are stored as they arrive and not compared here; a caller
    // tells what it has read from the accessors.
    readBlockInto(stream, m_id, kArtNetIdSize);
    stream >> m_opCodeLow >> m_opCodeHigh >> m_protVerHi >> m_protVerLo;
}

// ---- ArtDmx ----------------------------------------------------------------

ArtNetDmxPkt::ArtNetDmxPkt(const QByteArray &data, quint8 sequence, quint16 portAddress)
    : ArtNetMessage(kArtNetOpDmx),
      m_sequence(sequence),
      m_physical(0),
      m_subUni(quint8(portAddress & 0xFF)),
      m_net(quint8((portAddress >> 8) & 0x7F)),
      m_lengthHi(quint8(kArtNetDmxSlots >> 8)),
      m_lengthLo(quint8(kArtNetDmxSlots & 0xFF)),
      m_data(dmxSlots(data))
{
}

// Delegating with empty data gives 512 zero slots and a valid ArtDmx header before anything is
// read.
ArtNetDmxPkt::ArtNetDmxPkt() : ArtNetDmxPkt(QByteArray(), 0)
{
}

void ArtNetDmxPkt::write(QDataStream &stream) const
{
    writeHeader(stream);
    stream << m_sequence << m_physical << m_subUni << m_net << m_lengthHi << m_lengthLo;
    writeBlock(stream, m_data);
}

void ArtNetDmxPkt::read(QDataStream &stream)
{
    readHeader(stream);
    stream >> m_sequence >> m_physical >> m_subUni >> m_net >> m_lengthHi >> m_lengthLo;
    readBlockInto(stream, m_data, kArtNetDmxSlots);
}

int ArtNetDmxPkt::packetSize() const
{
    return kArtDmxPacketSize;
}

// ---- ArtSync ---------------------------------------------------------------

ArtSyncPkt::ArtSyncPkt() : ArtNetMessage(kArtNetOpSync)
{
}

void ArtSyncPkt::write(QDataStream &stream) const
{
    writeHeader(stream);
    stream << m_aux1 << m_aux2;
}

void ArtSyncPkt::read(QDataStream &stream)
{
    readHeader(stream);
    stream >> m_aux1 >> m_aux2;
}

int ArtSyncPkt::packetSize() const
{
    return kArtSyncPacketSize;
}
