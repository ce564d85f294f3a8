#pragma once

#include <QList>

class RowData;

// The rows of the open show, in timeline order: the display order of the
// timeline and the order in which the show file lists them. Program-wide and
// used on the GUI thread only. Invariants kept by its users: a row stands in
// it at most once, row ids are distinct, and a row's index is its index on
// the timeline.
extern QList<RowData *> timelineRows;

// Orders rows by descending priority (compared as unsigned 32-bit numbers),
// then gathers the rows of each group right behind the first of them,
// keeping the order of everything else.
void sortTimelineRows(QList<RowData *> &rows);
inline void sortTimelineRows() { sortTimelineRows(timelineRows); }

// Deletes every record of the list and empties it (a cleared timeline).
void clearTimelineRows();
