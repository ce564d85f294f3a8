#pragma once

#include "color/VTColor.h"
#include "show/effects/SparkleEffectBase.h"

#include <QColor>

// Sparkle on whole segments of the target group: all lights of a segment
// take the same colour. Its bursts and decay follow the wall clock, so
// seeking or looping the show does not change them. It writes no display
// colour.
class SparkleGroupEffect : public SparkleEffectBase
{
    Q_OBJECT
    Q_PROPERTY(QColor m_sparkleColor READ sparkleColor WRITE setSparkleColor)
    Q_PROPERTY(QColor m_bgColor READ bgColor WRITE setBgColor)
    Q_PROPERTY(bool m_sparkleTransparency READ sparkleTransparency WRITE setSparkleTransparency)
    Q_PROPERTY(bool m_bgTransparency READ bgTransparency WRITE setBgTransparency)
    Q_PROPERTY(uint m_decayRate READ decayRate WRITE setDecayRate)
public:
    // Milliseconds since the epoch.
    using WallClock = qint64 (*)();

    SparkleGroupEffect(MapModel *model, TargetGroupId groupId, const QDomElement *node = nullptr);

    QDomElement toXml(QDomDocument &document) override;
    int typeId() const override;
    // Clears every level, draws a new first delay and restarts both timers.
    bool resolveTargets() override;
    void render() override;
    void fromXml(const QDomNode *node) override;

    QColor sparkleColor() const { return m_sparkleColor; }
    void setSparkleColor(const QColor &color);
    QColor bgColor() const { return m_bgColor; }
    void setBgColor(const QColor &color);
    // The time source of bursts and decay; the real clock unless a test
    // replaces it. Takes effect at the next resolution.
    void setWallClock(WallClock clock) { m_clock = clock; }

    // The colour a segment at a level gets, this effect's transparency
    // applied to its alpha.
    VTColor segmentColor(int level) const;

private:
    QColor m_sparkleColor;
    QColor m_bgColor;
    int m_sparkleRed = 255, m_sparkleGreen = 255, m_sparkleBlue = 255;
    int m_bgRed = 0, m_bgGreen = 0, m_bgBlue = 0;
    WallClock m_clock;
    qint64 m_lastSparkleMs;
    qint64 m_lastDecayMs;
};
