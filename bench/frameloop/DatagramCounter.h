#pragma once

#include <QList>
#include <QtGlobal>

#include <atomic>
#include <thread>
#include <vector>

// Counts the datagrams that arrive at the lighting ports of every loopback
// address, on a thread of its own, without keeping them: one socket per port
// bound to the wildcard address, drained in batches.
class DatagramCounter
{
public:
    explicit DatagramCounter(const QList<quint16> &ports);
    ~DatagramCounter();
    DatagramCounter(const DatagramCounter &) = delete;
    DatagramCounter &operator=(const DatagramCounter &) = delete;

    // False when a port could not be bound.
    bool isListening() const { return m_listening; }
    // Moves the receiving thread to one processor, so that the work of
    // receiving (the fixtures' part, elsewhere in a real installation) is not
    // charged to the frames. False when the processor cannot be used.
    bool pinTo(int cpu);
    qint64 count() const { return m_count.load(std::memory_order_relaxed); }
    qint64 bytes() const { return m_bytes.load(std::memory_order_relaxed); }
    // Waits until `expected` datagrams have arrived, or until nothing more
    // has arrived for quietMs; returns the count.
    qint64 settle(qint64 expected, int quietMs = 300) const;

private:
    void run();

    std::vector<int> m_descriptors;
    bool m_listening = false;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_count{0};
    std::atomic<qint64> m_bytes{0};
    std::thread m_thread;
};
