#pragma once

#include "show/effects/SegmentRunEffect.h"

// Fills the segments of the target group with the foreground colour one
// after another until all are coloured, then starts again from an
// all-background line.
class SweepEffect : public SegmentRunEffect
{
    Q_OBJECT
    Q_PROPERTY(double m_cycleTime READ cycleTime WRITE setCycleTime)
    Q_PROPERTY(bool m_direction READ direction WRITE setDirection)
public:
    SweepEffect(MapModel *model, TargetGroupId groupId, const QDomElement *node = nullptr);

    QDomElement toXml(QDomDocument &document) override;
    int typeId() const override;
    void fromXml(const QDomNode *node) override;

    // Set: the sweep runs from the last segment to the first.
    bool direction() const { return m_direction; }
    void setDirection(bool reverse) { m_direction = reverse; }

protected:
    double span() const override;
    bool reversed() const override { return m_direction; }
    void shade(const Frame &frame, double position, qint64 k, VTColor *out,
               QColor *shown) const override;

private:
    bool m_direction = false;
};
