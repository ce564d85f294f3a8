#pragma once

#include "show/LightRuns.h"
#include "show/ShowConstants.h"

#include <QDateTime>
#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QObject>
#include <QString>

#include <limits>

class MapModel;
class QColor;
class VTColor;

// The abstract base of every effect: the time window on the show's time line
// with its fades and the rules that compute it (fixed, linked to another
// effect, or a number of cycles), the target group, the priority of the
// effect's colour writes, the show-wide effect id, the per-frame clock, and
// the common part of the effect's show-file element.
//
// Times are milliseconds. begin and end are signed in the property interface
// but every comparison and difference treats them as unsigned 32-bit numbers.
class Effect : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString m_type READ type WRITE setType)
    Q_PROPERTY(int m_begin READ begin WRITE setBegin)
    Q_PROPERTY(int m_end READ end WRITE setEnd)
    Q_PROPERTY(uint m_fadein READ fadeIn WRITE setFadeIn)
    Q_PROPERTY(uint m_fadeout READ fadeOut WRITE setFadeOut)

public:
    enum StartType : int { StartFixed = 0, StartLinked = 1 };
    enum EndType : int { EndFixed = 0, EndLinked = 1, EndCycles = 2 };

    Effect(MapModel *model, TargetGroupId groupId);
    ~Effect() override;

    // --- What every effect type provides --------------------------------
    // The effect's complete show-file element.
    virtual QDomElement toXml(QDomDocument &document) = 0;
    virtual int typeId() const = 0;
    // Length of one cycle in ms, used by the end rule "number of cycles".
    virtual quint32 cycleTimeMs() const = 0;
    virtual QList<quint64> targetGroupIds() const;
    // Places the effect's clock at the current tick.
    virtual void restart();
    virtual void setLightsTransparency(double alpha);
    // Looks the target group up and prepares what rendering needs.
    virtual bool resolveTargets() = 0;
    // Writes this frame's colours into the target lights.
    virtual void render() = 0;
    // The fixtures render writes, as the lists it walks; unknown where the
    // effect cannot tell (the default).
    virtual LightRuns writtenLights() const;
    // True when render, at that transparency, writes an opaque colour and an
    // opaque display colour into every fixture of writtenLights, at the
    // effect's priority (FrameCover). False by default.
    virtual bool paintsOpaque(double transparency) const;
    // True where this frame's render may change the effect's cycle time, and
    // with it the show times of the effects linked to it (an animation that
    // reloads its frames). False by default.
    virtual bool changesTimesInFrame() const;

public slots:
    virtual void updateEndTime();

public:
    // Reads the effect's show-file element; a null node reads nothing.
    virtual void fromXml(const QDomNode *node) = 0;

    // --- Frame clock -----------------------------------------------------
    // One frame: renders when active; the clock advances either way.
    void tick(const QDateTime &now);
    void tickAt(qint64 nowMs);
    // A frame whose writes a higher priority covers (FrameCover): the clock
    // advances as with tickAt; an effect that can leave its writes out
    // (renderCovered) does the rest of its frame alone, any other renders.
    void tickCoveredAt(qint64 nowMs);
    // Milliseconds from the start time to the current tick, never negative.
    qint64 getElapsedMs() const;
    // Milliseconds from the previous tick to the current one, never negative.
    qint64 getFrameDeltaMs() const;
    void setStartTime(const QDateTime &time);
    void setStartTimeMs(qint64 msSinceEpoch);
    void restartFromLastTick();
    QDateTime startTime() const;
    QDateTime currentTick() const;
    QDateTime lastTick() const;
    qint64 startTimeMs() const { return m_startTime; }
    qint64 currentTickMs() const { return m_currentTick; }
    qint64 lastTickMs() const { return m_lastTick; }

    // --- Show-file element ----------------------------------------------
    // Appends the 21 common child elements.
    void writeCommonXml(QDomElement &element) const;
    // Reads the common child elements; resolves the targets right after `gid`.
    void readCommonXml(const QDomNode *node);

    // --- Values ---------------------------------------------------------
    MapModel *model() const { return m_model; }
    // The type and the name, as every text of the show file, are stored
    // without the characters XML cannot carry (StorableText).
    QString type() const { return m_type; }
    void setType(const QString &type);
    QString name() const { return m_name; }
    void setName(const QString &name);
    int eid() const { return m_eid; }
    void setEid(int eid) { m_eid = eid; }
    TargetGroupId groupId() const { return m_groupId; }
    void setGroupId(TargetGroupId groupId) { m_groupId = groupId; }
    int priority() const { return m_priority; }
    void setPriority(int priority) { m_priority = priority; }
    double transparency() const { return m_transparency; }
    void setTransparency(double transparency) { m_transparency = transparency; }
    bool isActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }

    int begin() const { return m_begin; }
    int end() const { return m_end; }
    quint32 beginU() const { return quint32(m_begin); }
    quint32 endU() const { return quint32(m_end); }
    // Store and announce, whether or not the value changed.
    void setBegin(int begin);
    void setEnd(int end);
    uint fadeIn() const { return m_fadein; }
    uint fadeOut() const { return m_fadeout; }
    void setFadeIn(uint fadeIn) { m_fadein = fadeIn; }
    void setFadeOut(uint fadeOut) { m_fadeout = fadeOut; }
    // True when show time t lies in [begin, end), compared unsigned.
    bool contains(quint32 t) const { return beginU() <= t && t < endU(); }

    int startType() const { return m_startType; }
    void setStartType(int type) { m_startType = type; }
    int startLinkEid() const { return m_startLinkEid; }
    void setStartLinkEid(int eid) { m_startLinkEid = eid; }
    quint32 startFixedTime() const { return m_startFixedTime; }
    void setStartFixedTime(quint32 ms) { m_startFixedTime = ms; }
    bool startLinkStart() const { return m_startLinkStart; }
    void setStartLinkStart(bool toBegin) { m_startLinkStart = toBegin; }
    double startLinkOffset() const { return m_startLinkOffset; }
    void setStartLinkOffset(double ms) { m_startLinkOffset = ms; }

    int endType() const { return m_endType; }
    void setEndType(int type) { m_endType = type; }
    int endLinkEid() const { return m_endLinkEid; }
    void setEndLinkEid(int eid) { m_endLinkEid = eid; }
    quint32 endFixedTime() const { return m_endFixedTime; }
    void setEndFixedTime(quint32 ms) { m_endFixedTime = ms; }
    bool endLinkStart() const { return m_endLinkStart; }
    void setEndLinkStart(bool toBegin) { m_endLinkStart = toBegin; }
    double endLinkOffset() const { return m_endLinkOffset; }
    void setEndLinkOffset(double ms) { m_endLinkOffset = ms; }
    quint32 endCycleCount() const { return m_endCycleCount; }
    void setEndCycleCount(quint32 count) { m_endCycleCount = count; }

    // A linked time: (the other effect's begin or end, unsigned) + offset,
    // truncated toward zero, 0 when negative, saturated at the 32-bit range.
    static quint32 linkedTime(quint32 base, double offsetMs);
    // begin + cycles x cycle length, the product truncated, in 32-bit arithmetic.
    static quint32 cyclesEnd(quint32 begin, quint32 cycleCount, double cycleMs);
    // A colour's alpha as a fraction of the full 32-bit alpha.
    static double alphaF(const VTColor &color);

signals:
    void cycleTimeChanged(uint newTime);
    void beginChanged();
    void endChanged();

protected:
    // What render leaves of the effect besides its writes, without them:
    // true when done, false (the default) where the effect cannot leave its
    // writes out.
    virtual bool renderCovered();
    // The element every toXml starts from: "effect" with the common elements.
    QDomElement createXmlElement(QDomDocument &document) const;
    // Applies this effect's transparency t to the colours it writes: when
    // t > 0 both alphas become alphaF x (1 - t).
    void applyTransparency(VTColor &color, QColor &shown, double alphaF) const;
    // The alphas the transparency gives every opaque colour of the probe's
    // kind, stored and as shown: taken once from the probe made transparent
    // the general way, where the effect would make each fixture's colour
    // transparent. Valid while the probe keeps its kind and the shown colour
    // stays RGB.
    struct TransparentAlpha
    {
        bool valid = false;
        quint32 stored = 0;
        ushort shown16 = 0;
        quint8 shown8 = 0;
    };
    TransparentAlpha transparentAlphaOf(VTColor probe, QColor probeShown) const;
    // For writers of a property that defines the cycle: recompute the end
    // when it counts cycles, then announce the new cycle length.
    void cycleTimeWasChanged();
    // A null time (the clock fields before their first use).
    static constexpr qint64 NullTime = std::numeric_limits<qint64>::min();

    int m_begin = 0;
    int m_end = 0;
    quint32 m_fadein = 0;
    quint32 m_fadeout = 0;
    bool m_active = false;
    MapModel *m_model = nullptr;
    QString m_name;
    QString m_type;
    TargetGroupId m_groupId = EffectDefaults::NoGroup;
    double m_transparency = 0.0;
    int m_priority = 0;
    int m_eid = EffectDefaults::NoEid;
    int m_startType = StartFixed;
    int m_startLinkEid = EffectDefaults::NoEid;
    quint32 m_startFixedTime = 0;
    bool m_startLinkStart = true;
    double m_startLinkOffset = 0.0;
    int m_endType = EndFixed;
    int m_endLinkEid = EffectDefaults::NoEid;
    quint32 m_endFixedTime = 0;
    bool m_endLinkStart = true;
    double m_endLinkOffset = 0.0;
    quint32 m_endCycleCount = 1;
    // Clock fields, milliseconds since the epoch (NullTime when unset).
    qint64 m_lastTick = NullTime;
    qint64 m_currentTick = NullTime;
    qint64 m_startTime = NullTime;
};
