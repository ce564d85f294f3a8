#pragma once

#include "color/VTColor.h"

#include <QHashFunctions>

// Everything that decides the DMX bytes of one colour on one fixture layout.
// Lights with equal keys share converted bytes.
// (The flags sit together after the numbers: the key fills a line and a
// half, and a fixture keeps its frame state in the rest of the second.)
struct DmxCacheKey
{
    VTColor color;
    qint32 channels = 0;
    qint32 bytes = 0;
    qint32 reserved = 0;
    qint32 curve = 0;
    qint32 profile = 0;
    qint32 inputMode = 0;
    qint32 chemistry = 0;
    bool huelock = false;
    bool halfFull = false;
    // Bytes through the fixture's colour profile or straight from the
    // colour's levels: the same colour gives different bytes.
    bool profileOutput = false;

    bool operator==(const DmxCacheKey &other) const
    {
        return color == other.color && huelock == other.huelock && channels == other.channels
            && bytes == other.bytes && reserved == other.reserved && curve == other.curve
            && profile == other.profile && inputMode == other.inputMode
            && halfFull == other.halfFull && chemistry == other.chemistry
            && profileOutput == other.profileOutput;
    }
    bool operator!=(const DmxCacheKey &other) const { return !(*this == other); }
};

// Keys of different layouts showing one colour share a bucket; equality
// tells them apart.
inline size_t qHash(const DmxCacheKey &key, size_t seed = 0)
{
    return qHash(key.color, seed);
}
