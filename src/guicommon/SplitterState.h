#pragma once

#include <QByteArray>

// A splitter's state kept in the settings is outside input: restored
// unchecked, its count of parts can make the toolkit ask for any amount of
// memory, and its handle width for a handle of any size. A stored state is
// restored only when the splitter, as it is, could have saved it.
namespace SplitterState {

// Whether `stored` has the layout of `own` (the splitter's own saveState):
// the same length, the same count of parts and the same settings
// (orientation, handle width, collapsing and resizing), with sizes only
// differing, none of them negative or beyond the largest widget.
bool fits(const QByteArray &stored, const QByteArray &own);

} // namespace SplitterState
