/*
 * Colours a moving band with a tail on either side. For a segment k and the band's position, shade
 * first shifts k by one line length if wrap puts it on the other side of the line, then picks
 * body, rear tail, front tail or background by its distance from the body. span sets how far the
 * position travels in a cycle. Direction plays no part in shade; reversed() reports it to the base
 * class.
 */
#include "show/effects/StreakEffect.h"

#include "show/EffectType.h"
#include "show/EffectXml.h"

#include <cmath>

namespace {
constexpr quint32 DefaultWidth = 4;
}

StreakEffect::StreakEffect(MapModel *model, TargetGroupId groupId, const QDomElement *node)
    : SegmentRunEffect(model, groupId)
{
    m_type = EffectTypeNames::Streak;
    if (node)
        StreakEffect::fromXml(node);
}

QDomElement StreakEffect::toXml(QDomDocument &document)
{
    using T = EffectXmlTag;
    QDomElement element = createXmlElement(document);
    EffectXml::appendText(element, T::FgColor, m_fgColor.name());
    EffectXml::appendText(element, T::BgColor, m_bgColor.name());
    EffectXml::appendText(element, T::Width, QString::number(m_width));
    EffectXml::appendText(element, T::FwdTail, QString::number(m_fTail));
    EffectXml::appendText(element, T::RevTail, QString::number(m_rTail));
    EffectXml::appendText(element, T::Reverse, EffectXml::flag(m_reverse));
    EffectXml::appendText(element, T::CycleTime, EffectXml::number(m_cycleTime));
    EffectXml::appendText(element, T::FgTrans, EffectXml::flag(m_fgTransparency));
    EffectXml::appendText(element, T::BgTrans, EffectXml::flag(m_bgTransparency));
    EffectXml::appendText(element, T::Wrap, EffectXml::flag(m_wrap));
    return element;
}

int StreakEffect::typeId() const
{
    return int(EffectType::Streak);
}

// A line of 10 with width 4 gives 7: positions below 7 truncate to 6 at most, where the body
// covers segments 6 to 9.
double StreakEffect::span() const
{
    // Without wrap the body stops at the end of the line.
    return m_wrap ? m_segmentSpan : m_segmentSpan - double(m_width) + 1.0;
}

void StreakEffect::shade(const Frame &frame, double position, qint64 k, VTColor *out,
                         QColor *shown) const
{
    const double n = m_segmentSpan;
    // The body moves in whole segments; the fraction of the position counts only in the wrap
    // tests. Signed 64-bit values let p - r go below 0.
    const qint64 p = qint64(std::trunc(position));
    const qint64 w = m_width;
    const qint64 f = m_fTail;
    const qint64 r = m_rTail;

    // On a line of 10 at position 1.5 with a rear tail of 3, segment 9 becomes -1, two behind p =
    // 1, and gets x = 1/3. At position 8 with width 4 and a front tail of 2, segments 0 to 4
    // become 10 to 14: 0 and 1 are body, 2 and 3 tail, 4 background.
    if (m_wrap) {
        if (k >= std::trunc(n - (r - position)) && r > position)
            k -= qint64(n);   // lies behind the start
        else if (k <= std::trunc(double(quint32(m_fTail + m_width)) - (n - position))
                 && position > n - double(w) - double(f))
            k += qint64(n);   // lies past the end
    }

    // The tails blend towards the background with distance from the body;
    // the transparency flags fade them the same way.
    const auto tail = [&](double x) {
        double factor = 1.0;
        if (m_fgTransparency && m_bgTransparency)
            factor = 0.0;
        else if (m_fgTransparency)
            factor = 1.0 - x;
        else if (m_bgTransparency)
            factor = x;
        mixed(frame, 1.0 - x, factor, out, shown);
    };

    // The tail tests also guard the divisions: with r or f at 0 their ranges are empty, so tail is
    // not reached.
    if (p <= k && k < p + w)
        solid(frame.fg, frame.fgShown, m_fgTransparency ? 0.0 : -1.0, out, shown);
    else if (p - r < k && k < p)
        tail(1.0 - double(p - k) / double(r));
    else if (p + w <= k && k < p + w + f)
        tail(1.0 - double(k - (p + w)) / double(f));
    else
        solid(frame.bg, frame.bgShown, m_bgTransparency ? 0.0 : -1.0, out, shown);
}

void StreakEffect::fromXml(const QDomNode *node)
{
    if (!node)
        return;
    readCommonXml(node);
    EffectXml::forEachChild(node, [this](int code, const QDomElement &, const QString &text) {
        using T = EffectXmlTag;
        if (readRunElement(code, text))
            return;
        switch (code) {
        case T::Reverse: m_reverse = EffectXml::toFlag(text, false); break;
        case T::Wrap: m_wrap = EffectXml::toFlag(text, false); break;
        case T::Width: m_width = EffectXml::toUInt(text, DefaultWidth); break;
        case T::FwdTail: m_fTail = EffectXml::toUInt(text, 0); break;
        case T::RevTail: m_rTail = EffectXml::toUInt(text, 0); break;
        default: break;
        }
    });
}
