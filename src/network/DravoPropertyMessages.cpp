/*
 * Fills the acknowledgement, property, memory and addressing messages from received datagrams and
 * renders them as JSON and as labelled text. Each constructor hands the datagram to the inherited
 * parse. The fixed-layout types leave reading and writing to DravoFixedMessage, while the set-IP
 * and set-ID-string types stream their byte blocks themselves in writePayload and readPayload,
 * which must keep the same field order. The toJson overrides start from the header's object and
 * add their own fields; payloadToString builds its lines through DravoText.
 */
#include "network/DravoPropertyMessages.h"

#include "network/DravoText.h"
#include "network/WireStream.h"

using namespace DravoText;

namespace {
const QString kStatus = QStringLiteral("Status");
// Serves both as JSON key and as text label, like the three below, so a changed spelling alters
// both outputs.
const QString kPropertyName = QStringLiteral("Property Name");
const QString kPropertyValue = QStringLiteral("Property Value");
const QString kPropertyAddress = QStringLiteral("Property Address");
const QString kSerialNumber = QStringLiteral("Serial Number");
constexpr int kIpSize = 4;
constexpr int kSetIpReservedSize = 6;
} // namespace

// ---- Ack -------------------------------------------------------------------

DravoAck::DravoAck(const QByteArray &datagram)
{
    // Parsing runs in this body and not in a base constructor: during base construction a virtual
    // call would not reach this class's overrides, and the members would not exist yet. The other
    // messages follow the same pattern.
    parse(datagram);
}

int DravoAck::payloadSize() const
{
    return 4;
}

QString DravoAck::payloadToString() const
{
    return item(kStatus, decimal(m_status));
}

// ---- Set -------------------------------------------------------------------

DravoSet::DravoSet(const QByteArray &datagram)
{
    parse(datagram);
}

QJsonObject DravoSet::toJson() const
{
    QJsonObject json = DravoHeader::toJson();
    // Name and value go in as decimal strings, so a reader of the JSON gets "258" and not the
    // number 258.
    json.insert(kPropertyName, decimal(m_propertyName));
    json.insert(kPropertyValue, decimal(m_propertyValue));
    return json;
}

int DravoSet::payloadSize() const
{
    return 8;
}

QString DravoSet::payloadToString() const
{
    return item(kPropertyName, decimal(m_propertyName))
        + item(kPropertyValue, decimal(m_propertyValue));
}

// ---- Get -------------------------------------------------------------------

DravoGet::DravoGet(const QByteArray &datagram)
{
    parse(datagram);
}

QJsonObject DravoGet::toJson() const
{
    QJsonObject json = DravoHeader::toJson();
    json.insert(kPropertyName, decimal(m_propertyName));
    return json;
}

int DravoGet::payloadSize() const
{
    return 4;
}

QString DravoGet::payloadToString() const
{
    return item(kPropertyName, decimal(m_propertyName));
}

// ---- Get reply -------------------------------------------------------------

DravoGetReply::DravoGetReply(const QByteArray &datagram)
{
    parse(datagram);
}

QJsonObject DravoGetReply::toJson() const
{
    QJsonObject json = DravoHeader::toJson();
    // Inserted as a JSON number, while the value below is a string; changing either changes the
    // type that readers of the JSON see.
    json.insert(kPropertyAddress, int(m_propertyAddress));
    json.insert(kPropertyValue, decimal(m_propertyValue));
    return json;
}

int DravoGetReply::payloadSize() const
{
    return 8;
}

QString DravoGetReply::payloadToString() const
{
    return item(kPropertyAddress, decimal(m_propertyAddress))
        + item(kPropertyValue, decimal(m_propertyValue));
}

// ---- EE read ---------------------------------------------------------------

DravoEERead::DravoEERead(const QByteArray &datagram)
{
    parse(datagram);
}

QJsonObject DravoEERead::toJson() const
{
    QJsonObject json = DravoHeader::toJson();
    // Hexadecimal without leading zeros: 0x0000AB12 becomes "AB12", so the length of the text
    // varies with the value.
    json.insert(kSerialNumber, hexUpper(m_serialNumber));
    json.insert(kPropertyAddress, decimal(m_propertyAddress));
    return json;
}

int DravoEERead::payloadSize() const
{
    return 8;
}

QString DravoEERead::payloadToString() const
{
    return item(kSerialNumber, hexUpper(m_serialNumber))
        + item(kPropertyAddress, decimal(m_propertyAddress));
}

// ---- EE read reply ---------------------------------------------------------

DravoEEReadReply::DravoEEReadReply(const QByteArray &datagram)
{
    parse(datagram);
}

QJsonObject DravoEEReadReply::toJson() const
{
    QJsonObject json = DravoHeader::toJson();
    json.insert(kSerialNumber, hexUpper(m_serialNumber));
    json.insert(kPropertyAddress, int(m_propertyAddress));
    // The one-byte value widens to quint64 in decimal, so 65 gives "65" and not the letter A.
    json.insert(kPropertyValue, decimal(m_propertyValue));
    return json;
}

int DravoEEReadReply::payloadSize() const
{
    return 8;
}

QString DravoEEReadReply::payloadToString() const
{
    return item(kSerialNumber, hexUpper(m_serialNumber))
        + item(kPropertyAddress, decimal(m_propertyAddress))
        + item(kPropertyValue, decimal(m_propertyValue));
}

// ---- Set IP ----------------------------------------------------------------

DravoSetIp::DravoSetIp(const QByteArray &datagram)
    : m_reserved6(kSetIpReservedSize, '\0'), m_ip(kIpSize, '\0')
{
    // Both blocks already have their full sizes from the initializer list, so readPayload starts
    // with 6 and 4 bytes to fill.
    parse(datagram);
}

QString DravoSetIp::ipAddressText() const
{
    return dottedQuad(m_ip);
}

// Reserved fields of 4, 6 and 2 bytes come first, so the address starts at payload offset 12 and
// the payload ends at 16, the value of payloadSize. readPayload must mirror this order.
void DravoSetIp::writePayload(QDataStream &stream) const
{
    stream << m_reserved32;
    writeBlock(stream, m_reserved6);
    stream << m_reserved16;
    writeBlock(stream, m_ip);
}

void DravoSetIp::readPayload(QDataStream &stream)
{
    // Zeroed at unchanged length, so that octets of an earlier read cannot linger where the new
    // one falls short.
    m_reserved6.fill('\0');
    m_ip.fill('\0');
    stream >> m_reserved32;
    readBlockInto(stream, m_reserved6, kSetIpReservedSize);
    stream >> m_reserved16;
    readBlockInto(stream, m_ip, kIpSize);
}

int DravoSetIp::payloadSize() const
{
    return 16;
}

QString DravoSetIp::payloadToString() const
{
    return line(QStringLiteral("IP Address"), kSpacedColon, ipAddressText());
}

// ---- Set universe ----------------------------------------------------------

DravoSetUniverse::DravoSetUniverse(const QByteArray &datagram)
{
    parse(datagram);
}

int DravoSetUniverse::payloadSize() const
{
    return 4;
}

QString DravoSetUniverse::payloadToString() const
{
    return line(QStringLiteral("Universe Number"), kSpacedColon, decimal(m_universe));
}

// ---- Set ID string ---------------------------------------------------------

DravoSetIdString::DravoSetIdString(const QByteArray &datagram) : m_block(kBlockSize, '\0')
{
    parse(datagram);
}

// Relies on m_block holding kBlockSize bytes, which the constructor allocates. A block that starts
// with "Hall" and a zero gives "Hall", whatever follows; a block that starts with a zero gives an
// empty string.
QString DravoSetIdString::idString() const
{
    // The text ends at the first zero, or with the block; never beyond it.
    return QString::fromUtf8(m_block.constData(), qstrnlen(m_block.constData(), kBlockSize));
}

void DravoSetIdString::writePayload(QDataStream &stream) const
{
    stream << m_reserved;
    writeBlock(stream, m_block);
}

void DravoSetIdString::readPayload(QDataStream &stream)
{
    m_block.fill('\0');
    stream >> m_reserved;
    readBlockInto(stream, m_block, kBlockSize);
}

int DravoSetIdString::payloadSize() const
{
    return 4;
}

// Adds the 512 bytes of the block, since payloadSize counts just the 4 bytes of the reserved word.
int DravoSetIdString::datagramSizeHint() const
{
    return size() + kBlockSize;
}

QString DravoSetIdString::payloadToString() const
{
    return line(QStringLiteral("ID String"), kSpacedColon, idString());
}
