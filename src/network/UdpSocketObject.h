#pragma once

#include "network/NetworkAdapterSource.h"
#include "network/WriteFailureLog.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QNetworkAddressEntry>
#include <QObject>
#include <QPair>
#include <QString>

#include <mutex>
#include <shared_mutex>
#include <vector>

class QUdpSocket;
struct sockaddr;
struct mmsghdr;

// One datagram of a batch write: its destination and its bytes, which the
// caller keeps alive until the write returns.
struct DatagramWrite {
    quint32 ipv4 = 0;
    quint16 port = 0;
    const char *data = nullptr;
    qint64 size = 0;
};

// What one batch write did: datagrams written and not written (those left
// out for lack of time included), and the errno of the last failure (0 when
// none, or when there was no descriptor; WriteFailureLog::OutOfTime when
// the time ran out).
struct WriteBatchResult {
    int written = 0;
    int failed = 0;
    int lastError = 0;
};

// The system calls writes go through: the platform's unless a test put its
// own in place (to make writes fail, or take their time, without a network).
struct SocketWriteCalls {
    long (*sendTo)(int descriptor, const void *data, size_t size, int flags,
                   const sockaddr *address, unsigned addressSize);
    int (*sendMany)(int descriptor, mmsghdr *messages, unsigned count, int flags);
    // The monotonic clock write-out deadlines are measured on, in ns; the
    // platform's when null.
    qint64 (*monotonicNs)() = nullptr;
};

// Writes datagrams through the descriptors of UDP sockets that live on another
// thread. QUdpSocket itself must only be used on its own thread, but sendto()
// on a descriptor is safe from any thread; the lock only keeps a descriptor
// from being closed (and its number reused) in the middle of a write. Writes
// share it, so several threads can write through one socket at once.
class SocketWriteChannel
{
public:
    struct Result {
        qint64 written = -1;
        int error = 0;      // errno of a failed write
        QString key;        // the key of the descriptor written through
    };

    // Adds a descriptor under a key (the adapter address it is bound to). A
    // descriptor of -1 stands for a socket that could not be opened: writes
    // through it fail and are reported like any failed write.
    void attach(const QString &key, qintptr descriptor);
    // Forgets every descriptor; waits for a write in progress.
    void detachAll();
    bool isOpen() const;

    // Writes through the first descriptor; written is -1 when none is attached.
    Result write(const QByteArray &datagram, quint32 ipv4, quint16 port) const;
    // Writes through the descriptor attached under key.
    Result writeKeyed(const QString &key, const char *data, qint64 size, quint32 ipv4,
                      quint16 port) const;
    // Writes through every descriptor in turn.
    QList<Result> writeEach(const QByteArray &datagram, quint32 ipv4, quint16 port) const;
    // Writes the datagrams through the first descriptor, in order, with as
    // few system calls as the platform allows. A failure that dooms every
    // datagram of the socket (the network unreachable or down, no buffer
    // space, the write would block, the address or descriptor gone) fails
    // the rest of the batch at once; any other failure belongs to its
    // datagram alone, and the write goes on with the next one. Once the
    // clock reaches deadlineNs (0: no deadline), the datagrams not yet
    // written fail, out of time, instead of holding the writer up.
    WriteBatchResult writeMany(const DatagramWrite *writes, int count, qint64 deadlineNs = 0) const;
    // Whether a write error fails every datagram of the socket, whatever
    // its destination.
    static bool failsWholeBatch(int error);

    // null: the platform's system calls again.
    static void setWriteCallsForTesting(const SocketWriteCalls *calls);
    // The clock of writeMany's deadline, in ns.
    static qint64 monotonicNs();

private:
    static Result writeDescriptor(qintptr descriptor, const char *data, qint64 size,
                                  quint32 ipv4, quint16 port);

    mutable std::shared_mutex m_mutex;
    QList<QPair<QString, qintptr>> m_descriptors;
};

// Base of every per-adapter socket object: it lives on a worker thread of its
// own, opens its UDP sockets there (openSockets) and reports every received
// datagram with messageReceived. Writes go through SocketWriteChannel and are
// safe from any thread once openSockets has returned.
class UdpSocketObject : public QObject
{
    Q_OBJECT
public:
    // The entry is copied; a null entry leaves an empty one (nothing binds).
    // writeErrorText starts the log line of a failed unicast write.
    UdpSocketObject(const QNetworkAddressEntry *entry, const char *writeErrorText,
                    QObject *parent = nullptr);
    ~UdpSocketObject() override;

    // Opens the object's sockets; called on the object's own thread once the
    // thread has started.
    virtual void openSockets() = 0;

    const QNetworkAddressEntry &addressEntry() const { return m_entry; }

    // The machine's adapters, for the objects that serve every multicast
    // adapter (Pharos, mDNS, Vistro4); the process's restricted platform scan
    // when never set. Call before the object's thread starts.
    void setAdapters(const QList<NetworkAdapter> &adapters);

    // One unicast datagram through the object's own write socket; false
    // without a socket or when the write fails (logged: the first failure at
    // once, then at most a line a second, and a line when writes succeed
    // again). Safe from any thread.
    bool writeTo(quint32 ipv4, quint16 port, const QByteArray &datagram) const;
    // The same for a destination given as text (an IPv4 address).
    bool writeTo(const QByteArray &destination, quint16 port, const QByteArray &datagram) const;
    // Many unicast datagrams through the write socket, in order, until
    // deadlineNs (SocketWriteChannel::monotonicNs; 0: no deadline); returns
    // how many could not be written, those out of time included, logged
    // like a failed writeTo. Safe from any thread.
    int writeAllTo(const DatagramWrite *writes, int count, qint64 deadlineNs = 0) const;

public slots:
    void handleDisconnected();

signals:
    void messageReceived(QByteArray datagram, QString returnAddress, ushort returnPort);
    // Never emitted; the manager connects it to its thread's quit.
    void finished();

protected:
    // Binds with share address and reuse-address hint.
    static bool bindShared(QUdpSocket *socket, const QHostAddress &address, quint16 port);
    // Binds like bindShared; when that fails, logs failureText with the error
    // and binds to (fallbackAddress, any free port) instead, so that writes
    // still leave from that address. Returns whether the first bind worked.
    static bool bindOrFallBack(QUdpSocket *socket, const QHostAddress &address, quint16 port,
                               const char *failureText, const QHostAddress &fallbackAddress);
    enum ReadOption {
        PlainIPv4Sender = 0x1,   // an IPv4-mapped sender is given in dotted form
        LogSenderAndSize = 0x2,  // each datagram's sender and size go to the log
    };
    // Emits messageReceived for every pending datagram of the socket.
    void readPendingDatagrams(QUdpSocket *socket, int options = 0);
    // Logs "<text><errno> <error text>" for a failed write.
    static void logWriteError(const char *text, int error, const QString &extra = QString());
    // Destination text (an IPv4 address) as a 32-bit value; false when it is none.
    static bool parseIPv4(const QByteArray &destination, quint32 *ipv4);
    // The write descriptor of a bound socket; -1 for any other.
    static qintptr descriptorOf(const QUdpSocket *socket);
    // The broadcast address of the entry, 0 when the entry has none.
    quint32 broadcastIPv4() const;
    // The adapters as set (empty until set or until the first
    // multicastAdapterEntries call).
    const QList<NetworkAdapter> &adapters() const { return m_adapters; }
    // The first IPv4 entry of every running, non-loopback, multicast-capable
    // adapter; scans the platform first when no adapters were set.
    QList<QNetworkAddressEntry> multicastAdapterEntries();

    QNetworkAddressEntry m_entry;
    // The socket that unicast (and broadcast) writes go through.
    SocketWriteChannel m_writeChannel;

private:
    const char *m_writeErrorText;
    // Failed unicast and batch writes of this socket, logged without flooding.
    mutable WriteFailureLog m_failureLog;
    QList<NetworkAdapter> m_adapters;
    bool m_adaptersSet = false;
};
