#include "network/DravoMessageProcessor.h"

#include <QDebug>

#include "network/NetworkConstants.h"

QByteArray DravoMessageProcessor::buildDmxOut(quint32 sequence, quint8 port, quint8 flags,
                                              quint16 timer, quint32 universe,
                                              const QByteArray &data)
{
    return DravoDMXOut(sequence, port, flags, timer, universe, data).toDatagram();
}

QByteArray DravoMessageProcessor::buildPortOut(quint32 sequence, quint8 port, quint8 flags,
                                               quint32 universe, quint16 startCode,
                                               const QByteArray &data)
{
    return DravoPortOut(sequence, universe, port, flags, startCode, data).toDatagram();
}

template <typename Message>
void DravoMessageProcessor::announce(
    void (DravoMessageProcessor::*signal)(QSharedPointer<Message>, QString, ushort),
    const QByteArray &datagram, const QString &senderIp, ushort senderPort)
{
    emit(this->*signal)(QSharedPointer<Message>::create(datagram), senderIp, senderPort);
}

void DravoMessageProcessor::messageReceived(const QByteArray &datagram, const QString &senderIp,
                                            ushort senderPort)
{
    // Only the type decides the class; magic and version are not looked at.
    const quint16 type = DravoHeader(datagram).type();
    using P = DravoMessageProcessor;
    switch (type) {
    case DravoType::Ack:
        announce(&P::signalAck, datagram, senderIp, senderPort);
        break;
    case DravoType::Discovery:
        announce(&P::signalDiscover, datagram, senderIp, senderPort);
        break;
    case DravoType::DiscoveryReply:
        announce(&P::signalDiscoverReply, datagram, senderIp, senderPort);
        break;
    case DravoType::DiscoveryReplyV3:
        announce(&P::signalDiscoverReplyV3, datagram, senderIp, senderPort);
        break;
    case DravoType::DiscoverPorts:
        announce(&P::signalDiscoverPorts, datagram, senderIp, senderPort);
        break;
    case DravoType::DiscoverPortsReply:
        announce(&P::signalDiscoverPortsReply, datagram, senderIp, senderPort);
        break;
    case DravoType::BlinkScan:
        announce(&P::signalBlinkScan, datagram, senderIp, senderPort);
        break;
    case DravoType::BlinkScanSNReply:
        announce(&P::signalBlinkScanSNReply, datagram, senderIp, senderPort);
        break;
    case DravoType::BlinkScanCAReply:
        announce(&P::signalBlinkScanCAReply, datagram, senderIp, senderPort);
        break;
    case DravoType::BlinkScan2:
        announce(&P::signalBlinkScan2, datagram, senderIp, senderPort);
        break;
    case DravoType::BlinkScan2Reply:
        announce(&P::signalBlinkScan2Reply, datagram, senderIp, senderPort);
        break;
    case DravoType::EERead:
        announce(&P::signalEERead, datagram, senderIp, senderPort);
        break;
    case DravoType::EEReadReply:
        announce(&P::signalEEReadReply, datagram, senderIp, senderPort);
        break;
    case DravoType::Get:
        announce(&P::signalDGet, datagram, senderIp, senderPort);
        break;
    case DravoType::GetReply:
        announce(&P::signalDGetReply, datagram, senderIp, senderPort);
        break;
    case DravoType::Set:
        announce(&P::signalDSet, datagram, senderIp, senderPort);
        break;
    case DravoType::SetIdString:
        announce(&P::signalDSetIdString, datagram, senderIp, senderPort);
        break;
    case DravoType::SetIp:
        announce(&P::signalDSetIp, datagram, senderIp, senderPort);
        break;
    case DravoType::SetUniverse:
        announce(&P::signalDSetUniverse, datagram, senderIp, senderPort);
        break;
    case DravoType::PortOut:
        announce(&P::signalPortOut, datagram, senderIp, senderPort);
        break;
    case DravoType::PortOutSync:
        announce(&P::signalPortOutSync, datagram, senderIp, senderPort);
        break;
    case DravoType::DmxOut:
        announce(&P::signalDmxOut, datagram, senderIp, senderPort);
        break;
    case DravoType::RdmGet:
        announce(&P::signalDRdmGet, datagram, senderIp, senderPort);
        break;
    case DravoType::RdmGetReply:
        announce(&P::signalDRdmGetReply, datagram, senderIp, senderPort);
        break;
    case DravoType::RdmSet:
        announce(&P::signalDRdmSet, datagram, senderIp, senderPort);
        break;
    case DravoType::RdmSetReply:
        announce(&P::signalDRdmSetReply, datagram, senderIp, senderPort);
        break;
    default:
        qDebug().noquote() << QStringLiteral("Recieved Unhandled Dravo Message with type: ")
                                  + QString::number(type);
        break;
    }
}
