#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include "network/NetworkConstants.h"

// E1.31 (sACN) data packet: root layer, framing layer and DMP layer, all
// big-endian. Every packet of the process carries the same source name and
// priority; the universe, the CID and the sequence number are given by the
// sender (see SACNCid.h and PacketSequence.h).

// The one entry of the sender: the packet of a port buffer whose byte 0 is
// DMX slot 1. The property values are the start code 0x00 followed by the
// buffer's slots; a buffer longer than 512 slots is cut to 512, so the packet
// is at most 638 bytes.
QByteArray buildSACNDataPacket(const QByteArray &dmxSlots, quint8 sequence, const QUuid &cid,
                               quint16 universe = kSACNUniverse);
// The largest data packet: the header, the start code and 512 slots.
inline constexpr int kSACNMaxPacketSize = kSACNHeaderSize + kSACNMaxSlots;
// The same packet written in place into `out`, which has room for
// kSACNMaxPacketSize bytes; returns the packet's size. Allocates nothing.
// options: the framing layer's options byte (kSACNOptionStreamTerminated
// for a stream's last packets).
qsizetype writeSACNDataPacket(char *out, const char *dmxSlots, qsizetype size, quint8 sequence,
                              const QUuid &cid, quint16 universe = kSACNUniverse,
                              quint8 options = 0);

// Abstract sACN message: the root layer and the layers below it.
class SACNMessage
{
public:
    virtual ~SACNMessage() = default;

    virtual void writeRootLayer(QDataStream &stream) const = 0;
    virtual void readRootLayer(QDataStream &stream) = 0;
    virtual void writeLayers(QDataStream &stream) const = 0;
    virtual void readLayers(QDataStream &stream) = 0;

    // Root layer, then the layers below, on a big-endian stream.
    QByteArray toPacket() const;
    void readPacket(const QByteArray &packet);

protected:
    SACNMessage() = default;
    SACNMessage(const SACNMessage &) = default;
    SACNMessage &operator=(const SACNMessage &) = default;

    virtual int packetSize() const = 0;
};

class SACNRootLayer : public SACNMessage
{
public:
    // dataLength counts the property values (start-code slot included).
    SACNRootLayer(int dataLength, quint32 vector, const QUuid &cid);

    quint16 preambleSize() const { return m_preambleSize; }
    quint16 postambleSize() const { return m_postambleSize; }
    const QByteArray &acnPacketIdentifier() const { return m_acnPid; }
    quint16 rootFlagsAndLength() const { return m_flagsAndLength; }
    quint32 rootVector() const { return m_vector; }
    const QUuid &cid() const { return m_cid; }

    void writeRootLayer(QDataStream &stream) const override;
    void readRootLayer(QDataStream &stream) override;

    // Diagnostic forms of the root layer.
    virtual QJsonObject rootLayerToJson() const;
    virtual int rootLayerSize() const;
    virtual QString rootLayerToString() const;

private:
    quint16 m_preambleSize;
    quint16 m_postambleSize;
    QByteArray m_acnPid;
    quint16 m_flagsAndLength;
    quint32 m_vector;
    QUuid m_cid;
};

class SACNData : public SACNRootLayer
{
public:
    // dmxSlots: slot 1 first, at most 512 are used.
    SACNData(const QByteArray &dmxSlots, quint8 sequence, const QUuid &cid,
             quint16 universe = kSACNUniverse);
    // An empty packet to read into.
    SACNData();

    quint16 framingFlagsAndLength() const { return m_framingFlagsAndLength; }
    quint32 framingVector() const { return m_framingVector; }
    const QByteArray &sourceName() const { return m_sourceName; }
    quint8 priority() const { return m_priority; }
    quint16 synchronizationAddress() const { return m_syncAddress; }
    quint8 sequenceNumber() const { return m_sequence; }
    quint8 options() const { return m_options; }
    quint16 universe() const { return m_universe; }
    quint16 dmpFlagsAndLength() const { return m_dmpFlagsAndLength; }
    quint8 dmpVector() const { return m_dmpVector; }
    quint8 addressAndDataType() const { return m_addressDataType; }
    quint16 firstPropertyAddress() const { return m_firstPropertyAddress; }
    quint16 addressIncrement() const { return m_addressIncrement; }
    quint16 propertyValueCount() const { return m_propertyValueCount; }
    // The first property value: the start code of the slots.
    quint8 startCode() const { return m_startCode; }
    // The property values after the start code: DMX slot 1 first.
    const QByteArray &dmxSlots() const { return m_dmxSlots; }

    void writeLayers(QDataStream &stream) const override;
    void readLayers(QDataStream &stream) override;

protected:
    int packetSize() const override;

private:
    quint16 m_framingFlagsAndLength;
    quint32 m_framingVector;
    QByteArray m_sourceName;
    quint8 m_priority;
    quint16 m_syncAddress = 0;
    quint8 m_sequence;
    quint8 m_options = 0;
    quint16 m_universe;
    quint16 m_dmpFlagsAndLength;
    quint8 m_dmpVector;
    quint8 m_addressDataType;
    quint16 m_firstPropertyAddress = 0;
    quint16 m_addressIncrement;
    quint16 m_propertyValueCount;
    quint8 m_startCode = quint8(kDmxStartCode);
    QByteArray m_dmxSlots;
};
