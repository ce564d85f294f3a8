#pragma once

#include <QByteArray>
#include <QNetworkAddressEntry>
#include <QString>

// The one-line texts of controller discovery, shared by both families.
namespace DiscoveryText {

// "3166485691:1:<adapter address>:<reply port>" and a line feed, in Latin-1.
QByteArray request(const QString &interfaceIp, quint16 replyPort);

// A reply: four fields separated by ":" (line feeds removed first), the
// third an address, the fourth a decimal port. The first two are not read.
struct ReplyFields {
    bool wellFormed = false;   // exactly four fields
    QString reportedAddress;   // empty unless well formed
    quint32 commPort = 0;      // 0 when absent or no decimal number
};
ReplyFields parseReply(const QByteArray &datagram);

} // namespace DiscoveryText

// Whether a discovery reply may be taken: it must come from the selected
// adapter's subnet, name a port 1..65535 and leave a controller address that
// is a unicast IPv4 address in that subnet (not its network or broadcast
// address, nor a loopback, multicast, broadcast or unspecified address,
// whatever the subnet's size; a loopback address only on an adapter on
// loopback itself), written as four plain decimal numbers. Anything else
// is dropped, since the address is where the user's credentials would go.
namespace DiscoveryReplyCheck {

enum Verdict {
    Accepted,
    Malformed,
    PortOutOfRange,
    NoAdapter,
    SenderOutsideSubnet,
    AddressOutsideSubnet,
    AddressNotDecimal,
    AddressNotUnicast,
};

Verdict check(const DiscoveryText::ReplyFields &reply, const QString &sender,
              const QString &controllerAddress, const QNetworkAddressEntry &adapter);

// The fixed log text of a verdict other than Accepted.
const char *reasonText(Verdict verdict);

} // namespace DiscoveryReplyCheck
