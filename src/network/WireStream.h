#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>

#include <cstring>

// Writing and reading a wire format through a data stream of a fixed byte
// order. The output array is reserved at its final size up front, so a packet
// is written without growing its buffer on the way.

template <typename WriteFields>
QByteArray writeWire(qsizetype capacity, QDataStream::ByteOrder order, WriteFields &&writeFields)
{
    QByteArray bytes;
    bytes.reserve(capacity);
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setByteOrder(order);
    writeFields(stream);
    return bytes;
}

// A field that is not wholly inside the bytes reads as 0 (the stream's
// read-past-end rule); a raw block read stops at the end of the bytes.
template <typename ReadFields>
void readWire(const QByteArray &bytes, QDataStream::ByteOrder order, ReadFields &&readFields)
{
    QDataStream stream(bytes);
    stream.setByteOrder(order);
    readFields(stream);
}

// Reads up to `count` raw bytes into the front of `block`, never past its end;
// what the stream does not hold stays as it was.
inline void readBlockInto(QDataStream &stream, QByteArray &block, qsizetype count)
{
    const qsizetype wanted = qBound<qsizetype>(0, count, block.size());
    if (wanted > 0)
        stream.readRawData(block.data(), int(wanted));
}

inline void writeBlock(QDataStream &stream, const QByteArray &block)
{
    stream.writeRawData(block.constData(), int(block.size()));
}

// Writes a wire format straight into memory the caller owns (a datagram
// buffer reused from frame to frame): the frame path builds its packets
// without a stream, a device or an array of their own. The caller gives room
// for everything written.
class WireWriter
{
public:
    explicit WireWriter(char *out) : m_begin(out), m_at(out) {}

    void u8(quint8 value) { *m_at++ = char(value); }
    void be16(quint16 value)
    {
        u8(quint8(value >> 8));
        u8(quint8(value));
    }
    void be32(quint32 value)
    {
        be16(quint16(value >> 16));
        be16(quint16(value));
    }
    void le16(quint16 value)
    {
        u8(quint8(value));
        u8(quint8(value >> 8));
    }
    void le32(quint32 value)
    {
        le16(quint16(value));
        le16(quint16(value >> 16));
    }
    void bytes(const char *data, qsizetype size)
    {
        if (size > 0)
            std::memcpy(m_at, data, size_t(size));
        m_at += qMax<qsizetype>(0, size);
    }
    void zeros(qsizetype size)
    {
        if (size > 0)
            std::memset(m_at, 0, size_t(size));
        m_at += qMax<qsizetype>(0, size);
    }
    // Bytes written so far.
    qsizetype size() const { return m_at - m_begin; }

private:
    char *m_begin;
    char *m_at;
};
