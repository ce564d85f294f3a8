#pragma once

#include <QList>

#include "network/DravoFixedMessage.h"

// Blink scan request (0x0201).
class DravoBlinkScan : public DravoFixedMessage<DravoBlinkScan>
{
public:
    explicit DravoBlinkScan(const QByteArray &datagram);

    quint32 reserved() const { return m_reserved; }

    int payloadSize() const override;
    QString payloadToString() const override;

private:
    friend class DravoFixedMessage<DravoBlinkScan>;
    template <typename Self>
    static auto wireFields(Self &self)
    {
        return std::tie(self.m_reserved);
    }

    quint32 m_reserved = 0;
};

// Blink scan serial-number reply (0x0202).
class DravoBlinkScanSNReply : public DravoFixedMessage<DravoBlinkScanSNReply>
{
public:
    explicit DravoBlinkScanSNReply(const QByteArray &datagram);

    quint32 serialNumber() const { return m_serialNumber; }

    QJsonObject toJson() const override;
    int payloadSize() const override;
    QString payloadToString() const override;

private:
    friend class DravoFixedMessage<DravoBlinkScanSNReply>;
    template <typename Self>
    static auto wireFields(Self &self)
    {
        return std::tie(self.m_serialNumber);
    }

    quint32 m_serialNumber = 0;
};

// Blink scan count reply (0x0206): four 8-bit counts.
class DravoBlinkScanCAReply : public DravoFixedMessage<DravoBlinkScanCAReply>
{
public:
    static constexpr int kCountCount = 4;

    explicit DravoBlinkScanCAReply(const QByteArray &datagram);

    // index 0..3 for "Count 1" .. "Count 4"
    quint8 count(int index) const { return m_counts[index]; }

    QJsonObject toJson() const override;
    int payloadSize() const override;
    QString payloadToString() const override;

private:
    friend class DravoFixedMessage<DravoBlinkScanCAReply>;
    template <typename Self>
    static auto wireFields(Self &self)
    {
        return std::tie(self.m_counts[0], self.m_counts[1], self.m_counts[2], self.m_counts[3]);
    }

    quint8 m_counts[kCountCount] = {};
};

// Second-generation blink scan request (0x0207).
class DravoBlinkScan2 : public DravoFixedMessage<DravoBlinkScan2>
{
public:
    explicit DravoBlinkScan2(const QByteArray &datagram);

    quint8 port() const { return m_port; }
    quint8 scanType() const { return m_type; }

    QJsonObject toJson() const override;
    int payloadSize() const override;
    QString payloadToString() const override;

private:
    friend class DravoFixedMessage<DravoBlinkScan2>;
    template <typename Self>
    static auto wireFields(Self &self)
    {
        return std::tie(self.m_port, self.m_type, self.m_reserved);
    }

    quint8 m_port = 0;
    quint8 m_type = 0;
    quint16 m_reserved = 0;
};

// One thing found on a port by a second-generation blink scan.
struct DravoBlinkScan2ReplyEntry
{
    enum Type : quint8 { None = 0, Serial = 1, CA = 2, QLM = 3, RDM = 4 };

    quint8 portNumber = 0;
    quint8 type = None;
    quint8 length = 0;
    quint8 headerByte4 = 0; // fourth byte of the entry header, no known meaning
    quint16 location = 0;   // QLM entries only
    quint64 value = 0;      // serial number or identifier; 0 for CA entries
    quint32 nodeCount = 1;  // CA entries only

    static QString typeName(quint8 type);
    QString toString() const;
};

// Second-generation blink scan reply (0x0208): entry count, "more" flag and
// typed entries. An entry header (port, type, length, fourth byte) precedes
// the first entry and each CA entry after the first; the entries between
// share the header before them.
class DravoBlinkScan2Reply : public DravoHeader
{
public:
    explicit DravoBlinkScan2Reply(const QByteArray &datagram);

    quint8 entryCount() const { return m_entryCount; }
    quint8 more() const { return m_more; }
    const QList<DravoBlinkScan2ReplyEntry> &entries() const { return m_entries; }

    QJsonObject toJson() const override;
    // Writes the layout that reading expects, so a parsed reply writes back
    // to the datagram it came from.
    void writePayload(QDataStream &stream) const override;
    void readPayload(QDataStream &stream) override;
    int payloadSize() const override;
    QString payloadToString() const override;

private:
    quint8 m_entryCount = 0;
    quint8 m_more = 0;
    quint16 m_reserved = 0;
    QList<DravoBlinkScan2ReplyEntry> m_entries;
};
