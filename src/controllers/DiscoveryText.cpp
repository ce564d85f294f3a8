/*
 * Writes and reads the colon-separated discovery texts and decides whether a reply may be used.
 * parseReply() only splits and converts, leaving defaults where it fails; check() then judges
 * those fields, the sender and the controller address against one adapter. The first test to fail
 * names the verdict, which reasonText() turns into log text. No state is kept between calls.
 */
#include "controllers/DiscoveryText.h"

#include "controllers/ControllerAddress.h"
#include "controllers/ControllerConstants.h"

#include <QHostAddress>
#include <QList>

using namespace ControllerConstants;

namespace DiscoveryText {

QByteArray request(const QString &interfaceIp, quint16 replyPort)
{
    return QByteArray::number(DiscoveryMagic) + ':' + QByteArray::number(DiscoveryVersion) + ':'
            + interfaceIp.toLatin1() + ':' + QByteArray::number(replyPort) + '\n';
}

ReplyFields parseReply(const QByteArray &datagram)
{
    ReplyFields reply;
    QByteArray text = datagram;
    text.replace('\n', QByteArray());
    // Empty fields count: a trailing ":" after the port adds a fifth field and makes the reply
    // malformed, and an empty datagram gives one field.
    const QList<QByteArray> fields = text.split(':');
    if (fields.size() != DiscoveryReplyFields)
        return reply;
    reply.wellFormed = true;
    reply.reportedAddress = QString::fromUtf8(fields.at(2));
    bool ok = false;
    const uint port = fields.at(3).toUInt(&ok);
    // Text such as "80x" or a number beyond 32 bits becomes 0, and 70000 stays 70000; check()
    // refuses both as out of range.
    reply.commPort = ok ? port : 0;
    return reply;
}

} // namespace DiscoveryText

namespace DiscoveryReplyCheck {

namespace {

bool ipv4Of(const QString &text, quint32 *ipv4)
{
    bool ok = false;
    *ipv4 = QHostAddress(text).toIPv4Address(&ok);
    return ok;
}

// An address one controller can have on the adapter's network: not this
// machine (unless the adapter is on loopback itself, and so is all it
// reaches), not a group, not everyone, not no one.
bool isUnicastOn(quint32 address, const QNetworkAddressEntry &adapter)
{
    const QHostAddress host(address);
    if (host.isLoopback() && !adapter.ip().isLoopback())
        return false;
    if (host.isMulticast() || host.isBroadcast() || address == 0)
        return false;
    // The broadcast address the adapter was given, where it is not the usual one.
    return adapter.broadcast().isNull() || host != adapter.broadcast();
}

} // namespace

Verdict check(const DiscoveryText::ReplyFields &reply, const QString &sender,
              const QString &controllerAddress, const QNetworkAddressEntry &adapter)
{
    if (!reply.wellFormed)
        return Malformed;
    if (reply.commPort < 1 || reply.commPort > 65535)
        return PortOutOfRange;
    // Must precede the mask arithmetic: with an empty adapter, address and mask would both be 0
    // and any IPv4 address would count as inside the subnet.
    if (adapter.ip().protocol() != QAbstractSocket::IPv4Protocol)
        return NoAdapter;
    const quint32 mask = adapter.netmask().toIPv4Address();
    const quint32 network = adapter.ip().toIPv4Address() & mask;
    const quint32 broadcast = network | ~mask;
    const auto inSubnet = [&](quint32 ipv4) { return (ipv4 & mask) == network; };

    quint32 senderIPv4 = 0;
    if (!ipv4Of(sender, &senderIPv4) || !inSubnet(senderIPv4))
        return SenderOutsideSubnet;
    quint32 address = 0;
    if (!ipv4Of(controllerAddress, &address) || !inSubnet(address))
        return AddressOutsideSubnet;
    // Subnets of one or two addresses have no network or broadcast address.
    const bool hasNetworkAddress = ~mask > 1;
    // With a /30 mask ~mask is 3 and both ends are refused; with /31 it is 1 and both addresses
    // stay usable.
    if (hasNetworkAddress && (address == network || address == broadcast))
        return AddressOutsideSubnet;
    if (!isUnicastOn(address, adapter))
        return AddressNotUnicast;
    if (ControllerAddress::canonical(controllerAddress).isEmpty())
        return AddressNotDecimal;
    return Accepted;
}

const char *reasonText(Verdict verdict)
{
    switch (verdict) {
    case Accepted:
        return "";
    case Malformed:
        return MalformedReplyText;
    case PortOutOfRange:
        return PortOutOfRangeText;
    case NoAdapter:
        return NoAdapterText;
    case SenderOutsideSubnet:
        return SenderOutsideSubnetText;
    case AddressOutsideSubnet:
        return AddressOutsideSubnetText;
    case AddressNotDecimal:
        return AddressNotDecimalText;
    case AddressNotUnicast:
        return AddressNotUnicastText;
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new verdict lacks its text.
    return "";
}

} // namespace DiscoveryReplyCheck
