#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QJsonObject>
#include <QString>

// Common ground of every Dravo message: parse from a datagram, write back
// into one, and the text and JSON forms. Every multi-byte field is
// little-endian unless a message says otherwise.
//
// Parsing never fails and never reads past the datagram: a field that is not
// wholly inside it reads as 0, a raw block stops at its end.
class DravoMessage
{
public:
    virtual ~DravoMessage() = default;

    // Fills the object from the datagram (header, then payload).
    void parse(const QByteArray &datagram);
    // The wire form; the object is not changed.
    QByteArray toDatagram() const;
    // headerSize() + payloadSize(); for some messages the fixed part only.
    int size() const { return headerSize() + payloadSize(); }
    // The datagram last parsed; empty for a message built field by field.
    const QByteArray &rawDatagram() const { return m_datagram; }

    virtual QJsonObject toJson() const;
    virtual void writeHeader(QDataStream &stream) const = 0;
    virtual void readHeader(QDataStream &stream) = 0;
    virtual int headerSize() const = 0;
    virtual QString headerToString() const = 0;
    virtual void writePayload(QDataStream &stream) const = 0;
    virtual void readPayload(QDataStream &stream) = 0;
    virtual int payloadSize() const = 0;
    virtual QString payloadToString() const = 0;

protected:
    DravoMessage() = default;
    DravoMessage(const DravoMessage &) = default;
    DravoMessage &operator=(const DravoMessage &) = default;

    // Bytes reserved for toDatagram(); messages whose wire form is longer
    // than size() give their full length so the datagram never regrows.
    virtual int datagramSizeHint() const { return size(); }

private:
    QByteArray m_datagram;
};

// The 12-byte header (magic, version, type, sequence). A bare header is what
// the receive dispatcher parses to learn a datagram's type.
class DravoHeader : public DravoMessage
{
public:
    DravoHeader() = default;
    DravoHeader(quint32 magic, quint16 version, quint16 type, quint32 sequence);
    explicit DravoHeader(const QByteArray &datagram);

    quint32 magic() const { return m_magic; }
    quint16 version() const { return m_version; }
    quint16 type() const { return m_type; }
    quint32 sequence() const { return m_sequence; }

    QJsonObject toJson() const override;
    void writeHeader(QDataStream &stream) const override;
    void readHeader(QDataStream &stream) override;
    int headerSize() const override;
    QString headerToString() const override;
    void writePayload(QDataStream &) const override {}
    void readPayload(QDataStream &) override {}
    int payloadSize() const override { return 0; }
    QString payloadToString() const override { return {}; }

private:
    quint32 m_magic = 0;
    quint16 m_version = 0;
    quint16 m_type = 0;
    quint32 m_sequence = 0;
};
