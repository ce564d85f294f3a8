#pragma once

#include <QAbstractItemModel>
#include <QMultiHash>

#include <functional>

class Group;
class GroupTreeShape;
class TreeViewItem;

// The two-level model of the group trees (groups and their sub-groups) and
// of the effect library (categories and effect types), one column, under an
// invisible root. Views see it through a TreeViewFilterProxyModel.
//
// Lookups by uid or name find the first matching row in pre-order (a top
// level row, then its children, then the next top level row): a group can
// stand in several rows, at the top level and as a sub-group.
class TreeViewModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit TreeViewModel(QObject *parent = nullptr);
    ~TreeViewModel() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;
    bool insertRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

    // Group trees.
    // The rows brought to the shape, the views told once: as a reset when
    // the tree was empty, else as one change of the layout, which keeps
    // what views hold of the rows that remain (open rows, the selection)
    // and drops what they held of the others. Only renamed rows: a change
    // of their data.
    void showGroups(const GroupTreeShape &shape);
    // A top level row for the group, unless one has its uid.
    void addGroup(Group *group);
    // Marks the child group with the property "child", then appends a row
    // for it under the first row of the parent group, if there is one.
    void addSubGroup(Group *parentGroup, Group *childGroup);
    // Name and tooltip of the group's rows follow its current name.
    void updateGroup(Group *group);
    // Removes the sub-group rows of the uid's rows.
    void clearSubGroups(quint64 uid);
    // Removes the uid's first row with everything below it; false when no
    // row has the uid.
    bool removeGroup(quint64 uid);
    QModelIndex findIndexByUid(quint64 uid) const;
    // The item of an index of this model; the root for an invalid one.
    TreeViewItem *itemFromIndex(const QModelIndex &index) const;

    // Effect library.
    void addCategory(const QString &name, const QString &iconPath);
    void addEffect(const QString &category, const QString &name, const QString &iconPath);
    QModelIndex findIndexByName(const QString &name) const;

public slots:
    void clearModel();
    QModelIndex getRootIndex() const;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    QStringList mimeTypes() const override;

private:
    using Match = std::function<bool(const TreeViewItem *)>;
    // First matching item in pre-order; only the top level unless recursive.
    TreeViewItem *findItem(const Match &match, bool recursive) const;
    // Every row of the uid, in pre-order.
    QList<TreeViewItem *> findAllUid(quint64 uid) const;
    // Drops the item and its descendants from the uid index.
    void forget(TreeViewItem *item);
    // Calls the visitor on every item in pre-order (only the top level
    // unless recursive) until it returns false.
    using Visitor = std::function<bool(TreeViewItem *)>;
    void visit(const Visitor &visitor, bool recursive) const;
    TreeViewItem *findTopLevelUid(quint64 uid) const;
    TreeViewItem *findUid(quint64 uid) const;
    QModelIndex indexOf(TreeViewItem *item) const;
    // Inserts one complete row: the views see it once, with its data.
    using Fill = std::function<void(TreeViewItem *)>;
    void insertItem(TreeViewItem *parentItem, int row, const Fill &fill);
    // A fresh root; the old one goes with its rows.
    void replaceRoot(TreeViewItem *root);
    // The rows of the shape beneath a fresh root.
    TreeViewItem *rootFor(const GroupTreeShape &shape) const;
    // True when the rows stand as the shape has them; names aside.
    bool hasShape(const GroupTreeShape &shape) const;
    void renameAsIn(const GroupTreeShape &shape);

    TreeViewItem *m_root;
    // Every row by its uid: a tree of thousands of groups is searched for
    // one on every group added or changed. Uids change through setData.
    QMultiHash<quint64, TreeViewItem *> m_byUid;
};
