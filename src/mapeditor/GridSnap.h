#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>

// Where snapping puts moved fixtures: every one on a grid point, and no two
// on one point unless they stood on one.
namespace GridSnap {

// The snapping rule: to the nearest multiple of the grid step, a remainder of
// exactly half going up (away from zero).
int snap(int value);

// The grid point each fixture goes to, for the fixtures' positions (scene
// coordinates), in their order. A fixture wants the grid point nearest its
// position truncated to whole units. Fixtures that stood on one point share
// their place; otherwise the fixture nearest to a point takes it, and the
// others take the nearest grid point still free, looked for a few steps
// around inside `area`, or else the next free point to the right on the same
// grid row.
QList<QPointF> places(const QList<QPointF> &positions, const QRectF &area);

} // namespace GridSnap
