#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>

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
