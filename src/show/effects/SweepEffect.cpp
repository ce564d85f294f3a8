/*
 * Colours a line that fills up segment by segment. Segments below the whole part of the position
 * are foreground, those above it background, and the one at it blends by the fraction, so the edge
 * moves smoothly. span makes the position run one step beyond the line, and reversed() gives the
 * direction to the base class, since shade does not look at it.
 */
#include "show/effects/SweepEffect.h"

#include "show/EffectType.h"
#include "show/EffectXml.h"

#include <cmath>

SweepEffect::SweepEffect(MapModel *model, TargetGroupId groupId, const QDomElement *node)
    : SegmentRunEffect(model, groupId)
{
    m_type = EffectTypeNames::Sweep;
    if (node)
        SweepEffect::fromXml(node);
}

QDomElement SweepEffect::toXml(QDomDocument &document)
{
    using T = EffectXmlTag;
    QDomElement element = createXmlElement(document);
    EffectXml::appendText(element, T::FgColor, m_fgColor.name());
    EffectXml::appendText(element, T::BgColor, m_bgColor.name());
    EffectXml::appendText(element, T::CycleTime, EffectXml::number(m_cycleTime));
    EffectXml::appendText(element, T::Reverse, EffectXml::flag(m_direction));
    EffectXml::appendText(element, T::FgTrans, EffectXml::flag(m_fgTransparency));
    EffectXml::appendText(element, T::BgTrans, EffectXml::flag(m_bgTransparency));
    return element;
}

int SweepEffect::typeId() const
{
    return int(EffectType::Sweep);
}

// A line of 4 gives 5: from position 4 on, p is above every k from 0 to 3, so no edge segment is
// left.
double SweepEffect::span() const
{
    // One position past the last segment, so that the end of each cycle
    // shows every segment swept.
    return m_segmentSpan + 1.0;
}

void SweepEffect::shade(const Frame &frame, double position, qint64 k, VTColor *out,
                        QColor *shown) const
{
    const qint64 p = qint64(std::trunc(position));
    if (k < p) {
        // Swept segments replace the foreground's own alpha.
        solid(frame.fg, frame.fgShown, m_fgTransparency ? 0.0 : 1.0, out, shown);
    } else if (k == p) {
        // The edge turns from background to foreground as the position passes.
        const double g = 1.0 - (position - double(k));
        // g is the background's share: at position 2.25 segment 2 has g = 0.75. A transparent
        // foreground leaves the factor at that 0.75, a transparent background at the foreground's
        // 0.25.
        double factor = 1.0;
        if (m_fgTransparency && m_bgTransparency)
            factor = 0.0;
        else if (m_fgTransparency)
            factor = g;
        else if (m_bgTransparency)
            factor = 1.0 - g;
        mixed(frame, g, factor, out, shown);
    } else {
        solid(frame.bg, frame.bgShown, m_bgTransparency ? 0.0 : 1.0, out, shown);
    }
}

void SweepEffect::fromXml(const QDomNode *node)
{
    if (!node)
        return;
    readCommonXml(node);
    EffectXml::forEachChild(node, [this](int code, const QDomElement &, const QString &text) {
        if (readRunElement(code, text))
            return;
        if (code == EffectXmlTag::Reverse)
            m_direction = EffectXml::toFlag(text, false);
    });
}
