/*
 * Writes UDP datagrams directly to socket descriptors and reads arriving ones through QUdpSocket.
 * In SocketWriteChannel a writer holds the lock shared for its whole system call, while attach()
 * and detachAll() take it alone: once detachAll() returns, no write is still using a descriptor
 * and the sockets can be closed. UdpSocketObject builds writeTo() and writeAllTo() on the channel,
 * passes their outcomes to the failure log, and has the helpers that bind sockets and turn pending
 * datagrams into messageReceived signals. Outside Windows, the sending calls and the clock come
 * from a table that tests can replace.
 */
#include "network/UdpSocketObject.h"

#include "network/SocketConstants.h"

#include <QDebug>
#include <QUdpSocket>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

#ifdef Q_OS_WIN
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

namespace {

// Must be asked right after the failing call, before another system call overwrites the value.
int lastSocketError()
{
#ifdef Q_OS_WIN
    return WSAGetLastError();
#else
    return errno;
#endif
}

#ifndef Q_OS_WIN
long platformSendTo(int descriptor, const void *data, size_t size, int flags,
                    const sockaddr *address, unsigned addressSize)
{
    return long(::sendto(descriptor, data, size, flags, address, socklen_t(addressSize)));
}

int platformSendMany(int descriptor, mmsghdr *messages, unsigned count, int flags)
{
#ifdef Q_OS_LINUX
    return ::sendmmsg(descriptor, messages, count, flags);
#else
    Q_UNUSED(descriptor);
    Q_UNUSED(messages);
    Q_UNUSED(count);
    Q_UNUSED(flags);
    // Gives a caller that reads errno after the -1 a defined reason.
    errno = ENOSYS;
    return -1;
#endif
}

qint64 platformMonotonicNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Widened to 64 bits before the multiplication, which a 32-bit seconds type would overflow
    // after two seconds. 5 s and 20 ns give 5000000020.
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

const SocketWriteCalls PlatformCalls{&platformSendTo, &platformSendMany, &platformMonotonicNs};
// Atomic because one thread may swap the table while others are writing.
std::atomic<const SocketWriteCalls *> s_calls{&PlatformCalls};

const SocketWriteCalls &writeCalls()
{
    return *s_calls.load(std::memory_order_relaxed);
}
#endif

} // namespace

qint64 SocketWriteChannel::monotonicNs()
{
#ifndef Q_OS_WIN
    const SocketWriteCalls &calls = writeCalls();
    // A replacement table may leave the clock out; the platform's clock is used then.
    return calls.monotonicNs ? calls.monotonicNs() : platformMonotonicNs();
#else
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
#endif
}

void SocketWriteChannel::setWriteCallsForTesting(const SocketWriteCalls *calls)
{
#ifndef Q_OS_WIN
    // Null puts the platform's calls back. Only the pointer is kept, so the table must outlive the
    // writes that use it.
    s_calls.store(calls ? calls : &PlatformCalls);
#else
    Q_UNUSED(calls);
#endif
}

bool SocketWriteChannel::failsWholeBatch(int error)
{
    // These errors concern the socket, the adapter or the system's buffers, so the next datagram
    // would most likely meet them too. Any other error, such as EMSGSIZE for one oversized
    // datagram, is put down to that datagram alone and the batch goes on.
    switch (error) {
    case ENETUNREACH:
    case ENETDOWN:
    case ENOBUFS:
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    // Compiled only where the two values differ; equal ones would be a duplicate case label.
    case EWOULDBLOCK:
#endif
    case EADDRNOTAVAIL:
    case ENODEV:
    case EBADF:
    case ENOTSOCK:
        return true;
    default:
        return false;
    }
}

void SocketWriteChannel::attach(const QString &key, qintptr descriptor)
{
    std::unique_lock<std::shared_mutex> lock(m_mutex);
    // The order of attaching counts: write() and writeMany() use the first entry, and writeKeyed()
    // takes the first one whose key matches. The descriptor is only borrowed; clearing the list
    // does not close it.
    m_descriptors.append({key, descriptor});
}

void SocketWriteChannel::detachAll()
{
    std::unique_lock<std::shared_mutex> lock(m_mutex);
    m_descriptors.clear();
}

bool SocketWriteChannel::isOpen() const
{
    std::shared_lock<std::shared_mutex> lock(m_mutex);
    return !m_descriptors.isEmpty();
}

SocketWriteChannel::Result SocketWriteChannel::write(const QByteArray &datagram, quint32 ipv4,
                                                     quint16 port) const
{
    std::shared_lock<std::shared_mutex> lock(m_mutex);
    if (m_descriptors.isEmpty())
        return {};
    Result result = writeDescriptor(m_descriptors.constFirst().second, datagram.constData(),
                                    datagram.size(), ipv4, port);
    return result;
}

SocketWriteChannel::Result SocketWriteChannel::writeKeyed(const QString &key, const char *data,
                                                          qint64 size, quint32 ipv4,
                                                          quint16 port) const
{
    std::shared_lock<std::shared_mutex> lock(m_mutex);
    for (const auto &entry : m_descriptors) {
        if (entry.first == key) {
            Result result = writeDescriptor(entry.second, data, size, ipv4, port);
            result.key = key;
            return result;
        }
    }
    // No entry has this key: nothing was sent, and the result carries no key.
    return {};
}

QList<SocketWriteChannel::Result> SocketWriteChannel::writeEach(const QByteArray &datagram,
                                                                quint32 ipv4,
                                                                quint16 port) const
{
    std::shared_lock<std::shared_mutex> lock(m_mutex);
    QList<Result> results;
    results.reserve(m_descriptors.size());
    for (const auto &entry : m_descriptors) {
        // A failure on one descriptor does not stop the others; each gets its own result, in the
        // order of attaching.
        Result result = writeDescriptor(entry.second, datagram.constData(), datagram.size(),
                                        ipv4, port);
        result.key = entry.first;
        results.append(result);
    }
    return results;
}

// Sends the writes in order through the first descriptor and sorts each into written or failed, so
// the two add up to count. lastError keeps only the latest error. A deadlineNs of 0 or less means
// no time limit; otherwise it is a time on the monotonicNs() clock, not a duration.
WriteBatchResult SocketWriteChannel::writeMany(const DatagramWrite *writes, int count,
                                               qint64 deadlineNs) const
{
    std::shared_lock<std::shared_mutex> lock(m_mutex);
    WriteBatchResult result;
    if (count <= 0)
        return result;
    if (m_descriptors.isEmpty()) {
        // With no socket attached the whole batch counts as failed, but no error number is set.
        result.failed = count;
        return result;
    }
    const qintptr descriptor = m_descriptors.constFirst().second;
#ifdef Q_OS_LINUX
    // A frame's datagrams in one system call per chunk: on a busy installation
    // the calls, not the bytes, are most of the cost of sending.
    constexpr int Chunk = 64;
    sockaddr_in addresses[Chunk];
    iovec vectors[Chunk];
    mmsghdr messages[Chunk];
    int done = 0;
    while (done < count) {
        // Looked at once per chunk, so a chunk that has started is not cut short. With 150 writes
        // and the time up after the first 64, the remaining 86 count as failed.
        if (deadlineNs > 0 && monotonicNs() >= deadlineNs) {
            result.failed += count - done;
            result.lastError = WriteFailureLog::OutOfTime;
            break;
        }
        const int chunk = std::min(Chunk, count - done);
        for (int i = 0; i < chunk; ++i) {
            const DatagramWrite &write = writes[done + i];
            std::memset(&addresses[i], 0, sizeof(sockaddr_in));
            addresses[i].sin_family = AF_INET;
            addresses[i].sin_port = htons(write.port);
            addresses[i].sin_addr.s_addr = htonl(write.ipv4);
            // iovec wants a non-const pointer, though sending only reads the bytes.
            vectors[i].iov_base = const_cast<char *>(write.data);
            vectors[i].iov_len = size_t(write.size);
            // The arrays are reused for each chunk; clearing also leaves no control data or flags
            // set in the header.
            std::memset(&messages[i], 0, sizeof(mmsghdr));
            messages[i].msg_hdr.msg_name = &addresses[i];
            messages[i].msg_hdr.msg_namelen = sizeof(sockaddr_in);
            messages[i].msg_hdr.msg_iov = &vectors[i];
            messages[i].msg_hdr.msg_iovlen = 1;
        }
        const int sent = writeCalls().sendMany(int(descriptor), messages, unsigned(chunk),
                                               MSG_NOSIGNAL);
        if (sent < 0) {
            const int error = errno;
            // Interrupted before a datagram went out: the same chunk is built again, after another
            // look at the deadline.
            if (error == EINTR)
                continue;
            result.lastError = error;
            if (failsWholeBatch(error)) {
                // The rest would fail the same way, one system call each.
                result.failed += count - done;
                break;
            }
            // Only the first datagram of the chunk is at fault.
            ++result.failed;
            ++done;
            continue;
        }
        // The call may stop early and then reports only how many went out, not why. If 10 of 64
        // were sent, the next chunk starts at write 10; should that one fail again, it is now
        // first and its error is returned.
        result.written += sent;
        done += sent;
    }
#else
    for (int i = 0; i < count; ++i) {
        if (deadlineNs > 0 && monotonicNs() >= deadlineNs) {
            result.failed += count - i;
            result.lastError = WriteFailureLog::OutOfTime;
            break;
        }
        const DatagramWrite &write = writes[i];
        const Result one =
                writeDescriptor(descriptor, write.data, write.size, write.ipv4, write.port);
        // Compared with 0 rather than the size, since an empty datagram succeeds with 0 bytes
        // written.
        if (one.written >= 0) {
            ++result.written;
            continue;
        }
        result.lastError = one.error;
        if (failsWholeBatch(one.error)) {
            // Counts this datagram and all those after it: a failure at index 3 of 10 adds 7.
            result.failed += count - i;
            break;
        }
        ++result.failed;
    }
#endif
    return result;
}

SocketWriteChannel::Result SocketWriteChannel::writeDescriptor(qintptr descriptor,
                                                               const char *data, qint64 size,
                                                               quint32 ipv4, quint16 port)
{
    sockaddr_in address;
    std::memset(&address, 0, sizeof(address));
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(ipv4);
    Result result;
#ifdef Q_OS_WIN
    result.written = ::sendto(SOCKET(descriptor), data, int(size), 0,
                              reinterpret_cast<const sockaddr *>(&address), sizeof(address));
#else
    // A signal that interrupts the call is no failure of the datagram, so the call is repeated.
    do {
        result.written = writeCalls().sendTo(int(descriptor), data, size_t(size), MSG_NOSIGNAL,
                                             reinterpret_cast<const sockaddr *>(&address),
                                             sizeof(address));
    } while (result.written < 0 && errno == EINTR);
#endif
    if (result.written < 0)
        result.error = lastSocketError();
    return result;
}

UdpSocketObject::UdpSocketObject(const QNetworkAddressEntry *entry, const char *writeErrorText,
                                 QObject *parent)
    : QObject(parent), m_writeErrorText(writeErrorText), m_failureLog(writeErrorText)
{
    // The entry is copied, so the caller's may go away afterwards. Without one, m_entry stays
    // default and broadcastIPv4() gives 0.
    if (entry)
        m_entry = *entry;
}

UdpSocketObject::~UdpSocketObject()
{
    // The sockets are children and close after this; no write may use them then.
    m_writeChannel.detachAll();
}

void UdpSocketObject::setAdapters(const QList<NetworkAdapter> &adapters)
{
    m_adapters = adapters;
    // Kept apart from the list itself, so that an empty list given on purpose does not set off a
    // scan.
    m_adaptersSet = true;
}

QList<QNetworkAddressEntry> UdpSocketObject::multicastAdapterEntries()
{
    // Scans only if no list was set before; the result is stored, so later calls work from the
    // same adapters.
    if (!m_adaptersSet)
        setAdapters(NetworkAdapters::scan(NetworkAdapters::platformSource()));
    QList<QNetworkAddressEntry> entries;
    for (const NetworkAdapter &adapter : std::as_const(m_adapters)) {
        const QNetworkAddressEntry *entry = adapter.firstIPv4Entry();
        // An adapter contributes at most one address, its first IPv4 one, even if it has several.
        if (adapter.isMulticastUsable() && entry)
            entries.append(*entry);
    }
    return entries;
}

void UdpSocketObject::handleDisconnected()
{
    qDebug() << SocketConstants::DisconnectedText;
}

bool UdpSocketObject::writeTo(quint32 ipv4, quint16 port, const QByteArray &datagram) const
{
    const SocketWriteChannel::Result result = m_writeChannel.write(datagram, ipv4, port);
    if (result.written >= 0) {
        m_failureLog.succeeded();
        return true;
    }
    // A failure without an error number returns false but stays out of the failure log.
    if (result.error != 0)
        m_failureLog.failed(1, result.error);
    return false;
}

bool UdpSocketObject::writeTo(const QByteArray &destination, quint16 port,
                              const QByteArray &datagram) const
{
    quint32 ipv4 = 0;
    if (!parseIPv4(destination, &ipv4)) {
        // Silent while no socket is attached, when the write could not have gone out anyway.
        if (m_writeChannel.isOpen())
            qDebug().noquote().nospace() << m_writeErrorText << "invalid destination " << destination;
        return false;
    }
    return writeTo(ipv4, port, datagram);
}

int UdpSocketObject::writeAllTo(const DatagramWrite *writes, int count, qint64 deadlineNs) const
{
    const WriteBatchResult result = m_writeChannel.writeMany(writes, count, deadlineNs);
    // Success is noted only if nothing failed and something was sent, so an empty batch leaves the
    // log's state alone. A partly failed batch is logged as a failure with its number of failed
    // datagrams.
    if (result.failed == 0) {
        if (result.written > 0)
            m_failureLog.succeeded();
    } else if (result.lastError != 0) {
        m_failureLog.failed(result.failed, result.lastError);
    }
    return result.failed;
}

bool UdpSocketObject::bindShared(QUdpSocket *socket, const QHostAddress &address, quint16 port)
{
    // Lets other sockets that share in the same way bind this address and port too.
    return socket->bind(address, port,
                        QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint);
}

bool UdpSocketObject::bindOrFallBack(QUdpSocket *socket, const QHostAddress &address,
                                     quint16 port, const char *failureText,
                                     const QHostAddress &fallbackAddress)
{
    if (bindShared(socket, address, port))
        return true;
    qDebug().noquote() << failureText << socket->errorString();
    // Port 0 has the system pick a free port, so the socket can at least send. The result is still
    // false, as the wanted port was not bound; callers learn from the socket's state whether the
    // fallback worked.
    bindShared(socket, fallbackAddress, 0);
    return false;
}

void UdpSocketObject::readPendingDatagrams(QUdpSocket *socket, int options)
{
    while (socket->hasPendingDatagrams()) {
        const qint64 size = socket->pendingDatagramSize();
        // The size is negative when it cannot be told; an empty datagram has size 0 and is still
        // read and passed on.
        QByteArray datagram(size > 0 ? size : 0, Qt::Uninitialized);
        QHostAddress sender;
        quint16 senderPort = 0;
        const qint64 read =
                socket->readDatagram(datagram.data(), datagram.size(), &sender, &senderPort);
        // Leaving the loop keeps a read that goes on failing from spinning here.
        if (read < 0)
            break;
        datagram.truncate(read);
        bool isIPv4 = false;
        const quint32 ipv4 = (options & PlainIPv4Sender) ? sender.toIPv4Address(&isIPv4) : 0;
        const QString senderText = isIPv4 ? QHostAddress(ipv4).toString() : sender.toString();
        if (options & LogSenderAndSize)
            qDebug().noquote() << senderText << datagram.size();
        emit messageReceived(datagram, senderText, senderPort);
    }
}

void UdpSocketObject::logWriteError(const char *text, int error, const QString &extra)
{
    // No spaces are added because the texts bring their own. On Linux, error 101 after the Art-Net
    // text gives "ArtNet Socket write error: 101 Network is unreachable".
    auto line = qDebug().noquote().nospace();
    line << text;
    if (!extra.isEmpty())
        line << extra << ' ';
    line << error << ' ' << qt_error_string(error);
}

bool UdpSocketObject::parseIPv4(const QByteArray &destination, quint32 *ipv4)
{
    // Takes addresses only: a host name does not parse and is not looked up. Callers must go by
    // the returned flag, since 0 is also the value of 0.0.0.0.
    const QHostAddress address(QString::fromLatin1(destination));
    bool ok = false;
    *ipv4 = address.toIPv4Address(&ok);
    return ok;
}

qintptr UdpSocketObject::descriptorOf(const QUdpSocket *socket)
{
    // An unbound socket would leave through whichever adapter the routing
    // picks; only a socket bound to its adapter is written through.
    return socket && socket->state() == QAbstractSocket::BoundState ? socket->socketDescriptor()
                                                                    : -1;
}

quint32 UdpSocketObject::broadcastIPv4() const
{
    bool ok = false;
    const quint32 ipv4 = m_entry.broadcast().toIPv4Address(&ok);
    // 0 serves as "none", so callers must check for it before writing.
    return ok ? ipv4 : 0;
}
