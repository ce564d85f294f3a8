#pragma once

#include <QByteArray>
#include <QObject>
#include <QSharedPointer>
#include <QString>

#include "network/DravoBlinkScanMessages.h"
#include "network/DravoDiscoveryMessages.h"
#include "network/DravoLightDataMessages.h"
#include "network/DravoPropertyMessages.h"
#include "network/DravoRdmMessages.h"

// Turns received Dravo datagrams into typed messages, and builds the two
// light-data datagrams the Dravo sender puts on the wire.
//
// A datagram is dispatched by its type field alone: the message is made on
// the heap and announced with the signal of its type. Ownership: the message
// travels in a QSharedPointer. Every receiver that wants to keep it keeps
// the pointer; it is freed once, when the last holder lets go, and at once
// when nothing is connected. This holds for queued connections too (a
// socket on its own thread), where the pointer keeps the message alive until
// delivery. Receivers must not delete the message themselves.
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
    // The bytes of each before its data.
    static constexpr int DmxOutFixedSize = 20;
    static constexpr int PortOutFixedSize = 24;
    // The same datagrams written in place into `out`, which has room for the
    // fixed part and the data; return the datagram's size. Allocate nothing.
    // writeDmxOut puts `lead` (the start code, when not null) before the data.
    static qsizetype writeDmxOut(char *out, quint32 sequence, quint8 port, quint8 flags,
                                 quint16 timer, quint32 universe, const char *data,
                                 qsizetype size, const char *lead = nullptr);
    static qsizetype writePortOut(char *out, quint32 sequence, quint8 port, quint8 flags,
                                  quint32 universe, quint16 startCode, const char *data,
                                  qsizetype size);

public slots:
    // Same arguments as the sockets' received-datagram signal.
    void messageReceived(const QByteArray &datagram, const QString &senderIp, ushort senderPort);

signals:
    void signalAck(QSharedPointer<DravoAck> message, QString senderIp, ushort senderPort);
    void signalDiscover(QSharedPointer<DravoDiscovery> message, QString senderIp, ushort senderPort);
    void signalDiscoverReply(QSharedPointer<DravoDiscoveryReply> message, QString senderIp,
                             ushort senderPort);
    void signalDiscoverReplyV3(QSharedPointer<DravoDiscoveryReplyV3> message, QString senderIp,
                               ushort senderPort);
    void signalDiscoverPorts(QSharedPointer<DravoDiscoverPorts> message, QString senderIp,
                             ushort senderPort);
    void signalDiscoverPortsReply(QSharedPointer<DravoDiscoverPortsReply> message,
                                  QString senderIp, ushort senderPort);
    void signalBlinkScan(QSharedPointer<DravoBlinkScan> message, QString senderIp,
                         ushort senderPort);
    void signalBlinkScanSNReply(QSharedPointer<DravoBlinkScanSNReply> message, QString senderIp,
                                ushort senderPort);
    void signalBlinkScanCAReply(QSharedPointer<DravoBlinkScanCAReply> message, QString senderIp,
                                ushort senderPort);
    void signalBlinkScan2(QSharedPointer<DravoBlinkScan2> message, QString senderIp,
                          ushort senderPort);
    void signalBlinkScan2Reply(QSharedPointer<DravoBlinkScan2Reply> message, QString senderIp,
                               ushort senderPort);
    void signalEERead(QSharedPointer<DravoEERead> message, QString senderIp, ushort senderPort);
    void signalEEReadReply(QSharedPointer<DravoEEReadReply> message, QString senderIp,
                           ushort senderPort);
    void signalDGet(QSharedPointer<DravoGet> message, QString senderIp, ushort senderPort);
    void signalDGetReply(QSharedPointer<DravoGetReply> message, QString senderIp,
                         ushort senderPort);
    void signalDSet(QSharedPointer<DravoSet> message, QString senderIp, ushort senderPort);
    void signalDSetIdString(QSharedPointer<DravoSetIdString> message, QString senderIp,
                            ushort senderPort);
    void signalDSetIp(QSharedPointer<DravoSetIp> message, QString senderIp, ushort senderPort);
    void signalDSetUniverse(QSharedPointer<DravoSetUniverse> message, QString senderIp,
                            ushort senderPort);
    void signalPortOut(QSharedPointer<DravoPortOut> message, QString senderIp, ushort senderPort);
    void signalPortOutSync(QSharedPointer<DravoPortOutSync> message, QString senderIp,
                           ushort senderPort);
    void signalDmxOut(QSharedPointer<DravoDMXOut> message, QString senderIp, ushort senderPort);
    void signalDRdmGet(QSharedPointer<DravoRdmGet> message, QString senderIp, ushort senderPort);
    void signalDRdmGetReply(QSharedPointer<DravoRdmGetReply> message, QString senderIp,
                            ushort senderPort);
    void signalDRdmSet(QSharedPointer<DravoRdmSet> message, QString senderIp, ushort senderPort);
    void signalDRdmSetReply(QSharedPointer<DravoRdmSetReply> message, QString senderIp,
                            ushort senderPort);

private:
    template <typename Message>
    void announce(void (DravoMessageProcessor::*signal)(QSharedPointer<Message>, QString, ushort),
                  const QByteArray &datagram, const QString &senderIp, ushort senderPort);
};
