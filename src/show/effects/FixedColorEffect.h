/*
 * Holds a single colour that the constructor, the show file or the property can set, and that
 * render paints over the group.
 */
#pragma once

#include "color/VTColor.h"
#include "show/effects/GroupEffect.h"

// One constant colour on every light of the target group.
class FixedColorEffect : public GroupEffect
{
    Q_OBJECT
    Q_PROPERTY(VTColor m_color READ color WRITE setColor)
public:
    FixedColorEffect(MapModel *model, TargetGroupId groupId, const QDomElement *node = nullptr);

    QDomElement toXml(QDomDocument &document) override;
    int typeId() const override;
    quint32 cycleTimeMs() const override;
    void render() override;
    bool paintsOpaque(double transparency) const override;
    void fromXml(const QDomNode *node) override;

    VTColor color() const { return m_color; }
    // Stores the value and nothing more: render reads the member afresh, so the next frame shows
    // the new colour.
    void setColor(const VTColor &color) { m_color = color; }

protected:
    // Its frame is its writes.
    bool renderCovered() override { return true; }

private:
    VTColor m_color;
};
