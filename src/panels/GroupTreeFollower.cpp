/*
 * Gathers group changes from a MapModel and turns them into one refresh of a TreeViewWidget. Model
 * signals reach noteGroup() or noteMapCleared(), which record a uid or ask for a full take and
 * then call schedule(). The queued update() refreshes m_holders, works out a new GroupTreeShape,
 * sets the child marks, passes the shape to the tree and emits treeUpdated. The three queries run
 * update() first, so they answer with waiting changes included.
 */
#include "panels/GroupTreeFollower.h"

#include "model/Group.h"
#include "model/GroupUndoCommands.h"
#include "model/MapModel.h"
#include "panels/TreeViewConstants.h"
#include "panels/TreeViewWidget.h"

#include <utility>

GroupTreeFollower::GroupTreeFollower(TreeViewWidget *tree, QObject *parent)
    : QObject(parent)
    , m_tree(tree)
{
}

void GroupTreeFollower::setMapModel(MapModel *model)
{
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    m_holders.clear();
    m_shape = GroupTreeShape();
    m_changed.clear();
    m_takeAll = true;
    if (!model)
        return;
    connect(model, &MapModel::newGroup, this, &GroupTreeFollower::noteGroup);
    connect(model, &MapModel::updatedGroup, this, &GroupTreeFollower::noteGroup);
    connect(model, &MapModel::deletedGroup, this, &GroupTreeFollower::noteGroup);
    connect(model, &MapModel::clearedMap, this, &GroupTreeFollower::noteMapCleared);
    schedule();
}

void GroupTreeFollower::noteGroup(quint64 uid)
{
    if (!m_model)
        return;
    // While a full take waits, single uids are not collected, so m_changed is empty whenever
    // m_takeAll is set. The test reads m_holders as the last update left it, which lets a deleted
    // tree group through by its old record.
    if (!m_takeAll) {
        // A fixture's own group neither stands in the tree nor holds one
        // that does: a map of 100,000 fixtures tells each of them.
        if (!m_holders.isTreeGroup(uid) && !holdsGroups(m_model->getGroup(uid)))
            return;
        m_changed.insert(uid);
    }
    schedule();
}

void GroupTreeFollower::noteMapCleared()
{
    m_takeAll = true;
    m_changed.clear();
    // The cleared map's groups are gone, and its tree with them.
    m_shape = GroupTreeShape();
    schedule();
}

void GroupTreeFollower::schedule()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before update(), so a change noted during the update can queue another
                // turn. If a query has already brought the tree up to date, update() finds nothing
                // pending and returns.
                m_scheduled = false;
                update();
            },
            Qt::QueuedConnection);
}

void GroupTreeFollower::update()
{
    if (!pending() || m_updating || !m_model || !m_tree)
        return;
    m_updating = true;
    // Emptied before the work starts, so a uid noted meanwhile stays for the next update.
    const QSet<quint64> changed = std::exchange(m_changed, {});
    if (std::exchange(m_takeAll, false))
        m_holders.recordAll(*m_model);
    else
        m_holders.refresh(*m_model, changed);
    GroupTreeShape shape = GroupTreeShape::of(m_holders, *m_model);
    markSubGroups(shape, changed);
    bool rowsWent = false;
    {
        // Compared by uid alone: old rows 3 and 5 against new rows 3 and 9 give true because 5 is
        // gone, while a row that only moved does not count.
        QSet<quint64> now;
        now.reserve(shape.groupCount());
        for (const GroupTreeShape::Row &row : shape.rows())
            now.insert(row.uid);
        for (const GroupTreeShape::Row &row : m_shape.rows())
            rowsWent = rowsWent || !now.contains(row.uid);
    }
    const QList<quint64> lost = m_tree->showGroups(shape);
    m_shape = std::move(shape);
    // Released before the signal, so slots may call the queries and get a full update.
    m_updating = false;
    emit treeUpdated(rowsWent, lost);
}

void GroupTreeFollower::markSubGroups(const GroupTreeShape &shape, const QSet<quint64> &changed)
{
    for (const GroupTreeShape::Row &row : shape.rows()) {
        Group *group = m_model->getGroup(row.uid);
        const bool beneath = shape.standsBeneathAHolder(row.uid);
        // Written only on a difference; an unset property reads as false, so an unmarked top-level
        // group is left untouched.
        if (group && group->property(GroupTreeProperties::Child).toBool() != beneath)
            group->setProperty(GroupTreeProperties::Child, beneath);
    }
    // A group that left the tree (a fixture's own group again) stands
    // beneath nothing.
    for (quint64 uid : changed) {
        Group *group = m_model->getGroup(uid);
        if (group && !m_holders.isTreeGroup(uid) && group->property(GroupTreeProperties::Child).toBool())
            group->setProperty(GroupTreeProperties::Child, false);
    }
}

bool GroupTreeFollower::shows(quint64 uid)
{
    update();
    return m_holders.isTreeGroup(uid);
}

bool GroupTreeFollower::standsBeneathAHolder(quint64 uid)
{
    update();
    return m_shape.standsBeneathAHolder(uid);
}

int GroupTreeFollower::groupCount()
{
    update();
    return m_shape.groupCount();
}
