/*
 * Paints one white over the whole target group, computed from the stored white setting. The five
 * numbers of that setting are what the show file carries; the colour itself is not saved but
 * worked out again by each render. Reading a node goes through the common fields first and then
 * fills the numbers one element at a time.
 */
#include "show/effects/FixedWhiteEffect.h"

#include "show/EffectType.h"
#include "show/EffectXml.h"

namespace {
constexpr quint32 CycleMs = 1000;
}

FixedWhiteEffect::FixedWhiteEffect(MapModel *model, TargetGroupId groupId, const QDomElement *node)
    : GroupEffect(model, groupId)
{
    m_type = EffectTypeNames::WhiteFixedColor;
    FixedWhiteEffect::fromXml(node);
}

QDomElement FixedWhiteEffect::toXml(QDomDocument &document)
{
    using T = EffectXmlTag;
    QDomElement element = createXmlElement(document);
    EffectXml::appendText(element, T::Temperature, QString::number(m_white.temperature));
    EffectXml::appendText(element, T::Intensity, QString::number(m_white.intensity));
    EffectXml::appendText(element, T::InputType, QString::number(m_white.inputType));
    EffectXml::appendText(element, T::Warm, QString::number(m_white.warm));
    EffectXml::appendText(element, T::Cool, QString::number(m_white.cool));
    return element;
}

int FixedWhiteEffect::typeId() const
{
    return int(EffectType::WhiteFixedColor);
}

quint32 FixedWhiteEffect::cycleTimeMs() const
{
    return CycleMs;
}

void FixedWhiteEffect::render()
{
    // Kept in a local so that the colour and the alpha passed on come from the same computation.
    const VTColor white = m_white.color();
    paintUniform(white, alphaF(white));
}

void FixedWhiteEffect::fromXml(const QDomNode *node)
{
    if (!node)
        return;
    readCommonXml(node);
    // A fresh setting supplies the fallbacks handed to the parser, not the values held now. An
    // element that is absent from the node leaves its field as it was.
    const WhiteSetting defaults;
    EffectXml::forEachChild(node, [&](int code, const QDomElement &, const QString &text) {
        using T = EffectXmlTag;
        const auto read = [&text](quint32 fallback) {
            return quint32(EffectXml::toInt(text, int(fallback)));
        };
        switch (code) {
        case T::Temperature: m_white.temperature = read(defaults.temperature); break;
        case T::Intensity: m_white.intensity = read(defaults.intensity); break;
        case T::InputType: m_white.inputType = read(defaults.inputType); break;
        case T::Warm: m_white.warm = read(defaults.warm); break;
        case T::Cool: m_white.cool = read(defaults.cool); break;
        default: break;
        }
    });
}
