/*
 * Reads, writes and prints the messages that carry DMX levels, plus the port-out sync. A DMX-out
 * has no length field, so its data size is worked out from the size of the stored datagram, while
 * a port-out follows its length field within a fixed slot buffer. Both print their data through
 * the same hex line.
 */
#include "network/DravoLightDataMessages.h"

#include "network/DravoText.h"
#include "network/NetworkConstants.h"
#include "network/WireStream.h"

namespace {
const QString kDmxDataLabel = QStringLiteral("DMX Data");
const QString kDmxPortKey = QStringLiteral("DMX Port : ");
const QString kDmxFlagsKey = QStringLiteral("DMX Flags : ");
const QString kDmxTimerKey = QStringLiteral("DMX Timer Value : ");
const QString kDmxUniverseKey = QStringLiteral("DMX Uni : ");

QString dmxDataLine(const QByteArray &data)
{
    return DravoText::line(kDmxDataLabel, DravoText::kSpacedColon, DravoText::paddedHexBytes(data));
}
} // namespace

// ---- DMX-out ---------------------------------------------------------------

DravoDMXOut::DravoDMXOut(quint32 sequence, quint8 port, quint8 flags, quint16 timer,
                         quint32 universe, const QByteArray &data)
    : DravoHeader(kDravoMagic, kDravoVersion, DravoType::DmxOut, sequence),
      m_port(port), m_flags(flags), m_timer(timer), m_universe(universe), m_data(data)
{
}

DravoDMXOut::DravoDMXOut(const QByteArray &datagram)
{
    // parse() has to be called from this body, where its virtual calls reach
    // DravoDMXOut::readPayload(). Passing the datagram to DravoHeader's constructor would run the
    // empty DravoHeader::readPayload() and leave the payload fields at their defaults.
    parse(datagram);
}

QJsonObject DravoDMXOut::toJson() const
{
    QJsonObject json = DravoHeader::toJson();
    // The port goes in as a number, the other three values as decimal text; the data is left out.
    json.insert(kDmxPortKey, int(m_port));
    json.insert(kDmxFlagsKey, DravoText::decimal(m_flags));
    json.insert(kDmxTimerKey, DravoText::decimal(m_timer));
    json.insert(kDmxUniverseKey, DravoText::decimal(m_universe));
    return json;
}

void DravoDMXOut::writePayload(QDataStream &stream) const
{
    stream << m_port << m_flags << m_timer << m_universe;
    writeBlock(stream, m_data);
}

void DravoDMXOut::readPayload(QDataStream &stream)
{
    // The length sum below counts on parse() having stored the datagram already. With size() at
    // 20, a 532-byte datagram leaves 512 data bytes, and a 15-byte one leaves 0 rather than -5. A
    // start code sent in front of the slots ends up as data byte 0.
    stream >> m_port >> m_flags >> m_timer >> m_universe;
    // Everything after the fixed part is data; a short datagram has none.
    m_data = QByteArray(qMax<qsizetype>(0, rawDatagram().size() - size()), '\0');
    readBlockInto(stream, m_data, m_data.size());
}

int DravoDMXOut::payloadSize() const
{
    // Port 1, flags 1, timer 2 and universe 4 bytes. The data must stay out of this sum, because
    // readPayload() subtracts size() to find the data length.
    return 8;
}

int DravoDMXOut::datagramSizeHint() const
{
    return size() + int(m_data.size());
}

QString DravoDMXOut::payloadToString() const
{
    using namespace DravoText;
    return line(QStringLiteral("DMX Port"), kSpacedColon, decimal(m_port))
        + line(QStringLiteral("DMX Flags"), kSpacedColon, decimal(m_flags))
        + line(QStringLiteral("DMX Timer Value"), kSpacedColon, decimal(m_timer))
        + line(QStringLiteral("DMX Uni"), kSpacedColon, decimal(m_universe))
        + dmxDataLine(m_data);
}

// ---- Port-out --------------------------------------------------------------

DravoPortOut::DravoPortOut(quint32 sequence, quint32 universe, quint8 port, quint16 flags,
                           quint16 startCode, const QByteArray &data)
    : DravoHeader(kDravoMagic, kDravoVersion, DravoType::PortOut, sequence),
      m_universe(universe), m_port(port), m_flags(flags), m_length(quint16(data.size())),
      m_startCode(startCode), m_data(data)
{
}

DravoPortOut::DravoPortOut(const QByteArray &datagram)
{
    parse(datagram);
}

void DravoPortOut::writePayload(QDataStream &stream) const
{
    stream << m_universe << m_port << m_pad << m_flags << m_length << m_startCode;
    // The length field never exceeds the data held (built: the data's own
    // length; parsed: clamped to the slot buffer), so this writes it whole.
    stream.writeRawData(m_data.constData(), qMin<int>(m_length, int(m_data.size())));
}

void DravoPortOut::readPayload(QDataStream &stream)
{
    stream >> m_universe >> m_port >> m_pad >> m_flags >> m_length >> m_startCode;
    // A received message always holds 512 slots. A length field beyond them
    // is cut to 512, so neither this copy nor a later write-back can run past
    // the buffer; slots the datagram does not carry stay 0.
    m_length = qMin<quint16>(m_length, kDravoPortOutSlots);
    m_data = QByteArray(kDravoPortOutSlots, '\0');
    readBlockInto(stream, m_data, m_length);
}

int DravoPortOut::payloadSize() const
{
    // Counts the buffer, not m_length: a parsed message with length 24 gives 12 + 512 = 524, while
    // writePayload() writes 12 + 24 = 36 bytes.
    return 12 + int(m_data.size());
}

QString DravoPortOut::payloadToString() const
{
    // Prints the whole buffer, so a parsed message shows 512 values whatever its length field
    // says.
    return dmxDataLine(m_data);
}

// ---- Port-out sync ---------------------------------------------------------

DravoPortOutSync::DravoPortOutSync(const QByteArray &datagram)
{
    parse(datagram);
}

int DravoPortOutSync::payloadSize() const
{
    // The width of the one quint32 in wireFields(); a field added there must be added here by
    // hand.
    return 4;
}

QString DravoPortOutSync::payloadToString() const
{
    return QStringLiteral("Pad:") + DravoText::decimal(m_pad);
}
