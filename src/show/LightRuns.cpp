#include "show/LightRuns.h"

#include "model/Group.h"

#include <algorithm>
#include <cstring>

namespace {
// A flat list of no fixtures still counts as known.
Light *const NoLight = nullptr;
} // namespace

LightRuns::LightRuns(const GroupSegments &segments)
    : m_lists(segments.lights.constData())
    , m_listCount(segments.lights.size())
{
    if (!m_lists)
        m_flat = &NoLight;
}

LightRuns::LightRuns(Light *const *lights, qsizetype count)
    : m_flat(lights && count > 0 ? lights : &NoLight)
    , m_flatCount(lights ? std::max<qsizetype>(count, 0) : 0)
{
}

Light *const *LightRuns::run(qsizetype i, qsizetype *size) const
{
    if (!m_lists) {
        *size = m_flatCount;
        return m_flat;
    }
    const QList<Light *> &list = m_lists[i];
    *size = list.size();
    return list.constData();
}

bool LightRuns::sameAs(const LightRuns &other) const
{
    if (!isKnown() || !other.isKnown())
        return false;
    // Walks both as one sequence each, a stretch at a time: the runs of the
    // two need not break at the same places.
    qsizetype a = 0, b = 0;
    qsizetype aSize = 0, bSize = 0;
    Light *const *aAt = nullptr;
    Light *const *bAt = nullptr;
    const qsizetype aRuns = runCount();
    const qsizetype bRuns = other.runCount();
    for (;;) {
        while (aSize == 0 && a < aRuns)
            aAt = run(a++, &aSize);
        while (bSize == 0 && b < bRuns)
            bAt = other.run(b++, &bSize);
        if (aSize == 0 || bSize == 0)
            return aSize == 0 && bSize == 0;
        const qsizetype stretch = std::min(aSize, bSize);
        if (std::memcmp(aAt, bAt, size_t(stretch) * sizeof(Light *)) != 0)
            return false;
        aAt += stretch;
        bAt += stretch;
        aSize -= stretch;
        bSize -= stretch;
    }
}
