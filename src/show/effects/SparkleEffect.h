#pragma once

#include "color/VTColor.h"
#include "show/effects/SparkleEffectBase.h"

#include <QColor>

// Lights random lights of the target group with a sparkle colour in bursts
// at random intervals and lets each decay back to a background colour. Its
// timing follows the effect's own show-time clock.
class SparkleEffect : public SparkleEffectBase
{
    Q_OBJECT
    Q_PROPERTY(VTColor m_sparkleColor READ sparkleColor WRITE setSparkleColor)
    Q_PROPERTY(VTColor m_bgColor READ bgColor WRITE setBgColor)
    Q_PROPERTY(bool m_sparkleTransparency READ sparkleTransparency WRITE setSparkleTransparency)
    Q_PROPERTY(bool m_bgTransparency READ bgTransparency WRITE setBgTransparency)
    Q_PROPERTY(uint m_decayRate READ decayRate WRITE setDecayRate)
    Q_PROPERTY(uint m_density READ density WRITE setDensity)
    Q_PROPERTY(uint m_timeConstant READ timeConstant WRITE setTimeConstant)
public:
    SparkleEffect(MapModel *model, TargetGroupId groupId, const QDomElement *node = nullptr);

    QDomElement toXml(QDomDocument &document) override;
    int typeId() const override;
    // Clears every level and draws a new first delay.
    bool resolveTargets() override;
    void render() override;
    void fromXml(const QDomNode *node) override;

    VTColor sparkleColor() const { return m_sparkleColor; }
    void setSparkleColor(const VTColor &color);
    VTColor bgColor() const { return m_bgColor; }
    void setBgColor(const VTColor &color);
    void setDensity(uint density) { m_density = density; }
    uint timeConstant() const { return m_timeConstant; }
    // Whole seconds; sets the cycle time to the same number of seconds.
    void setTimeConstant(uint seconds);

    // The colours a light at level 0 gets this frame, this effect's
    // transparency applied.
    void backgroundColors(VTColor *out, QColor *shown) const;
    // The colours of a light at a level above 0.
    void sparkleColors(int level, VTColor *out, QColor *shown) const;

private:
    // The two colours and their screen forms, taken once per frame.
    struct FrameColors
    {
        VTColor sparkle;
        VTColor background;
        QColor sparkleShown;
        QColor backgroundShown;
    };
    FrameColors frameColors() const;
    void sparkleColors(const FrameColors &colors, int level, VTColor *out, QColor *shown) const;

    VTColor m_sparkleColor;
    VTColor m_bgColor;
    quint32 m_timeConstant = 10;
};
