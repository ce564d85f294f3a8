// The per-frame colour side of a fixture that is not inline where it is
// called (LightColorWrite.h and LightFrameWrite.h hold the rest): master
// brightness, the out-of-range display blend, and the calls made for one
// fixture at a time (writeDmx, resetColor).

#include "model/Light.h"

#include "color/DisplayColor.h"

#include <algorithm>

namespace {

const VTColor NoColor;

quint32 scaledComponent(quint32 value, double factor)
{
    const double scaled = double(value) * factor + 0.5;
    if (!(scaled > 0.0))
        return 0;
    return scaled >= 4294967295.0 ? 0xFFFFFFFFu : quint32(scaled);
}

} // namespace

void LightColorWrite::layDisplayColorOver(const QColor &top, QRgb topRgba, double amount, QColor &shown,
                                          QRgb &shownRgba)
{
    shown = blendDisplayColor(top, topRgba, shown, shownRgba, amount, &shownRgba);
}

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

void Light::writeDmx(char *buffer, int length)
{
    writeFrameDmx(buffer, length);
}
