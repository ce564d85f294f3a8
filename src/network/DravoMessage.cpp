/*
 * Drives parsing and writing for the Dravo messages: the base class fixes the byte order and runs
 * the header before the payload, while virtual calls supply the fields. The 12-byte header and two
 * text helpers are implemented here as well.
 */
#include "network/DravoMessage.h"

#include "network/DravoText.h"
#include "network/NetworkConstants.h"
#include "network/WireStream.h"

namespace {
const QString kJsonMagic = QStringLiteral("Dravo Magic");
const QString kJsonVersion = QStringLiteral("Dravo Message Version");
const QString kJsonType = QStringLiteral("Message Type");
const QString kJsonSequence = QStringLiteral("Sequence Number");
} // namespace

QString DravoText::dottedQuad(const QByteArray &octets)
{
    QString text;
    for (qsizetype i = 0; i < octets.size(); ++i) {
        if (i > 0)
            text += QLatin1Char('.');
        text += QString::number(quint8(octets.at(i)));
    }
    return text;
}

QString DravoText::paddedHexBytes(const QByteArray &bytes)
{
    static const char digits[] = "0123456789abcdef";
    QString text(bytes.size() * 3, Qt::Uninitialized);
    QChar *out = text.data();
    for (const char byte : bytes) {
        // char may be signed, and a negative value would index before the digit table. Bytes 0x0A
        // 0xFF give "0a ff ", the trailing space being the third character of each byte.
        const auto value = quint8(byte);
        *out++ = QLatin1Char(digits[value >> 4]);
        *out++ = QLatin1Char(digits[value & 0x0F]);
        *out++ = QLatin1Char(' ');
    }
    return text;
}

void DravoMessage::parse(const QByteArray &datagram)
{
    // Stored before any field is read, since a payload reader may need rawDatagram() for the total
    // length.
    m_datagram = datagram;
    readWire(m_datagram, QDataStream::LittleEndian, [this](QDataStream &stream) {
        readHeader(stream);
        readPayload(stream);
    });
}

QByteArray DravoMessage::toDatagram() const
{
    return writeWire(datagramSizeHint(), QDataStream::LittleEndian, [this](QDataStream &stream) {
        writeHeader(stream);
        writePayload(stream);
    });
}

QJsonObject DravoMessage::toJson() const
{
    return {};
}

DravoHeader::DravoHeader(quint32 magic, quint16 version, quint16 type, quint32 sequence)
    : m_magic(magic), m_version(version), m_type(type), m_sequence(sequence)
{
}

DravoHeader::DravoHeader(const QByteArray &datagram)
{
    // During this constructor the object is still a plain DravoHeader, so the empty readPayload()
    // runs and just the header is read.
    parse(datagram);
}

QJsonObject DravoHeader::toJson() const
{
    QJsonObject json;
    json.insert(kJsonMagic, DravoText::hexUpper(m_magic));
    json.insert(kJsonVersion, DravoText::decimal(m_version));
    json.insert(kJsonType, int(m_type));
    // qint64 holds the whole quint32 range; as an int, 4294967295 would turn into -1.
    json.insert(kJsonSequence, qint64(m_sequence));
    return json;
}

void DravoHeader::writeHeader(QDataStream &stream) const
{
    // The member types set the wire widths: 4 + 2 + 2 + 4 = 12 bytes. readHeader() must keep the
    // same order.
    stream << m_magic << m_version << m_type << m_sequence;
}

void DravoHeader::readHeader(QDataStream &stream)
{
    stream >> m_magic >> m_version >> m_type >> m_sequence;
}

int DravoHeader::headerSize() const
{
    return kDravoHeaderSize;
}

QString DravoHeader::headerToString() const
{
    using namespace DravoText;
    return item(QStringLiteral("Magic"), hexUpper(m_magic))
        + item(QStringLiteral("Version"), decimal(m_version))
        + item(QStringLiteral("Type"), hexUpper(m_type))
        + item(QStringLiteral("Sequence"), decimal(m_sequence));
}
