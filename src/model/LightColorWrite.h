#pragma once

// A fixture's colour and display colour writes, inline where effects paint:
// a frame makes several for every fixture, each too short to pay for a call
// of its own.
// (Included by Light.h; nothing else includes it.)

#include "color/ColorInLayouts.h"
#include "color/DisplayColor.h"
#include "color/VTColor.h"
#include "model/Light.h"

#include <algorithm>

namespace LightColorWrite {

// 1 / n for the write counts a frame meets, worked out at compile time (the
// same correctly rounded quotient as the division, without its wait).
struct Reciprocals
{
    static constexpr quint32 Count = 64;
    double of[Count] {};
    constexpr Reciprocals()
    {
        for (quint32 n = 1; n < Count; ++n)
            of[n] = 1.0 / double(n);
    }
};
inline constexpr Reciprocals WriteWeights;

inline double reciprocal(quint32 n)
{
    return n < Reciprocals::Count ? WriteWeights.of[n] : 1.0 / double(n);
}

inline const VTColor &colourOf(const VTColor &top)
{
    return top;
}

inline const VTColor &colourOf(const ColorInLayouts &top)
{
    return top.color();
}

Q_ALWAYS_INLINE bool layWeightlessOver(const VTColor &top, VTColor &bottom)
{
    return ColorInLayouts::layWeightlessOver(top, bottom);
}

Q_ALWAYS_INLINE bool layWeightlessOver(const ColorInLayouts &top, VTColor &bottom)
{
    return top.layWeightlessOver(bottom);
}

// blendOver(top, bottom, amount): the common writes inline, the rest the
// general way.
Q_ALWAYS_INLINE void layColorOver(const VTColor &top, VTColor &bottom, double amount)
{
    if (!ColorInLayouts::layOverInPlace(top, bottom, amount))
        VTColor::blendOver(top, bottom, amount);
}

Q_ALWAYS_INLINE void layColorOver(const ColorInLayouts &top, VTColor &bottom, double amount)
{
    if (!top.layOverInPlace(bottom, amount))
        VTColor::blendOver(top, bottom, amount);
}

// A blend of display colours out of range: worked out apart from the
// in-range ones, which then stay a short path.
void layDisplayColorOver(const QColor &top, QRgb topRgba, double amount, QColor &shown, QRgb &shownRgba);

} // namespace LightColorWrite

template<typename Top>
Q_ALWAYS_INLINE void Light::writeColor(const Top &top, int priority)
{
    using namespace LightColorWrite;
    double amount = 1.0;
    if (m_firstColorWrite || m_colorPriority < priority) {
        m_firstColorWrite = false;
        m_colorWriteCount = 1;
        m_colorPriority = priority;
    } else if (m_colorPriority == priority) {
        // Running average of the equal-priority writes of the frame: the new
        // colour weighs 1 / (n + 1) (mix(m_color, colour, w) is the colour
        // laid over with weight w).
        const quint32 n = m_colorWriteCount;
        m_colorWriteCount = n + 1;
        amount = reciprocal(n + 1);
    } else {
        return;
    }
    // A transparent colour changes no level at any weight: only the form.
    if (ColorInLayouts::weightless(colourOf(top)) && layWeightlessOver(top, m_color))
        return;
    layColorOver(top, m_color, amount);
}

Q_ALWAYS_INLINE void Light::setColor(const ColorInLayouts &color, int priority)
{
    writeColor(color, priority);
}

inline void Light::writeDisplayColor(const QColor &color, QRgb rgba, int priority)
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
    LightColorWrite::layDisplayColorOver(color, rgba, amount, m_displayColor, m_displayRgba);
}
