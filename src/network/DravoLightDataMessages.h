#pragma once

#include "network/DravoFixedMessage.h"

// DMX-out (0x0101): port, flags, timer, universe, then every remaining byte
// of the datagram is DMX data (no length field). size() is 20 whatever the
// data length.
class DravoDMXOut : public DravoHeader
{
public:
    DravoDMXOut(quint32 sequence, quint8 port, quint8 flags, quint16 timer, quint32 universe,
                const QByteArray &data);
    explicit DravoDMXOut(const QByteArray &datagram);

    quint8 port() const { return m_port; }
    quint8 flags() const { return m_flags; }
    quint16 timer() const { return m_timer; }
    quint32 universe() const { return m_universe; }
    const QByteArray &data() const { return m_data; }

    QJsonObject toJson() const override;
    void writePayload(QDataStream &stream) const override;
    void readPayload(QDataStream &stream) override;
    int payloadSize() const override;
    QString payloadToString() const override;

protected:
    int datagramSizeHint() const override;

private:
    quint8 m_port = 0;
    quint8 m_flags = 0;
    quint16 m_timer = 0;
    quint32 m_universe = 0;
    QByteArray m_data;
};

// Port-out (0x0108): universe, port, pad, flags, length, start code, then
// `length` DMX slot values. A parsed message holds a 512-slot buffer; its
// length is kept within that buffer.
class DravoPortOut : public DravoHeader
{
public:
    DravoPortOut(quint32 sequence, quint32 universe, quint8 port, quint16 flags, quint16 startCode,
                 const QByteArray &data);
    explicit DravoPortOut(const QByteArray &datagram);

    quint32 universe() const { return m_universe; }
    quint8 port() const { return m_port; }
    quint8 pad() const { return m_pad; }
    quint16 flags() const { return m_flags; }
    quint16 length() const { return m_length; }
    quint16 startCode() const { return m_startCode; }
    const QByteArray &data() const { return m_data; }

    void writePayload(QDataStream &stream) const override;
    void readPayload(QDataStream &stream) override;
    int payloadSize() const override;
    QString payloadToString() const override;

private:
    quint32 m_universe = 0;
    quint8 m_port = 0;
    quint8 m_pad = 0;
    quint16 m_flags = 0;
    quint16 m_length = 0;
    quint16 m_startCode = 0;
    QByteArray m_data;
};

// Port-out sync (0x0109): one 32-bit pad.
class DravoPortOutSync : public DravoFixedMessage<DravoPortOutSync>
{
public:
    explicit DravoPortOutSync(const QByteArray &datagram);

    quint32 pad() const { return m_pad; }

    int payloadSize() const override;
    QString payloadToString() const override;

private:
    friend class DravoFixedMessage<DravoPortOutSync>;
    template <typename Self>
    static auto wireFields(Self &self)
    {
        return std::tie(self.m_pad);
    }

    quint32 m_pad = 0;
};
