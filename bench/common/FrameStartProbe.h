#pragma once

#include "show/DriftCorrector.h"
#include "show/Effect.h"

#include <QDomDocument>
#include <QElapsedTimer>

#include <vector>

// The engine's first root: notes when each frame starts, before the show
// renders, and the drift accumulator at that moment.
class FrameStartProbe : public Effect
{
public:
    FrameStartProbe(const QElapsedTimer &clock, const DriftCorrector &drift)
        : Effect(nullptr, 0)
        , m_clock(clock)
        , m_drift(drift)
    {
        m_type = QStringLiteral("Frame start");
        setActive(true);
    }
    QDomElement toXml(QDomDocument &document) override { return createXmlElement(document); }
    int typeId() const override { return -1; }
    quint32 cycleTimeMs() const override { return 0; }
    bool resolveTargets() override { return true; }
    void render() override
    {
        starts.push_back(m_clock.nsecsElapsed());
        accumulators.push_back(m_drift.accumulator());
    }
    void fromXml(const QDomNode *) override {}

    std::vector<qint64> starts;
    std::vector<int> accumulators;

private:
    const QElapsedTimer &m_clock;
    const DriftCorrector &m_drift;
};
