#pragma once

#include <QAbstractItemModel>

class Group;

// The property table of one group: name, type, number of lights and light
// order. Only the name can be edited, and not for a sub-group.
class GroupPropertyModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    GroupPropertyModel(Group *group, bool nameLocked);

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    Group *m_group;
    bool m_nameLocked;
};
