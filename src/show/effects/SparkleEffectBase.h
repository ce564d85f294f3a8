#pragma once

#include "show/effects/GroupEffect.h"
#include "show/effects/SparkleLevels.h"

#include <QString>

// What the two sparkle types share: the levels of their units, the
// transparency of the sparkle and background colours, decay rate, density
// and cycle time, and the show-file elements that hold them. The concrete
// type picks the units (lights or segments), the colours and the clock, and
// declares the properties, so that each type lists them in its own order.
class SparkleEffectBase : public GroupEffect
{
    Q_OBJECT
public:
    using GroupEffect::GroupEffect;

    quint32 cycleTimeMs() const override;

    bool sparkleTransparency() const { return m_sparkleTransparency; }
    void setSparkleTransparency(bool on) { m_sparkleTransparency = on; }
    bool bgTransparency() const { return m_bgTransparency; }
    void setBgTransparency(bool on) { m_bgTransparency = on; }
    uint decayRate() const { return m_decayRate; }
    void setDecayRate(uint rate) { m_decayRate = rate; }
    uint density() const { return m_density; }
    double cycleTime() const { return m_cycleTime; }

    // One level per unit of the target group.
    const SparkleLevels &levels() const { return m_levels; }

protected:
    // Appends decay, density, cycletime, sparklecolor, bgcolor, sparkletrans
    // and bgtrans, in this order, with the colours in their written forms.
    void writeSparkleXml(QDomElement &element, const QString &sparkleColor,
                         const QString &bgColor) const;
    // Reads decay, density, sparkletrans or bgtrans; false for other elements.
    bool readSparkleElement(int code, const QString &text);

    bool m_sparkleTransparency = false;
    bool m_bgTransparency = false;
    quint32 m_decayRate = 10;
    quint32 m_density = 10;
    double m_cycleTime = 10.0;
    SparkleLevels m_levels;
};
