/*
 * Maps the five values of a white to XML elements and back, with the tag set deciding which white
 * is meant. One pair of functions thus serves every set.
 */
#include "show/effects/WhiteSettingXml.h"

#include "show/EffectXml.h"

namespace WhiteSettingXml {

void write(QDomElement &element, const Tags &tags, const WhiteSetting &white)
{
    EffectXml::appendText(element, tags.temperature, QString::number(white.temperature));
    EffectXml::appendText(element, tags.intensity, QString::number(white.intensity));
    EffectXml::appendText(element, tags.inputType, QString::number(white.inputType));
    EffectXml::appendText(element, tags.warm, QString::number(white.warm));
    EffectXml::appendText(element, tags.cool, QString::number(white.cool));
}

bool read(int code, const QString &text, const Tags &tags, WhiteSetting &white)
{
    // A fresh white supplies the fallbacks: unreadable intensity text gives 50, even if the white
    // held 80 before.
    const WhiteSetting defaults;
    // Points to the matching member, so that one line below can fetch the default and store the
    // result.
    quint32 WhiteSetting::*field = nullptr;
    if (code == tags.temperature)
        field = &WhiteSetting::temperature;
    else if (code == tags.intensity)
        field = &WhiteSetting::intensity;
    else if (code == tags.inputType)
        field = &WhiteSetting::inputType;
    else if (code == tags.warm)
        field = &WhiteSetting::warm;
    else if (code == tags.cool)
        field = &WhiteSetting::cool;
    else
        return false;
    white.*field = quint32(EffectXml::toInt(text, int(defaults.*field)));
    return true;
}

} // namespace WhiteSettingXml
