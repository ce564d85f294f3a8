#pragma once

#include "show/TargetGroupId.h"

#include <QHash>

class Effect;

// Which row of the shared rows list holds which effect, read in one pass so
// that refitting every block costs one walk over the rows, not one per block.
class TimelineBlockRows
{
public:
    struct Entry
    {
        const Effect *effect = nullptr;
        int row = -1;
    };

    TimelineBlockRows();
    Entry entry(quint64 uid) const { return m_entries.value(uid); }
    // Index of the last row of the group, -1 when it has none.
    int lastRowOfGroup(const TargetGroupId &groupId) const
    {
        return m_lastRowOfGroup.value(targetGroupKey(groupId), -1);
    }

    // One look-up without the index: the effect of that uid and its row.
    static const Effect *find(quint64 uid, int *row);

private:
    QHash<quint64, Entry> m_entries;
    QHash<TargetGroupKey, int> m_lastRowOfGroup;
};
