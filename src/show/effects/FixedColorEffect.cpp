#include "show/effects/FixedColorEffect.h"

#include "show/EffectType.h"
#include "show/EffectXml.h"

namespace {
constexpr quint32 CycleMs = 1000;
}

FixedColorEffect::FixedColorEffect(MapModel *model, quint64 groupId, const QDomElement *node)
    : GroupEffect(model, groupId)
    , m_color(Qt::green)
{
    m_type = EffectTypeNames::FixedColor;
    FixedColorEffect::fromXml(node);
}

QDomElement FixedColorEffect::toXml(QDomDocument &document)
{
    QDomElement element = createXmlElement(document);
    EffectXml::appendText(element, EffectXmlTag::Color, m_color.name());
    return element;
}

int FixedColorEffect::typeId() const
{
    return int(EffectType::FixedColor);
}

quint32 FixedColorEffect::cycleTimeMs() const
{
    return CycleMs;
}

void FixedColorEffect::render()
{
    paintUniform(m_color, alphaF(m_color));
}

void FixedColorEffect::fromXml(const QDomNode *node)
{
    if (!node)
        return;
    readCommonXml(node);
    EffectXml::forEachChild(node, [this](int code, const QDomElement &, const QString &text) {
        if (code == EffectXmlTag::Color)
            m_color = EffectXml::toColor(text, m_color);
    });
}
