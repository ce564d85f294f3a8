#pragma once

#include "network/MonotonicClock.h"

#include <QHash>
#include <QString>
#include <QtGlobal>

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
template <typename Counter>
class LightDataStreams
{
public:
    // How long an idle stream goes without a packet: E1.31 asks for a packet
    // every 800 to 1000 ms while the data stays the same, and Art-Net
    // receivers time out as well. Counted from the stream's last packet and
    // checked every KeepAliveCheckMs, which the caller keeps, so that a
    // stream goes 800 to 900 ms without one.
    static constexpr qint64 KeepAliveIntervalMs = 800;
    static constexpr qint64 KeepAliveCheckMs = 100;

    // Milliseconds of a monotonic clock, which the packets are timed by.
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
        // When the stream's last packet went out.
        qint64 lastPacketMs = 0;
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
    void setClock(Clock clock) { m_clock = clock ? clock : &monotonicMs; }

    // A frame carried the slots to the stream; sent: a packet of it went
    // out (its number then counts up, and the keep-alive counts from it).
    // Allocates nothing once the stream has carried a frame.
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
            stream.lastPacketMs = m_clock();
        }
    }

    // One keep-alive check (every KeepAliveCheckMs). A live stream that
    // frames went on without has ended: end(stream) is called and it is live
    // no more. One whose last packet went out KeepAliveIntervalMs ago or
    // more, while no frame carried it or ran, is due: resend(stream), true
    // when a packet went out. framesRan: a frame was computed since the check
    // before.
    template <typename Resend, typename End>
    void keepAlive(bool framesRan, Resend &&resend, End &&end)
    {
        const qint64 nowMs = m_clock();
        for (Stream &stream : m_streams) {
            const bool fresh = stream.fresh;
            stream.fresh = false;
            if (!stream.live || fresh)
                continue;
            if (framesRan) {
                finish(stream, end);
                continue;
            }
            if (nowMs - stream.lastPacketMs >= KeepAliveIntervalMs && resend(stream))
                stream.lastPacketMs = nowMs;
        }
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
    Clock m_clock = &monotonicMs;
};
