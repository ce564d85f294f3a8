#include "panels/GroupHolders.h"

#include "model/Group.h"

void GroupHolders::clear()
{
    m_children.clear();
    m_holders.clear();
}

void GroupHolders::forgetChildren(quint64 groupUid, const QList<quint64> &children)
{
    for (quint64 child : children)
        m_holders.remove(child, groupUid);
}

void GroupHolders::update(const Group &group)
{
    const quint64 uid = group.uid();
    if (group.type() != Group::Nested && group.type() != Group::Plain) {
        remove(uid);
        return;
    }
    const auto known = m_children.constFind(uid);
    if (known != m_children.cend()) {
        // Most updates are renames: the children are the same list.
        if (known.value() == group.children())
            return;
        forgetChildren(uid, known.value());
    }
    const QList<quint64> &children = group.children();
    for (quint64 child : children)
        m_holders.insert(child, uid);
    m_children.insert(uid, children);
}

void GroupHolders::remove(quint64 groupUid)
{
    const auto known = m_children.constFind(groupUid);
    if (known == m_children.cend())
        return;
    forgetChildren(groupUid, known.value());
    m_children.erase(known);
}

std::optional<quint64> GroupHolders::firstHolder(quint64 uid) const
{
    // Values come newest first.
    const QList<quint64> holders = m_holders.values(uid);
    if (holders.isEmpty())
        return std::nullopt;
    return holders.last();
}
