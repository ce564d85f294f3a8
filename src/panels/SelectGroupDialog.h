#pragma once

#include <QDialog>

class MapModel;
class QDialogButtonBox;
class QListWidget;

// The group chooser: the map's groups, one to pick; OK stays disabled until
// a group is chosen. A plain list of group names until the groups tree of
// the elements panel takes its place.
class SelectGroupDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SelectGroupDialog(MapModel *model, QWidget *parent = nullptr);

    quint64 getSelectedGroupId() const { return m_selectedGroupId; }
    // Chooses the group as a click on it does.
    void selectGroup(quint64 groupId);

signals:
    void signalGroupSelected(qulonglong groupID);

private:
    void handleRowChanged(int row);

    QListWidget *m_groups;
    QDialogButtonBox *m_buttons;
    quint64 m_selectedGroupId = 0;
};
