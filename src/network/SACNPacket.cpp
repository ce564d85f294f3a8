/*
 * Builds and parses E1.31 data packets in two parallel ways. writeSACNDataPacket fills a caller's
 * buffer directly, and buildSACNDataPacket wraps it in a byte array. The SACNMessage classes hold
 * the same fields as members, so a packet can also be read back and shown as text or JSON; there
 * toPacket and readPacket run the root layer first and the lower layers after it on one stream.
 * Both ways share the constants and the identifier and name bytes below, so a change of layout has
 * to be made in both.
 */
#include "network/SACNPacket.h"

#include <QStringList>

#include "network/NetworkConstants.h"
#include "network/WireStream.h"

namespace {
constexpr quint16 kPreambleSize = 0x0010;
constexpr quint16 kPostambleSize = 0x0000;
constexpr quint32 kRootVectorData = 4;    // E1.31 data
constexpr quint32 kFramingVectorData = 2; // E1.31 data packet
constexpr quint8 kDmpVectorSetProperty = 0x02;
constexpr quint8 kDmpAddressDataType = 0xA1;
// The flags fill the top four bits of a 16-bit field and the length the lower twelve, so adding
// the two is safe while the length stays below 4096.
constexpr quint16 kFlags = 0x7000;
// From each flags-and-length field to the end of the packet, without the data.
constexpr int kRootLengthBase = 109;
// Each base is the next one plus the fields between: DMP has 10 bytes before its values, framing
// adds 77 to make 87, root adds 22 (length field, vector, CID) to make 109. With 512 slots the
// count is 513, so the fields are 0x726E, 0x7258 and 0x720B.
constexpr int kFramingLengthBase = 87;
constexpr int kDmpLengthBase = 10;
// 2 + 2 + 12 + 2 + 4 + 16 bytes: the two sizes, the identifier, flags and length, vector and CID.
constexpr int kRootLayerSize = 38;
constexpr int kAcnPidSize = 12;

const QByteArray &acnPacketIdentifierBytes()
{
    // The size is passed explicitly because the text ends in three zero bytes that belong to the
    // field; without it the array would stop after nine characters.
    static const QByteArray pid("ASC-E1.17\0\0\0", kAcnPidSize);
    return pid;
}

const QByteArray &sourceNameBytes()
{
    static const QByteArray name = [] {
        QByteArray bytes(kSACNSourceName);
        // Zero-fills the name to the full field width, so the writers can copy a fixed number of
        // bytes and the fields after it stay at fixed offsets.
        bytes.resize(kSACNSourceNameSize, '\0');
        return bytes;
    }();
    return name;
}

QString decimalBytes(const QByteArray &bytes)
{
    QString text;
    // The cast keeps bytes above 127 from printing as negative numbers. Values are joined without
    // separator or padding: 65, 83, 67 gives "658367".
    for (const char byte : bytes)
        text += QString::number(quint8(byte));
    return text;
}

// Values in the order of the root layer's text and JSON forms.
QStringList rootLayerValues(const SACNRootLayer &root)
{
    return {QString::number(root.preambleSize()),
            QString::number(root.postambleSize()),
            decimalBytes(root.acnPacketIdentifier()),
            QString::number(root.rootFlagsAndLength()),
            QString::number(root.rootVector()),
            decimalBytes(root.cid().toRfc4122())};
}
} // namespace

QByteArray buildSACNDataPacket(const QByteArray &dmxSlots, quint8 sequence, const QUuid &cid,
                               quint16 universe)
{
    // Allocated at the largest size and left unfilled; truncating to the returned size drops the
    // bytes that were never written.
    QByteArray packet(kSACNMaxPacketSize, Qt::Uninitialized);
    packet.truncate(writeSACNDataPacket(packet.data(), dmxSlots.constData(), dmxSlots.size(),
                                        sequence, cid, universe));
    return packet;
}

// The fields of SACNRootLayer::writeRootLayer and SACNData::writeLayers, in
// their order; the golden packets of the tests hold the two to one form.
qsizetype writeSACNDataPacket(char *out, const char *dmxSlots, qsizetype size, quint8 sequence,
                              const QUuid &cid, quint16 universe, quint8 options)
{
    // More than 512 slots would overflow the 12-bit length fields.
    const qsizetype slotCount = qBound(qsizetype(0), size, qsizetype(kSACNDmxSlots));
    const int count = 1 + int(slotCount);   // the start code and the slots
    WireWriter wire(out);
    wire.be16(kPreambleSize);
    wire.be16(kPostambleSize);
    wire.bytes(acnPacketIdentifierBytes().constData(), kAcnPidSize);
    wire.be16(quint16(kFlags + kRootLengthBase + count));
    wire.be32(kRootVectorData);
    wire.be32(cid.data1);
    wire.be16(cid.data2);
    wire.be16(cid.data3);
    wire.bytes(reinterpret_cast<const char *>(cid.data4), sizeof cid.data4);
    wire.be16(quint16(kFlags + kFramingLengthBase + count));
    wire.be32(kFramingVectorData);
    wire.bytes(sourceNameBytes().constData(), kSACNSourceNameSize);
    wire.u8(kSACNPriority);
    wire.be16(0);   // synchronization address
    wire.u8(sequence);
    wire.u8(options);
    wire.be16(universe);
    wire.be16(quint16(kFlags + kDmpLengthBase + count));
    wire.u8(kDmpVectorSetProperty);
    wire.u8(kDmpAddressDataType);
    wire.be16(0);   // first property address
    wire.be16(1);   // address increment
    wire.be16(quint16(count));
    wire.u8(quint8(kDmxStartCode));
    wire.bytes(dmxSlots, slotCount);
    return wire.size();
}

// ---- SACNMessage -----------------------------------------------------------

QByteArray SACNMessage::toPacket() const
{
    return writeWire(packetSize(), QDataStream::BigEndian, [this](QDataStream &stream) {
        writeRootLayer(stream);
        writeLayers(stream);
    });
}

void SACNMessage::readPacket(const QByteArray &packet)
{
    // The order matters: readLayers has no offset of its own and starts where readRootLayer left
    // the stream.
    readWire(packet, QDataStream::BigEndian, [this](QDataStream &stream) {
        readRootLayer(stream);
        readLayers(stream);
    });
}

// ---- SACNRootLayer ---------------------------------------------------------

SACNRootLayer::SACNRootLayer(int dataLength, quint32 vector, const QUuid &cid)
    : m_preambleSize(kPreambleSize),
      m_postambleSize(kPostambleSize),
      m_acnPid(acnPacketIdentifierBytes()),
      m_flagsAndLength(quint16(kFlags + kRootLengthBase + dataLength)),
      m_vector(vector),
      m_cid(cid)
{
}

void SACNRootLayer::writeRootLayer(QDataStream &stream) const
{
    stream << m_preambleSize << m_postambleSize;
    writeBlock(stream, m_acnPid);
    stream << m_flagsAndLength << m_vector;
    // The RFC 4122 byte order of the CID, written field by field so that no
    // temporary array is made per packet.
    stream << m_cid.data1 << m_cid.data2 << m_cid.data3;
    stream.writeRawData(reinterpret_cast<const char *>(m_cid.data4), sizeof m_cid.data4);
}

void SACNRootLayer::readRootLayer(QDataStream &stream)
{
    stream >> m_preambleSize >> m_postambleSize;
    readBlockInto(stream, m_acnPid, kAcnPidSize);
    // On a big-endian stream QUuid is read in RFC 4122 order, matching the field-by-field write
    // above. The values are taken as they come; nothing here checks the identifier or the vector.
    stream >> m_flagsAndLength >> m_vector >> m_cid;
}

QJsonObject SACNRootLayer::rootLayerToJson() const
{
    // Keys pair with rootLayerValues by index, so a new field must be added at the same position
    // there, here and in the labels of rootLayerToString. Numbers are stored as JSON strings.
    static const QStringList keys = {
        QStringLiteral("SACN Preamble"),    QStringLiteral("SACN Postamble"),
        QStringLiteral("SACN Acn Pid"),     QStringLiteral("SACN Root Flength"),
        QStringLiteral("SACN Root Vector"), QStringLiteral("SACN Cid")};
    const QStringList values = rootLayerValues(*this);
    QJsonObject json;
    for (int i = 0; i < keys.size(); ++i)
        json.insert(keys.at(i), values.at(i));
    return json;
}

int SACNRootLayer::rootLayerSize() const
{
    return kRootLayerSize;
}

QString SACNRootLayer::rootLayerToString() const
{
    static const QStringList labels = {
        QStringLiteral("Preamble size: "), QStringLiteral("Postamle size: "),
        QStringLiteral("Acn Pid: "),       QStringLiteral("Flength: "),
        QStringLiteral("Vector: "),        QStringLiteral("Cid: ")};
    const QStringList values = rootLayerValues(*this);
    QString text;
    for (int i = 0; i < labels.size(); ++i)
        text += labels.at(i) + values.at(i) + QStringLiteral("\r\n");
    return text;
}

// ---- SACNData --------------------------------------------------------------

SACNData::SACNData(const QByteArray &dmxSlots, quint8 sequence, const QUuid &cid,
                   quint16 universe)
    // More than 512 slots would overflow the 12-bit length fields and make an
    // invalid E1.31 packet: the buffer is cut to 512 slots after the start code.
    : SACNRootLayer(1 + int(qMin<qsizetype>(dmxSlots.size(), kSACNDmxSlots)), kRootVectorData,
                    cid),
      m_framingVector(kFramingVectorData),
      m_sourceName(sourceNameBytes()),
      m_priority(kSACNPriority),
      m_sequence(sequence),
      m_universe(universe),
      m_dmpVector(kDmpVectorSetProperty),
      m_addressDataType(kDmpAddressDataType),
      m_addressIncrement(1),
      // Shared, not copied, when the buffer is not cut.
      m_dmxSlots(dmxSlots.left(kSACNDmxSlots))
{
    // Set in the body because they depend on the slots after the cut. The count equals the data
    // length given to the root layer, since both use the same 512-slot limit; 600 bytes give 513
    // in both places.
    const int count = 1 + int(m_dmxSlots.size());
    m_propertyValueCount = quint16(count);
    m_framingFlagsAndLength = quint16(kFlags + kFramingLengthBase + count);
    m_dmpFlagsAndLength = quint16(kFlags + kDmpLengthBase + count);
}

// Delegating gives every field a defined value, with a count of 1 for the start code alone, before
// readPacket replaces them.
SACNData::SACNData() : SACNData(QByteArray(), 0, QUuid())
{
}

void SACNData::writeLayers(QDataStream &stream) const
{
    // Writes the stored lengths and count without recomputing them, so a message that was read
    // goes out with the values it arrived with.
    stream << m_framingFlagsAndLength << m_framingVector;
    writeBlock(stream, m_sourceName);
    stream << m_priority << m_syncAddress << m_sequence << m_options << m_universe
           << m_dmpFlagsAndLength << m_dmpVector << m_addressDataType << m_firstPropertyAddress
           << m_addressIncrement << m_propertyValueCount << m_startCode;
    writeBlock(stream, m_dmxSlots);
}

void SACNData::readLayers(QDataStream &stream)
{
    stream >> m_framingFlagsAndLength >> m_framingVector;
    readBlockInto(stream, m_sourceName, kSACNSourceNameSize);
    stream >> m_priority >> m_syncAddress >> m_sequence >> m_options >> m_universe
        >> m_dmpFlagsAndLength >> m_dmpVector >> m_addressDataType >> m_firstPropertyAddress
        >> m_addressIncrement >> m_propertyValueCount;
    // A count of 0 carries not even a start code.
    m_startCode = 0;
    if (m_propertyValueCount > 0)
        stream >> m_startCode;
    // The count includes the start code: 513 gives 512 slots, while 0 would give -1 and is raised
    // to 0. The buffer has to be sized first, because its size is also the number of bytes asked
    // for in the next call.
    m_dmxSlots = QByteArray(qMax(0, int(m_propertyValueCount) - 1), '\0');
    readBlockInto(stream, m_dmxSlots, m_dmxSlots.size());
}

int SACNData::packetSize() const
{
    // The 1 is the start code, which writeLayers always writes; 512 slots give 125 + 1 + 512 = 638
    // bytes.
    return kSACNHeaderSize + 1 + int(m_dmxSlots.size());
}
