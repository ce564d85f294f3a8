#pragma once

#include "color/VTColor.h"
#include "show/effects/GroupEffect.h"
#include "show/effects/RandomColorTiming.h"

#include <QList>

// A sequence of random hues, each held for a time and faded into the next
// at its end; each segment of the target group runs the same sequence,
// shifted in time. Every resolution draws a new sequence.
class RandomColorEffect : public GroupEffect
{
    Q_OBJECT
    Q_PROPERTY(double m_offset READ offset WRITE setOffset)
    Q_PROPERTY(uint m_cycleCount READ cycleCount WRITE setCycleCount)
    Q_PROPERTY(double m_fadetime READ fadeTime WRITE setFadeTime)
    Q_PROPERTY(VTColor m_startcolor READ startColor WRITE setStartColor)
    Q_PROPERTY(double m_timePerColor READ timePerColor WRITE setTimePerColor)
public:
    RandomColorEffect(MapModel *model, TargetGroupId groupId, const QDomElement *node = nullptr);

    QDomElement toXml(QDomDocument &document) override;
    int typeId() const override;
    quint32 cycleTimeMs() const override;
    bool resolveTargets() override;
    void render() override;
    void fromXml(const QDomNode *node) override;

    double offset() const { return m_offset; }
    void setOffset(double seconds) { m_offset = seconds; }
    uint cycleCount() const { return m_cycleCount; }
    void setCycleCount(uint count);
    double fadeTime() const { return m_fadetime; }
    void setFadeTime(double seconds) { m_fadetime = seconds; }
    VTColor startColor() const { return m_startcolor; }
    void setStartColor(const VTColor &color);
    double timePerColor() const { return m_timePerColor; }
    void setTimePerColor(double seconds);

    // The hues of the current sequence, in degrees (-1 for a grey start).
    const QList<int> &hues() const { return m_hues; }

    // At most this many hues are drawn; longer sequences repeat them.
    static constexpr quint32 MaxHues = 100000;

private:
    VTColor hueColor(int hue) const;

    double m_timePerColor = 5.0;
    double m_fadetime = 0.5;
    double m_offset = 0.0;
    VTColor m_startcolor;
    quint32 m_cycleCount = 10;
    QList<int> m_hues;
    int m_startSaturation = 0;
    int m_startValue = 0;
    int m_startAlpha = 0;
};
