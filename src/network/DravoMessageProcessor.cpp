/*
 * Turns DMX data into Dravo datagrams and received datagrams into typed signals. Outgoing DMX-out
 * and port-out datagrams are written field by field into a buffer, allocated by the build
 * functions or handed in by the caller, with no message object involved. An incoming datagram is
 * parsed twice: first as a bare header to learn its type, then in full by the class that belongs
 * to that type's signal. The write functions repeat the field order of the message classes, so a
 * layout change must be made in both places.
 */
#include "network/DravoMessageProcessor.h"

#include <QDebug>

#include "network/NetworkConstants.h"
#include "network/WireStream.h"

QByteArray DravoMessageProcessor::buildDmxOut(quint32 sequence, quint8 port, quint8 flags,
                                              quint16 timer, quint32 universe,
                                              const QByteArray &data)
{
    // The buffer starts uninitialised, so its size must equal what writeDmxOut() fills: the 20
    // fixed bytes plus the data. No lead byte is passed here, so a start code has to be the first
    // byte of the data already.
    QByteArray datagram(DmxOutFixedSize + data.size(), Qt::Uninitialized);
    writeDmxOut(datagram.data(), sequence, port, flags, timer, universe, data.constData(),
                data.size());
    return datagram;
}

QByteArray DravoMessageProcessor::buildPortOut(quint32 sequence, quint8 port, quint8 flags,
                                               quint32 universe, quint16 startCode,
                                               const QByteArray &data)
{
    QByteArray datagram(PortOutFixedSize + data.size(), Qt::Uninitialized);
    // Data of 65541 bytes gets a 16-bit length of 5, and writePortOut() returns 24 + 5 = 29.
    // Cutting the datagram to that size drops the tail that was never written.
    datagram.truncate(writePortOut(datagram.data(), sequence, port, flags, universe, startCode,
                                   data.constData(), data.size()));
    return datagram;
}

namespace {
// DravoHeader::writeHeader, little-endian.
void writeDravoHeader(WireWriter &wire, quint16 type, quint32 sequence)
{
    wire.le32(kDravoMagic);
    wire.le16(kDravoVersion);
    wire.le16(type);
    wire.le32(sequence);
}
} // namespace

// The fields of DravoDMXOut::writePayload after the header.
qsizetype DravoMessageProcessor::writeDmxOut(char *out, quint32 sequence, quint8 port,
                                             quint8 flags, quint16 timer, quint32 universe,
                                             const char *data, qsizetype size, const char *lead)
{
    // The writer gets a pointer and no size, so the caller must provide room for the 20 fixed
    // bytes, one more if lead is given, and the data.
    WireWriter wire(out);
    writeDravoHeader(wire, DravoType::DmxOut, sequence);
    wire.u8(port);
    wire.u8(flags);
    wire.le16(timer);
    wire.le32(universe);
    // lead points to a single byte, not to a string, and null leaves it out. It counts in the
    // returned size, and a receiver finds it as the first data byte.
    if (lead)
        wire.bytes(lead, 1);
    wire.bytes(data, size);
    return wire.size();
}

// The fields of DravoPortOut::writePayload after the header: the 16-bit
// length field, and no more data than it counts.
qsizetype DravoMessageProcessor::writePortOut(char *out, quint32 sequence, quint8 port,
                                              quint8 flags, quint32 universe,
                                              quint16 startCode, const char *data,
                                              qsizetype size)
{
    // The cast keeps the low 16 bits. The length field and the copy at the end both use this
    // value, so the datagram holds just as much data as it declares.
    const auto length = quint16(size);
    WireWriter wire(out);
    writeDravoHeader(wire, DravoType::PortOut, sequence);
    wire.le32(universe);
    wire.u8(port);
    wire.u8(0);   // pad
    // The flags field is 16 bits wide on the wire but arrives here as 8, so its upper byte is 0.
    wire.le16(quint16(flags));
    wire.le16(length);
    wire.le16(startCode);
    wire.bytes(data, qMin<qsizetype>(length, size));
    return wire.size();
}

template <typename Message>
void DravoMessageProcessor::announce(
    void (DravoMessageProcessor::*signal)(QSharedPointer<Message>, QString, ushort),
    const QByteArray &datagram, const QString &senderIp, ushort senderPort)
{
    // Message is deduced from the signal's signature, so picking a signal also picks the class
    // that parses the datagram. The shared pointer lets several receivers use one object and keeps
    // it alive for queued connections.
    emit(this->*signal)(QSharedPointer<Message>::create(datagram), senderIp, senderPort);
}

void DravoMessageProcessor::messageReceived(const QByteArray &datagram, const QString &senderIp,
                                            ushort senderPort)
{
    // Only the type decides the class; magic and version are not looked at.
    const quint16 type = DravoHeader(datagram).type();
    using P = DravoMessageProcessor;
    // The type sits in bytes 6 and 7, so a datagram shorter than 8 bytes counts as type 0. A new
    // message type needs a case here that names its signal, or it ends in the default branch.
    switch (type) {
    case DravoType::Ack:
        announce(&P::signalAck, datagram, senderIp, senderPort);
        break;
    case DravoType::Discovery:
        announce(&P::signalDiscover, datagram, senderIp, senderPort);
        break;
    case DravoType::DiscoveryReply:
        announce(&P::signalDiscoverReply, datagram, senderIp, senderPort);
        break;
    case DravoType::DiscoveryReplyV3:
        announce(&P::signalDiscoverReplyV3, datagram, senderIp, senderPort);
        break;
    case DravoType::DiscoverPorts:
        announce(&P::signalDiscoverPorts, datagram, senderIp, senderPort);
        break;
    case DravoType::DiscoverPortsReply:
        announce(&P::signalDiscoverPortsReply, datagram, senderIp, senderPort);
        break;
    case DravoType::BlinkScan:
        announce(&P::signalBlinkScan, datagram, senderIp, senderPort);
        break;
    case DravoType::BlinkScanSNReply:
        announce(&P::signalBlinkScanSNReply, datagram, senderIp, senderPort);
        break;
    case DravoType::BlinkScanCAReply:
        announce(&P::signalBlinkScanCAReply, datagram, senderIp, senderPort);
        break;
    case DravoType::BlinkScan2:
        announce(&P::signalBlinkScan2, datagram, senderIp, senderPort);
        break;
    case DravoType::BlinkScan2Reply:
        announce(&P::signalBlinkScan2Reply, datagram, senderIp, senderPort);
        break;
    case DravoType::EERead:
        announce(&P::signalEERead, datagram, senderIp, senderPort);
        break;
    case DravoType::EEReadReply:
        announce(&P::signalEEReadReply, datagram, senderIp, senderPort);
        break;
    case DravoType::Get:
        announce(&P::signalDGet, datagram, senderIp, senderPort);
        break;
    case DravoType::GetReply:
        announce(&P::signalDGetReply, datagram, senderIp, senderPort);
        break;
    case DravoType::Set:
        announce(&P::signalDSet, datagram, senderIp, senderPort);
        break;
    case DravoType::SetIdString:
        announce(&P::signalDSetIdString, datagram, senderIp, senderPort);
        break;
    case DravoType::SetIp:
        announce(&P::signalDSetIp, datagram, senderIp, senderPort);
        break;
    case DravoType::SetUniverse:
        announce(&P::signalDSetUniverse, datagram, senderIp, senderPort);
        break;
    case DravoType::PortOut:
        announce(&P::signalPortOut, datagram, senderIp, senderPort);
        break;
    case DravoType::PortOutSync:
        announce(&P::signalPortOutSync, datagram, senderIp, senderPort);
        break;
    case DravoType::DmxOut:
        announce(&P::signalDmxOut, datagram, senderIp, senderPort);
        break;
    case DravoType::RdmGet:
        announce(&P::signalDRdmGet, datagram, senderIp, senderPort);
        break;
    case DravoType::RdmGetReply:
        announce(&P::signalDRdmGetReply, datagram, senderIp, senderPort);
        break;
    case DravoType::RdmSet:
        announce(&P::signalDRdmSet, datagram, senderIp, senderPort);
        break;
    case DravoType::RdmSetReply:
        announce(&P::signalDRdmSetReply, datagram, senderIp, senderPort);
        break;
    default:
        // An unlisted type is logged and dropped without a signal. The number is printed in
        // decimal, so 0x1234 shows as 4660.
        qDebug().noquote() << QStringLiteral("Recieved Unhandled Dravo Message with type: ")
                                  + QString::number(type);
        break;
    }
}
