#pragma once

#include <QHostAddress>
#include <QList>
#include <QNetworkAddressEntry>
#include <QNetworkInterface>
#include <QPair>
#include <QString>

#include <functional>

// One network adapter as the network manager and the multicast socket objects
// see it. Usually read from the platform; tests build their own (loopback
// addresses) so that nothing is ever written on a real adapter.
struct NetworkAdapter {
    QString name;            // human-readable name
    QString hardwareAddress; // hardware address text
    int index = 0;           // platform interface index, 0 when unknown
    bool valid = true;
    bool running = false;
    bool loopback = false;
    bool canMulticast = false;
    QList<QNetworkAddressEntry> addressEntries;

    // Running, not loopback and multicast-capable: the adapters that the
    // multicast and Vistro4 discovery sockets open sockets for.
    bool isMulticastUsable() const { return valid && running && !loopback && canMulticast; }
    // The first IPv4 entry, or nullptr.
    const QNetworkAddressEntry *firstIPv4Entry() const;
    // The platform interface with this index (invalid when unknown), for
    // multicast group membership.
    QNetworkInterface platformInterface() const;

    static NetworkAdapter fromInterface(const QNetworkInterface &interface);
};

// Where the network manager takes its adapters from.
using NetworkAdapterSource = std::function<QList<NetworkAdapter>()>;

namespace NetworkAdapters {

// Every adapter of the machine, unrestricted.
QList<NetworkAdapter> scanPlatform();

// The default source: the platform scan.
NetworkAdapterSource platformSource();

// A process-wide restriction applied to every adapter list the manager or a
// socket object uses: only address entries inside one of the given subnets
// stay, and an adapter left without entries is dropped. Without a call, the
// environment variable LW_NETWORK_ADAPTERS (comma-separated "address/prefix"
// subnets, e.g. "127.0.0.0/8") sets it; unset means no restriction. A value
// that cannot be parsed allows no adapter at all.
using Subnet = QPair<QHostAddress, int>;
void setAllowedSubnets(const QList<Subnet> &subnets);
void clearAllowedSubnets();
QList<NetworkAdapter> restricted(QList<NetworkAdapter> adapters);

// A source's adapters with the process-wide restriction applied.
QList<NetworkAdapter> scan(const NetworkAdapterSource &source);

} // namespace NetworkAdapters
