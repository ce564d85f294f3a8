#pragma once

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
