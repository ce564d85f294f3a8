#pragma once

// Small builders of raw Dravo datagrams for the message tests.

#include <QByteArray>
#include <QtEndian>

// Header with the protocol magic, version 1, the given type and sequence 1,
// followed by the payload.
inline QByteArray dravoDatagram(quint16 type, const QByteArray &payload = {})
{
    QByteArray datagram = QByteArray::fromHex("04 01 DC 4A 01 00");
    datagram.append(char(type & 0xFF)).append(char(type >> 8));
    datagram.append(QByteArray::fromHex("01 00 00 00"));
    return datagram + payload;
}

inline QByteArray le16(quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    return QByteArray(bytes, 2);
}

inline QByteArray le32(quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    return QByteArray(bytes, 4);
}

inline QByteArray le64(quint64 value)
{
    char bytes[8];
    qToLittleEndian(value, bytes);
    return QByteArray(bytes, 8);
}
