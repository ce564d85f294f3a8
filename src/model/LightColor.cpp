// The per-frame colour side of a fixture: colour writes by priority, the
// display colour, master brightness, and the DMX bytes of the frame.

#include "model/Light.h"

#include "color/ColorInLayouts.h"
#include "color/DisplayColor.h"
#include "color/DmxValues.h"
#include "model/MapModel.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace {

const QColor ResetDisplayColor(Qt::black);
const QRgb ResetDisplayRgba = displayRgba8(ResetDisplayColor);
const VTColor NoColor;

quint32 scaledComponent(quint32 value, double factor)
{
    const double scaled = double(value) * factor + 0.5;
    if (!(scaled > 0.0))
        return 0;
    return scaled >= 4294967295.0 ? 0xFFFFFFFFu : quint32(scaled);
}

// A blend of display colours out of range: worked out apart from the
// in-range ones, which then stay a short path.
Q_NEVER_INLINE void layDisplayColorOver(const QColor &top, QRgb topRgba, double amount, QColor &shown,
                                        QRgb &shownRgba)
{
    shown = blendDisplayColor(top, topRgba, shown, shownRgba, amount, &shownRgba);
}

// Copies n bytes (at most a block's) as two overlapping fixed-size copies,
// not through a library call for every fixture.
void copyFewBytes(char *to, const quint8 *from, int n)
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

} // namespace

const VTColor &Light::lastColor() const
{
    return m_lastColorValid ? m_cacheKey.color : NoColor;
}


void Light::setColor(const VTColor &color, int priority)
{
    writeColor(color, priority);
}

void Light::writeDisplayColor(const QColor &color, int priority)
{
    const bool replaces = m_firstDisplayWrite || m_displayPriority < priority;
    if (!replaces && m_displayPriority != priority)
        return;
    writeDisplayColor(color, displayRgba8(color), priority);
}

void Light::writeDisplayColor(const QColor &color, QRgb rgba, int priority)
{
    const bool replaces = m_firstDisplayWrite || m_displayPriority < priority;
    if (!replaces && m_displayPriority != priority)
        return;
    // The components of an RGB colour give its alpha too: no further call.
    const bool rgb = color.spec() == QColor::Rgb;
    // An opaque colour laid over anything is itself: no conversion needed.
    if (replaces && (rgb ? qAlpha(rgba) : color.alpha()) == 255) {
        m_firstDisplayWrite = false;
        m_displayPriority = priority;
        const QRgb stored = rgb ? rgba : color.rgba();
        m_displayColor = rgba8Color(stored);
        m_displayRgba = stored;
        return;
    }
    double amount = 1.0;
    if (replaces) {
        m_firstDisplayWrite = false;
        m_displayPriority = priority;
    } else {
        // setColor has already counted this write.
        amount = LightColorWrite::reciprocal(std::max<quint32>(m_colorWriteCount, 1));
    }
    QRgb blended = 0;
    if (blendDisplayRgba8(rgba, m_displayRgba, amount, &blended)) {
        m_displayColor = rgba8Color(blended);
        m_displayRgba = blended;
        return;
    }
    layDisplayColorOver(color, rgba, amount, m_displayColor, m_displayRgba);
}

void Light::setColorAlpha(double alpha)
{
    m_color.setAlphaF(alpha);
}

// Levels are scaled where they are held, so every channel of the colour (the
// whites and amber of a wide layout included) keeps its share and the colour
// keeps its kind and alpha.
void Light::scaleBrightness(double factor)
{
    switch (m_color.spec) {
    case VTColor::Rgb:
        m_color.ct.rgb.red = scaledComponent(m_color.ct.rgb.red, factor);
        m_color.ct.rgb.green = scaledComponent(m_color.ct.rgb.green, factor);
        m_color.ct.rgb.blue = scaledComponent(m_color.ct.rgb.blue, factor);
        break;
    case VTColor::Hsv:
        m_color.ct.hsv.value = scaledComponent(m_color.ct.hsv.value, factor);
        break;
    case VTColor::Yxy:
        m_color.ct.yxy.luminance = std::max(0.0, m_color.ct.yxy.luminance * factor);
        break;
    case VTColor::Nchannel: {
        const quint32 count = std::min<quint32>(m_color.ct.nchannel.channelCount, VTColor::MaxChannels);
        for (quint32 i = 0; i < count; ++i)
            m_color.ct.nchannel.channels[i] = scaledComponent(m_color.ct.nchannel.channels[i], factor);
        break;
    }
    case VTColor::Invalid:
        break;
    }
}

void Light::resetColor()
{
    resetFrameState();
}

inline void Light::resetFrameState()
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
    m_displayColor = ResetDisplayColor;
    m_displayRgba = ResetDisplayRgba;
    m_firstDisplayWrite = true;
    m_displayPriority = 0;
}

void Light::writeDmx(char *buffer, int length)
{
    writeFrameDmx(buffer, length);
}

inline void Light::writeFrameDmx(char *buffer, int length)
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
        const auto convert = [this]() -> const DmxBytesCache::Block & {
            convertColor();
            return m_lastDmxBytes;
        };
        const DmxBytesCache::Block &found = DmxBytesCache::instance()->findOrConvert(m_cacheKey, convert);
        if (&found != &m_lastDmxBytes)
            m_lastDmxBytes = found;
    }
    copyFewBytes(buffer + m_dmxChannel, m_lastDmxBytes.data(), m_dmxByteCount);
}

void Light::writeDmxThenReset(char *buffer, int length)
{
    writeFrameDmx(buffer, length);
    resetFrameState();
}

// Converts the colour into the bytes of the layout. Channels the conversion
// does not reach are 0, never the bytes of an earlier colour. The layout is
// read from the cache key, which holds a copy of it beside the frame state
// (the members themselves lie lines further on).
inline void Light::convertColor()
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
    }
    else
        m_color.toDmx(bytes, MaxDmxBytes, layout.bytes, layout.curve);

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
