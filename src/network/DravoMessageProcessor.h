#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// Turns received Dravo datagrams into typed messages, and builds the two
// light-data datagrams the Dravo sender puts on the wire.
class DravoMessageProcessor : public QObject
{
    Q_OBJECT
public:
    DravoMessageProcessor() = default;

    // DMX-out datagram: 20 + data.size() bytes. The data is sent as given
    // (the sender puts the start code in front).
    static QByteArray buildDmxOut(quint32 sequence, quint8 port, quint8 flags, quint16 timer,
                                  quint32 universe, const QByteArray &data);
    // Port-out datagram: 24 + data.size() bytes; flags go into the 16-bit
    // wire field with a zero upper byte.
    static QByteArray buildPortOut(quint32 sequence, quint8 port, quint8 flags, quint32 universe,
                                   quint16 startCode, const QByteArray &data);
};
