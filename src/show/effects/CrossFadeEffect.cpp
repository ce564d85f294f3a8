/*
 * Supplies the two colours and the step of a plain fade. stepAt turns the elapsed time into a
 * fraction of the cycle, from which come the mixed colour, its alpha and the colour shown on
 * screen; the base class paints the result.
 */
#include "show/effects/CrossFadeEffect.h"

#include "color/DisplayColor.h"
#include "show/EffectType.h"
#include "show/EffectXml.h"
#include "show/effects/CycleTime.h"

CrossFadeEffect::CrossFadeEffect(MapModel *model, TargetGroupId groupId, const QDomElement *node)
    : CrossFadeBase(model, groupId)
    , m_startcolor(Qt::green)
    , m_endcolor(Qt::red)
{
    m_type = EffectTypeNames::CrossFade;
    CrossFadeEffect::fromXml(node);
}

QDomElement CrossFadeEffect::toXml(QDomDocument &document)
{
    QDomElement element = createXmlElement(document);
    EffectXml::appendText(element, EffectXmlTag::StartColor, m_startcolor.name());
    EffectXml::appendText(element, EffectXmlTag::EndColor, m_endcolor.name());
    writeFadeXml(element);
    return element;
}

int CrossFadeEffect::typeId() const
{
    return int(EffectType::CrossFade);
}

bool CrossFadeEffect::stepAt(quint32 elapsedMs, VTColor *out, QColor *shown, Ends *ends) const
{
    double f = 0.0;
    if (!CycleTime::fraction(elapsedMs, m_time, &f))
        return false;

    // A quarter into the cycle the alpha is 0.25 with a transparent start and 0.75 with a
    // transparent end; with both set it stays 0 throughout.
    double alpha = 1.0;
    if (m_starttrans && m_endtrans)
        alpha = 0.0;
    else if (m_starttrans)
        alpha = f;
    else if (m_endtrans)
        alpha = 1.0 - f;

    *out = VTColor::mix(m_startcolor, m_endcolor, f);
    out->setAlphaF(alpha);
    // The ends go out as they were set; the fade's alpha is carried by the mixed colour alone.
    if (ends)
        *ends = {m_startcolor, m_endcolor, f};

    // Mixed from the ends' display colours, not converted from the mixed colour, so the screen
    // fades straight between the two colours it shows for the ends.
    VTColor screen = VTColor::mix(VTColor(toDisplayColor(m_startcolor)),
                                  VTColor(toDisplayColor(m_endcolor)), f);
    screen.setAlphaF(alphaF(*out));
    *shown = toDisplayColor(screen);

    applyTransparency(*out, *shown, alphaF(*out));
    return true;
}

void CrossFadeEffect::fromXml(const QDomNode *node)
{
    if (!node)
        return;
    readCommonXml(node);
    EffectXml::forEachChild(node, [this](int code, const QDomElement &, const QString &text) {
        // Elements that are neither colour go to the base class; its false for a foreign one is
        // ignored, which skips that element.
        if (code == EffectXmlTag::StartColor)
            m_startcolor = EffectXml::toColor(text, m_startcolor);
        else if (code == EffectXmlTag::EndColor)
            m_endcolor = EffectXml::toColor(text, m_endcolor);
        else
            readFadeElement(code, text);
    });
}
