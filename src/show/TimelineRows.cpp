#include "show/TimelineRows.h"

#include "show/RowData.h"

#include <algorithm>
#include <utility>

QList<RowData *> timelineRows;

void sortTimelineRows(QList<RowData *> &rows)
{
    // Negative priorities sort above every positive one, as in every other
    // ordering of effects and rows.
    std::stable_sort(rows.begin(), rows.end(), [](const RowData *a, const RowData *b) {
        return quint32(a->getPriority()) > quint32(b->getPriority());
    });

    // Gather: each later row of a group already seen moves up to the end of
    // that group's run.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const TargetGroupId group = rows.at(i)->getGroupId();
        qsizetype runEnd = i + 1;
        for (qsizetype j = i + 1; j < rows.size(); ++j) {
            if (rows.at(j)->getGroupId() != group)
                continue;
            if (j != runEnd)
                rows.move(j, runEnd);
            ++runEnd;
        }
        i = runEnd - 1;
    }
}

void clearTimelineRows()
{
    const QList<RowData *> rows = std::exchange(timelineRows, {});
    qDeleteAll(rows);
}
