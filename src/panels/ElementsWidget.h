#pragma once

#include <QList>
#include <QModelIndex>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <memory>

class DeviceTreeWidget;
class EffectsTreeView;
class ElementsWidgetDialogs;
class GroupTreeFollower;
class MapModel;
class QAbstractItemModel;
class QAction;
class QPushButton;
class TreeViewWidget;
struct ElementsWidgetForm;

// The left panel of the Layout and Show pages: the device tree, the group
// tree and the effect library on stacked pages behind three tab buttons,
// with a start page (no map yet) and an invitation to generate groups (a
// map without any). It keeps the group tree showing the map's groups,
// turns group selections into the group's properties and a highlight on
// the map, opens the group dialog to modify a group or refill it from the
// device tree's selection, generates basic groups, and relays fixture
// selections between the device tree and the map view.
class ElementsWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ElementsWidget(QWidget *parent = nullptr);
    ~ElementsWidget() override;

    void setMapModel(MapModel *model);
    // The windows the panel opens; by default modal ones. Not owned.
    void setDialogs(ElementsWidgetDialogs *dialogs);

    // Modify, delete, delete multiple: for the Edit menu.
    QList<QAction *> getGroupActions() const;
    QList<quint64> getSelectedGroupIds() const;
    // True when the group tree shows the group beneath a group that holds
    // it; for a group it does not show (a fixture's own), when a group holds
    // it.
    bool isSubgroup(quint64 groupID) const;
    // Before the Edit menu shows: the group actions that fit the selection.
    void updateGroupActions();
    void clearSelectionAndInfoPage();
    // A message with one OK button over the panel's parent; the texts are
    // translated here.
    void showMessage(const char *title, const char *text);

    // The basic groups, each one undo step on the current page's history.
    void generateAllNodesGroup();
    void generateAllRowsGroup();
    void generateAllColumnsGroup();
    // The group refilled with the device tree's selection, through the group
    // dialog.
    void updateGroupToSelection(quint64 uid);

    EffectsTreeView *effectsTreeView() const { return m_effectLibrary; }
    TreeViewWidget *groupsTree() const { return m_groupsTree; }
    DeviceTreeWidget *deviceTree() const { return m_deviceTree; }
    const ElementsWidgetForm *ui() const { return m_form.get(); }

signals:
    void sendGroupModel(QAbstractItemModel *groupModel);
    void signalDeleteGroups();
    void signalLightSelectionChanged(QList<quint64> uids, bool selected);
    void signalGroupSelectionChanged(QList<quint64> groupIds);
    void signalSetPropertiesInfoPage();
    void signalClearSelection();
    void signalHideElementsPropertiesWidget();
    void signalSingleGroupIsSelected(bool singleGroupIsSelected);
    void signalSelectFixture(qulonglong uid);
    void signalDeselectFixture(qulonglong uid);
    void signalSelectFixtures(QList<quint64> uids);
    void signalDeselectFixtures(QList<quint64> uids);
    void signalSelectAll();

public slots:
    void onLayout(QString mapFileName);
    void onShow();
    void handleUpdatedGroup(qulonglong groupID);
    void handleModifyGroup();
    void handleClearDeviceTreeSelection();
    void handleClearGroupTreeSelection();
    void hideButtonClicked();
    void devicesButtonClicked();
    void effectsButtonClicked();
    void groupsButtonClicked();
    void generateGroupsButtonClicked();
    void handleNewGroup(qulonglong groupID);
    void setElementsButtonsEnabled(bool enabled);
    void handleGroupsSelected(QList<quint64> groupIDs, bool selected);
    void handleDeletedGroup(qulonglong groupID);
    void handleMapCleared();
    void handleGroupDoubleClicked(QModelIndex index);
    void handleTreeItemRightClickReleaseEvent(QModelIndex index, QPoint pos);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    enum class Tab { None, Devices, Effects, Groups };

    void connectParts();
    void selectTab(Tab tab);
    void updateTabButtons();
    void showGroupsPage();
    int currentPage() const;
    void setPage(int page);
    void setTabButtonsEnabled(bool enabled);
    // Rows and children of a nested group made of runs of fixtures.
    void generateRunGroups(const char *name, QLatin1String prefix, const QList<QList<quint64>> &runs);
    // After the tree was brought to the map's groups.
    void handleGroupTreeUpdated(bool rowsWent, const QList<quint64> &selectionLost);

    std::unique_ptr<ElementsWidgetForm> m_form;
    EffectsTreeView *m_effectLibrary = nullptr;
    TreeViewWidget *m_groupsTree = nullptr;
    DeviceTreeWidget *m_deviceTree = nullptr;
    MapModel *m_mapModel = nullptr;
    QAction *m_modifyGroupAction = nullptr;
    QAction *m_deleteGroupAction = nullptr;
    QAction *m_deleteMultipleGroupsAction = nullptr;
    bool m_devicesTabSelected = false;
    bool m_effectsTabSelected = false;
    bool m_groupsTabSelected = false;
    bool m_layoutPageActive = true;
    GroupTreeFollower *m_groupFollower = nullptr;
    std::unique_ptr<ElementsWidgetDialogs> m_ownDialogs;
    ElementsWidgetDialogs *m_dialogs = nullptr;
};
