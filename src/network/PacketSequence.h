#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>

#include "network/NetworkConstants.h"

// The one-byte sequence of one stream of sACN or ArtDmx packets: hands out
// its value, then counts up by one. ArtDmx steps from 255 to 1, as its 0
// means "no sequence"; sACN counts modulo 256, its 0 an ordinary value.
// Plain byte without a lock: used on the sending thread only.
class PacketSequence
{
public:
    constexpr PacketSequence(quint8 first, bool skipsZero) : m_value(first), m_skipsZero(skipsZero) {}

    quint8 next()
    {
        const quint8 current = m_value;
        advance();
        return current;
    }
    // The value the next packet carries, without taking it.
    quint8 peek() const { return m_value; }
    void advance()
    {
        ++m_value;
        if (m_value == 0 && m_skipsZero)
            m_value = 1;
    }

private:
    quint8 m_value;
    bool m_skipsZero;
};

// sACN: 1, 2, ..., 255, 0, 1, ...
class SACNSequenceCounter : public PacketSequence
{
public:
    constexpr SACNSequenceCounter() : PacketSequence(kSACNFirstSequence, false) {}
};

// ArtDmx: 0 for the very first packet, then 1, 2, ..., 255, 1, ...
class ArtNetSequenceCounter : public PacketSequence
{
public:
    constexpr ArtNetSequenceCounter() : PacketSequence(kArtNetFirstSequence, true) {}
};

// One sequence per stream: a receiver keeps the last sequence number per
// source and universe and drops packets that seem to run backwards, so each
// (destination, universe or Port-Address) counts on its own, whatever else
// the sender sends. The sender takes a stream's number only for a packet the
// network accepted: a refused send leaves no gap.
template <typename Counter>
class StreamSequences
{
public:
    Counter &stream(const QString &destination, quint16 universe)
    {
        return m_streams[Key {destination, universe}];
    }

private:
    struct Key {
        QString destination;
        quint16 universe = 0;
        bool operator==(const Key &other) const
        {
            return universe == other.universe && destination == other.destination;
        }
    };
    friend size_t qHash(const Key &key, size_t seed = 0)
    {
        return qHashMulti(seed, key.destination, key.universe);
    }

    QHash<Key, Counter> m_streams;
};
