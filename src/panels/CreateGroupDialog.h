#pragma once

#include "panels/GroupReordering.h"

#include <QDialog>
#include <QList>
#include <QSet>

#include <functional>
#include <memory>

class Group;
class MapModel;
class QAbstractButton;
struct CreateGroupDialogForm;

// The modal dialog in which a group of lights is named and its order chosen:
// the lights in click order, or re-ordered from one of eight starting points
// with one of five options. OK creates the group (create mode), rebuilds it
// (modify mode) or refills it (update mode) as one undo step; Cancel changes
// nothing. Which constructor is used fixes the mode.
class CreateGroupDialog : public QDialog
{
    Q_OBJECT
public:
    // Create mode: a new group of the lights, in the order given.
    CreateGroupDialog(MapModel *model, QList<quint64> lightIds, QWidget *parent = nullptr);
    // Update mode: the group refilled with the lights.
    CreateGroupDialog(MapModel *model, Group *group, QList<quint64> lightIds,
                      QWidget *parent = nullptr);
    // Modify mode: the group's own lights, renamed or re-ordered.
    CreateGroupDialog(MapModel *model, Group *group, QWidget *parent = nullptr);
    ~CreateGroupDialog() override;

    int dialogMode() const { return m_dialogMode; }
    quint64 groupUid() const { return m_groupUid; }
    QList<quint64> lightIds() const { return m_lightIds; }
    int startingPoint() const { return m_startingPoint; }
    int reorderingOption() const { return m_reorderingOption; }
    const CreateGroupDialogForm *ui() const { return form.get(); }

    // The question asked before a click-order group is re-ordered for good:
    // true to go on. A modal box unless replaced (tests answer it).
    using ReorderQuestion = std::function<bool(const QString &title, const QString &text)>;
    void setReorderQuestion(ReorderQuestion question) { m_askReorder = std::move(question); }

public slots:
    void handleReorderButtonClicked(QAbstractButton *button);
    void handleStartingPointButtonClicked(QAbstractButton *button);
    void on_buttonBox_accepted();
    // The steps of the re-order pass over the dialog's lights, at the
    // current starting point and option.
    void reorderGroup(GroupReordering::LightRows &reorderLightList);
    void calculatLightDistances(GroupReordering::LightRows &reorderLightList);
    void rotateColomnsOrRows(GroupReordering::LightRows &lidList);
    void transformIntoSnake(GroupReordering::LightRows &lidList);
    void handleReorderingOptionsButtonClicked(QAbstractButton *button);
    void handleEditingFinished();

private:
    CreateGroupDialog(MapModel *model, int mode, QWidget *parent);
    void connectButtons();
    void showReorderWidget(bool shown);
    void checkOrderButtons(int startingPointId, int optionId);
    void updateOptionIcons();
    void confirmReorder();
    void applyOrderSetting(Group *group);
    // Order setting, rows, transforms and filling, on a group in the model.
    void runReorderPass(Group *group);
    void acceptCreate(const QString &name, bool clickOrder);
    void acceptModify(const QString &name);
    void acceptUpdate(const QString &name, bool clickOrder);
    // The group rebuilt under its uid or, when another group holds it, made
    // anew under a new one.
    void rebuildModifiedGroup(const QString &name);
    // Uids that groups other than `except` hold.
    QSet<quint64> heldByOtherGroups(quint64 except) const;

    std::unique_ptr<CreateGroupDialogForm> form;
    MapModel *m_mapModel;
    QList<quint64> m_lightIds;
    quint64 m_groupUid = 0;
    int m_startingPoint;
    int m_reorderingOption = 0;
    int m_dialogMode;
    ReorderQuestion m_askReorder;
};
