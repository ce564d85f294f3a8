/*
 * Gives the cross-fade of two whites its property interface. The accessors are plain reads and
 * writes of two WhiteSetting members, with no range check and no derived value to refresh. Limits
 * are applied later, when stepAt asks each white for its colour.
 */
#pragma once

#include "show/effects/CrossFadeBase.h"
#include "show/effects/WhiteSetting.h"

// Fades every light of the target group from one white to another once per
// cycle, each white given as White Fixed Color gives it. Either white can be
// transparent.
class WhiteCrossFadeEffect : public CrossFadeBase
{
    Q_OBJECT
    Q_PROPERTY(uint m_temperatureStart READ temperatureStart WRITE setTemperatureStart)
    Q_PROPERTY(uint m_intensityStart READ intensityStart WRITE setIntensityStart)
    Q_PROPERTY(uint m_warmStart READ warmStart WRITE setWarmStart)
    Q_PROPERTY(uint m_coolStart READ coolStart WRITE setCoolStart)
    Q_PROPERTY(uint m_inputTypeStart READ inputTypeStart WRITE setInputTypeStart)
    Q_PROPERTY(uint m_temperatureEnd READ temperatureEnd WRITE setTemperatureEnd)
    Q_PROPERTY(uint m_intensityEnd READ intensityEnd WRITE setIntensityEnd)
    Q_PROPERTY(uint m_warmEnd READ warmEnd WRITE setWarmEnd)
    Q_PROPERTY(uint m_coolEnd READ coolEnd WRITE setCoolEnd)
    Q_PROPERTY(uint m_inputTypeEnd READ inputTypeEnd WRITE setInputTypeEnd)
    Q_PROPERTY(bool m_starttrans READ startTransparent WRITE setStartTransparent)
    Q_PROPERTY(bool m_endtrans READ endTransparent WRITE setEndTransparent)
    Q_PROPERTY(double m_time READ time WRITE setTime)
public:
    WhiteCrossFadeEffect(MapModel *model, TargetGroupId groupId, const QDomElement *node = nullptr);

    QDomElement toXml(QDomDocument &document) override;
    int typeId() const override;
    void fromXml(const QDomNode *node) override;

    uint temperatureStart() const { return m_start.temperature; }
    // Counts only while the input type is 0. A balance of 400 at 50 percent gives warm 127 (255 *
    // 0.5, cut) and cool 55 (110 * 0.5).
    void setTemperatureStart(uint value) { m_start.temperature = value; }
    uint intensityStart() const { return m_start.intensity; }
    // May exceed 100: the derived levels are then held at 255.
    void setIntensityStart(uint value) { m_start.intensity = value; }
    uint warmStart() const { return m_start.warm; }
    void setWarmStart(uint value) { m_start.warm = value; }
    uint coolStart() const { return m_start.cool; }
    void setCoolStart(uint value) { m_start.cool = value; }
    uint inputTypeStart() const { return m_start.inputType; }
    // Picks which pair of values is used. The other pair stays stored, so switching back restores
    // it.
    void setInputTypeStart(uint value) { m_start.inputType = value; }
    uint temperatureEnd() const { return m_end.temperature; }
    void setTemperatureEnd(uint value) { m_end.temperature = value; }
    uint intensityEnd() const { return m_end.intensity; }
    void setIntensityEnd(uint value) { m_end.intensity = value; }
    uint warmEnd() const { return m_end.warm; }
    void setWarmEnd(uint value) { m_end.warm = value; }
    uint coolEnd() const { return m_end.cool; }
    void setCoolEnd(uint value) { m_end.cool = value; }
    uint inputTypeEnd() const { return m_end.inputType; }
    void setInputTypeEnd(uint value) { m_end.inputType = value; }
    // A reference to the live member: it follows later setter calls and must not outlive the
    // effect.
    const WhiteSetting &startWhite() const { return m_start; }
    const WhiteSetting &endWhite() const { return m_end; }

    // out and shown must not be null; ends may be, when the caller does not need the two whites
    // and the fraction.
    bool stepAt(quint32 elapsedMs, VTColor *out, QColor *shown, Ends *ends) const override;

private:
    // Both whites start from the same defaults, which give levels of 127 and 127, so an effect
    // without settings fades between equal colours.
    WhiteSetting m_start;
    WhiteSetting m_end;
};
