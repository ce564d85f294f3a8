#include "panels/GroupTreeShape.h"

#include "model/Group.h"
#include "model/MapModel.h"
#include "panels/GroupHolders.h"

#include <algorithm>

namespace {

// Each group's way up ends at the top level: in a ring of holders, the
// lowest uid of the ring lets go of its holder.
void cutRings(const QList<quint64> &uids, QHash<quint64, quint64> &holderOf)
{
    enum State : char { Unseen, OnPath, Placed };
    QHash<quint64, char> state;
    state.reserve(uids.size());
    QList<quint64> path;
    for (quint64 start : uids) {
        if (state.value(start, Unseen) != Unseen)
            continue;
        path.clear();
        quint64 at = start;
        bool ring = false;
        for (;;) {
            state[at] = OnPath;
            path.append(at);
            const auto up = holderOf.constFind(at);
            if (up == holderOf.cend())
                break;
            at = up.value();
            const char seen = state.value(at, Unseen);
            if (seen == Placed)
                break;
            if (seen == OnPath) {
                ring = true;
                break;
            }
        }
        if (ring) {
            const auto first = std::find(path.cbegin(), path.cend(), at);
            holderOf.remove(*std::min_element(first, path.cend()));
        }
        for (quint64 uid : std::as_const(path))
            state[uid] = Placed;
    }
}

} // namespace

GroupTreeShape GroupTreeShape::of(const GroupHolders &holders, const MapModel &model)
{
    GroupTreeShape shape;
    QList<quint64> uids = holders.treeGroups();
    std::sort(uids.begin(), uids.end());
    shape.m_holderOf.reserve(uids.size());
    for (quint64 uid : std::as_const(uids)) {
        if (const std::optional<quint64> holder = holders.firstHolder(uid))
            shape.m_holderOf.insert(uid, *holder);
    }
    cutRings(uids, shape.m_holderOf);

    // Siblings by uid: the groups are walked in that order.
    QList<quint64> top;
    QHash<quint64, QList<quint64>> beneath;
    for (quint64 uid : std::as_const(uids)) {
        const auto holder = shape.m_holderOf.constFind(uid);
        if (holder == shape.m_holderOf.cend())
            top.append(uid);
        else
            beneath[holder.value()].append(uid);
    }
    // Each row before those beneath it; a stack, not recursion: a file may
    // nest groups as deep as it likes.
    shape.m_rows.reserve(uids.size());
    QList<std::pair<quint64, int>> stack;
    for (auto it = top.crbegin(); it != top.crend(); ++it)
        stack.append({*it, 0});
    while (!stack.isEmpty()) {
        const auto [uid, depth] = stack.takeLast();
        const Group *group = model.getGroup(uid);
        shape.m_rows.append({uid, group ? group->getName() : QString(), depth});
        const QList<quint64> below = beneath.value(uid);
        for (auto it = below.crbegin(); it != below.crend(); ++it)
            stack.append({*it, depth + 1});
    }
    return shape;
}
