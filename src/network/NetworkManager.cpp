/*
 * Sends and receives datagrams through eight socket objects per adapter address, each on its own
 * thread. refreshInterfaces() scans the adapters, addInterface() opens the objects for a new
 * address, and sends go through the set of the selected address. A unicast is written at once or,
 * between holdWrites() and flushWrites(), gathered and written in one pass by writeHeld(). Write
 * results meet in recordOutput(), which leads to a rate-limited signal when an adapter starts or
 * stops failing. Received datagrams cross over through m_received and leave as signals in
 * relayReceived().
 */
#include "network/NetworkManager.h"

#include "network/ArtNetSocket.h"
#include "network/DatagramWriteThreads.h"
#include "network/DravoSocket.h"
#include "network/HalvoSocket.h"
#include "network/PharosSocket.h"
#include "network/SACNSocket.h"
#include "network/SocketConstants.h"
#include "network/SocketThread.h"
#include "network/TFTPSocket.h"
#include "network/Vistro4Socket.h"
#include "network/mDNSSocket.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>

namespace {

// Cleared by the destructor as well as by destroyInstance(), so that deleting the manager directly
// leaves no dangling pointer.
NetworkManager *s_instance = nullptr;

// Runs fn on the socket object's own thread and returns once it ran.
void onSocketThread(const std::vector<std::unique_ptr<SocketThread>> &threads,
                    const UdpSocketObject *socket, const std::function<void()> &fn)
{
    for (const std::unique_ptr<SocketThread> &thread : threads) {
        // Without a matching thread fn does not run at all, which is why sendDiscovery() starts
        // its result at false.
        if (thread->object() == socket)
            thread->call(fn);
    }
}

// The fewest held datagrams whose sockets are written side by side: below,
// waking the threads costs more than the writes. A socket's datagrams are
// shared out in shares of at least as many, so that each share still
// leaves in full batches.
constexpr size_t SideBySideWriteMinimum = 64;

// The share of a socket's datagrams a destination falls into: spread by a
// multiplicative hash, as neighbouring addresses are the common case.
int shareOf(quint32 ipv4, int shares)
{
    return int(((ipv4 * 0x9E3779B1u) >> 16) % quint32(shares));
}

// The per-protocol signals, by the index a received datagram carries.
constexpr std::array<void (NetworkManager::*)(QByteArray, QString, ushort), 8> Relays {
        &NetworkManager::messageReceived,      &NetworkManager::artNetMessageReceived,
        &NetworkManager::sacnMessageReceived,  &NetworkManager::pharosMessageReceived,
        &NetworkManager::halvoMessageReceived, &NetworkManager::tftpMessageReceived,
        &NetworkManager::dnsMessageReceived,   &NetworkManager::vr4MessageReceived,
};

NetworkAdapterSource &defaultSource()
{
    // Stays an empty function until setDefaultAdapterSource() is called; NetworkAdapters::scan()
    // then falls back to the platform.
    static NetworkAdapterSource source;
    return source;
}

} // namespace

NetworkManager::NetworkManager(NetworkAdapterSource source, QObject *parent)
    : QObject(parent), m_source(std::move(source)), m_outputSignalTimer(new QTimer(this)),
      m_outputWaker([this] { scheduleOutputSignal(); }),
      m_received([this](std::vector<ReceivedDatagram> &datagrams) { relayReceived(datagrams); })
{
    m_outputSignalTimer->setSingleShot(true);
    // A coarse timer may fire up to 5 % early.
    m_outputSignalTimer->setTimerType(Qt::PreciseTimer);
    connect(m_outputSignalTimer, &QTimer::timeout, this, &NetworkManager::handleOutputSignalTimer);
    // Runs for the manager's whole life; the times of the output signal are measured on it.
    m_outputClock.start();
}

NetworkManager::~NetworkManager()
{
    // Comes first because the socket threads call into m_received: they have to end while the
    // members still exist.
    shutdown();
    if (s_instance == this)
        s_instance = nullptr;
}

NetworkManager *NetworkManager::instance()
{
    if (!s_instance) {
        s_instance = new NetworkManager(defaultSource());
        // The worker threads must be joined before the application goes away.
        qAddPostRoutine(&NetworkManager::destroyInstance);
        // Called once s_instance is set, so code reached from here that asks for the instance gets
        // this one and does not create another.
        s_instance->refreshInterfaces();
    }
    return s_instance;
}

void NetworkManager::destroyInstance()
{
    // Keeps the routine from running again at application exit; a later instance() registers it
    // anew.
    qRemovePostRoutine(&NetworkManager::destroyInstance);
    delete s_instance;
    s_instance = nullptr;
}

// Has an effect only before instance() creates the manager, which takes its own copy of the
// source.
void NetworkManager::setDefaultAdapterSource(NetworkAdapterSource source)
{
    defaultSource() = std::move(source);
}

// Takes at most one address per adapter, its first IPv4 one. The scan only adds or updates: an
// address it no longer finds keeps its sockets and its info.
NetworkManager::InterfaceInfo NetworkManager::refreshInterfaces()
{
    m_lastScan = NetworkAdapters::scan(m_source);
    // Set before addInterface() is called, which would otherwise scan again and replace the list
    // that taken points into.
    m_scanned = true;
    const QHostAddress localhost(QHostAddress::LocalHost);
    for (const NetworkAdapter &adapter : std::as_const(m_lastScan)) {
        if (!adapter.valid || !adapter.running)
            continue;
        const QNetworkAddressEntry *taken = nullptr;
        for (const QNetworkAddressEntry &entry : adapter.addressEntries) {
            if (entry.ip() == localhost)
                break;
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol) {
                taken = &entry;
                break;
            }
        }
        if (!taken)
            continue;
        const QString address = taken->ip().toString();
        m_interfaceInfo[address] = {
            {QString::fromLatin1(SocketConstants::AdapterNameKey), adapter.name},
            {QString::fromLatin1(SocketConstants::AdapterHardwareAddressKey),
             adapter.hardwareAddress},
            {QString::fromLatin1(SocketConstants::AdapterNetmaskKey),
             taken->netmask().toString()},
        };
        if (!m_adapters.contains(address))
            addInterface(taken);
        // The first usable adapter becomes the selection, after its sockets exist so that the
        // route can be found. The multicast groups are not joined here but in selectInterface().
        if (m_selected.isEmpty()) {
            m_selected = address;
            updateSelectedRoute();
        }
    }
    return m_interfaceInfo;
}

void NetworkManager::clearInterfaceInfo()
{
    m_interfaceInfo.clear();
}

void NetworkManager::selectInterface(const QString &address)
{
    if (!m_adapters.contains(address)) {
        qDebug() << SocketConstants::SelectUnknownAdapterText;
        return;
    }
    // Emitted while the old route still holds, so that a directly connected listener can send its
    // last datagrams to the old adapter. Choosing the same address again emits nothing.
    if (address != m_selected && m_selectedSet)
        emit selectedInterfaceAboutToChange();
    m_selected = address;
    updateSelectedRoute();
    const auto it = m_sockets.find(address);
    if (it == m_sockets.end())
        return;
    // Joined on the sockets' own threads; a second selection finds the
    // memberships in place and adds nothing.
    SocketSet &set = it->second;
    onSocketThread(set.threads, set.pharos, [&set] { set.pharos->joinMulticastGroups(); });
    onSocketThread(set.threads, set.mdns, [&set] { set.mdns->joinMulticastGroups(); });
}

QStringList NetworkManager::interfaceAddresses() const
{
    return m_adapters.keys();
}

bool NetworkManager::send(const QString &destination, const QByteArray &datagram, int protocol)
{
    return sendBuilt(destination, protocol, datagram.size(), [&datagram](char *out) {
        // An empty datagram skips memcpy, whose pointers must be valid even for zero bytes.
        if (!datagram.isEmpty())
            std::memcpy(out, datagram.constData(), size_t(datagram.size()));
        return datagram.size();
    });
}

// Gives the place where the next datagram is built: behind the held ones while holding, else at
// the start of a scratch buffer that each datagram overwrites. With 1000 bytes of storage, 900
// used and 300 wanted, it needs 1200 and grows to 1500.
char *NetworkManager::datagramRoom(qsizetype size)
{
    std::vector<char> &storage = m_holding ? m_heldBytes : m_scratch;
    const size_t used = m_holding ? size_t(m_heldUsed) : 0;
    // Grows, by at least half, only while frames outgrow it; never shrinks.
    if (storage.size() < used + size_t(size))
        storage.resize(std::max(used + size_t(size), storage.size() + storage.size() / 2));
    // Valid until the storage next grows, which is why held writes keep offsets that writeHeld()
    // turns into pointers.
    return storage.data() + used;
}

// While writes are held, data must be what datagramRoom() returned last, since a unicast is stored
// only as an offset. True then means accepted, not written; a later failure shows up in the count
// of flushWrites(). A refused datagram returns false without being counted as failed output.
bool NetworkManager::sendRoom(const QString &destination, const char *data, qsizetype size,
                              int protocol)
{
    using namespace SocketConstants;
    SocketSet *set = m_selectedSet;
    if (!set)
        return false;
    // Sent while the room is still valid; no copy is made.
    const QByteArray datagram = QByteArray::fromRawData(data, size);

    // An empty destination, or the adapter itself, means everyone on its network.
    if (destination.isEmpty() || destination == m_selected) {
        // Writing what is held leaves the held storage (and data) in place.
        if (m_holding)
            writeHeld();
        // Broadcasts and multicasts are not held. What was held has just gone out, so this
        // datagram still follows the ones sent before it.
        bool written = false;
        switch (protocol) {
        case ProtocolDravo:
            written = set->dravo->sendBroadcast(datagram);
            break;
        case ProtocolArtNet:
            written = set->artNet->sendBroadcast(datagram);
            break;
        case ProtocolPharos:
            written = set->pharos->sendMulticast(datagram);
            break;
        case ProtocolMdns:
            written = set->mdns->sendMulticast(datagram);
            break;
        default:
            return false;
        }
        recordOutput(*set, written ? 1 : 0, written ? 0 : 1);
        return written;
    }

    const UdpSocketObject *socket = nullptr;
    quint16 port = 0;
    if (!unicastRoute(*set, protocol, &socket, &port))
        return false;
    quint32 ipv4 = 0;
    bool isIPv4 = false;
    if (!subnetDecision(destination, &ipv4, &isIPv4) || !isIPv4)
        return false;
    if (m_holding) {
        // Built at the end of the held storage: it only has to be kept.
        m_held.push_back({set, socket, ipv4, port, m_heldUsed, size});
        // Moves the next datagramRoom() past these bytes. The refusals above leave it alone, so
        // their room is simply used again.
        m_heldUsed += size;
        return true;
    }
    const bool written = socket->writeTo(ipv4, port, datagram);
    recordOutput(*set, written ? 1 : 0, written ? 0 : 1);
    return written;
}

// Fills socket and port only when it returns true. The two discovery protocols have no entry here
// and go through sendDiscovery().
bool NetworkManager::unicastRoute(const SocketSet &set, int protocol,
                                  const UdpSocketObject **socket, quint16 *port)
{
    using namespace SocketConstants;
    switch (protocol) {
    case ProtocolDravo:
        *socket = set.dravo;
        *port = DravoPort;
        return true;
    case ProtocolSacn:
        *socket = set.sacn;
        *port = SacnPort;
        return true;
    case ProtocolArtNet:
        *socket = set.artNet;
        *port = ArtNetPort;
        return true;
    case ProtocolPharos:
        *socket = set.pharos;
        *port = PharosPort;
        return true;
    case ProtocolTftp:
        *socket = set.tftp;
        *port = TftpPort;
        return true;
    case ProtocolMdns:
        *socket = set.mdns;
        *port = MdnsPort;
        return true;
    default:
        return false;
    }
}

// Tells which address sendRoom() would write to, without sending. Both must choose alike, so a
// change to the cases of one belongs in the other. On false, *ipv4 may have been written all the
// same, so check the result first.
bool NetworkManager::wireAddress(const QString &destination, int protocol, quint32 *ipv4)
{
    using namespace SocketConstants;
    if (!m_selectedSet)
        return false;
    // The paths of sendRoom.
    if (destination.isEmpty() || destination == m_selected) {
        switch (protocol) {
        case ProtocolDravo:
        case ProtocolArtNet:
            *ipv4 = m_selectedBroadcast;
            // 0 is what updateSelectedRoute() stores when the adapter has no broadcast address.
            return m_selectedBroadcast != 0;
        case ProtocolPharos: {
            static const quint32 group = QHostAddress(QLatin1String(PharosGroup)).toIPv4Address();
            *ipv4 = group;
            return true;
        }
        case ProtocolMdns: {
            static const quint32 group = QHostAddress(QLatin1String(MdnsGroup)).toIPv4Address();
            *ipv4 = group;
            return true;
        }
        default:
            return false;
        }
    }
    const UdpSocketObject *socket = nullptr;
    quint16 port = 0;
    bool isIPv4 = false;
    return unicastRoute(*m_selectedSet, protocol, &socket, &port)
            && subnetDecision(destination, ipv4, &isIPv4) && isIPv4;
}

void NetworkManager::holdWrites()
{
    // Holding does not nest: a second call changes nothing, and a single flushWrites() ends it.
    if (m_holding)
        return;
    m_holding = true;
    m_heldFailures = 0;
}

int NetworkManager::flushWrites()
{
    writeHeld();
    m_holding = false;
    // Includes the failures of passes that a broadcast set off since holdWrites(), but not those
    // of the broadcasts themselves.
    const int failures = m_heldFailures;
    m_heldFailures = 0;
    return failures;
}

void NetworkManager::writeHeld()
{
    // Socket after socket, in the order of each one's first datagram. With
    // write threads, a socket's datagrams are shared out by destination, so
    // that the threads can write one socket side by side: every destination
    // lies in one share and receives its datagrams in the order they were
    // sent. A datagram taken into a run is marked by clearing its socket.
    m_heldRun.resize(m_held.size());
    // m_heldRun takes all held datagrams in write order, and each entry of m_heldRuns is a range
    // of it, from begin up to but not including end.
    m_heldRuns.clear();
    const int threads = writeThreads();
    const bool sideBySide = threads > 1 && m_held.size() >= SideBySideWriteMinimum;
    size_t placed = 0;
    for (size_t first = 0; first < m_held.size(); ++first) {
        const UdpSocketObject *socket = m_held[first].socket;
        if (!socket)
            continue;
        size_t count = 0;
        for (size_t i = first; i < m_held.size(); ++i)
            count += m_held[i].socket == socket ? 1 : 0;
        // One share per full 64 datagrams, at least one and at most one per thread. With 4
        // threads, 50 datagrams give 1 share, 200 give 3 and 1000 give 4.
        const int shares = sideBySide ? int(std::clamp<size_t>(count / SideBySideWriteMinimum, 1,
                                                               size_t(threads)))
                                      : 1;
        // A counting sort into the shares, which keeps each one's order
        // (one share holds them all: nothing to count).
        std::array<size_t, MaxWriteThreads + 1> ends {};
        if (shares == 1) {
            ends[1] = count;
        } else {
            for (size_t i = first; i < m_held.size(); ++i) {
                // Counted one place higher than the share, so that the running sum below leaves a
                // share's start at its own index and its end at the next.
                if (m_held[i].socket == socket)
                    ++ends[size_t(shareOf(m_held[i].ipv4, shares)) + 1];
            }
        }
        // Starts behind the sockets already placed. With placed at 10 and shares of 3 and 2, the
        // sum turns 10, 3, 2 into 10, 13, 15: the shares are 10 to 12 and 13 to 14.
        ends[0] = placed;
        for (int share = 0; share < shares; ++share)
            ends[size_t(share) + 1] += ends[size_t(share)];
        // Write positions that move with each datagram, while ends keeps the bounds for the runs.
        std::array<size_t, MaxWriteThreads> next;
        std::copy(ends.begin(), ends.begin() + shares, next.begin());
        for (size_t i = first; i < m_held.size(); ++i) {
            HeldWrite &held = m_held[i];
            if (held.socket != socket)
                continue;
            // Pointers can be formed now, as m_heldBytes does not grow again before the writes
            // below are over.
            m_heldRun[next[size_t(shareOf(held.ipv4, shares))]++] =
                    {held.ipv4, held.port, m_heldBytes.data() + held.offset, held.size};
            held.socket = nullptr;
        }
        for (int share = 0; share < shares; ++share) {
            HeldRun run;
            // Still readable although the entry's socket was cleared, because only that field
            // marks it as taken.
            run.set = m_held[first].set;
            run.socket = socket;
            run.begin = ends[size_t(share)];
            run.end = ends[size_t(share) + 1];
            // The hash may leave a share without a destination; such a share gets no run.
            if (run.end > run.begin)
                m_heldRuns.push_back(run);
        }
        placed += count;
    }
    // One deadline for all runs, taken after the sorting so that the sorting does not use up the
    // budget. 5 ms become 5,000,000 ns; the cast comes first because an int would overflow from
    // 2148 ms on.
    m_writeDeadlineNs = m_writeOutBudgetMs > 0
            ? SocketWriteChannel::monotonicNs() + qint64(m_writeOutBudgetMs) * 1000000
            : 0;
    // Each pass starts one run further: with 3 runs and a start of 1, the order is 1, 2, 0.
    // Otherwise the same run would always come last and be the likeliest to meet the deadline. The
    // check also avoids a modulo by zero.
    if (!m_heldRuns.empty())
        m_firstRun = (m_firstRun + 1) % m_heldRuns.size();
    if (m_writeThreads && m_heldRuns.size() > 1 && m_heldRun.size() >= SideBySideWriteMinimum) {
        // The failure counts are read right after this, so it must not return before all runs are
        // written.
        m_writeThreads->run(int(m_heldRuns.size()),
                            [](void *manager, int i) {
                                auto *self = static_cast<NetworkManager *>(manager);
                                const size_t runs = self->m_heldRuns.size();
                                // Each index leads to a different run, so no two threads write the
                                // same failed count.
                                self->writeRun(self->m_heldRuns[(self->m_firstRun + size_t(i)) % runs]);
                            },
                            this);
    } else {
        for (size_t i = 0; i < m_heldRuns.size(); ++i)
            writeRun(m_heldRuns[(m_firstRun + i) % m_heldRuns.size()]);
    }
    // The frame's state is settled over all of its sockets.
    m_heldSets.clear();
    // Adds up all runs of a set before recordOutput() sees them. If one socket fails and the next
    // succeeds, reporting run by run would switch the adapter to failing and back within one
    // frame.
    for (const HeldRun &run : m_heldRuns) {
        m_heldFailures += run.failed;
        if (std::find(m_heldSets.begin(), m_heldSets.end(), run.set) == m_heldSets.end())
            m_heldSets.push_back(run.set);
        run.set->frameSent += int(run.end - run.begin) - run.failed;
        run.set->frameFailed += run.failed;
    }
    m_held.clear();
    // Only the fill mark goes back. The bytes have to stay, since sendRoom() may still send a
    // broadcast that was built behind them.
    m_heldUsed = 0;
    for (SocketSet *set : m_heldSets) {
        recordOutput(*set, set->frameSent, set->frameFailed);
        // Back to zero for the next pass, which adds to these counts again.
        set->frameSent = 0;
        set->frameFailed = 0;
    }
}

// May run on a write thread, so it changes nothing but its own run.
void NetworkManager::writeRun(HeldRun &run) const
{
    run.failed = run.socket->writeAllTo(m_heldRun.data() + run.begin, int(run.end - run.begin),
                                        m_writeDeadlineNs);
}

void NetworkManager::setWriteThreads(int threads)
{
    // The upper limit is also what the share arrays in writeHeld() are sized for.
    threads = qBound(1, threads, MaxWriteThreads);
    if (threads == writeThreads())
        return;
    // The old threads go before new ones are made. With a count of 1 none are made, and the
    // calling thread does the writing.
    m_writeThreads.reset();
    if (threads > 1)
        m_writeThreads = std::make_unique<DatagramWriteThreads>(threads);
}

int NetworkManager::writeThreads() const
{
    return m_writeThreads ? m_writeThreads->threadCount() : 1;
}

void NetworkManager::recordOutput(SocketSet &set, int sent, int failed)
{
    set.output.sent += quint64(sent);
    set.output.failed += quint64(failed);
    // One failed write is enough: 99 sent and 1 failed means failing. It ends with a call that has
    // writes and no failure, and a call with neither keeps the state as it was.
    const bool failing = failed > 0 || (sent == 0 && set.output.failing);
    if (failing == set.output.failing)
        return;
    set.output.failing = failing;
    scheduleOutputSignal();
}

void NetworkManager::scheduleOutputSignal()
{
    // The signal leaves from this thread only, where the timer is: a frame
    // sending from its own thread only wakes it, and the adapter's address
    // never crosses threads as a Qt string.
    if (QThread::currentThread() != thread()) {
        m_outputWaker.wake();
        return;
    }
    // The running timer reports whatever state it finds when it fires, so this change needs no
    // timer of its own.
    if (m_outputSignalTimer->isActive())
        return;
    const qint64 sinceNs = m_outputClock.nsecsElapsed() - m_lastOutputSignalNs;
    // A negative time means that no signal has left yet. The first change, or one after a quiet
    // interval, is reported without delay; others wait for the rest of the interval.
    if (m_lastOutputSignalNs < 0 || sinceNs >= qint64(OutputSignalIntervalMs) * 1000000)
        emitOutputChanges();
    else
        startOutputSignalTimer(sinceNs);
}

void NetworkManager::handleOutputSignalTimer()
{
    const qint64 sinceNs = m_outputClock.nsecsElapsed() - m_lastOutputSignalNs;
    // Checks the clock again instead of relying on the timer: if it fired early, it is started
    // once more for what is left.
    if (sinceNs < qint64(OutputSignalIntervalMs) * 1000000) {
        startOutputSignalTimer(sinceNs);
        return;
    }
    emitOutputChanges();
}

void NetworkManager::startOutputSignalTimer(qint64 sinceNs)
{
    // Whole milliseconds, rounded up: never before the interval is over.
    const qint64 remainingNs = qint64(OutputSignalIntervalMs) * 1000000 - sinceNs;
    // 1,200,000 ns left give 2 ms, and 1 ns gives 1 ms.
    m_outputSignalTimer->start(int((remainingNs + 999999) / 1000000));
}

void NetworkManager::emitOutputChanges()
{
    m_lastOutputSignalNs = m_outputClock.nsecsElapsed();
    for (auto &[address, set] : m_sockets) {
        // An adapter that failed and recovered between two signals is back at the state last
        // reported, so nothing is emitted for it.
        if (set.output.failing == set.signalledFailing)
            continue;
        // Noted before the emit, so that a slot calling back into the manager finds the change
        // already settled.
        set.signalledFailing = set.output.failing;
        emit signalAdapterOutputChanged(address, set.output.failing);
    }
}

NetworkManager::AdapterOutput NetworkManager::adapterOutput(const QString &adapterAddress) const
{
    // An unknown address gets a default AdapterOutput rather than an error.
    const auto it = m_sockets.find(adapterAddress);
    return it == m_sockets.end() ? AdapterOutput() : it->second.output;
}

// Works on the given adapter, selected or not. The datagram is neither held nor counted by
// recordOutput(), and other protocols are refused.
bool NetworkManager::sendDiscovery(const QString &adapterAddress, const QByteArray &datagram,
                                   int protocol)
{
    if (adapterAddress.isEmpty())
        return false;
    const auto it = m_sockets.find(adapterAddress);
    if (it == m_sockets.end())
        return false;
    if (protocol == SocketConstants::ProtocolHalvoDiscovery) {
        HalvoSocket *socket = it->second.halvo;
        bool sent = false;
        // Capturing sent and the datagram by reference works because onSocketThread() waits until
        // the call is over.
        onSocketThread(it->second.threads, socket,
                       [&] { sent = socket->sendBroadcast(datagram, adapterAddress); });
        return sent;
    }
    if (protocol == SocketConstants::ProtocolVistro4Discovery) {
        Vistro4Socket *socket = it->second.vistro4;
        bool sent = false;
        onSocketThread(it->second.threads, socket,
                       [&] { sent = socket->sendBroadcast(datagram, adapterAddress); });
        return sent;
    }
    return false;
}

bool NetworkManager::isInSubnet(const QString &destination)
{
    quint32 ipv4 = 0;
    bool isIPv4 = false;
    return subnetDecision(destination, &ipv4, &isIPv4);
}

// Decides for the selected adapter and also returns the parsed address, so that callers need not
// parse it again. A run of datagrams to one destination is answered from m_lastDestination without
// a hash lookup; other destinations go through the two caches.
bool NetworkManager::subnetDecision(const QString &destination, quint32 *ipv4, bool *isIPv4)
{
    if (!m_selectedSet)
        return false;
    LastDestination &last = m_lastDestination;
    const bool sameDestination = last.valid && destination == last.text;
    if (sameDestination) {
        *ipv4 = last.ipv4;
        *isIPv4 = last.isIPv4;
    } else {
        *ipv4 = destinationIPv4(destination, isIPv4);
    }
    const quint64 key = (quint64(m_selectedIPv4) << 32) | *ipv4;
    if (sameDestination && key == last.subnetKey)
        return last.inSubnet;
    bool inside = false;
    const auto cached = m_subnetCache.constFind(key);
    if (cached != m_subnetCache.constEnd()) {
        inside = *cached;
    } else {
        const quint32 network = m_selectedIPv4 & m_selectedNetmask;
        const quint32 broadcast = network | ~m_selectedNetmask;
        inside = *ipv4 == m_selectedIPv4 || (network <= *ipv4 && *ipv4 <= broadcast);
        m_subnetCache.insert(key, inside);
    }
    last = {true, destination, *ipv4, *isIPv4, key, inside};
    return inside;
}

quint32 NetworkManager::destinationIPv4(const QString &destination, bool *isIPv4)
{
    const auto cached = m_destinationCache.constFind(destination);
    if (cached != m_destinationCache.constEnd()) {
        *isIPv4 = *cached >= 0;
        return *isIPv4 ? quint32(*cached) : 0;
    }
    const quint32 ipv4 = QHostAddress(destination).toIPv4Address(isIPv4);
    // Emptied as a whole when full, which bounds the memory; the entries come back as they are
    // asked for.
    if (m_destinationCache.size() >= DestinationCacheLimit)
        m_destinationCache.clear();
    // Stored as 64 bits because every 32-bit value is a possible address; -1 marks text that is
    // not IPv4, so that it is not parsed again either.
    m_destinationCache.insert(destination, *isIPv4 ? qint64(ipv4) : qint64(-1));
    return ipv4;
}

// Does nothing for a null entry or an address that already has its sockets. Returns once all the
// socket objects are running and have been asked to open their sockets.
void NetworkManager::addInterface(const QNetworkAddressEntry *entry)
{
    if (!entry)
        return;
    const QString address = entry->ip().toString();
    if (m_sockets.count(address))
        return;
    if (!m_scanned) {
        m_lastScan = NetworkAdapters::scan(m_source);
        m_scanned = true;
    }
    m_adapters.insert(address, *entry);
    // The socket objects get this stored copy, as the caller's entry may lie in a scan list that
    // the next refresh replaces.
    const QNetworkAddressEntry *stored = &m_adapters[address];

    SocketSet &set = m_sockets[address];
    set.dravo = new DravoSocket(stored);
    set.artNet = new ArtNetSocket(stored);
    set.sacn = new SACNSocket(stored);
    set.pharos = new PharosSocket(stored);
    set.halvo = new HalvoSocket(stored);
    set.tftp = new TFTPSocket(stored);
    set.mdns = new mDNSSocket(stored);
    set.vistro4 = new Vistro4Socket(stored);
    // Has to come before startSocketObject(), which opens the sockets on another thread where the
    // adapter list is already needed.
    set.pharos->setAdapters(m_lastScan);
    set.mdns->setAdapters(m_lastScan);
    set.vistro4->setAdapters(m_lastScan);

    startSocketObject(set, set.dravo, &NetworkManager::messageReceived, address);
    startSocketObject(set, set.artNet, &NetworkManager::artNetMessageReceived, address);
    startSocketObject(set, set.sacn, &NetworkManager::sacnMessageReceived, address);
    startSocketObject(set, set.pharos, &NetworkManager::pharosMessageReceived, address);
    startSocketObject(set, set.halvo, &NetworkManager::halvoMessageReceived, address);
    startSocketObject(set, set.tftp, &NetworkManager::tftpMessageReceived, address);
    startSocketObject(set, set.mdns, &NetworkManager::dnsMessageReceived, address);
    startSocketObject(set, set.vistro4, &NetworkManager::vr4MessageReceived, address);

    if (address == m_selected)
        updateSelectedRoute();
}

void NetworkManager::startSocketObject(SocketSet &set, UdpSocketObject *object, Relay relay,
                                       const QString &address)
{
    // On the socket's thread, as it reads: the datagram and its sender cross
    // as values the program copies, never as Qt's shared ones.
    const int relayIndex = int(std::find(Relays.begin(), Relays.end(), relay) - Relays.begin());
    // Connected before the sockets open, so no early datagram is missed. The relay must be one of
    // Relays: for another one the search would end at index 8, past the last signal.
    connect(object, &UdpSocketObject::messageReceived, object,
            [this, relayIndex](const QByteArray &datagram, const QString &sender, ushort senderPort) {
                // QChar and char16_t are both 16 bits wide, so the text is copied unit by unit
                // without conversion.
                const auto *senderText = reinterpret_cast<const char16_t *>(sender.constData());
                m_received.put({relayIndex, std::vector<char>(datagram.cbegin(), datagram.cend()),
                                std::vector<char16_t>(senderText, senderText + sender.size()),
                                senderPort});
            },
            Qt::DirectConnection);
    // Deleted on its own thread, together with its sockets, when the thread ends.
    set.threads.push_back(std::make_unique<SocketThread>(
            object, QStringLiteral("%1 %2").arg(QLatin1String(object->metaObject()->className()),
                                                address)));
    // Opened before the first send can reach it: no waiting on a timer.
    set.threads.back()->call([object] { object->openSockets(); });
}

void NetworkManager::relayReceived(std::vector<ReceivedDatagram> &datagrams)
{
    for (const ReceivedDatagram &datagram : datagrams) {
        // Builds new Qt values from the copied bytes, so the receivers share no data with the
        // socket's thread.
        emit(this->*Relays[size_t(datagram.relay)])(
                QByteArray(datagram.bytes.data(), qsizetype(datagram.bytes.size())),
                QString(reinterpret_cast<const QChar *>(datagram.sender.data()),
                        qsizetype(datagram.sender.size())),
                datagram.senderPort);
    }
}

// Keeps at hand what each send needs from the selected adapter, which spares it the lookups. It
// has to run again whenever the selection changes or its set is created.
void NetworkManager::updateSelectedRoute()
{
    const auto it = m_sockets.find(m_selected);
    const auto adapter = m_adapters.constFind(m_selected);
    if (it == m_sockets.end() || adapter == m_adapters.constEnd()) {
        // The null pointer alone says that there is no route; the address fields keep old values,
        // and their readers test this pointer first.
        m_selectedSet = nullptr;
        return;
    }
    m_selectedSet = &it->second;
    m_selectedIPv4 = adapter->ip().toIPv4Address();
    m_selectedNetmask = adapter->netmask().toIPv4Address();
    bool hasBroadcast = false;
    m_selectedBroadcast = adapter->broadcast().toIPv4Address(&hasBroadcast);
    if (!hasBroadcast)
        m_selectedBroadcast = 0;
}

void NetworkManager::shutdown()
{
    // Held datagrams go out while their sockets are still open, and so
    // does what the senders send to end their output there.
    if (m_holding)
        flushWrites();
    // Must come before the route is cleared. Holding has ended by now, so what a listener sends
    // from its slot with send() is written at once.
    if (m_selectedSet)
        emit selectedInterfaceAboutToChange();
    m_selectedSet = nullptr;
    // All threads are told to quit before the first one is waited for, so they wind down side by
    // side.
    for (auto &[address, set] : m_sockets) {
        for (const std::unique_ptr<SocketThread> &thread : set.threads)
            thread->quit();
    }
    // Ends the threads and with them the socket objects, whose raw pointers in the set are not to
    // be used afterwards.
    for (auto &[address, set] : m_sockets)
        set.threads.clear();
    m_sockets.clear();
    // Cleared after the socket objects are gone, because they were given pointers into it. A
    // second shutdown(), as from the destructor, finds everything empty.
    m_adapters.clear();
    m_selected.clear();
}
