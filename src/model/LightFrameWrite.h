#pragma once

// A fixture's output in a frame: its DMX bytes, then the reset of its frame
// state, inline where the output interfaces walk their fixtures (once per
// fixture and frame, too short to pay for a call). (Included by Light.h;
// nothing else includes it.)

#include "color/DisplayColor.h"
#include "color/DmxValues.h"
#include "color/VTColor.h"
#include "model/DmxBytesCache.h"
#include "model/Light.h"
#include "model/MapModel.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace LightFrameWrite {

// The display colour of a fixture no effect wrote: black.
inline constexpr QRgb ResetDisplayRgba = 0xFF000000u;
inline constexpr QColor ResetDisplayColor = rgba8Color(ResetDisplayRgba);

// Copies n bytes (at most a block's) as two overlapping fixed-size copies,
// not through a library call for every fixture.
inline void copyFewBytes(char *to, const quint8 *from, int n)
{
    static_assert(DmxBytesCache::BlockSize <= 32, "two copies of 16 bytes cover a block");
    const auto copy = [to, from](int offset, auto bytes) {
        std::memcpy(to + offset, from + offset, decltype(bytes)::value);
    };
    if (n >= 16) {
        copy(0, std::integral_constant<int, 16>());
        copy(n - 16, std::integral_constant<int, 16>());
    } else if (n >= 8) {
        copy(0, std::integral_constant<int, 8>());
        copy(n - 8, std::integral_constant<int, 8>());
    } else if (n >= 4) {
        copy(0, std::integral_constant<int, 4>());
        copy(n - 4, std::integral_constant<int, 4>());
    } else {
        for (int i = 0; i < n; ++i)
            to[i] = char(from[i]);
    }
}

} // namespace LightFrameWrite

Q_ALWAYS_INLINE void Light::resetFrameState()
{
    // The cache lines the frame state is laid out for (the members'
    // comment): the effects' writes stay within the first two.
#if defined(__GNUC__) && defined(__LP64__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    static_assert(offsetof(Light, m_color) == 64 && sizeof(VTColor) == 64,
                  "the colour fills the second line, the write state the first");
    static_assert(offsetof(Light, m_cacheKey) == 128 && sizeof(Light::m_lastDmxBytes) == 20
                          && offsetof(Light, m_lastDmxBytes) + 20 == 256,
                  "the output reads four lines of a fixture");
#pragma GCC diagnostic pop
#endif
    m_color = *m_zeroColor;
    m_firstColorWrite = true;
    m_colorPriority = 0;
    m_displayColor = LightFrameWrite::ResetDisplayColor;
    m_displayRgba = LightFrameWrite::ResetDisplayRgba;
    m_firstDisplayWrite = true;
    m_displayPriority = 0;
}

// Converts the colour into the bytes of the layout. Channels the conversion
// does not reach are 0, never the bytes of an earlier colour. The layout is
// read from the cache key, which holds a copy of it beside the frame state
// (the members themselves lie lines further on).
Q_ALWAYS_INLINE void Light::convertColor()
{
    const DmxCacheKey &layout = m_cacheKey;
    char *bytes = reinterpret_cast<char *>(m_lastDmxBytes.data());
    m_lastDmxBytes.fill(0);
    if (layout.profileOutput) {
        const int channels = m_dmxChannelCount & 0xFF;
        if (ownLayoutDmx8(m_color, bytes, MaxDmxBytes, layout.profile, layout.huelock, layout.bytes, layout.curve,
                          channels) < 0)
            m_color.toProfileDmx(bytes, MaxDmxBytes, layout.profile, layout.huelock, layout.bytes, layout.curve,
                                 channels);
    } else {
        m_color.toDmx(bytes, MaxDmxBytes, layout.bytes, layout.curve);
    }

    const int width = layout.bytes;
    const int c = layout.channels * width;   // one set of colour channels
    if (layout.chemistry == 251 || layout.chemistry == 252) {
        // The last colour channel is switched off.
        std::fill(bytes + std::max(0, c - width), bytes + c, 0);
    } else if (layout.halfFull && layout.chemistry == 254) {
        // Channel 3 drives channels 4 and 5 as well.
        std::memcpy(bytes + 4 * width, bytes + 3 * width, size_t(width));
        std::memcpy(bytes + 5 * width, bytes + 3 * width, size_t(width));
    }
    if (layout.halfFull && layout.chemistry != 254)
        std::memcpy(bytes + c, bytes, size_t(c));   // both halves show the same colour
}

Q_ALWAYS_INLINE void Light::writeFrameDmx(char *buffer, int length)
{
    if (m_color.spec == VTColor::Invalid || !dmxBytesFit(length))
        return;
    const bool profileOutput = m_mapModel && m_mapModel->profileOutput();
    // The common case of a static show: the colour of the last frame, in the
    // same output mode.
    if (!m_lastColorValid || profileOutput != m_cacheKey.profileOutput || m_color != m_cacheKey.color) {
        m_lastColorValid = true;
        m_cacheKey.color = m_color;
        m_cacheKey.profileOutput = profileOutput;
        // Output levels are the values sent already: copying them costs less
        // than looking them up.
        if (isOutputLevelsType(m_color.colorType)) {
            convertColor();
        } else {
            const auto convert = [this]() -> const DmxBytesCache::Block & {
                convertColor();
                return m_lastDmxBytes;
            };
            const DmxBytesCache::Block &found = DmxBytesCache::instance()->findOrConvert(m_cacheKey, convert);
            if (&found != &m_lastDmxBytes)
                m_lastDmxBytes = found;
        }
    }
    LightFrameWrite::copyFewBytes(buffer + m_dmxChannel, m_lastDmxBytes.data(), m_dmxByteCount);
}

inline void Light::writeDmxThenReset(char *buffer, int length)
{
    writeFrameDmx(buffer, length);
    resetFrameState();
}
