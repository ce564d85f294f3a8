#pragma once

#include <QtGlobal>

#include <atomic>

// Numbers every Dravo datagram of the process: 1 for the first, then one more
// for each, wrapping from 4294967295 to 0.
class SequenceCounter
{
public:
    // first: the value of the first datagram (1 in the running system).
    explicit SequenceCounter(quint32 first = 1);
    ~SequenceCounter();
    SequenceCounter(const SequenceCounter &) = delete;
    SequenceCounter &operator=(const SequenceCounter &) = delete;

    // The process-wide counter, created on first use.
    static SequenceCounter *instance();
    // Deletes the process-wide counter; the next instance() starts again at 1.
    // Deleting instance() directly does the same.
    static void destroyInstance();

    // The current value; the counter then moves on by one.
    quint32 next() { return m_value.fetch_add(1, std::memory_order_relaxed); }

private:
    std::atomic<quint32> m_value;
};
