#pragma once

#include "PatientWaits.h"
#include "network/NetworkAdapterSource.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

// Test adapters on the loopback device. The network code takes them for real
// adapters (running, not flagged loopback), but every address is in
// 127.0.0.0/8, so nothing a test sends can leave the machine.
namespace LoopbackNetwork {

// True in a network namespace where no interface but loopback has an address
// (unshare -rn); tests that bind to any address or join groups require it.
// Asked once, at the first call.
bool isIsolated();
// The same, asked now.
bool onlyLoopbackHasAddresses();

// address/prefixLength on the loopback device; broadcast address derived
// (127.0.0.2/8 has 127.255.255.255). Multicast-capable only when isolated:
// the multicast and Vistro4 sockets bind to any address, which a test may do
// only in a namespace of its own.
// (Inline: lw_testsupport links before lw_network.)
inline NetworkAdapter adapter(const QString &address = QStringLiteral("127.0.0.2"),
                              int prefixLength = 8,
                              const QString &name = QStringLiteral("Loopback test adapter"))
{
    QNetworkAddressEntry entry;
    entry.setIp(QHostAddress(address));
    entry.setPrefixLength(prefixLength);
    const quint32 ip = entry.ip().toIPv4Address();
    const quint32 mask = entry.netmask().toIPv4Address();
    entry.setBroadcast(QHostAddress((ip & mask) | ~mask));

    NetworkAdapter adapter;
    adapter.name = name;
    adapter.hardwareAddress = QStringLiteral("00:00:00:00:00:00");
    adapter.index = QNetworkInterface::interfaceIndexFromName(QStringLiteral("lo"));
    adapter.running = true;
    adapter.canMulticast = isIsolated();
    adapter.addressEntries = {entry};
    return adapter;
}

inline NetworkAdapterSource source(const QList<NetworkAdapter> &adapters)
{
    return [adapters] { return adapters; };
}

// Restricts every adapter list of the process (manager and sockets) to
// 127.0.0.0/8 and ::1: a platform scan by mistake then finds nothing to send on.
inline void restrictToLoopback()
{
    NetworkAdapters::setAllowedSubnets({QHostAddress::parseSubnet(QStringLiteral("127.0.0.0/8")),
                                        QHostAddress::parseSubnet(QStringLiteral("::1/128"))});
}

// Sends one datagram from 127.0.0.1 (any free port) to a loopback address.
bool sendDatagram(const QHostAddress &to, quint16 port, const QByteArray &datagram);

} // namespace LoopbackNetwork

// Receives the datagrams arriving at one address and port on a thread of its
// own, through a plain socket (share address, large receive buffer).
class LoopbackReceiver
{
public:
    struct Datagram {
        QByteArray data;
        QHostAddress sender;
        quint16 senderPort = 0;
        // When the system took it in, in nanoseconds of its real-time clock
        // (0 when it gave no time): only differences tell anything. Gaps
        // between datagrams as on the wire, however late the receiving
        // thread ran.
        qint64 arrivedNs = 0;
    };

    LoopbackReceiver(const QHostAddress &address, quint16 port);
    ~LoopbackReceiver();
    LoopbackReceiver(const LoopbackReceiver &) = delete;
    LoopbackReceiver &operator=(const LoopbackReceiver &) = delete;

    bool isBound() const { return m_descriptor >= 0; }
    // Joins a multicast group on the loopback device (bind to the group's
    // address and port for this).
    bool joinGroup(const QHostAddress &group);
    int count() const;
    // Waits until count datagrams have arrived or the time is up; returns
    // every datagram received so far, in arrival order.
    QList<Datagram> waitFor(int count, int timeoutMs = PatientWaitMs) const;
    // Returns and forgets everything received so far.
    QList<Datagram> take();
    // Returns and forgets what arrived before a marker sent to the receiver
    // now: loopback keeps the order, so that is everything sent to it so far.
    // The marker is left out; one that does not come in time gives a single
    // datagram saying so.
    QList<Datagram> settle(int timeoutMs = 30000);

private:
    void run();

    QHostAddress m_address;
    quint16 m_port = 0;
    int m_descriptor = -1;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_arrived;
    QList<Datagram> m_datagrams;
    std::thread m_thread;
};

// Collects the debug log of every thread while it lives (the network code
// reports failures only there).
class LoopbackLogCapture
{
public:
    LoopbackLogCapture();
    ~LoopbackLogCapture();
    LoopbackLogCapture(const LoopbackLogCapture &) = delete;
    LoopbackLogCapture &operator=(const LoopbackLogCapture &) = delete;

    QStringList lines() const;
    // Lines that contain text.
    QStringList linesContaining(const QString &text) const;
    void clear();
};
