#pragma once

#include "show/Effect.h"
#include "show/FrameCover.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <vector>

class Light;

// The composite effect: holds a show's effects as its children, switches
// each child on and off by show time, turns fades into transparency, lends
// the children its priority while they render, computes the children's time
// windows from their start and end rules, scales the brightness of all
// lights, and loops.
class MetaEffect : public Effect
{
    Q_OBJECT
public:
    MetaEffect(MapModel *model, TargetGroupId groupId, const QDomElement *node = nullptr);
    // Deletes the children still held.
    ~MetaEffect() override;

    QDomElement toXml(QDomDocument &document) override;
    int typeId() const override;
    quint32 cycleTimeMs() const override;
    void restart() override;
    void setLightsTransparency(double alpha) override;
    bool resolveTargets() override;
    void render() override;
    // Where a child's does: its cycle time changes this effect's end.
    bool changesTimesInFrame() const override;
    void updateEndTime() override;
    void fromXml(const QDomNode *node) override;
    virtual QList<quint64> childGroupIds() const;

    // Takes ownership; gives the effect the next free eid when it has none.
    // Put at the index of the children given (where a removed effect stood,
    // so that it plays in its old turn among effects of its priority),
    // appended without one.
    void addEffect(Effect *effect, qsizetype index = -1);
    // addEffect for each effect in turn, with one sort and one end time for
    // all of them: a show file's thousands of effects go in at once.
    void addEffects(const QList<Effect *> &effects);
    // Removes every occurrence; the effect is neither deleted nor disconnected.
    void removeEffect(Effect *effect);
    // Deletes every child.
    void clearChildren();
    QList<Effect *> children() const { return m_children; }
    // The first child whose window holds ms, or null.
    Effect *childAt(qint64 ms) const;
    Effect *childByEid(int eid) const;
    void sortChildren();
    // The same children in another order; any other list is refused.
    void setChildOrder(const QList<Effect *> &children);
    void deactivateChildren();
    void resolveChildren();

    bool loop() const { return m_loop; }
    // The end is at least this (ms), whatever the children: a show's music
    // may outlast its effects. The end follows at once.
    void setEndFloor(quint32 floor);
    quint32 endFloor() const { return m_endFloor; }
    void setLoop(bool loop) { m_loop = loop; }
    double brightness() const { return m_brightness; }
    void setBrightness(double brightness) { m_brightness = brightness; }

public slots:
    void updateEffectTimes();
    void updateEffectTime(Effect *effect);

signals:
    void updateEffectTimesComplete();
    void internalUpdateLightsComplete();

private:
    // A child's priority as it writes: raised by this effect's.
    int raisedPriority(int own) const;
    // The frame's entries of the children playing at show time t, with the
    // covered ones marked.
    void markCoveredChildren(qint64 t);
    // The largest end among the children, unsigned; 0 without children.
    quint32 childrenEnd() const;
    // The other effect's begin or end after resolving it first.
    bool resolveLink(Effect *effect, bool endRule, int linkEid, bool toBegin, double offset,
                     quint32 *time);
    void applyStartRule(Effect *effect);
    void applyEndRule(Effect *effect);

    bool m_loop = true;
    quint32 m_endFloor = 0;
    bool m_restartPending = false;
    double m_brightness = 1.0;
    QList<Effect *> m_children;
    QHash<int, Effect *> m_timesDone;
    // Effects whose window is being computed in this pass: a link back to
    // one of them closes a cycle.
    QSet<const Effect *> m_timesInProgress;
    QList<Light *> m_allLights;
    // Kept from frame to frame, so that frames allocate nothing.
    std::vector<FrameCover::Entry> m_cover;
};
