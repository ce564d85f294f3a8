#pragma once

#include "color/VTColor.h"
#include "show/effects/GroupEffect.h"

#include <QColor>

// What the two cross-fade types share: a cycle time, the transparency of
// either end of the fade, the show-file elements that hold them, and the
// frame that writes one colour into every light of the target group. The
// concrete type says which colours it fades between; it also declares the
// properties, so that each type lists them in its own order.
class CrossFadeBase : public GroupEffect
{
    Q_OBJECT
public:
    using GroupEffect::GroupEffect;

    quint32 cycleTimeMs() const override;
    void render() override;

    bool startTransparent() const { return m_starttrans; }
    void setStartTransparent(bool on) { m_starttrans = on; }
    bool endTransparent() const { return m_endtrans; }
    void setEndTransparent(bool on) { m_endtrans = on; }
    double time() const { return m_time; }
    // Seconds of one cycle.
    void setTime(double seconds);

    // The two colours a step of the fade lies between, and how far.
    struct Ends
    {
        VTColor from;
        VTColor to;
        double amount = 0.0;
    };

    // The colour and the shown colour at an elapsed time, this effect's
    // transparency applied; false when the cycle is shorter than 1 ms.
    bool colorAt(quint32 elapsedMs, VTColor *out, QColor *shown) const
    {
        return stepAt(elapsedMs, out, shown, nullptr);
    }
    // The same, and (ends not null) the ends it mixes: the colour is
    // VTColor::mix of them at that amount, with the alpha it is written
    // with.
    virtual bool stepAt(quint32 elapsedMs, VTColor *out, QColor *shown, Ends *ends) const = 0;

protected:
    // Its frame is its writes: the step comes from the elapsed time alone.
    bool renderCovered() override { return true; }
    // Appends starttrans, endtrans and time, in this order.
    void writeFadeXml(QDomElement &element) const;
    // Reads starttrans, endtrans or time; false for other elements.
    bool readFadeElement(int code, const QString &text);

    bool m_starttrans = false;
    bool m_endtrans = false;
    double m_time = 5.0;
};
