#pragma once

#include "show/EffectXmlTag.h"
#include "show/effects/WhiteSetting.h"

#include <QDomElement>
#include <QString>

// The show-file elements of a white: five unsigned decimals under the names
// of one tag set (the plain white of White Fixed Color, or the start or end
// white of White Cross Fade).
namespace WhiteSettingXml {

struct Tags
{
    int temperature, intensity, inputType, warm, cool;
};

inline constexpr Tags Plain {EffectXmlTag::Temperature, EffectXmlTag::Intensity,
                             EffectXmlTag::InputType, EffectXmlTag::Warm, EffectXmlTag::Cool};
inline constexpr Tags Start {EffectXmlTag::TemperatureStart, EffectXmlTag::IntensityStart,
                             EffectXmlTag::InputTypeStart, EffectXmlTag::WarmStart,
                             EffectXmlTag::CoolStart};
inline constexpr Tags End {EffectXmlTag::TemperatureEnd, EffectXmlTag::IntensityEnd,
                           EffectXmlTag::InputTypeEnd, EffectXmlTag::WarmEnd,
                           EffectXmlTag::CoolEnd};

// Appends temperature, intensity, inputType, warm and cool, in this order.
void write(QDomElement &element, const Tags &tags, const WhiteSetting &white);

// Reads an element of the set into the white (each value's default when the
// text does not parse); false, and nothing changed, for other elements.
bool read(int code, const QString &text, const Tags &tags, WhiteSetting &white);

} // namespace WhiteSettingXml
