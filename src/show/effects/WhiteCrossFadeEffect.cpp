/*
 * Blends two whites into one colour for a given time and carries both whites to and from show-file
 * XML. Settings read by fromXml stay as raw numbers; stepAt turns them into colours at each call,
 * so a changed property shows at the next step. The fade's own elements, its time and its
 * transparency switches belong to the base class.
 */
#include "show/effects/WhiteCrossFadeEffect.h"

#include "color/DisplayColor.h"
#include "show/EffectType.h"
#include "show/EffectXml.h"
#include "show/effects/CycleTime.h"
#include "show/effects/WhiteSettingXml.h"

WhiteCrossFadeEffect::WhiteCrossFadeEffect(MapModel *model, TargetGroupId groupId,
                                           const QDomElement *node)
    : CrossFadeBase(model, groupId)
{
    m_type = EffectTypeNames::WhiteCrossFade;
    // Without a node this returns at once, and the members keep their defaults.
    WhiteCrossFadeEffect::fromXml(node);
}

QDomElement WhiteCrossFadeEffect::toXml(QDomDocument &document)
{
    QDomElement element = createXmlElement(document);
    WhiteSettingXml::write(element, WhiteSettingXml::Start, m_start);
    WhiteSettingXml::write(element, WhiteSettingXml::End, m_end);
    writeFadeXml(element);
    return element;
}

int WhiteCrossFadeEffect::typeId() const
{
    return int(EffectType::WhiteCrossFade);
}

bool WhiteCrossFadeEffect::stepAt(quint32 elapsedMs, VTColor *out, QColor *shown, Ends *ends) const
{
    double f = 0.0;
    // Leaves before out, shown or ends is written, so a caller must not use them after false.
    if (!CycleTime::fraction(elapsedMs, m_time, &f))
        return false;
    VTColor start = m_start.color();
    VTColor end = m_end.color();
    // A transparent white carries no weight in the mix.
    if (m_starttrans)
        start.setAlphaF(0.0);
    if (m_endtrans)
        end.setAlphaF(0.0);
    *out = VTColor::mix(start, end, f);
    if (ends)
        *ends = {start, end, f};
    *shown = toDisplayColor(*out);
    applyTransparency(*out, *shown, alphaF(*out));
    return true;
}

void WhiteCrossFadeEffect::fromXml(const QDomNode *node)
{
    if (!node)
        return;
    readCommonXml(node);
    EffectXml::forEachChild(node, [this](int code, const QDomElement &, const QString &text) {
        // The first reader to accept the code ends the chain; what neither white claims goes to
        // the base.
        if (!WhiteSettingXml::read(code, text, WhiteSettingXml::Start, m_start)
            && !WhiteSettingXml::read(code, text, WhiteSettingXml::End, m_end))
            readFadeElement(code, text);
    });
}
