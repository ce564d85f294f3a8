#pragma once

#include "panels/GroupHolders.h"
#include "panels/GroupTreeShape.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

class MapModel;
class TreeViewWidget;

// Keeps a groups tree showing the map's groups as they are. Each change of
// a group is only noted; once per turn of the event loop, or at once when
// asked, the tree the map calls for is worked out (GroupTreeShape) and the
// tree's rows are brought to it. Its shape thus cannot depend on the order
// the changes came in, and changes that come together are brought in once.
// Each group's "child" mark follows: set exactly when it stands beneath a
// holder.
class GroupTreeFollower : public QObject
{
    Q_OBJECT
public:
    explicit GroupTreeFollower(TreeViewWidget *tree, QObject *parent = nullptr);

    // Follows the model's groups, all of them taken at the next update.
    void setMapModel(MapModel *model);
    // A group came, changed or went.
    void noteGroup(quint64 uid);
    // Every group of the map is taken anew at the next update.
    void noteMapCleared();
    // Brings the tree to the map now, when changes wait.
    void update();

    // All three as the map is now.
    bool shows(quint64 uid);
    bool standsBeneathAHolder(quint64 uid);
    int groupCount();

signals:
    // After an update that changed the groups: whether a group's row went,
    // and the selected groups whose rows went.
    void treeUpdated(bool rowsWent, const QList<quint64> &selectionLost);

private:
    bool pending() const { return m_takeAll || !m_changed.isEmpty(); }
    void schedule();
    void markSubGroups(const GroupTreeShape &shape, const QSet<quint64> &changed);

    QPointer<TreeViewWidget> m_tree;
    QPointer<MapModel> m_model;
    GroupHolders m_holders;
    GroupTreeShape m_shape;
    QSet<quint64> m_changed;
    bool m_takeAll = true;
    bool m_scheduled = false;
    bool m_updating = false;
};
