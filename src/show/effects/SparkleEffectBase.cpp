/*
 * Holds the settings sparkle effects have in common and carries them to and from the show file.
 * SparkleGroupEffect passes its colours to writeSparkleXml, and when reading hands
 * readSparkleElement the elements it does not take itself. Cycle time and the colours are written
 * here but read by SparkleGroupEffect.
 */
#include "show/effects/SparkleEffectBase.h"

#include "show/EffectXml.h"
#include "show/effects/CycleTime.h"

namespace {
constexpr quint32 DefaultDecay = 10;
constexpr quint32 DefaultDensity = 10;
}

quint32 SparkleEffectBase::cycleTimeMs() const
{
    return CycleTime::ms(m_cycleTime);
}

void SparkleEffectBase::writeSparkleXml(QDomElement &element, const QString &sparkleColor,
                                        const QString &bgColor) const
{
    using T = EffectXmlTag;
    EffectXml::appendText(element, T::Decay, QString::number(m_decayRate));
    // Density stands before the colours: SparkleGroupEffect resolves on each colour it reads,
    // which draws the first delay from the density held at that moment.
    EffectXml::appendText(element, T::Density, QString::number(m_density));
    EffectXml::appendText(element, T::CycleTime, EffectXml::number(m_cycleTime));
    EffectXml::appendText(element, T::SparkleColor, sparkleColor);
    EffectXml::appendText(element, T::BgColor, bgColor);
    EffectXml::appendText(element, T::SparkleTrans, EffectXml::flag(m_sparkleTransparency));
    EffectXml::appendText(element, T::BgTrans, EffectXml::flag(m_bgTransparency));
}

bool SparkleEffectBase::readSparkleElement(int code, const QString &text)
{
    using T = EffectXmlTag;
    switch (code) {
    case T::Decay: m_decayRate = EffectXml::toUInt(text, DefaultDecay); return true;
    case T::Density: m_density = EffectXml::toUInt(text, DefaultDensity); return true;
    case T::SparkleTrans: m_sparkleTransparency = EffectXml::toFlag(text, false); return true;
    case T::BgTrans: m_bgTransparency = EffectXml::toFlag(text, false); return true;
    default: return false;
    }
}
