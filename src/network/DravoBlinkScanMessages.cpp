/*
 * Parses the blink scan requests and replies, and renders them as text and, for most, as JSON. The
 * fixed-size messages name their fields in wireFields(), so they need no reading code here.
 * DravoBlinkScan2Reply reads and writes its own list, in which one entry header can serve several
 * entries; its readPayload() and writePayload() must follow the same rule for when a header
 * appears, or the bytes after it are misread.
 */
#include "network/DravoBlinkScanMessages.h"

#include "network/DravoText.h"
#include "network/WireStream.h"

using namespace DravoText;

namespace {
// The four bytes ahead of an entry's data. The reply reader keeps one across its loop, because
// later entries reuse the last header read.
struct EntryHeader
{
    quint8 portNumber = 0;
    quint8 type = 0;
    quint8 length = 0;
    quint8 byte4 = 0;
};

QDataStream &operator>>(QDataStream &stream, EntryHeader &header)
{
    return stream >> header.portNumber >> header.type >> header.length >> header.byte4;
}

// Field order must match operator>> above.
void writeEntryHeader(QDataStream &stream, const DravoBlinkScan2ReplyEntry &entry)
{
    stream << entry.portNumber << entry.type << entry.length << entry.headerByte4;
}

// A 48-bit value on the wire: 32-bit low part, then 16-bit high part.
quint64 read48(QDataStream &stream)
{
    quint32 low = 0;
    quint16 high = 0;
    stream >> low >> high;
    // The high part is widened before the shift, as 32 places would be too many for its own type.
    // Low 0x33445566 and high 0x1122 give 0x112233445566.
    return quint64(high) << 32 | low;
}

void write48(QDataStream &stream, quint64 value)
{
    // The first cast keeps bits 0 to 31, the second bits 32 to 47; anything above is dropped.
    stream << quint32(value) << quint16(value >> 32);
}
} // namespace

// ---- Blink scan ------------------------------------------------------------

DravoBlinkScan::DravoBlinkScan(const QByteArray &datagram)
{
    parse(datagram);
}

int DravoBlinkScan::payloadSize() const
{
    return 4;
}

QString DravoBlinkScan::payloadToString() const
{
    // The payload holds nothing but a reserved value, so there is nothing to print.
    return {};
}

// ---- Serial-number reply ---------------------------------------------------

DravoBlinkScanSNReply::DravoBlinkScanSNReply(const QByteArray &datagram)
{
    parse(datagram);
}

QJsonObject DravoBlinkScanSNReply::toJson() const
{
    QJsonObject json = DravoHeader::toJson();
    json.insert(QStringLiteral("Serial Number"), hexUpper(m_serialNumber));
    return json;
}

int DravoBlinkScanSNReply::payloadSize() const
{
    return 4;
}

QString DravoBlinkScanSNReply::payloadToString() const
{
    return item(QStringLiteral("Serial Number"), hexUpper(m_serialNumber));
}

// ---- Count reply -----------------------------------------------------------

DravoBlinkScanCAReply::DravoBlinkScanCAReply(const QByteArray &datagram)
{
    parse(datagram);
}

QJsonObject DravoBlinkScanCAReply::toJson() const
{
    QJsonObject json = DravoHeader::toJson();
    // Labels count from 1 and the array from 0: m_counts[0] appears as "Count 1".
    for (int i = 0; i < kCountCount; ++i)
        json.insert(QStringLiteral("Count %1").arg(i + 1), int(m_counts[i]));
    return json;
}

int DravoBlinkScanCAReply::payloadSize() const
{
    return 4;
}

QString DravoBlinkScanCAReply::payloadToString() const
{
    QString text;
    for (int i = 0; i < kCountCount; ++i)
        text += item(QStringLiteral("Count %1").arg(i + 1), decimal(m_counts[i]));
    return text;
}

// ---- Blink scan 2 ----------------------------------------------------------

DravoBlinkScan2::DravoBlinkScan2(const QByteArray &datagram)
{
    parse(datagram);
}

QJsonObject DravoBlinkScan2::toJson() const
{
    QJsonObject json = DravoHeader::toJson();
    json.insert(QStringLiteral("Port:"), int(m_port));
    // The port is stored as a number but the type as decimal text, and both keys include the
    // colon; a consumer of the JSON depends on these forms.
    json.insert(QStringLiteral("Type:"), decimal(m_type));
    return json;
}

int DravoBlinkScan2::payloadSize() const
{
    // One byte each for port and type, two reserved.
    return 4;
}

QString DravoBlinkScan2::payloadToString() const
{
    return line(QStringLiteral("Port:"), QStringLiteral(" "), decimal(m_port))
        + line(QStringLiteral("Type:"), QStringLiteral(" "), decimal(m_type));
}

// ---- Blink scan 2 reply ----------------------------------------------------

QString DravoBlinkScan2ReplyEntry::typeName(quint8 type)
{
    // Values outside the four known types, 0 included, are named "None".
    switch (type) {
    case Serial:
        return QStringLiteral("Serial");
    case CA:
        return QStringLiteral("CA");
    case QLM:
        return QStringLiteral("QLM");
    case RDM:
        return QStringLiteral("RDM");
    default:
        return QStringLiteral("None");
    }
}

QString DravoBlinkScan2ReplyEntry::toString() const
{
    // The fields are printed whatever the type, so a CA entry shows its value of 0 and the other
    // types show the default node count of 1. No line feed follows the last field;
    // payloadToString() adds it.
    const QChar lf = QLatin1Char('\n');
    return QStringLiteral("Port Number : ") + decimal(portNumber) + lf
        + QStringLiteral("Type : ") + typeName(type) + lf
        + QStringLiteral("Length : ") + decimal(length) + lf
        + QStringLiteral("Location :    ") + decimal(location) + lf
        + QStringLiteral("Serial : ") + hexUpper(value) + lf
        + QStringLiteral("Node Count: ") + decimal(nodeCount);
}

DravoBlinkScan2Reply::DravoBlinkScan2Reply(const QByteArray &datagram)
{
    // parse() is called from this constructor and not from a base class, since the members are
    // initialized by now and virtual calls reach this class's readPayload().
    parse(datagram);
}

QJsonObject DravoBlinkScan2Reply::toJson() const
{
    QJsonObject json = DravoHeader::toJson();
    // The count as received, which can exceed entries().size() when an unknown type ended the list
    // early. The entries themselves are left out of the JSON.
    json.insert(QStringLiteral("Entries"), int(m_entryCount));
    json.insert(QStringLiteral("More"), int(m_more));
    return json;
}

void DravoBlinkScan2Reply::readPayload(QDataStream &stream)
{
    stream >> m_entryCount >> m_more >> m_reserved;
    m_entries.clear();
    // Read once before the loop, even for a count of 0, and then kept in force until a CA step
    // replaces it.
    EntryHeader header;
    stream >> header;
    // The count is one byte: at most 255 entries, zeros once the datagram
    // runs out. An entry header of an unknown type ends the list.
    for (int i = 0; i < m_entryCount; ++i) {
        DravoBlinkScan2ReplyEntry entry;
        // The header in force picks the layout: 6 bytes for RDM, 2 + 6 for QLM, 4 for Serial and 4
        // for the node count of CA.
        switch (header.type) {
        case DravoBlinkScan2ReplyEntry::RDM:
            entry.value = read48(stream);
            break;
        case DravoBlinkScan2ReplyEntry::QLM:
            stream >> entry.location;
            entry.value = read48(stream);
            break;
        case DravoBlinkScan2ReplyEntry::Serial: {
            quint32 serial = 0;
            stream >> serial;
            entry.value = serial;
            break;
        }
        case DravoBlinkScan2ReplyEntry::CA:
            // The first entry's header was read before the loop; later ones have theirs here,
            // ahead of the node count. That header may name another type, which then applies from
            // the next entry on: after a CA entry, a header of type Serial still comes with a node
            // count, and the entry after it is read as a 4-byte serial.
            if (i != 0)
                stream >> header;
            stream >> entry.nodeCount;
            break;
        default:
            return;
        }
        // Copied after the switch so that an entry gets the header its CA step has just read, not
        // the one before.
        entry.portNumber = header.portNumber;
        entry.type = header.type;
        entry.length = header.length;
        entry.headerByte4 = header.byte4;
        m_entries.append(entry);
    }
}

void DravoBlinkScan2Reply::writePayload(QDataStream &stream) const
{
    stream << m_entryCount << m_more << m_reserved;
    for (int i = 0; i < m_entries.size(); ++i) {
        const DravoBlinkScan2ReplyEntry &entry = m_entries.at(i);
        // How an entry is laid out follows the header in force before it:
        // its own for the first, otherwise the previous entry's.
        const quint8 layout = i == 0 ? entry.type : m_entries.at(i - 1).type;
        // Matches the reader: a header goes out before the first entry and wherever the reader
        // would be in its CA step, that is, after an entry of type CA.
        if (i == 0 || layout == DravoBlinkScan2ReplyEntry::CA)
            writeEntryHeader(stream, entry);
        switch (layout) {
        case DravoBlinkScan2ReplyEntry::RDM:
            write48(stream, entry.value);
            break;
        case DravoBlinkScan2ReplyEntry::QLM:
            stream << entry.location;
            write48(stream, entry.value);
            break;
        case DravoBlinkScan2ReplyEntry::Serial:
            stream << quint32(entry.value);
            break;
        case DravoBlinkScan2ReplyEntry::CA:
            stream << entry.nodeCount;
            break;
        default:
            return;
        }
    }
}

int DravoBlinkScan2Reply::payloadSize() const
{
    return 0;
}

QString DravoBlinkScan2Reply::payloadToString() const
{
    QString text = item(QStringLiteral("Entries"), decimal(m_entryCount))
        + item(QStringLiteral("More"), decimal(m_more));
    // "Count" here is the entry's position in the list, starting at 1.
    for (int i = 0; i < m_entries.size(); ++i) {
        text += QStringLiteral("Count : ") + decimal(i + 1) + QLatin1Char('\n')
            + m_entries.at(i).toString() + QLatin1Char('\n');
    }
    return text;
}
