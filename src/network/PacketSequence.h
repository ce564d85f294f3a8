#pragma once

#include <QtGlobal>

#include "network/NetworkConstants.h"

// The one-byte sequence of sACN and ArtDmx packets: hands out its value, then
// counts up, stepping from 255 to 1 so that 0 is never handed out again.
// The sender owns one and passes next() to the packet builder.
// Plain byte without a lock: used on the sending thread only.
class PacketSequence
{
public:
    explicit constexpr PacketSequence(quint8 first) : m_value(first) {}

    quint8 next()
    {
        const quint8 current = m_value;
        ++m_value;
        if (m_value == 0)
            m_value = 1;
        return current;
    }

private:
    quint8 m_value;
};

// sACN: 1, 2, ..., 255, 1, ...
class SACNSequenceCounter : public PacketSequence
{
public:
    constexpr SACNSequenceCounter() : PacketSequence(kSACNFirstSequence) {}
};

// ArtDmx: 0 for the very first packet, then 1, 2, ..., 255, 1, ...
class ArtNetSequenceCounter : public PacketSequence
{
public:
    constexpr ArtNetSequenceCounter() : PacketSequence(kArtNetFirstSequence) {}
};
