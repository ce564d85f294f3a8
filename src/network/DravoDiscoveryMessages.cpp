/*
 * Parses the discovery request, the two forms of discovery reply and the port list reply, and
 * renders them for display. Both reply forms share DravoDiscoveryReplyBase, where m_v3 selects the
 * serial number's width and the firmware letters. The fixed fields come from the stream, but the
 * ID string and the name are cut out of the raw datagram by offset. Manufacturer, description and
 * versions are searched for in the ID string's lines at each call, and textItems() feeds both the
 * JSON and the text.
 */
#include "network/DravoDiscoveryMessages.h"

#include <QStringList>

#include "network/DravoText.h"
#include "network/NetworkConstants.h"
#include "network/WireStream.h"

using namespace DravoText;

namespace {
constexpr int kIpSize = 4;
constexpr int kMacSize = 6;
// 511 characters and a terminating zero, 512 bytes.
constexpr int kNameBlockSize = DravoDiscoveryReplyBase::kMaxStringLength + 1;

// The bytes from `offset` up to the first zero, at most 511 of them, never
// beyond the datagram. A string that would begin past the end is empty.
QByteArray zeroTerminatedAt(const QByteArray &datagram, qsizetype offset)
{
    // Checked before the subtraction below, so the limit is at least 1 and the start pointer lies
    // inside the datagram.
    if (offset < 0 || offset >= datagram.size())
        return {};
    const qsizetype limit =
        qMin<qsizetype>(datagram.size() - offset, DravoDiscoveryReplyBase::kMaxStringLength);
    const char *start = datagram.constData() + offset;
    // Stops at the limit when no zero is found, so an unterminated string ends with the datagram
    // or after 511 bytes.
    const qsizetype length = qstrnlen(start, size_t(limit));
    return QByteArray(start, length);
}

// The first line that contains `tag`, with every occurrence of it removed.
QString taggedValue(const QStringList &lines, const QString &tag)
{
    // The tag may stand anywhere in the line, and the match is case-sensitive: "M:Lamp" gives
    // "Lamp" for "M:". The first match wins even if nothing remains after the removal.
    for (const QString &line : lines) {
        if (line.contains(tag))
            return QString(line).remove(tag);
    }
    return {};
}

// A line that contains "<letter>:" or starts with the letter, with every
// letter and every colon removed (firmware and bootloader lines).
bool isLetterLine(const QString &line, QChar letter)
{
    return line.contains(QString(letter) + QLatin1Char(':')) || line.startsWith(letter);
}

QString withoutLetterAndColons(QString line, QChar letter)
{
    // The line is taken by value, so the caller's list stays as it is. "V:1.20" becomes "1.20"; a
    // further V later in the line would go as well.
    return line.remove(letter).remove(QLatin1Char(':'));
}
} // namespace

// ---- Discovery request -----------------------------------------------------

DravoDiscovery::DravoDiscovery(const QByteArray &datagram)
{
    parse(datagram);
}

QJsonObject DravoDiscovery::toJson() const
{
    QJsonObject json = DravoHeader::toJson();
    json.insert(QStringLiteral("Temp Ip"), hexUpper(m_tempIp));
    return json;
}

int DravoDiscovery::payloadSize() const
{
    return 4;
}

QString DravoDiscovery::payloadToString() const
{
    return item(QStringLiteral("Temp Ip"), hexUpper(m_tempIp));
}

// ---- Discovery replies -----------------------------------------------------

DravoDiscoveryReplyBase::DravoDiscoveryReplyBase(bool v3)
    : m_v3(v3), m_ip(kIpSize, '\0'), m_mac(kMacSize, '\0')
{
}

QString DravoDiscoveryReplyBase::ipAddressText() const
{
    return dottedQuad(m_ip);
}

QString DravoDiscoveryReplyBase::macAddressText() const
{
    // Six bytes give upper-case pairs such as 0A:1B:2C:3D:4E:5F.
    return QString::fromLatin1(m_mac.toHex(':').toUpper());
}

QString DravoDiscoveryReplyBase::userDefinedName() const
{
    return QString::fromUtf8(m_userDefinedName);
}

QStringList DravoDiscoveryReplyBase::idLines() const
{
    // Turning CR into LF lets CR, LF and CR LF all end a line; the empty part that CR LF leaves
    // between its two characters is skipped by the split.
    QString text = QString::fromUtf8(m_idString);
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString DravoDiscoveryReplyBase::manufacturer() const
{
    return taggedValue(idLines(), QStringLiteral("M:"));
}

QString DravoDiscoveryReplyBase::description() const
{
    return taggedValue(idLines(), QStringLiteral("D:"));
}

QString DravoDiscoveryReplyBase::partNumber() const
{
    return taggedValue(idLines(), QStringLiteral("#:"));
}

QString DravoDiscoveryReplyBase::firmwareVersion() const
{
    // The letter A marks a firmware line in V3 replies alone.
    QList<QChar> letters = {QLatin1Char('V'), QLatin1Char('R')};
    if (m_v3)
        letters.append(QLatin1Char('A'));
    // Lines are the outer loop, so the order in the ID string decides before the order of the
    // letters: "R:2" ahead of "V:3" gives "2". Swapping the loops would change the result.
    for (const QString &line : idLines()) {
        for (const QChar letter : letters) {
            if (isLetterLine(line, letter))
                return withoutLetterAndColons(line, letter);
        }
    }
    return {};
}

QList<QPair<QString, QString>> DravoDiscoveryReplyBase::textItems() const
{
    // The labels serve as JSON keys as well as text captions, so renaming one changes both
    // outputs. The list order is the order of the text.
    return {{QStringLiteral("User Defined Name"), userDefinedName()},
            {QStringLiteral("IP Address"), ipAddressText()},
            {QStringLiteral("MAC Address"), macAddressText()},
            {QStringLiteral("Serial Number"), hexUpper(m_serialNumber)},
            {QStringLiteral("Dravo Version"), decimal(m_protocolVersion)},
            {QStringLiteral("Dravo Universe"), decimal(m_universe)},
            {QStringLiteral("Manufacture"), manufacturer()},
            {QStringLiteral("Description"), description()},
            {QStringLiteral("SFT Number"), partNumber()},
            {QStringLiteral("Firmware Version"), firmwareVersion()}};
}

QJsonObject DravoDiscoveryReplyBase::toJson() const
{
    QJsonObject json = DravoHeader::toJson();
    // textItems() is virtual, so a V3 reply adds its bootloader entry here without a toJson() of
    // its own.
    for (const auto &[label, value] : textItems())
        json.insert(label, value);
    return json;
}

QString DravoDiscoveryReplyBase::payloadToString() const
{
    QString text;
    for (const auto &[label, value] : textItems())
        text += item(label, value);
    return text;
}

void DravoDiscoveryReplyBase::writePayload(QDataStream &stream) const
{
    writeBlock(stream, m_ip);
    writeBlock(stream, m_mac);
    stream << m_protocolVersion;
    // The V3 serial number is four bytes wider; this choice has to agree with readPayload() and
    // payloadSize().
    if (m_v3)
        stream << m_serialNumber;
    else
        stream << quint32(m_serialNumber);
    stream << m_universe;
    // The ID string with its terminating zero, then the whole name buffer.
    writeBlock(stream, m_idString);
    stream << quint8(0);
    QByteArray nameBlock = m_userDefinedName;
    // Pads the name with zeros to the full 512 bytes. A name that was read has at most 511, so at
    // least one zero follows it.
    nameBlock.resize(kNameBlockSize, '\0');
    writeBlock(stream, nameBlock);
}

void DravoDiscoveryReplyBase::readPayload(QDataStream &stream)
{
    // Cleared first so that no address bytes from an earlier read remain.
    m_ip.fill('\0');
    m_mac.fill('\0');
    readBlockInto(stream, m_ip, kIpSize);
    readBlockInto(stream, m_mac, kMacSize);
    stream >> m_protocolVersion;
    if (m_v3) {
        stream >> m_serialNumber;
    } else {
        // The type of the variable sets how many bytes the stream reads, so the short form goes
        // through a 32-bit one before it is widened.
        quint32 serial = 0;
        stream >> serial;
        m_serialNumber = serial;
    }
    stream >> m_universe;
    // The strings follow the fixed part; the name starts right after the
    // ID string as stored (inside it, when the ID string was cut to 511).
    m_idString = zeroTerminatedAt(rawDatagram(), size());
    // The strings come from the stored datagram, which must therefore be in place before this
    // runs; the stream is not moved past them. size() is where the ID string starts and the 1
    // skips its zero: after a 10-byte ID string the name starts at size() + 11.
    m_userDefinedName = zeroTerminatedAt(rawDatagram(), size() + m_idString.size() + 1);
}

int DravoDiscoveryReplyBase::payloadSize() const
{
    // The difference of 4 is the wider serial number. readPayload() finds the strings through
    // size(), so a change to the fixed fields must be reflected here.
    return m_v3 ? 24 : 20;
}

int DravoDiscoveryReplyBase::datagramSizeHint() const
{
    // Mirrors writePayload(): fixed part, ID string, its zero and the whole name block. A 10-byte
    // ID string makes size() + 523.
    return size() + int(m_idString.size()) + 1 + kNameBlockSize;
}

DravoDiscoveryReply::DravoDiscoveryReply(const QByteArray &datagram)
    : DravoDiscoveryReplyBase(false)
{
    // The base constructor has set m_v3 before this call, which readPayload() needs to know the
    // width of the serial number.
    parse(datagram);
}

DravoDiscoveryReplyV3::DravoDiscoveryReplyV3(const QByteArray &datagram)
    : DravoDiscoveryReplyBase(true)
{
    parse(datagram);
}

QString DravoDiscoveryReplyV3::bootloaderVersion() const
{
    const QChar letter = QLatin1Char('B');
    // Same matching as firmwareVersion(): the first line that starts with B or contains "B:" is
    // used, and an empty string is returned when there is none.
    for (const QString &line : idLines()) {
        if (isLetterLine(line, letter))
            return withoutLetterAndColons(line, letter);
    }
    return {};
}

QList<QPair<QString, QString>> DravoDiscoveryReplyV3::textItems() const
{
    auto items = DravoDiscoveryReplyBase::textItems();
    // Appended last, so the line closes the text output.
    items.append({QStringLiteral("Bootloader Version"), bootloaderVersion()});
    return items;
}

// ---- Port discovery --------------------------------------------------------

DravoDiscoverPorts::DravoDiscoverPorts(const QByteArray &datagram)
{
    parse(datagram);
}

int DravoDiscoverPorts::payloadSize() const
{
    return 0;
}

QString DravoDiscoverPorts::payloadToString() const
{
    return QStringLiteral("Pad: ") + decimal(m_pad);
}

DravoDiscoverPortsReply::DravoDiscoverPortsReply(const QByteArray &datagram)
{
    parse(datagram);
}

void DravoDiscoverPortsReply::writePayload(QDataStream &stream) const
{
    // Writes the stored count, not the list's size; the two agree after readPayload(), which
    // appends exactly m_portCount entries.
    stream << m_portCount << m_reserved8 << m_reserved16;
    for (const DravoDiscoverPortsReplyEntry &entry : m_entries)
        stream << entry.portNumber << entry.portType << entry.reserved16 << entry.reserved32;
}

void DravoDiscoverPortsReply::readPayload(QDataStream &stream)
{
    stream >> m_portCount >> m_reserved8 >> m_reserved16;
    // The count is one byte, so at most 255 entries; those the datagram does
    // not hold read as zeros.
    m_entries.clear();
    // The list was emptied first, so reading again replaces the entries instead of adding to them.
    m_entries.reserve(m_portCount);
    for (int i = 0; i < m_portCount; ++i) {
        DravoDiscoverPortsReplyEntry entry;
        // Same field order as in writePayload(); the reserved fields are kept so that they are
        // written back as received.
        stream >> entry.portNumber >> entry.portType >> entry.reserved16 >> entry.reserved32;
        m_entries.append(entry);
    }
}

int DravoDiscoverPortsReply::payloadSize() const
{
    return 0;
}

QString DravoDiscoverPortsReply::payloadToString() const
{
    QString text = line(QStringLiteral("Port Count"), kSpacedColon, decimal(m_portCount));
    // One indented line per port below the count; a reply without ports gives the count line
    // alone.
    for (const DravoDiscoverPortsReplyEntry &entry : m_entries) {
        text += QStringLiteral("  Port Number : ") + decimal(entry.portNumber)
            + QStringLiteral(" - Port Type : ") + decimal(entry.portType) + kLineEnd;
    }
    return text;
}
