// The per-frame colour side of a fixture that is not inline where it is
// called (LightColorWrite.h and LightFrameWrite.h hold the rest): master
// brightness, the out-of-range display blend, and the calls made for one
// fixture at a time (writeDmx, resetColor).

#include "model/Light.h"

#include "color/DisplayColor.h"

namespace {

const VTColor NoColor;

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

void Light::scaleBrightness(double factor)
{
    m_color.scaleBrightness(factor);
}

void Light::resetColor()
{
    resetFrameState();
}

void Light::writeDmx(char *buffer, int length)
{
    writeFrameDmx(buffer, length);
}
