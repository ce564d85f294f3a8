#pragma once

#include "color/VTColor.h"
#include "show/effects/GroupEffect.h"

#include <QColor>

// Base of the effects that run a foreground colour along the segments of
// their target group once per cycle, over a background colour (Streak and
// Sweep). The line is the group's segments in group order; all lights of a
// segment take the same colour. Each frame places a position on the line
// from the effect's elapsed time; the concrete type shades each segment by
// its distance from that position.
class SegmentRunEffect : public GroupEffect
{
    Q_OBJECT
    Q_PROPERTY(VTColor m_fgColor READ fgColor WRITE setFgColor)
    Q_PROPERTY(VTColor m_bgColor READ bgColor WRITE setBgColor)
    Q_PROPERTY(bool m_fgTransparency READ fgTransparency WRITE setFgTransparency)
    Q_PROPERTY(bool m_bgTransparency READ bgTransparency WRITE setBgTransparency)
public:
    SegmentRunEffect(MapModel *model, TargetGroupId groupId);

    quint32 cycleTimeMs() const override;
    // Also takes the number of positions on the line from the group.
    bool resolveTargets() override;
    void render() override;

    VTColor fgColor() const { return m_fgColor; }
    void setFgColor(const VTColor &color);
    VTColor bgColor() const { return m_bgColor; }
    void setBgColor(const VTColor &color);
    bool fgTransparency() const { return m_fgTransparency; }
    void setFgTransparency(bool on) { m_fgTransparency = on; }
    bool bgTransparency() const { return m_bgTransparency; }
    void setBgTransparency(bool on) { m_bgTransparency = on; }
    double cycleTime() const { return m_cycleTime; }
    void setCycleTime(double seconds);

    // N: the number of positions on the line, the group's leaf-group count
    // at the last resolution (0 without a group).
    double segmentSpan() const { return m_segmentSpan; }
    // The position of the last rendered frame.
    double position() const { return m_position; }

    // The position at an elapsed time: 0 for a cycle shorter than 1 ms.
    double positionAt(quint32 elapsedMs) const;
    // Line position of the i-th segment.
    qint64 linePosition(int segment) const;
    // The colours of the segment at a line position, for a position of the
    // run, this effect's transparency applied.
    void segmentColors(double position, qint64 linePosition, VTColor *out, QColor *shown) const;

protected:
    // The working colours of one frame; never modified while shading.
    struct Frame
    {
        VTColor fg;
        VTColor bg;
        QColor fgShown;
        QColor bgShown;
    };

    // How far the position runs in one cycle.
    virtual double span() const = 0;
    virtual bool reversed() const = 0;
    // The colours of the segment at line position k for the position,
    // before the effect's transparency.
    virtual void shade(const Frame &frame, double position, qint64 k, VTColor *out,
                       QColor *shown) const = 0;

    // A pure colour: its alpha replaced, or its own when alpha is below 0.
    static void solid(const VTColor &color, const QColor &shown, double alpha, VTColor *out,
                      QColor *outShown);
    // bg laid over fg by the amount l (0 foreground, 1 background), the
    // alpha then multiplied by factor; the shown colour takes that alpha.
    static void mixed(const Frame &frame, double l, double factor, VTColor *out, QColor *shown);

    // Reads the elements both types share; false for other elements.
    bool readRunElement(int code, const QString &text);

    VTColor m_fgColor;
    VTColor m_bgColor;
    bool m_fgTransparency = false;
    bool m_bgTransparency = false;
    double m_cycleTime = 10.0;
    double m_segmentSpan = 0.0;
    double m_position = 0.0;

private:
    Frame frameColors() const;
    void finish(VTColor *out, QColor *shown) const;
};
