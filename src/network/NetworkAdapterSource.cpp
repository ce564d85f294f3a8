/*
 * Turns the machine's interfaces, or a caller's own list, into NetworkAdapter values and filters
 * them by a process-wide list of allowed subnets. scan() is the way through: it takes the list
 * from the source and hands it to restricted(). The subnet list lives in one mutex-guarded object;
 * it is read from the environment on the first filtering, unless a setter decided it before.
 */
#include "network/NetworkAdapterSource.h"

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>

#include <optional>

namespace {

constexpr const char *AllowedSubnetsVariable = "LW_NETWORK_ADAPTERS";

struct Restriction {
    QMutex mutex;
    // Tells "not decided yet" from "decided: no restriction", which both leave subnets without a
    // value.
    bool initialised = false;
    // Empty optional: no restriction. Empty list: nothing allowed.
    std::optional<QList<NetworkAdapters::Subnet>> subnets;
};

Restriction &restriction()
{
    static Restriction r;
    return r;
}

std::optional<QList<NetworkAdapters::Subnet>> subnetsFromEnvironment()
{
    const QByteArray value = qgetenv(AllowedSubnetsVariable).trimmed();
    if (value.isEmpty())
        return std::nullopt;
    QList<NetworkAdapters::Subnet> subnets;
    for (const QByteArray &part : value.split(',')) {
        const auto subnet = QHostAddress::parseSubnet(QString::fromLatin1(part.trimmed()));
        if (subnet.first.isNull()) {
            qWarning() << AllowedSubnetsVariable << "cannot be read, no adapter is used:" << value;
            // The type is spelled out because the list must be present but empty; std::nullopt
            // would lift the restriction instead.
            return QList<NetworkAdapters::Subnet>{};
        }
        subnets.append(subnet);
    }
    return subnets;
}

} // namespace

const QNetworkAddressEntry *NetworkAdapter::firstIPv4Entry() const
{
    // The pointer leads into addressEntries, so it lasts only as long as this adapter lives and
    // its list stays unchanged.
    for (const QNetworkAddressEntry &entry : addressEntries) {
        if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
            return &entry;
    }
    return nullptr;
}

QNetworkInterface NetworkAdapter::platformInterface() const
{
    return index > 0 ? QNetworkInterface::interfaceFromIndex(index) : QNetworkInterface();
}

NetworkAdapter NetworkAdapter::fromInterface(const QNetworkInterface &interface)
{
    NetworkAdapter adapter;
    adapter.name = interface.humanReadableName();
    adapter.hardwareAddress = interface.hardwareAddress();
    adapter.index = interface.index();
    adapter.valid = interface.isValid();
    const auto flags = interface.flags();
    adapter.running = flags.testFlag(QNetworkInterface::IsRunning);
    adapter.loopback = flags.testFlag(QNetworkInterface::IsLoopBack);
    adapter.canMulticast = flags.testFlag(QNetworkInterface::CanMulticast);
    adapter.addressEntries = interface.addressEntries();
    return adapter;
}

namespace NetworkAdapters {

QList<NetworkAdapter> scanPlatform()
{
    QList<NetworkAdapter> adapters;
    const auto interfaces = QNetworkInterface::allInterfaces();
    adapters.reserve(interfaces.size());
    for (const QNetworkInterface &interface : interfaces)
        adapters.append(NetworkAdapter::fromInterface(interface));
    return adapters;
}

NetworkAdapterSource platformSource()
{
    return &scanPlatform;
}

void setAllowedSubnets(const QList<Subnet> &subnets)
{
    Restriction &r = restriction();
    QMutexLocker lock(&r.mutex);
    r.initialised = true;
    r.subnets = subnets;
}

void clearAllowedSubnets()
{
    Restriction &r = restriction();
    QMutexLocker lock(&r.mutex);
    // Stays true, so the environment is not read after this either.
    r.initialised = true;
    r.subnets.reset();
}

QList<NetworkAdapter> restricted(QList<NetworkAdapter> adapters)
{
    Restriction &r = restriction();
    QMutexLocker lock(&r.mutex);
    if (!r.initialised) {
        r.subnets = subnetsFromEnvironment();
        r.initialised = true;
    }
    if (!r.subnets)
        return adapters;
    const QList<Subnet> &subnets = *r.subnets;
    QList<NetworkAdapter> allowed;
    for (NetworkAdapter &adapter : adapters) {
        adapter.addressEntries.removeIf([&subnets](const QNetworkAddressEntry &entry) {
            for (const Subnet &subnet : subnets) {
                if (entry.ip().isInSubnet(subnet))
                    return false;
            }
            return true;
        });
        // Also drops an adapter that came without entries, whereas the early return above lets it
        // through when nothing is restricted.
        if (!adapter.addressEntries.isEmpty())
            allowed.append(std::move(adapter));
    }
    return allowed;
}

QList<NetworkAdapter> scan(const NetworkAdapterSource &source)
{
    // An empty std::function would throw when called, so it stands for the platform scan.
    return restricted(source ? source() : scanPlatform());
}

} // namespace NetworkAdapters
