#pragma once

#include <QPair>
#include <QtGlobal>

#include <optional>

// The group a row or an effect plays on: one of the map's group ids, with
// all 64 bits, or no group. No group is a state of its own, not an id, so an
// effect without a group never binds to a group of the map, whatever ids the
// map holds.
using TargetGroupId = std::optional<quint64>;

// A hash key that tells every group id and no group apart.
using TargetGroupKey = QPair<bool, quint64>;

inline TargetGroupKey targetGroupKey(const TargetGroupId &group)
{
    return qMakePair(group.has_value(), group.value_or(0));
}
