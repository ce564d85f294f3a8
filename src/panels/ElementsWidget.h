#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class EffectsTreeView;
class MapModel;
class QAbstractItemModel;
class QAction;

// The elements panel beside the map view: the device and group trees and the
// effect library. This is the panel's outward face: every signal, slot and
// call the main window uses, over an empty panel; the trees themselves come
// with the panel's own work.
class ElementsWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ElementsWidget(QWidget *parent = nullptr);

    void setMapModel(MapModel *model);
    EffectsTreeView *effectsTreeView() const { return m_effectsTreeView; }
    // Modify, delete, delete multiple.
    QList<QAction *> getGroupActions() const { return m_groupActions; }
    void updateGroupActions();
    QList<quint64> getSelectedGroupIds() const;
    bool isSubgroup(quint64 groupId) const;
    void clearSelectionAndInfoPage();

    // Modal OK box; tests replace it so that nothing blocks.
    using MessageHandler = std::function<void(const QString &title, const QString &text)>;
    void setMessageHandler(MessageHandler handler) { m_showMessage = std::move(handler); }
    void showMessage(const QString &title, const QString &text);

signals:
    void signalGroupSelectionChanged(QList<quint64> groupIds);
    void signalLightSelectionChanged(QList<quint64> uids, bool on);
    void signalClearSelection();
    void sendGroupModel(QAbstractItemModel *groupModel);
    void signalSingleGroupIsSelected(bool singleGroupIsSelected);
    void signalSetPropertiesInfoPage();
    void signalHideElementsPropertiesWidget();
    void signalDeleteGroups();
    void signalSelectFixture(qulonglong uid);
    void signalDeselectFixture(qulonglong uid);
    void signalSelectFixtures(QList<quint64> uids);
    void signalDeselectFixtures(QList<quint64> uids);
    void signalSelectAll();

public slots:
    void onLayout(QString mapFileName);
    void onShow();
    void setElementsButtonsEnabled(bool enabled);
    void hideButtonClicked();
    void handleMapCleared();
    void handleNewGroup(qulonglong groupID);
    void handleClearDeviceTreeSelection();
    void handleClearGroupTreeSelection();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MapModel *m_mapModel = nullptr;
    EffectsTreeView *m_effectsTreeView;
    QList<QAction *> m_groupActions;
    MessageHandler m_showMessage;
};
