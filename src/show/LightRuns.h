#pragma once

#include <QList>
#include <QtGlobal>

class Light;
struct GroupSegments;

// The fixtures an effect writes in a frame, as the lists it walks, in
// order: a group's segments one after the other, or one flat list. It
// refers to the lists and is valid while they are unchanged; made in the
// frame that compares it. A default one is unknown and equals nothing.
class LightRuns
{
public:
    LightRuns() = default;
    explicit LightRuns(const GroupSegments &segments);
    LightRuns(Light *const *lights, qsizetype count);

    bool isKnown() const { return m_lists || m_flat; }
    // The same fixtures in the same order, null entries included; false
    // where either is unknown.
    bool sameAs(const LightRuns &other) const;

private:
    qsizetype runCount() const { return m_lists ? m_listCount : 1; }
    Light *const *run(qsizetype i, qsizetype *size) const;

    const QList<Light *> *m_lists = nullptr;
    qsizetype m_listCount = 0;
    Light *const *m_flat = nullptr;
    qsizetype m_flatCount = 0;
};
