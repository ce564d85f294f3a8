#pragma once

#include "show/effects/XYEffect.h"

#include <vector>

// Rings of hue that spread out from, or fall in towards, a centre point.
class XYBurstEffect : public XYEffect
{
    Q_OBJECT
    Q_PROPERTY(double m_period READ period WRITE setPeriod)
    Q_PROPERTY(uint m_width READ width WRITE setWidth)
    Q_PROPERTY(QString m_outputSize READ outputSize)
    Q_PROPERTY(double m_centerX READ centerX WRITE setCenterX)
    Q_PROPERTY(double m_centerY READ centerY WRITE setCenterY)
    Q_PROPERTY(bool m_rainbowDir READ rainbowDir WRITE setRainbowDir)
    Q_PROPERTY(bool m_cycleDir READ cycleDir WRITE setCycleDir)
public:
    static constexpr quint32 DefaultWidth = 100;

    XYBurstEffect(MapModel *model, TargetGroupId groupId, const QDomElement *node = nullptr);

    QDomElement toXml(QDomDocument &document) override;
    int typeId() const override;
    void render() override;
    void fromXml(const QDomNode *node) override;

    uint width() const { return m_width; }
    void setWidth(uint width) { m_width = width; }
    bool rainbowDir() const { return m_rainbowDir; }
    void setRainbowDir(bool rising) { m_rainbowDir = rising; }
    bool cycleDir() const { return m_cycleDir; }
    void setCycleDir(bool direction) { m_cycleDir = direction; }

    // Half the diagonal of the group's bounding box.
    double radius() const { return m_radius; }
    // Each fixture's distance from the centre in radii.
    const std::vector<double> &distances() const { return m_distances; }
    // The hue of the centre at the current tick, in degrees.
    double baseHue() const;

protected:
    void preparePattern() override;

private:
    quint32 m_width = DefaultWidth;
    bool m_rainbowDir = false;
    bool m_cycleDir = false;
    std::vector<double> m_distances;
    double m_radius = 0.0;
};
