#pragma once

#include "color/VTColor.h"
#include "show/effects/GroupEffect.h"

#include <QColor>

// Turns every segment of the target group once through the hue circle per
// cycle, starting from the hue of a start colour; neighbouring segments are
// a fixed number of degrees apart.
class ChasingRainbowEffect : public GroupEffect
{
    Q_OBJECT
    Q_PROPERTY(double m_cycletime READ cycleTime WRITE setCycleTime)
    Q_PROPERTY(double m_groupoffset READ groupOffset WRITE setGroupOffset)
    Q_PROPERTY(VTColor m_startcolor READ startColor WRITE setStartColor)
    Q_PROPERTY(bool m_reverseDir READ reverseDir WRITE setReverseDir)
    Q_PROPERTY(bool m_reverseColor READ reverseColor WRITE setReverseColor)
public:
    ChasingRainbowEffect(MapModel *model, TargetGroupId groupId, const QDomElement *node = nullptr);

    QDomElement toXml(QDomDocument &document) override;
    int typeId() const override;
    quint32 cycleTimeMs() const override;
    bool resolveTargets() override;
    void render() override;
    // With an end by cycle count: the end follows the cycle time.
    void updateEndTime() override;
    void fromXml(const QDomNode *node) override;

    double cycleTime() const { return m_cycletime; }
    void setCycleTime(double seconds);
    double groupOffset() const { return m_groupoffset; }
    void setGroupOffset(double degrees) { m_groupoffset = degrees; }
    VTColor startColor() const { return m_startcolor; }
    void setStartColor(const VTColor &color);
    bool reverseDir() const { return m_reverseDir; }
    void setReverseDir(bool on) { m_reverseDir = on; }
    bool reverseColor() const { return m_reverseColor; }
    void setReverseColor(bool on) { m_reverseColor = on; }

    // Hue of the start colour in whole degrees as taken at the last
    // resolution, -1 for a grey.
    int startHue() const { return m_startHue; }

    // The hue (whole degrees 0..359, -1 for a grey start colour) of a
    // segment at an elapsed time; false when the cycle time gives no turn.
    bool hueAt(quint32 elapsedMs, int segment, int *hue) const;
    // The segment's colour and shown colour, this effect's transparency
    // applied; false as for hueAt.
    bool colorAt(quint32 elapsedMs, int segment, VTColor *out, QColor *shown) const;

protected:
    // Its frame is its writes: the hues come from the elapsed time alone.
    bool renderCovered() override { return true; }

private:
    void takeStartHsv();
    // The hue of the first segment at an elapsed time, within the turn (-1
    // for a grey start colour); false as for hueAt.
    bool turnAt(quint32 elapsedMs, double *base) const;
    // A segment's hue from the first segment's; false when its step is no
    // number.
    bool segmentHue(double base, int segment, int *hue) const;
    // The alpha (16 bits) of every colour written, this effect's
    // transparency applied.
    int alpha16() const;
    void setSegmentColor(int hue, int alpha, VTColor *out, QColor *shown) const;

    double m_cycletime = 5.0;
    double m_groupoffset = 0.5;
    VTColor m_startcolor;
    bool m_reverseDir = false;
    bool m_reverseColor = false;
    int m_startHue = -1;
    int m_startSaturation = 0;
    int m_startValue = 0;
};
