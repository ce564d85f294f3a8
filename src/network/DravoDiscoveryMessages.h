#pragma once

#include <QList>

#include "network/DravoFixedMessage.h"

// Discovery request (0x0001): the temporary IP.
class DravoDiscovery : public DravoFixedMessage<DravoDiscovery>
{
public:
    explicit DravoDiscovery(const QByteArray &datagram);

    quint32 tempIp() const { return m_tempIp; }

    QJsonObject toJson() const override;
    int payloadSize() const override;
    QString payloadToString() const override;

private:
    friend class DravoFixedMessage<DravoDiscovery>;
    template <typename Self>
    static auto wireFields(Self &self)
    {
        return std::tie(self.m_tempIp);
    }

    quint32 m_tempIp = 0;
};

// What both discovery replies carry: address, hardware address, protocol
// version, serial number, universe, then two zero-terminated strings (a
// multi-line ID string and a user-defined name). The values shown for
// manufacturer, firmware etc. are taken from the ID string's tagged lines.
//
// The strings are read from the raw datagram at offsets that follow the
// fixed part; a string that would start beyond the datagram is empty, and
// none is ever read past its end.
class DravoDiscoveryReplyBase : public DravoHeader
{
public:
    // Each string holds at most this many bytes (its buffer is 512 with the
    // terminating zero).
    static constexpr int kMaxStringLength = 511;

    const QByteArray &ipAddress() const { return m_ip; }
    const QByteArray &macAddress() const { return m_mac; }
    quint16 protocolVersion() const { return m_protocolVersion; }
    quint64 serialNumber() const { return m_serialNumber; }
    quint32 universe() const { return m_universe; }
    const QByteArray &idString() const { return m_idString; }
    const QByteArray &userDefinedNameBytes() const { return m_userDefinedName; }

    QString ipAddressText() const;
    QString macAddressText() const;
    QString userDefinedName() const;
    QString manufacturer() const;
    QString description() const;
    QString partNumber() const;
    QString firmwareVersion() const;

    QJsonObject toJson() const override;
    void writePayload(QDataStream &stream) const override;
    void readPayload(QDataStream &stream) override;
    int payloadSize() const override;
    QString payloadToString() const override;

protected:
    explicit DravoDiscoveryReplyBase(bool v3);

    int datagramSizeHint() const override;
    bool isV3() const { return m_v3; }
    QStringList idLines() const;
    // (label, value) pairs of the text and JSON forms, in their order.
    virtual QList<QPair<QString, QString>> textItems() const;

private:
    bool m_v3;
    QByteArray m_ip;
    QByteArray m_mac;
    quint16 m_protocolVersion = 0;
    quint64 m_serialNumber = 0;
    quint32 m_universe = 0;
    QByteArray m_idString;
    QByteArray m_userDefinedName;
};

// Discovery reply (0x0002): 32-bit serial number.
class DravoDiscoveryReply : public DravoDiscoveryReplyBase
{
public:
    explicit DravoDiscoveryReply(const QByteArray &datagram);
};

// Discovery reply V3 (0x000F): 64-bit serial number, "A:" firmware lines and a
// bootloader version.
class DravoDiscoveryReplyV3 : public DravoDiscoveryReplyBase
{
public:
    explicit DravoDiscoveryReplyV3(const QByteArray &datagram);

    QString bootloaderVersion() const;

protected:
    QList<QPair<QString, QString>> textItems() const override;
};

// Port discovery request (0x000A).
class DravoDiscoverPorts : public DravoFixedMessage<DravoDiscoverPorts>
{
public:
    explicit DravoDiscoverPorts(const QByteArray &datagram);

    quint8 pad() const { return m_pad; }

    int payloadSize() const override;
    QString payloadToString() const override;

private:
    friend class DravoFixedMessage<DravoDiscoverPorts>;
    template <typename Self>
    static auto wireFields(Self &self)
    {
        return std::tie(self.m_pad);
    }

    quint8 m_pad = 0;
};

struct DravoDiscoverPortsReplyEntry
{
    quint8 portNumber = 0;
    quint8 portType = 0;
    quint16 reserved16 = 0;
    quint32 reserved32 = 0;
};

// Port discovery reply (0x000B): a count and that many 8-byte port entries.
class DravoDiscoverPortsReply : public DravoHeader
{
public:
    explicit DravoDiscoverPortsReply(const QByteArray &datagram);

    quint8 portCount() const { return m_portCount; }
    const QList<DravoDiscoverPortsReplyEntry> &entries() const { return m_entries; }

    void writePayload(QDataStream &stream) const override;
    void readPayload(QDataStream &stream) override;
    int payloadSize() const override;
    QString payloadToString() const override;

private:
    quint8 m_portCount = 0;
    quint8 m_reserved8 = 0;
    quint16 m_reserved16 = 0;
    QList<DravoDiscoverPortsReplyEntry> m_entries;
};
