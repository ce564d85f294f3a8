/*
 * Holds the spiral's settings next to the values worked out from them: the setters change the
 * settings and toXml writes them out, while render paints from the derived offsets and rate.
 */
#pragma once

#include "show/effects/XYEffect.h"

#include <vector>

// Spiral arms of hue that turn about a centre point.
class XYSpiralEffect : public XYEffect
{
    Q_OBJECT
    Q_PROPERTY(double m_period READ period WRITE setPeriod)
    Q_PROPERTY(QString m_outputSize READ outputSize)
    Q_PROPERTY(double m_centerX READ centerX WRITE setCenterX)
    Q_PROPERTY(double m_centerY READ centerY WRITE setCenterY)
    Q_PROPERTY(double m_twist READ twist WRITE setTwist)
    Q_PROPERTY(uint m_number READ number WRITE setNumber)
    Q_PROPERTY(bool m_cw READ clockwise WRITE setClockwise)
public:
    // Distance over which the hue shifts by one fixed step outwards; the value is cut to a whole
    // number when used.
    static constexpr double DefaultTwist = 10.0;
    static constexpr int DefaultNumber = 2;

    XYSpiralEffect(MapModel *model, TargetGroupId groupId, const QDomElement *node = nullptr);

    QDomElement toXml(QDomDocument &document) override;
    int typeId() const override;
    void render() override;
    void fromXml(const QDomNode *node) override;

    double twist() const { return m_twist; }
    void setTwist(double units);
    uint number() const { return m_number; }
    void setNumber(uint arms);
    bool clockwise() const { return m_cw; }
    void setClockwise(bool clockwise);

    // Each fixture's hue offset in degrees (0..359).
    const std::vector<quint16> &hueOffsets() const { return m_hueOffsets; }
    // Degrees of hue per millisecond; 0 for a period of 0.
    double hueRate() const { return m_hueRate; }

protected:
    // Rebuilds the offsets from the twist, arm count, direction and centre. render does not
    // recompute them, so a change to one of these shows only after this has run.
    void preparePattern() override;

private:
    void updateHueRate();

    double m_twist = DefaultTwist;
    quint32 m_number = DefaultNumber;
    bool m_cw = true;
    // One entry per target, in target order.
    std::vector<quint16> m_hueOffsets;
    double m_hueRate = 0.0;
};
