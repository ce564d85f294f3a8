#pragma once

#include "network/MonotonicClock.h"

#include <QHash>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <vector>

// The streams of one light-data protocol as its receivers see them: one per
// address on the wire and universe (sACN) or Port-Address (Art-Net), however
// the destination was written. A receiver keeps the last sequence number per
// source and universe and drops packets that seem to run backwards, so each
// stream counts on its own, and two destination texts that reach the same
// address (an empty one and the adapter's own, both broadcast) share one
// count. Each stream keeps the slots it last carried, so that it can be kept
// alive while no new frame comes and ended when its output stops.
//
// Used on the sending thread only, which holds the frame lock (frames, and
// the keep-alive and the ending of output, which run between them).
//
// While no frame carries a live stream, its last slots go out Repeats more
// times, RepeatSpacingMs apart, and then once every IntervalMs, each counted
// from when the packet before went out.
template <typename Counter, int Repeats, qint64 IntervalMs>
class LightDataStreams
{
public:
    static constexpr int KeepAliveRepeats = Repeats;
    static constexpr qint64 KeepAliveIntervalMs = IntervalMs;
    // The frames' spacing at the show's 40 frames a second.
    static constexpr qint64 RepeatSpacingMs = 25;
    // The caller checks at least this often; between checks it may ask
    // msUntilDue when the next packet is due.
    static constexpr qint64 KeepAliveCheckMs = 100;

    // Nanoseconds of a monotonic clock, which the packets are timed by.
    using Clock = qint64 (*)();

    struct Stream {
        Counter sequence;
        // As the first frame of the stream gave it: what a resend is sent to.
        QString destination;
        quint16 universe = 0;
        // The slots of the stream's last frame; its room is kept while the
        // stream lives, so that a frame only copies into it.
        std::vector<char> lastSlots;
        // A packet of it went out, and its output has not ended since.
        bool live = false;
        // Carried by a frame since the last keep-alive check.
        bool fresh = false;
        // Repeats of the last frame still to go before the keep-alives.
        int repeatsLeft = 0;
        // When its next packet is due while no frame carries it.
        qint64 dueNs = 0;
    };

    // The stream of (address on the wire, universe); made on first use.
    Stream &stream(quint32 wireIPv4, quint16 universe, const QString &destination)
    {
        const auto found = m_streams.find(key(wireIPv4, universe));
        if (found != m_streams.end())
            return *found;
        Stream &made = m_streams[key(wireIPv4, universe)];
        made.destination = destination;
        made.universe = universe;
        return made;
    }

    // The clock the packets are timed by; null restores the monotonic clock.
    void setClock(Clock clock) { m_clock = clock ? clock : &monotonicNs; }

    // A frame carried the slots to the stream; sent: a packet of it went
    // out (its number then counts up, and the repeats and keep-alives count
    // from it). Allocates nothing once the stream has carried a frame.
    void carried(Stream &stream, const char *data, qsizetype size, qsizetype maxSlots, bool sent)
    {
        const size_t count = size_t(qBound<qsizetype>(0, size, maxSlots));
        if (stream.lastSlots.capacity() < size_t(maxSlots))
            stream.lastSlots.reserve(size_t(maxSlots));
        stream.lastSlots.resize(count);
        if (count > 0)
            std::memcpy(stream.lastSlots.data(), data, count);
        stream.fresh = true;
        if (sent) {
            stream.sequence.advance();
            stream.live = true;
            stream.repeatsLeft = Repeats;
            stream.dueNs = m_clock() + nextSpacingNs(stream);
        }
    }

    // One keep-alive check. A live stream that frames went on without has
    // ended: end(stream) is called and it is live no more. One that no frame
    // carried since the check before, while none ran, and whose next packet
    // is due: resend(stream), true when a packet went out. framesRan: a
    // frame was computed since the check before.
    template <typename Resend, typename End>
    void keepAlive(bool framesRan, Resend &&resend, End &&end)
    {
        const qint64 nowNs = m_clock();
        for (Stream &stream : m_streams) {
            const bool fresh = stream.fresh;
            stream.fresh = false;
            if (!stream.live || fresh)
                continue;
            if (framesRan) {
                finish(stream, end);
                continue;
            }
            if (nowNs < stream.dueNs)
                continue;
            if (!resend(stream)) {
                stream.dueNs = nowNs + KeepAliveCheckMs * NsPerMs;
                continue;
            }
            if (stream.repeatsLeft > 0)
                --stream.repeatsLeft;
            // Read once the packet is out, so that the gap on the wire is
            // never shorter than the one asked for.
            stream.dueNs = m_clock() + nextSpacingNs(stream);
        }
    }

    // Milliseconds, rounded up, until the earliest live stream's next packet
    // is due (0: one is due now), at most KeepAliveCheckMs.
    qint64 msUntilDue() const
    {
        const qint64 nowNs = m_clock();
        qint64 untilNs = KeepAliveCheckMs * NsPerMs;
        for (const Stream &stream : m_streams) {
            if (stream.live)
                untilNs = std::min(untilNs, stream.dueNs - nowNs);
        }
        return untilNs <= 0 ? 0 : (untilNs + NsPerMs - 1) / NsPerMs;
    }

    // Every live stream's output ends: end(stream) for each. Their numbers
    // stay, so that a stream that starts again goes on counting.
    template <typename End>
    void endAll(End &&end)
    {
        for (Stream &stream : m_streams) {
            if (stream.live)
                finish(stream, end);
            stream.fresh = false;
        }
    }

private:
    static constexpr qint64 NsPerMs = 1000 * 1000;

    static qint64 nextSpacingNs(const Stream &stream)
    {
        return (stream.repeatsLeft > 0 ? RepeatSpacingMs : IntervalMs) * NsPerMs;
    }

    static quint64 key(quint32 wireIPv4, quint16 universe)
    {
        return quint64(wireIPv4) << 16 | universe;
    }

    template <typename End>
    static void finish(Stream &stream, End &end)
    {
        end(stream);
        stream.live = false;
        stream.fresh = false;
        // The room goes with the output; a stream that starts again makes it anew.
        std::vector<char>().swap(stream.lastSlots);
    }

    QHash<quint64, Stream> m_streams;
    Clock m_clock = &monotonicNs;
};
