/*
 * Answers which row holds an effect, either from an index of all rows or by a walk for a single
 * id. The index is a snapshot: rows changed after construction call for a new object, while find
 * reads the list as it stands.
 */
#include "timeline/TimelineBlockRows.h"

#include "show/Effect.h"
#include "show/RowData.h"
#include "show/TimelineRows.h"

TimelineBlockRows::TimelineBlockRows()
{
    for (int i = 0; i < timelineRows.size(); ++i) {
        const RowData *row = timelineRows.at(i);
        // Rows come in rising order and insert replaces the earlier value, so the last row's index
        // remains.
        m_lastRowOfGroup.insert(targetGroupKey(row->getGroupId()), i);
        for (const Effect *effect : row->effects())
            m_entries.insert(quint64(quint32(effect->eid())), Entry {effect, i});
    }
}

const Effect *TimelineBlockRows::find(quint64 uid, int *row)
{
    for (int i = 0; i < timelineRows.size(); ++i) {
        for (const Effect *effect : timelineRows.at(i)->effects()) {
            // The same cast as for the index keys, so both look-ups agree on ids.
            if (quint64(quint32(effect->eid())) == uid) {
                if (row)
                    *row = i;
                return effect;
            }
        }
    }
    return nullptr;
}
