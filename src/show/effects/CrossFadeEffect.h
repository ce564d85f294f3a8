#pragma once

#include "show/effects/CrossFadeBase.h"

// Fades every light of the target group from a start colour to an end colour
// once per cycle, then starts again at the start colour. Either end of the
// fade can be transparent, so that the effect fades in over, or out into,
// the layers below it.
class CrossFadeEffect : public CrossFadeBase
{
    Q_OBJECT
    Q_PROPERTY(VTColor m_startcolor READ startColor WRITE setStartColor)
    Q_PROPERTY(VTColor m_endcolor READ endColor WRITE setEndColor)
    Q_PROPERTY(bool m_starttrans READ startTransparent WRITE setStartTransparent)
    Q_PROPERTY(bool m_endtrans READ endTransparent WRITE setEndTransparent)
    Q_PROPERTY(double m_time READ time WRITE setTime)
public:
    CrossFadeEffect(MapModel *model, TargetGroupId groupId, const QDomElement *node = nullptr);

    QDomElement toXml(QDomDocument &document) override;
    int typeId() const override;
    void fromXml(const QDomNode *node) override;

    VTColor startColor() const { return m_startcolor; }
    void setStartColor(const VTColor &color) { m_startcolor = color; }
    VTColor endColor() const { return m_endcolor; }
    void setEndColor(const VTColor &color) { m_endcolor = color; }

    bool stepAt(quint32 elapsedMs, VTColor *out, QColor *shown, Ends *ends) const override;

private:
    VTColor m_startcolor;
    VTColor m_endcolor;
};
