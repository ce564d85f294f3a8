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

    // The colour and the shown colour at an elapsed time, this effect's
    // transparency applied; false when the cycle is shorter than 1 ms.
    virtual bool colorAt(quint32 elapsedMs, VTColor *out, QColor *shown) const = 0;

protected:
    // Appends starttrans, endtrans and time, in this order.
    void writeFadeXml(QDomElement &element) const;
    // Reads starttrans, endtrans or time; false for other elements.
    bool readFadeElement(int code, const QString &text);

    bool m_starttrans = false;
    bool m_endtrans = false;
    double m_time = 5.0;
};
