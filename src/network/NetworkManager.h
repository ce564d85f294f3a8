#pragma once

#include "network/NetworkAdapterSource.h"
#include "network/ThreadHandover.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QNetworkAddressEntry>
#include <QObject>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

class QTimer;
class SocketThread;
class UdpSocketObject;
struct DatagramWrite;
class DatagramWriteThreads;
class DravoSocket;
class ArtNetSocket;
class SACNSocket;
class PharosSocket;
class HalvoSocket;
class TFTPSocket;
class mDNSSocket;
class Vistro4Socket;

// The process's only way out to the network. It finds the usable IPv4
// adapters, gives every adapter eight socket objects (one per transport), each
// on a worker thread of its own, and sends every datagram of the system through
// the selected adapter's socket of the datagram's protocol code (see
// SocketConstants::ProtocolCode). Received datagrams come back as one signal
// per protocol, emitted on the manager's thread: a socket's thread hands
// each datagram over as a value (ThreadHandover).
//
// Adapters come from an injectable source (the platform scan by default),
// restricted process-wide by NetworkAdapters::setAllowedSubnets or the
// LW_NETWORK_ADAPTERS environment variable.
//
// Every operation runs on the thread the manager lives on. Lighting sends do
// not hand off to the worker threads: they write through the sockets'
// descriptors, which is safe from any thread; the worker threads read.
// Controller-discovery requests, rare and outside the frame, are handed to
// their socket's own thread.
class NetworkManager : public QObject
{
    Q_OBJECT
public:
    using InterfaceInfo = QMap<QString, QMap<QString, QString>>;

    // What an adapter's sends came to since its socket set was made:
    // datagrams written and not written, and whether its last frame (or
    // last send outside a frame) had a failure.
    struct AdapterOutput {
        quint64 sent = 0;
        quint64 failed = 0;
        bool failing = false;
    };
    // The least time between two signalAdapterOutputChanged emissions.
    static constexpr int OutputSignalIntervalMs = 250;

    explicit NetworkManager(NetworkAdapterSource source = {}, QObject *parent = nullptr);
    // Stops and joins every worker thread.
    ~NetworkManager() override;

    // The process-wide manager; the first call creates it and scans once. It
    // is destroyed by destroyInstance, or at the latest when the application
    // object is destroyed.
    static NetworkManager *instance();
    static void destroyInstance();
    // The adapter source instance() creates the manager with (the platform
    // scan when empty). Affects only a manager created afterwards.
    static void setDefaultAdapterSource(NetworkAdapterSource source);

    // Scans the adapters; returns adapter information by IPv4 text with the
    // keys "name", "hw_addr" and "sub_mask".
    InterfaceInfo refreshInterfaces();
    // Empties the adapter information only; adapters and sockets stay.
    void clearInterfaceInfo();
    // Selects a scanned adapter and joins the Pharos and mDNS groups on it
    // (once: selecting it again joins nothing more).
    void selectInterface(const QString &address);
    QString selectedInterface() const { return m_selected; }
    // Adapters that have a socket set, by IPv4 text.
    QStringList interfaceAddresses() const;
    // The address entry (address, netmask, broadcast) of an adapter with a
    // socket set; an empty entry for any other address.
    QNetworkAddressEntry adapterEntry(const QString &address) const
    {
        return m_adapters.value(address);
    }

    // One datagram through the selected adapter's socket of the protocol code.
    // While writes are held, a unicast datagram is queued and true means
    // queued: flushWrites reports the ones that could not be written.
    bool send(const QString &destination, const QByteArray &datagram, int protocol);
    // The same for a datagram built in place: build(char *out) writes at most
    // maxSize bytes at out and returns how many it wrote. While writes are
    // held, it writes straight into the held datagrams' storage, which is
    // kept from frame to frame: a frame's sends allocate nothing once the
    // storage has grown to its size. build runs whether or not the datagram
    // can be sent.
    template <typename Build>
    bool sendBuilt(const QString &destination, int protocol, qsizetype maxSize, Build &&build)
    {
        char *out = datagramRoom(maxSize);
        return sendRoom(destination, out, build(out), protocol);
    }
    // Where send would put a datagram of the protocol for the destination:
    // the IPv4 address on the wire (the adapter's broadcast address, or the
    // group, on the broadcast path). False when it would send nothing. Two
    // destination texts with one address on the wire reach one receiver.
    bool wireAddress(const QString &destination, int protocol, quint32 *ipv4);
    // Holds the unicast datagrams of send until flushWrites, so that a frame's
    // datagrams leave together, with one system call per socket and chunk
    // rather than one each. A broadcast or multicast send while holding first
    // writes what is held, so that every socket keeps the order of sends.
    void holdWrites();
    bool isHoldingWrites() const { return m_holding; }
    // Writes every held datagram and stops holding. Every destination
    // receives its own in the order they were sent. Returns how many
    // datagrams since holdWrites could not be written. With a write-out
    // budget, what is not written within it is dropped and counted (and
    // logged) as failed, and the sockets take turns at going first.
    int flushWrites();
    // Bounds every write-out of held datagrams to so many ms (0: no bound,
    // the default), so that a slow or jammed link cannot hold up the frame
    // clock that flushes them.
    void setWriteOutBudget(int ms) { m_writeOutBudgetMs = qMax(0, ms); }
    int writeOutBudget() const { return m_writeOutBudgetMs; }
    // The budget of a frame's write-out in the program: 10 of the 25 ms of
    // a frame at 40 frames a second.
    static constexpr int FrameWriteOutBudgetMs = 10;
    // Threads that share writing the held datagrams (1, the default: the
    // flushing thread writes them all). With more, the sockets, and the
    // destinations of a socket with many datagrams, are written side by side,
    // each destination's datagrams on one thread in their order: what each
    // destination receives, and in which order, is the same.
    // Clamped to 1..MaxWriteThreads.
    void setWriteThreads(int threads);
    int writeThreads() const;
    static constexpr int MaxWriteThreads = 64;
    // One controller-discovery datagram through the named adapter (code 4 or 6).
    // The write runs on the discovery socket's own thread; the caller waits
    // for it.
    bool sendDiscovery(const QString &adapterAddress, const QByteArray &datagram, int protocol);
    // Whether a destination lies in the selected adapter's subnet (network and
    // broadcast address included).
    bool isInSubnet(const QString &destination);
    // Creates and starts the socket set of one adapter; returns once every
    // socket object has opened its sockets.
    void addInterface(const QNetworkAddressEntry *entry);

    // The output counts of an adapter (by IPv4 text); zero for an unknown one.
    AdapterOutput adapterOutput(const QString &adapterAddress) const;

    // Stops and joins every worker thread and forgets adapters and selection.
    void shutdown();

signals:
    void messageReceived(QByteArray datagram, QString returnAddress, ushort returnPort);
    void artNetMessageReceived(QByteArray datagram, QString returnAddress, ushort returnPort);
    void pharosMessageReceived(QByteArray datagram, QString returnAddress, ushort returnPort);
    void sacnMessageReceived(QByteArray datagram, QString returnAddress, ushort returnPort);
    void halvoMessageReceived(QByteArray datagram, QString returnAddress, ushort returnPort);
    void tftpMessageReceived(QByteArray datagram, QString returnAddress, ushort returnPort);
    void dnsMessageReceived(QByteArray datagram, QString returnAddress, ushort returnPort);
    void vr4MessageReceived(QByteArray datagram, QString returnAddress, ushort returnPort);
    // An adapter went from sending cleanly to failing, or back. Throttled: at
    // most one emission per OutputSignalIntervalMs; a change inside that time
    // is signalled at its end, when it still holds. Emitted on the manager's
    // thread only, also for a frame that sends from a thread of its own.
    void signalAdapterOutputChanged(QString adapterAddress, bool failing);
    // Sends are about to go through another adapter, or through none (the
    // manager shutting down): what was sent through the selected one can
    // still be ended there, from the receivers of this signal.
    void selectedInterfaceAboutToChange();

private:
    struct SocketSet {
        DravoSocket *dravo = nullptr;
        ArtNetSocket *artNet = nullptr;
        SACNSocket *sacn = nullptr;
        PharosSocket *pharos = nullptr;
        HalvoSocket *halvo = nullptr;
        TFTPSocket *tftp = nullptr;
        mDNSSocket *mdns = nullptr;
        Vistro4Socket *vistro4 = nullptr;
        std::vector<std::unique_ptr<SocketThread>> threads;
        AdapterOutput output;
        bool signalledFailing = false;   // the state last signalled
        // Written and failed datagrams of the frame being flushed.
        int frameSent = 0;
        int frameFailed = 0;
    };

    using Relay = void (NetworkManager::*)(QByteArray, QString, ushort);
    // A datagram a socket's thread read, on its way to the manager's thread.
    struct ReceivedDatagram {
        // The protocol's signal, in Relays (NetworkManager.cpp).
        int relay = 0;
        std::vector<char> bytes;
        // The sender's address text, in UTF-16.
        std::vector<char16_t> sender;
        quint16 senderPort = 0;
    };
    void startSocketObject(SocketSet &set, UdpSocketObject *object, Relay relay,
                           const QString &address);
    // On the manager's thread: the datagrams the sockets' threads read, each
    // as the signal of its protocol.
    void relayReceived(std::vector<ReceivedDatagram> &datagrams);
    void updateSelectedRoute();
    // The unicast socket and port of a protocol on an adapter; false for a
    // protocol without unicast.
    static bool unicastRoute(const SocketSet &set, int protocol, const UdpSocketObject **socket,
                             quint16 *port);
    // The subnet decision for a destination; ipv4 receives the destination's
    // IPv4 value (0 when it is none).
    bool subnetDecision(const QString &destination, quint32 *ipv4, bool *isIPv4);
    // The destination's IPv4 value, parsed once per destination text.
    quint32 destinationIPv4(const QString &destination, bool *isIPv4);
    // Room for a datagram of up to size bytes: the end of the held storage
    // while holding, else a scratch buffer. Valid until the next call.
    char *datagramRoom(qsizetype size);
    // Sends the datagram that was built in the room datagramRoom gave.
    bool sendRoom(const QString &destination, const char *data, qsizetype size, int protocol);
    // Writes the held datagrams, socket by socket, within the write-out
    // budget (if any) from now; adds the failures to m_heldFailures.
    void writeHeld();
    // One socket's share of the held datagrams, by destination:
    // m_heldRun[begin, end).
    struct HeldRun {
        SocketSet *set = nullptr;
        const UdpSocketObject *socket = nullptr;
        size_t begin = 0;
        size_t end = 0;
        int failed = 0;
    };
    void writeRun(HeldRun &run) const;
    // Counts datagrams of an adapter and settles whether it is failing.
    void recordOutput(SocketSet &set, int sent, int failed);
    // Emits the adapters' changes of state now, or once the interval allows.
    void scheduleOutputSignal();
    // The throttle timer's expiry: emits, unless the timer fired before the
    // interval was over (as timers may), in which case it waits on.
    void handleOutputSignalTimer();
    void emitOutputChanges();
    // Starts the throttle timer for the rest of the interval after the last emission.
    void startOutputSignalTimer(qint64 sinceNs);

    struct HeldWrite {
        SocketSet *set = nullptr;
        const UdpSocketObject *socket = nullptr;
        quint32 ipv4 = 0;
        quint16 port = 0;
        // The datagram's place in m_heldBytes.
        qsizetype offset = 0;
        qsizetype size = 0;
    };

    NetworkAdapterSource m_source;
    QList<NetworkAdapter> m_lastScan;
    bool m_scanned = false;
    // (selected adapter IPv4 << 32 | destination IPv4) -> inside the subnet.
    QHash<quint64, bool> m_subnetCache;
    // Destination text -> IPv4 value, or -1 for a text that is no IPv4
    // address; emptied when it grows past DestinationCacheLimit.
    QHash<QString, qint64> m_destinationCache;
    static constexpr int DestinationCacheLimit = 4096;
    // The last answers of both: a frame sends every port of an interface to
    // one destination in a row, so most datagrams ask what the one before
    // asked (a compare of the text, not a hash of it).
    struct LastDestination {
        bool valid = false;
        QString text;
        quint32 ipv4 = 0;
        bool isIPv4 = false;
        quint64 subnetKey = 0;
        bool inSubnet = false;
    };
    LastDestination m_lastDestination;
    QMap<QString, QNetworkAddressEntry> m_adapters;
    std::map<QString, SocketSet> m_sockets;
    QString m_selected;
    InterfaceInfo m_interfaceInfo;

    // The selected adapter, resolved once per selection for the send path.
    SocketSet *m_selectedSet = nullptr;
    quint32 m_selectedIPv4 = 0;
    quint32 m_selectedNetmask = 0;
    quint32 m_selectedBroadcast = 0;

    bool m_holding = false;
    int m_heldFailures = 0;
    std::vector<HeldWrite> m_held;
    // The held datagrams' bytes, back to back (m_heldUsed of them); kept
    // from frame to frame to reuse its memory.
    std::vector<char> m_heldBytes;
    qsizetype m_heldUsed = 0;
    // Where a datagram is built while writes are not held.
    std::vector<char> m_scratch;
    // The held datagrams socket by socket, and each socket's share; kept to
    // reuse their memory.
    std::vector<DatagramWrite> m_heldRun;
    std::vector<HeldRun> m_heldRuns;
    std::unique_ptr<DatagramWriteThreads> m_writeThreads;
    int m_writeOutBudgetMs = 0;
    // The write-out's deadline (SocketWriteChannel::monotonicNs; 0: none),
    // set for the runs of one writeHeld.
    qint64 m_writeDeadlineNs = 0;
    // Which run goes first: each write-out starts one further on, so that
    // when time runs short no socket is always the one left out.
    size_t m_firstRun = 0;
    // The adapters of the datagrams being flushed; kept to reuse its memory.
    std::vector<SocketSet *> m_heldSets;

    QTimer *m_outputSignalTimer = nullptr;
    QElapsedTimer m_outputClock;
    // When the signal was last emitted, in ns of m_outputClock; -1 before.
    qint64 m_lastOutputSignalNs = -1;

    // Wakes this thread for a change of output that a frame on its own
    // thread recorded.
    ThreadHandover::Waker m_outputWaker;
    // Made before the sockets' threads and ended after them.
    ThreadHandover::ValueQueue<ReceivedDatagram> m_received;
};
