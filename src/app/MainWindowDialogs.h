#pragma once

#include "app/WidgetShowFileDialogs.h"
#include "panels/ElementsWidgetDialogs.h"
#include "show/ShowFileDialogs.h"

#include <QString>

class SelectGroupDialog;

// Every question the main window asks the user: the show file handler's file
// dialogs and boxes, the elements panel's dialogs, menu and message box, and
// the close prompt. Tests answer them without a window opening.
class MainWindowDialogs : public ShowFileDialogs, public ElementsWidgetDialogs
{
public:
    enum CloseAnswer { ExitDiscardChanges, SaveAndExit, CancelClose };
    virtual CloseAnswer askCloseQuestion(const QString &title, const QString &text) = 0;
    // Yes and No, No the default; Yes carries its own label.
    virtual bool askDeleteQuestion(const QString &title, const QString &text,
                                   const QString &yesText) = 0;
    // Runs the group chooser; true when a group was chosen.
    virtual bool runGroupChooser(SelectGroupDialog *dialog) = 0;
};

// The same questions as modal dialogs over the main window.
class WidgetMainWindowDialogs : public MainWindowDialogs
{
public:
    explicit WidgetMainWindowDialogs(QWidget *parent);

    QString getOpenFileName(const QString &caption, const QString &directory,
                            const QString &filter) override;
    QString getSaveFileName(const QString &caption, const QString &directory,
                            const QString &filter) override;
    bool askYesNo(const QString &title, const QString &text) override;
    UnsavedAnswer askUnsavedChanges(const QString &title, const QString &text) override;
    void showError(const QString &title, const QString &text) override;
    CloseAnswer askCloseQuestion(const QString &title, const QString &text) override;
    bool askDeleteQuestion(const QString &title, const QString &text,
                           const QString &yesText) override;
    bool runGroupChooser(SelectGroupDialog *dialog) override;
    bool runGroupDialog(CreateGroupDialog *dialog) override;
    bool runGenerateGroupsDialog(GenerateGroupsDialog *dialog) override;
    void showMessage(QWidget *parent, const QString &title, const QString &text) override;
    QAction *runMenu(QMenu *menu, const QPoint &globalPos) override;

    // The close prompt, built but not shown.
    static std::unique_ptr<QMessageBox> createCloseBox(QWidget *parent, const QString &title,
                                                       const QString &text);

private:
    WidgetShowFileDialogs m_fileDialogs;
    WidgetElementsDialogs m_elementsDialogs;
    QPointer<QWidget> m_parent;
};
