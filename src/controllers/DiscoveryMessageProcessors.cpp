/*
 * Runs the path from a raw datagram to a discovery signal. The shared slot lets the family's
 * parse() read the datagram, puts the result to DiscoveryReplyCheck together with the current
 * adapter, and then either emits signalDiscoverReply or logs why the reply was dropped. The two
 * families differ in the address they hand on and in their log texts; neither decides whether a
 * reply is taken.
 */
#include "controllers/DiscoveryMessageProcessors.h"

#include "controllers/ControllerConstants.h"
#include "controllers/HalvoMessages.h"
#include "controllers/Vistro4Messages.h"

#include <QDebug>

using namespace ControllerConstants;

void DiscoveryMessageProcessor::parseReceivedMessage(QByteArray datagram, QString senderIp,
                                                     ushort senderPort)
{
    const Parsed reply = parse(datagram, senderIp, senderPort);
    // Asked anew for each datagram, so the source can name another adapter from one reply to the
    // next. The empty entry has no IPv4 address, which check() answers with NoAdapter.
    const QNetworkAddressEntry adapter = m_adapterSource ? m_adapterSource()
                                                         : QNetworkAddressEntry();
    const DiscoveryReplyCheck::Verdict verdict =
            DiscoveryReplyCheck::check(reply.fields, senderIp, reply.controllerAddress, adapter);
    if (verdict != DiscoveryReplyCheck::Accepted) {
        qDebug().noquote() << QString::fromLatin1(DroppedReplyText)
                                      .arg(QLatin1String(familyName()), senderIp, QString::number(senderPort),
                                           QLatin1String(DiscoveryReplyCheck::reasonText(verdict)));
        return;
    }
    // The cast to ushort loses nothing, since an accepted reply has a port of 1 to 65535.
    emit signalDiscoverReply(reply.controllerAddress, senderPort, ushort(reply.fields.commPort));
}

DiscoveryMessageProcessor::Parsed HalvoMessageProcessor::parse(const QByteArray &datagram,
                                                               const QString &senderIp,
                                                               ushort senderPort) const
{
    const HalvoDiscoverReply reply(datagram);
    // Logged before the check, so a reply dropped later appears here too.
    qDebug().noquote() << QString::asprintf(HalvoReceivedText, qPrintable(senderIp),
                                            int(senderPort),
                                            qPrintable(reply.reportedAddress()),
                                            int(reply.commPort()));
    return {reply.fields(), reply.reportedAddress()};
}

const char *HalvoMessageProcessor::familyName() const
{
    return HalvoType;
}

DiscoveryMessageProcessor::Parsed Vistro4MessageProcessor::parse(const QByteArray &datagram,
                                                                 const QString &senderIp,
                                                                 ushort senderPort) const
{
    Q_UNUSED(senderPort)
    qDebug().noquote() << Vistro4ReceivedText;
    const Vistro4DiscoverReply reply(datagram);
    return {reply.fields(), senderIp};
}

const char *Vistro4MessageProcessor::familyName() const
{
    return Vistro4Type;
}
