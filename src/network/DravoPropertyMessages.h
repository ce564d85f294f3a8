/*
 * Declares the messages for acknowledgement, property access, memory reads, addressing and the ID
 * string, each filled from a datagram at construction and read through const accessors. The types
 * made of integer fields hand DravoFixedMessage a tuple of references to those fields through
 * wireFields. The two that carry byte blocks derive from DravoHeader directly and override
 * writePayload and readPayload. payloadSize is a separate hand-written number, so a field added to
 * a tuple or a stream does not change it.
 */
#pragma once

#include "network/DravoFixedMessage.h"

// Acknowledgement (0x0102).
class DravoAck : public DravoFixedMessage<DravoAck>
{
public:
    explicit DravoAck(const QByteArray &datagram);

    quint32 status() const { return m_status; }

    int payloadSize() const override;
    QString payloadToString() const override;

private:
    // Lets the base class call wireFields, which is private here.
    friend class DravoFixedMessage<DravoAck>;
    // Self is deduced as const or non-const, so one list yields const references for writing and
    // mutable ones for reading, and the two directions cannot differ in order.
    template <typename Self>
    static auto wireFields(Self &self)
    {
        return std::tie(self.m_status);
    }

    // The initializer takes effect before the constructor body parses, so a field that parsing
    // does not reach reads as 0 and not as garbage.
    quint32 m_status = 0;
};

// Property set (0x0103).
class DravoSet : public DravoFixedMessage<DravoSet>
{
public:
    explicit DravoSet(const QByteArray &datagram);

    quint16 propertyName() const { return m_propertyName; }
    quint32 propertyValue() const { return m_propertyValue; }

    QJsonObject toJson() const override;
    int payloadSize() const override;
    QString payloadToString() const override;

private:
    friend class DravoFixedMessage<DravoSet>;
    // The reserved half-word is tied between name and value: 2 + 2 + 4 bytes make the 8 of
    // payloadSize. Without it the value would sit at payload offset 2 instead of 4.
    template <typename Self>
    static auto wireFields(Self &self)
    {
        return std::tie(self.m_propertyName, self.m_reserved, self.m_propertyValue);
    }

    quint16 m_propertyName = 0;
    quint16 m_reserved = 0;
    quint32 m_propertyValue = 0;
};

// Property get (0x0105).
class DravoGet : public DravoFixedMessage<DravoGet>
{
public:
    explicit DravoGet(const QByteArray &datagram);

    quint16 propertyName() const { return m_propertyName; }

    QJsonObject toJson() const override;
    int payloadSize() const override;
    QString payloadToString() const override;

private:
    friend class DravoFixedMessage<DravoGet>;
    // The reserved half-word fills the payload up to 4 bytes, the value of payloadSize.
    template <typename Self>
    static auto wireFields(Self &self)
    {
        return std::tie(self.m_propertyName, self.m_reserved);
    }

    quint16 m_propertyName = 0;
    quint16 m_reserved = 0;
};

// Property get reply (0x0106).
class DravoGetReply : public DravoFixedMessage<DravoGetReply>
{
public:
    explicit DravoGetReply(const QByteArray &datagram);

    quint16 propertyAddress() const { return m_propertyAddress; }
    quint32 propertyValue() const { return m_propertyValue; }

    QJsonObject toJson() const override;
    int payloadSize() const override;
    QString payloadToString() const override;

private:
    friend class DravoFixedMessage<DravoGetReply>;
    template <typename Self>
    static auto wireFields(Self &self)
    {
        return std::tie(self.m_propertyAddress, self.m_reserved, self.m_propertyValue);
    }

    quint16 m_propertyAddress = 0;
    quint16 m_reserved = 0;
    quint32 m_propertyValue = 0;
};

// Non-volatile memory read request (0x0203).
class DravoEERead : public DravoFixedMessage<DravoEERead>
{
public:
    explicit DravoEERead(const QByteArray &datagram);

    quint32 serialNumber() const { return m_serialNumber; }
    quint16 propertyAddress() const { return m_propertyAddress; }

    QJsonObject toJson() const override;
    int payloadSize() const override;
    QString payloadToString() const override;

private:
    friend class DravoFixedMessage<DravoEERead>;
    // The serial number leads and the reserved half-word closes the payload: 4 + 2 + 2 = 8 bytes.
    template <typename Self>
    static auto wireFields(Self &self)
    {
        return std::tie(self.m_serialNumber, self.m_propertyAddress, self.m_reserved);
    }

    quint32 m_serialNumber = 0;
    quint16 m_propertyAddress = 0;
    quint16 m_reserved = 0;
};

// Non-volatile memory read reply (0x0204).
class DravoEEReadReply : public DravoFixedMessage<DravoEEReadReply>
{
public:
    explicit DravoEEReadReply(const QByteArray &datagram);

    quint32 serialNumber() const { return m_serialNumber; }
    quint16 propertyAddress() const { return m_propertyAddress; }
    quint8 propertyValue() const { return m_propertyValue; }

    QJsonObject toJson() const override;
    int payloadSize() const override;
    QString payloadToString() const override;

private:
    friend class DravoFixedMessage<DravoEEReadReply>;
    // The value takes one byte here, not four as in DravoGetReply, and a reserved byte completes
    // the payload: 4 + 2 + 1 + 1 = 8.
    template <typename Self>
    static auto wireFields(Self &self)
    {
        return std::tie(self.m_serialNumber, self.m_propertyAddress, self.m_propertyValue, self.m_reserved);
    }

    quint32 m_serialNumber = 0;
    quint16 m_propertyAddress = 0;
    quint8 m_propertyValue = 0;
    quint8 m_reserved = 0;
};

// Set IP address (0x0003).
class DravoSetIp : public DravoHeader
{
public:
    explicit DravoSetIp(const QByteArray &datagram);

    // The octets in wire order, as a reference into the message: it is valid only while the
    // message lives, so copy the array to keep it longer.
    const QByteArray &ipAddress() const { return m_ip; }
    QString ipAddressText() const;

    void writePayload(QDataStream &stream) const override;
    void readPayload(QDataStream &stream) override;
    int payloadSize() const override;
    QString payloadToString() const override;

private:
    quint32 m_reserved32 = 0;
    // Given its 6 bytes by the constructor. The reserved fields are stored, not skipped, so that
    // writePayload can put back what was read.
    QByteArray m_reserved6;
    quint16 m_reserved16 = 0;
    QByteArray m_ip;
};

// Set universe (0x0005).
class DravoSetUniverse : public DravoFixedMessage<DravoSetUniverse>
{
public:
    explicit DravoSetUniverse(const QByteArray &datagram);

    quint32 universeNumber() const { return m_universe; }

    int payloadSize() const override;
    QString payloadToString() const override;

private:
    friend class DravoFixedMessage<DravoSetUniverse>;
    // The reserved word precedes the universe, which therefore starts at payload offset 4.
    template <typename Self>
    static auto wireFields(Self &self)
    {
        return std::tie(self.m_reserved, self.m_universe);
    }

    quint32 m_reserved = 0;
    quint32 m_universe = 0;
};

// Set identification string (0x0006): a 512-byte block whose text ends at
// its first zero byte, or at the end of the block.
class DravoSetIdString : public DravoHeader
{
public:
    // The block has this length however short its text is: the constructor allocates it,
    // readPayload asks for it and idString stops at it.
    static constexpr int kBlockSize = 512;

    explicit DravoSetIdString(const QByteArray &datagram);

    // The whole block, including whatever follows the first zero; idString gives the text alone.
    const QByteArray &block() const { return m_block; }
    QString idString() const;

    void writePayload(QDataStream &stream) const override;
    void readPayload(QDataStream &stream) override;
    int payloadSize() const override;
    QString payloadToString() const override;

protected:
    // Overridden because payloadSize leaves the block out.
    int datagramSizeHint() const override;

private:
    quint32 m_reserved = 0;
    QByteArray m_block;
};
