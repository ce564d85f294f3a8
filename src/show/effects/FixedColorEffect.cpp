/*
 * Paints one stored colour over the whole target group and saves and reads that colour with the
 * show. The constructor sets green before it reads the node, so without a node the effect stays
 * green. render hands the colour and its own alpha to the base class, which writes them to the
 * group.
 */
#include "show/effects/FixedColorEffect.h"

#include "color/DisplayColor.h"
#include "color/VTColorStorage.h"
#include "show/EffectType.h"
#include "show/EffectXml.h"

namespace {
constexpr quint32 CycleMs = 1000;
}

FixedColorEffect::FixedColorEffect(MapModel *model, TargetGroupId groupId, const QDomElement *node)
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

// Both alphas must be full because render writes the stored colour and its display colour side by
// side.
bool FixedColorEffect::paintsOpaque(double transparency) const
{
    // A transparency above 0 lowers the alpha of both colours.
    return !(transparency > 0.0) && m_color.alpha == VTColorStorage::MaxStored
            && toDisplayColor(m_color).alpha() == 255;
}

void FixedColorEffect::fromXml(const QDomNode *node)
{
    if (!node)
        return;
    readCommonXml(node);
    EffectXml::forEachChild(node, [this](int code, const QDomElement &, const QString &text) {
        // The present colour is the parser's fallback, so nothing is reset to green here.
        if (code == EffectXmlTag::Color)
            m_color = EffectXml::toColor(text, m_color);
    });
}
