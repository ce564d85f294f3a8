/*
 * Turns an RDM message's fields into big-endian wire bytes and back, and renders them as text for
 * display. Sending, checksum() and the check of a received packet all serialise through
 * packedBody(), so its field order and the one in unpack() have to change together. pack() stores
 * the packet and its checksum in the object, while writeTo() builds the same bytes and stores
 * nothing. readFrom() cuts one packet out of a longer stream by its length byte and leaves the
 * decoding to unpack().
 */
#include "network/RDMMsg.h"

#include <QtEndian>

#include "network/DravoText.h"
#include "network/WireStream.h"

using namespace DravoText;

namespace {
// Plain byte without a lock: messages are made on one thread at a time.
quint8 s_nextTransactionNumber = 0;

constexpr int kChecksumSize = 2;

// Adds the bytes as unsigned values, wrapping modulo 65536. Without the quint8 cast, a platform
// with signed char would add 0xFF as -1 instead of 255. Example: CC 01 FF gives 204 + 1 + 255 =
// 460, or 0x01CC.
quint16 byteSum(const QByteArray &bytes)
{
    quint16 sum = 0;
    for (const char byte : bytes)
        sum = quint16(sum + quint8(byte));
    return sum;
}

// Pads to 4 and 8 hex digits so that the text always has 12: manufacturer 0x12 and device 0xAB
// give "0012000000AB".
QString uidText(quint16 manufacturerId, quint32 deviceId)
{
    const QLatin1Char zero('0');
    return QStringLiteral("%1%2").arg(manufacturerId, 4, 16, zero).arg(deviceId, 8, 16, zero).toUpper();
}

bool isCommandResponse(quint8 commandClass)
{
    return commandClass == RDMMsg::kDiscoveryCommandResponse
        || commandClass == RDMMsg::kGetCommandResponse
        || commandClass == RDMMsg::kSetCommandResponse;
}
} // namespace

// Each message made here takes the next number, wrapping from 255 to 0. One made only to be
// unpacked uses up a number too, which unpack() then overwrites with the packet's own.
RDMMsg::RDMMsg() : m_transactionNumber(s_nextTransactionNumber++)
{
}

void RDMMsg::setDestinationUid(quint16 manufacturerId, quint32 deviceId)
{
    m_destManufacturer = manufacturerId;
    m_destDevice = deviceId;
}

void RDMMsg::setSourceUid(quint16 manufacturerId, quint32 deviceId)
{
    m_srcManufacturer = manufacturerId;
    m_srcDevice = deviceId;
}

QByteArray RDMMsg::parameterBytes() const
{
    // Exactly PDL bytes: data beyond it is not sent, missing data counts as 0.
    if (m_parameterData.size() == m_pdl)
        return m_parameterData;
    // With a PDL of 4 and data AA BB this gives AA BB 00 00; with a PDL of 1 it gives AA.
    QByteArray bytes = m_parameterData.left(m_pdl);
    bytes.resize(m_pdl, '\0');
    return bytes;
}

QByteArray RDMMsg::packedBody() const
{
    // The message length and PDL go out as stored; neither is worked out from the data here.
    return writeWire(kFixedSize + m_pdl, QDataStream::BigEndian, [this](QDataStream &stream) {
        stream << m_startCode << m_subStartCode << m_messageLength << m_destManufacturer
               << m_destDevice << m_srcManufacturer << m_srcDevice << m_transactionNumber
               << m_portIdOrResponseType << m_messageCount << m_subDevice << m_commandClass
               << m_parameterId << m_pdl;
        writeBlock(stream, parameterBytes());
    });
}

quint16 RDMMsg::checksum() const
{
    return byteSum(packedBody());
}

QByteArray RDMMsg::packedPacket(quint16 *checksumOut) const
{
    QByteArray packet = packedBody();
    // Summed before the append, because the checksum does not cover its own two bytes.
    const quint16 sum = byteSum(packet);
    char checksumBytes[kChecksumSize];
    qToBigEndian(sum, checksumBytes);
    packet.append(checksumBytes, kChecksumSize);
    if (checksumOut)
        *checksumOut = sum;
    return packet;
}

QByteArray RDMMsg::pack()
{
    m_raw = packedPacket(&m_checksum);
    return m_raw;
}

void RDMMsg::unpack(const QByteArray &bytes)
{
    m_raw = bytes;
    readWire(m_raw, QDataStream::BigEndian, [this](QDataStream &stream) {
        stream >> m_startCode >> m_subStartCode >> m_messageLength >> m_destManufacturer
            >> m_destDevice >> m_srcManufacturer >> m_srcDevice >> m_transactionNumber
            >> m_portIdOrResponseType >> m_messageCount >> m_subDevice >> m_commandClass
            >> m_parameterId >> m_pdl;
        // PDL bytes whatever the packet holds: the missing ones stay 0.
        m_parameterData = QByteArray(m_pdl, '\0');
        readBlockInto(stream, m_parameterData, m_pdl);
        stream >> m_checksum;
    });
    // Cleared before the checks below, so that a reused object does not keep the reason of an
    // earlier packet.
    m_nackReason = 0;

    // The sum is recomputed from the decoded fields, not from the raw bytes. On a mismatch the
    // fields keep what was read and only the reason stays 0.
    if (m_checksum != checksum()) {
        qCritical("Unpacked RDM Message with bad checksum");
        return;
    }
    if (isCommandResponse(m_commandClass) && m_portIdOrResponseType == kResponseTypeNackReason) {
        // The reason is the first two data bytes; a shorter PDL gives 0 for
        // the bytes it lacks rather than reading past the data.
        const QByteArray reason = parameterBytes().leftJustified(2, '\0');
        // High byte first: data 00 05 gives 5, while a single byte 05 is padded to 05 00 and gives
        // 1280.
        m_nackReason = qFromBigEndian<quint16>(reason.constData());
    }
}

void RDMMsg::readFrom(QDataStream &stream)
{
    quint8 startCode = 0;
    quint8 subStartCode = 0;
    quint8 messageLength = 0;
    stream >> startCode >> subStartCode >> messageLength;
    // L more bytes cover the rest of a packet of length L + 2 (with one byte
    // to spare); a short datagram gives what it has.
    QByteArray packet(3 + messageLength, '\0');
    packet[0] = char(startCode);
    packet[1] = char(subStartCode);
    packet[2] = char(messageLength);
    const int taken = messageLength > 0 ? stream.readRawData(packet.data() + 3, messageLength) : 0;
    // A failed read returns -1, which counts as no bytes, so only the three header bytes reach
    // unpack().
    packet.resize(3 + qMax(0, taken));
    unpack(packet);
}

void RDMMsg::writeTo(QDataStream &stream) const
{
    writeBlock(stream, packedPacket(nullptr));
}

int RDMMsg::length() const
{
    // Counts the data actually held, not the PDL, and leaves out the two checksum bytes.
    return kFixedSize + int(m_parameterData.size());
}

QString RDMMsg::parameterName(quint16 parameterId)
{
    // Two ids share the name "Bootloader Bank"; toString() appends the hex id, which tells them
    // apart.
    switch (parameterId) {
    case 0x00F0:
        return QStringLiteral("DMX Start Address");
    case 0x6789:
    case 0x789A:
        return QStringLiteral("Bootloader Bank");
    case 0xF000:
        return QStringLiteral("Bootloader Serial Number List");
    case 0xF003:
        return QStringLiteral("Bootloader Image Info");
    case 0xF004:
        return QStringLiteral("Bootloader Image File");
    case 0xF007:
        return QStringLiteral("Bootloader Status");
    case 0xF008:
        return QStringLiteral("Bootloader Entry");
    default:
        return QStringLiteral("Translation not mapped");
    }
}

QString RDMMsg::toString() const
{
    const bool isResponse =
        m_commandClass == kGetCommandResponse || m_commandClass == kSetCommandResponse;
    QString text = item(QStringLiteral("Start Code"), hexLower(m_startCode))
        + item(QStringLiteral("Sub-Start Code"), hexLower(m_subStartCode))
        + item(QStringLiteral("Message Length"), decimal(m_messageLength))
        + item(QStringLiteral("Destination Uid"), uidText(m_destManufacturer, m_destDevice))
        + item(QStringLiteral("Source Uid"), uidText(m_srcManufacturer, m_srcDevice))
        + item(QStringLiteral("Transaction Number"), decimal(m_transactionNumber))
        + item(isResponse ? QStringLiteral("Response Type") : QStringLiteral("Port Id"),
               decimal(m_portIdOrResponseType))
        + item(QStringLiteral("Message Count"), decimal(m_messageCount))
        + item(QStringLiteral("Sub Device"), hexLower(m_subDevice))
        + item(QStringLiteral("Command Class"), hexLower(m_commandClass))
        + item(QStringLiteral("Parameter ID"), parameterName(m_parameterId)
                   + QStringLiteral(" (") + hexLower(m_parameterId) + QLatin1Char(')'))
        + item(QStringLiteral("Parameter Data Length"), decimal(m_pdl));
    if (m_pdl != 0) {
        QString data;
        // Shows the bytes as they would be sent, cut or padded to the PDL.
        for (const char byte : parameterBytes())
            data += hexLower(quint8(byte)) + QLatin1Char(' ');
        text += item(QStringLiteral("Parameter Data"), data);
    }
    // This is the checksum stored by the last pack() or unpack(); it does not follow later field
    // changes.
    return text + item(QStringLiteral("Checksum"), hexLower(m_checksum));
}
