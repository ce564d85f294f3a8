#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QString>

// One RDM (ANSI E1.20) packet, big-endian:
//   start code, sub-start code, message length, destination UID (16 + 32
//   bits), source UID, transaction number, port ID / response type, message
//   count, sub-device, command class, parameter ID, PDL, parameter data,
//   checksum.
// Every RDMMsg constructed takes the next value of a process-wide 8-bit
// transaction counter (0 at start, wrapping from 255 to 0).
//
// The message length field is carried as stored, never computed. Packing
// uses the first PDL bytes of the parameter data (zeros where the data holds
// fewer); unpacking sizes the data to exactly PDL bytes.
class RDMMsg
{
public:
    static constexpr int kFixedSize = 26; // everything but the parameter data
    static constexpr quint8 kStartCode = 0xCC;
    static constexpr quint8 kSubStartCode = 0x01;
    static constexpr quint8 kDiscoveryCommandResponse = 0x11;
    static constexpr quint8 kGetCommandResponse = 0x21;
    static constexpr quint8 kSetCommandResponse = 0x31;
    static constexpr quint8 kResponseTypeNackReason = 2;

    RDMMsg();

    quint8 startCode() const { return m_startCode; }
    void setStartCode(quint8 value) { m_startCode = value; }
    quint8 subStartCode() const { return m_subStartCode; }
    void setSubStartCode(quint8 value) { m_subStartCode = value; }
    quint8 messageLength() const { return m_messageLength; }
    void setMessageLength(quint8 value) { m_messageLength = value; }
    quint16 destinationManufacturerId() const { return m_destManufacturer; }
    quint32 destinationDeviceId() const { return m_destDevice; }
    void setDestinationUid(quint16 manufacturerId, quint32 deviceId);
    quint16 sourceManufacturerId() const { return m_srcManufacturer; }
    quint32 sourceDeviceId() const { return m_srcDevice; }
    void setSourceUid(quint16 manufacturerId, quint32 deviceId);
    quint8 transactionNumber() const { return m_transactionNumber; }
    void setTransactionNumber(quint8 value) { m_transactionNumber = value; }
    // Port ID in requests, response type in responses.
    quint8 portIdOrResponseType() const { return m_portIdOrResponseType; }
    void setPortIdOrResponseType(quint8 value) { m_portIdOrResponseType = value; }
    quint8 messageCount() const { return m_messageCount; }
    void setMessageCount(quint8 value) { m_messageCount = value; }
    quint16 subDevice() const { return m_subDevice; }
    void setSubDevice(quint16 value) { m_subDevice = value; }
    quint8 commandClass() const { return m_commandClass; }
    void setCommandClass(quint8 value) { m_commandClass = value; }
    quint16 parameterId() const { return m_parameterId; }
    void setParameterId(quint16 value) { m_parameterId = value; }
    quint8 parameterDataLength() const { return m_pdl; }
    void setParameterDataLength(quint8 value) { m_pdl = value; }
    const QByteArray &parameterData() const { return m_parameterData; }
    void setParameterData(const QByteArray &data) { m_parameterData = data; }
    // The checksum field as last packed or unpacked.
    quint16 storedChecksum() const { return m_checksum; }
    // 0 unless an unpacked response carried a NACK reason.
    quint16 nackReason() const { return m_nackReason; }
    // The bytes last packed or unpacked.
    const QByteArray &rawPacket() const { return m_raw; }

    // Sum of every byte from the start code to the last parameter data byte,
    // kept to 16 bits.
    quint16 checksum() const;
    // The packet (26 + PDL bytes); stores the checksum and the raw bytes.
    QByteArray pack();
    void unpack(const QByteArray &bytes);
    // From a Dravo payload: start code, sub-start code and message length L,
    // then up to L more bytes (the rest of a packet of length L + 2).
    void readFrom(QDataStream &stream);
    // Into a Dravo payload: the packed bytes; the object is not changed.
    void writeTo(QDataStream &stream) const;
    // 26 + the parameter data held.
    int length() const;
    QString toString() const;

    static QString parameterName(quint16 parameterId);

private:
    QByteArray packedBody() const; // everything before the checksum
    QByteArray packedPacket(quint16 *checksumOut) const;
    QByteArray parameterBytes() const;

    quint8 m_startCode = kStartCode;
    quint8 m_subStartCode = kSubStartCode;
    quint8 m_messageLength = 0;
    quint16 m_destManufacturer = 0;
    quint32 m_destDevice = 0;
    quint16 m_srcManufacturer = 0;
    quint32 m_srcDevice = 0;
    quint8 m_transactionNumber;
    quint8 m_portIdOrResponseType = 0;
    quint8 m_messageCount = 0;
    quint16 m_subDevice = 0;
    quint8 m_commandClass = 0;
    quint16 m_parameterId = 0;
    quint8 m_pdl = 0;
    QByteArray m_parameterData;
    quint16 m_checksum = 0;
    quint16 m_nackReason = 0;
    QByteArray m_raw;
};
