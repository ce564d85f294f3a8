#pragma once

#include "show/effects/SegmentRunEffect.h"

// A band of segments in the foreground colour, with optional fading tails in
// front and behind, travelling from the first segment of the target group to
// the last once per cycle; with wrap it leaves the line at the end and
// re-enters at the start.
class StreakEffect : public SegmentRunEffect
{
    Q_OBJECT
    Q_PROPERTY(bool m_reverse READ reverse WRITE setReverse)
    Q_PROPERTY(uint m_width READ width WRITE setWidth)
    Q_PROPERTY(uint m_fTail READ frontTail WRITE setFrontTail)
    Q_PROPERTY(uint m_rTail READ rearTail WRITE setRearTail)
    Q_PROPERTY(bool m_wrap READ wrap WRITE setWrap)
    Q_PROPERTY(double m_cycleTime READ cycleTime WRITE setCycleTime)
public:
    StreakEffect(MapModel *model, TargetGroupId groupId, const QDomElement *node = nullptr);

    QDomElement toXml(QDomDocument &document) override;
    int typeId() const override;
    void fromXml(const QDomNode *node) override;

    bool reverse() const { return m_reverse; }
    void setReverse(bool on) { m_reverse = on; }
    uint width() const { return m_width; }
    void setWidth(uint segments) { m_width = segments; }
    uint frontTail() const { return m_fTail; }
    void setFrontTail(uint segments) { m_fTail = segments; }
    uint rearTail() const { return m_rTail; }
    void setRearTail(uint segments) { m_rTail = segments; }
    bool wrap() const { return m_wrap; }
    void setWrap(bool on) { m_wrap = on; }

protected:
    double span() const override;
    bool reversed() const override { return m_reverse; }
    void shade(const Frame &frame, double position, qint64 k, VTColor *out,
               QColor *shown) const override;

private:
    bool m_reverse = false;
    quint32 m_width = 4;
    quint32 m_fTail = 0;
    quint32 m_rTail = 0;
    bool m_wrap = false;
};
