/*
 * Runs the frame of a fade: render asks the concrete type's stepAt for the colour at the elapsed
 * time and paints it, with the ends it was mixed from, on the whole target. The elements the fades
 * share are written and read here, for the concrete type's toXml and fromXml to call.
 */
#include "show/effects/CrossFadeBase.h"

#include "color/ColorInLayouts.h"

#include "show/EffectXml.h"
#include "show/effects/CycleTime.h"

namespace {
constexpr double DefaultTime = 5.0;
}

quint32 CrossFadeBase::cycleTimeMs() const
{
    return CycleTime::ms(m_time);
}

void CrossFadeBase::setTime(double seconds)
{
    m_time = seconds;
    cycleTimeWasChanged();
}

// Fixtures that hold levels of their own take every step as the ends'
// levels mixed, so each channel moves steadily from one end to the other.
void CrossFadeBase::render()
{
    if (!m_target.segments())
        return;
    VTColor out;
    QColor shown;
    Ends ends;
    // A cycle under 1 ms gives no step, and the frame then paints nothing.
    if (stepAt(quint32(getElapsedMs()), &out, &shown, &ends))
        m_target.paintAll(ColorInLayouts(out, ends.from, ends.to, ends.amount), shown, m_priority);
}

void CrossFadeBase::writeFadeXml(QDomElement &element) const
{
    using T = EffectXmlTag;
    EffectXml::appendText(element, T::StartTrans, EffectXml::flag(m_starttrans));
    EffectXml::appendText(element, T::EndTrans, EffectXml::flag(m_endtrans));
    EffectXml::appendText(element, T::Time, EffectXml::number(m_time));
}

bool CrossFadeBase::readFadeElement(int code, const QString &text)
{
    using T = EffectXmlTag;
    switch (code) {
    case T::StartTrans: m_starttrans = EffectXml::toFlag(text, false); return true;
    case T::EndTrans: m_endtrans = EffectXml::toFlag(text, false); return true;
    // Goes through the setter, so that cycleTimeWasChanged runs for a time read from a file too.
    case T::Time: setTime(EffectXml::toDouble(text, DefaultTime)); return true;
    default: return false;
    }
}
