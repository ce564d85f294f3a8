/*
 * Counts UDP datagrams and their bytes on a set of ports and discards the contents. The
 * constructor opens one non-blocking socket per port and only then starts the thread that reads
 * them all. Callers see two atomic totals, which settle() polls until the expected number is in or
 * the traffic dries up. The list of descriptors needs no lock, because it is complete before the
 * thread starts and its sockets are closed only after the thread is joined.
 */
#include "DatagramCounter.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstring>

namespace {

constexpr int Batch = 64;
constexpr int MaxDatagram = 2048;

} // namespace

DatagramCounter::DatagramCounter(const QList<quint16> &ports)
{
    m_listening = true;
    for (quint16 port : ports) {
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
        if (fd < 0) {
            // One failed port makes isListening() false for good, while the remaining ports are
            // still opened and counted.
            m_listening = false;
            continue;
        }
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        // Room for the frames of a large installation while this thread
        // catches up; the forced size needs the network namespace's admin
        // right, which a private namespace gives.
        const int bufferSize = 64 * 1024 * 1024;
        // The plain option is capped by the system's rmem_max, so the fallback may leave a smaller
        // buffer than asked for.
        if (::setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &bufferSize, sizeof(bufferSize)) != 0)
            ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bufferSize, sizeof(bufferSize));
        sockaddr_in local;
        std::memset(&local, 0, sizeof(local));
        local.sin_family = AF_INET;
        local.sin_port = htons(port);
        local.sin_addr.s_addr = htonl(INADDR_ANY);
        if (::bind(fd, reinterpret_cast<const sockaddr *>(&local), sizeof(local)) != 0) {
            ::close(fd);
            m_listening = false;
            continue;
        }
        m_descriptors.push_back(fd);
    }
    // Started last: run() walks m_descriptors without a lock, so nothing may be added to it from
    // here on.
    m_thread = std::thread([this] { run(); });
}

DatagramCounter::~DatagramCounter()
{
    m_stop = true;
    // The join has to come before the closing, or run() could read from a descriptor that is
    // already closed.
    if (m_thread.joinable())
        m_thread.join();
    for (int fd : m_descriptors)
        ::close(fd);
}

bool DatagramCounter::pinTo(int cpu)
{
    if (cpu < 0 || cpu >= CPU_SETSIZE || !m_thread.joinable())
        return false;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    return ::pthread_setaffinity_np(m_thread.native_handle(), sizeof(set), &set) == 0;
}

// Polls every 5 ms. Each change of the count restarts the quiet period, so a slow but steady
// stream is waited out; with the default of 300 ms, only a longer gap ends the wait short of
// `expected`.
qint64 DatagramCounter::settle(qint64 expected, int quietMs) const
{
    using Clock = std::chrono::steady_clock;
    qint64 last = count();
    Clock::time_point lastChange = Clock::now();
    while (last < expected) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const qint64 now = count();
        if (now != last) {
            last = now;
            lastChange = Clock::now();
        } else if (Clock::now() - lastChange > std::chrono::milliseconds(quietMs)) {
            break;
        }
    }
    return last;
}

void DatagramCounter::run()
{
    // 64 buffers of 2048 bytes are 128 KiB, kept off the thread's stack. Each batch overwrites the
    // one before.
    static thread_local std::array<std::array<char, MaxDatagram>, Batch> buffers;
    std::array<iovec, Batch> vectors;
    std::array<mmsghdr, Batch> messages;

    while (!m_stop.load(std::memory_order_relaxed)) {
        // Drained every millisecond rather than woken by the first datagram
        // of every burst: a thread waiting on the sockets has the sending
        // kernel wake it, a cost of loopback that a real network does not
        // charge the sender.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (int fd : m_descriptors) {
            for (;;) {
                // The kernel writes its results into the headers, so they are set up afresh before
                // each call.
                for (int i = 0; i < Batch; ++i) {
                    vectors[size_t(i)] = {buffers[size_t(i)].data(), MaxDatagram};
                    std::memset(&messages[size_t(i)], 0, sizeof(mmsghdr));
                    messages[size_t(i)].msg_hdr.msg_iov = &vectors[size_t(i)];
                    messages[size_t(i)].msg_hdr.msg_iovlen = 1;
                }
                const int n = ::recvmmsg(fd, messages.data(), Batch, MSG_DONTWAIT, nullptr);
                // An empty socket gives -1 here instead of blocking, which moves the loop on to
                // the next port.
                if (n <= 0)
                    break;
                qint64 bytes = 0;
                for (int i = 0; i < n; ++i)
                    bytes += messages[size_t(i)].msg_len;
                m_bytes.fetch_add(bytes, std::memory_order_relaxed);
                m_count.fetch_add(n, std::memory_order_relaxed);
            }
        }
    }
}
