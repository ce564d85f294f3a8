#pragma once

#include <QPoint>
#include <QString>

class CreateGroupDialog;
class GenerateGroupsDialog;
class QAction;
class QMenu;
class QWidget;

// The modal windows the elements panel opens: the group dialog, the group
// generation dialog, its message box and the group tree's context menu.
// Tests answer them without a window opening.
class ElementsWidgetDialogs
{
public:
    virtual ~ElementsWidgetDialogs() = default;
    // Runs the group dialog; true when it was accepted (it has then made
    // its change itself).
    virtual bool runGroupDialog(CreateGroupDialog *dialog) = 0;
    // Runs the generation dialog; true when it was accepted.
    virtual bool runGenerateGroupsDialog(GenerateGroupsDialog *dialog) = 0;
    // A message with one OK button over the parent.
    virtual void showMessage(QWidget *parent, const QString &title, const QString &text) = 0;
    // Shows the menu at the point of the screen; the chosen action, or null.
    virtual QAction *runMenu(QMenu *menu, const QPoint &globalPos) = 0;
};

// The same as modal windows.
class WidgetElementsDialogs : public ElementsWidgetDialogs
{
public:
    bool runGroupDialog(CreateGroupDialog *dialog) override;
    bool runGenerateGroupsDialog(GenerateGroupsDialog *dialog) override;
    void showMessage(QWidget *parent, const QString &title, const QString &text) override;
    QAction *runMenu(QMenu *menu, const QPoint &globalPos) override;
};
