/*
 * Sends and receives IPv4 UDP datagrams over loopback, and captures the Qt log. A receiver binds
 * its socket and then starts a thread running run(), which appends each datagram to a list under a
 * mutex and wakes the waiters; waitFor(), take() and settle() read or empty that list from the
 * caller's thread. A receiver whose socket could not be opened or bound has no thread, so its list
 * stays empty. The log capture keeps its lines in file-wide state, because a Qt message handler is
 * a plain function.
 */
#include "LoopbackNetwork.h"

#include <QMutex>
#include <QMutexLocker>
#include <QNetworkInterface>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstring>

namespace LoopbackNetwork {

bool sendDatagram(const QHostAddress &to, quint16 port, const QByteArray &datagram)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in local;
    std::memset(&local, 0, sizeof(local));
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sockaddr_in remote = local;
    remote.sin_port = htons(port);
    remote.sin_addr.s_addr = htonl(to.toIPv4Address());
    // The source port stays 0, so the system picks a free one. A failed bind skips the send, and
    // an empty datagram counts as sent when sendto returns 0.
    const bool sent = ::bind(fd, reinterpret_cast<const sockaddr *>(&local), sizeof(local)) == 0
            && ::sendto(fd, datagram.constData(), size_t(datagram.size()), 0,
                        reinterpret_cast<const sockaddr *>(&remote), sizeof(remote))
                    == datagram.size();
    ::close(fd);
    return sent;
}

bool onlyLoopbackHasAddresses()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        // An interface without addresses does not count, whether it is up or down.
        if (!interface.flags().testFlag(QNetworkInterface::IsLoopBack)
            && !interface.addressEntries().isEmpty())
            return false;
    }
    return true;
}

bool isIsolated()
{
    // Worked out at the first call and kept: interfaces that gain or lose addresses later do not
    // change the answer.
    static const bool isolated = onlyLoopbackHasAddresses();
    return isolated;
}

} // namespace LoopbackNetwork

LoopbackReceiver::LoopbackReceiver(const QHostAddress &address, quint16 port)
    : m_address(address)
    , m_port(port)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return;
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    // Large enough for a burst that the reading thread has not caught up with.
    const int bufferSize = 4 * 1024 * 1024;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bufferSize, sizeof(bufferSize));
    ::setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof(on));
    sockaddr_in local;
    std::memset(&local, 0, sizeof(local));
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr.s_addr = htonl(address.toIPv4Address());
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&local), sizeof(local)) != 0) {
        ::close(fd);
        return;
    }
    // Stored only once the bind has succeeded, and before the thread starts, since run() reads it
    // without a lock.
    m_descriptor = fd;
    m_thread = std::thread([this] { run(); });
}

LoopbackReceiver::~LoopbackReceiver()
{
    // The thread must have ended before its descriptor is closed, or it could poll a number
    // already given to another file. When idle, it sees the flag within one poll, about 20 ms.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

bool LoopbackReceiver::joinGroup(const QHostAddress &group)
{
    ip_mreq membership;
    std::memset(&membership, 0, sizeof(membership));
    membership.imr_multiaddr.s_addr = htonl(group.toIPv4Address());
    // Membership is tied to the loopback interface, so the group's datagrams are taken from there
    // and not from a network card.
    membership.imr_interface.s_addr = htonl(INADDR_LOOPBACK);
    return m_descriptor >= 0
            && ::setsockopt(m_descriptor, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership,
                            sizeof(membership))
            == 0;
}

int LoopbackReceiver::count() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_datagrams.size());
}

// Leaves the datagrams in the list. On a timeout it returns what has arrived, which may be fewer
// than count; it may also be more.
QList<LoopbackReceiver::Datagram> LoopbackReceiver::waitFor(int count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                       [&] { return m_datagrams.size() >= count; });
    // A list of its own: one sharing the receiving thread's would be copied
    // out of while that thread moves its datagrams to a larger one.
    return QList<Datagram>(m_datagrams.cbegin(), m_datagrams.cend());
}

QList<LoopbackReceiver::Datagram> LoopbackReceiver::take()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QList<Datagram> taken;
    taken.swap(m_datagrams);
    return taken;
}

// Sends a marker to the receiver's own socket and returns what was queued ahead of it, so that
// "nothing arrived" needs no fixed wait. Failure gives a single entry with a message as its data,
// which a caller expecting an empty list will notice, and removes nothing.
QList<LoopbackReceiver::Datagram> LoopbackReceiver::settle(int timeoutMs)
{
    static const QByteArray marker("settle marker");
    const QList<Datagram> timedOut {{QByteArray("no marker within the time")}};
    if (!LoopbackNetwork::sendDatagram(m_address, m_port, marker))
        return timedOut;
    std::unique_lock<std::mutex> lock(m_mutex);
    qsizetype at = -1;
    const auto markerArrived = [&] {
        for (qsizetype i = 0; i < m_datagrams.size(); ++i) {
            if (m_datagrams.at(i).data == marker) {
                at = i;
                return true;
            }
        }
        return false;
    };
    if (!m_arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs), markerArrived))
        return timedOut;
    // With a, b, marker, c in the list, at is 2: a and b are returned, three entries are removed
    // and c stays for the next call.
    QList<Datagram> arrived = m_datagrams.mid(0, at);
    m_datagrams.remove(0, at + 1);
    return arrived;
}

void LoopbackReceiver::run()
{
    // Larger than the largest UDP payload over IPv4 (65507 bytes), so no datagram is cut short.
    QByteArray buffer(65536, Qt::Uninitialized);
    while (!m_stop) {
        pollfd pending{m_descriptor, POLLIN, 0};
        if (::poll(&pending, 1, 20) <= 0)
            continue;
        // Drain everything that is queued before waiting again.
        for (;;) {
            sockaddr_in from;
            iovec data{buffer.data(), size_t(buffer.size())};
            alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
            // Built anew for each datagram, since recvmsg overwrites the name and control lengths
            // with those it used.
            msghdr message{};
            message.msg_name = &from;
            message.msg_namelen = sizeof(from);
            message.msg_iov = &data;
            message.msg_iovlen = 1;
            message.msg_control = control;
            message.msg_controllen = sizeof(control);
            const ssize_t size = ::recvmsg(m_descriptor, &message, MSG_DONTWAIT);
            // A size of 0 is an empty datagram and is kept; a negative one, as when the queue is
            // empty, leads back to the poll and the stop flag.
            if (size < 0)
                break;
            Datagram datagram{QByteArray(buffer.constData(), size),
                              QHostAddress(ntohl(from.sin_addr.s_addr)), ntohs(from.sin_port)};
            for (cmsghdr *header = CMSG_FIRSTHDR(&message); header;
                 header = CMSG_NXTHDR(&message, header)) {
                if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_TIMESTAMPNS) {
                    timespec stamp;
                    // Copied out because the control data need not be aligned for a timespec. The
                    // kernel's stamp leaves out the time the datagram waited for this thread.
                    std::memcpy(&stamp, CMSG_DATA(header), sizeof(stamp));
                    datagram.arrivedNs = qint64(stamp.tv_sec) * 1000000000 + stamp.tv_nsec;
                }
            }
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_datagrams.append(std::move(datagram));
            }
            // Notified after the lock is released, so a woken waiter can take it at once.
            m_arrived.notify_all();
        }
    }
}

namespace {

QMutex s_logMutex;
QStringList s_logLines;
QtMessageHandler s_previousHandler = nullptr;

// Runs in whichever thread logs, hence the mutex. It is released before the message is passed on,
// so a slow previous handler does not block lines().
void captureMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        QMutexLocker lock(&s_logMutex);
        s_logLines.append(message);
    }
    if (s_previousHandler)
        s_previousHandler(type, context, message);
}

} // namespace

// One capture at a time: a second would store captureMessage as its own previous handler, which
// would then call itself.
LoopbackLogCapture::LoopbackLogCapture()
{
    clear();
    s_previousHandler = qInstallMessageHandler(captureMessage);
}

LoopbackLogCapture::~LoopbackLogCapture()
{
    qInstallMessageHandler(s_previousHandler);
    s_previousHandler = nullptr;
}

QStringList LoopbackLogCapture::lines() const
{
    QMutexLocker lock(&s_logMutex);
    return s_logLines;
}

QStringList LoopbackLogCapture::linesContaining(const QString &text) const
{
    // Matches a substring, case-sensitively, in a copy of the lines.
    return lines().filter(text);
}

void LoopbackLogCapture::clear()
{
    QMutexLocker lock(&s_logMutex);
    s_logLines.clear();
}
