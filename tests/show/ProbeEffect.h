#pragma once

#include "show/Effect.h"
#include "show/EffectXml.h"

#include <QList>

// A concrete effect for tests of the base and the meta effect: it records
// what the frames it renders saw and has a cycle length that tests set.
class ProbeEffect : public Effect
{
public:
    struct Frame
    {
        qint64 elapsedMs;
        qint64 frameDeltaMs;
        double transparency;
        int priority;
    };

    explicit ProbeEffect(TargetGroupId groupId = EffectDefaults::NoGroup, const QDomNode *node = nullptr)
        : Effect(nullptr, groupId)
    {
        m_type = QStringLiteral("Probe");
        if (node)
            fromXml(node);
    }

    QDomElement toXml(QDomDocument &document) override { return createXmlElement(document); }
    int typeId() const override { return -1; }
    quint32 cycleTimeMs() const override { return m_cycleMs; }
    bool resolveTargets() override
    {
        ++resolveCount;
        resolvedGroupId = m_groupId;
        return true;
    }
    void render() override { frames.append({getElapsedMs(), getFrameDeltaMs(), m_transparency, m_priority}); }
    void fromXml(const QDomNode *node) override { readCommonXml(node); }

    // Changes the cycle length as a property writer of a real effect would.
    void setCycleMs(quint32 ms)
    {
        m_cycleMs = ms;
        cycleTimeWasChanged();
    }

    QList<Frame> frames;
    int resolveCount = 0;
    TargetGroupId resolvedGroupId = 0;

private:
    quint32 m_cycleMs = 1000;
};
