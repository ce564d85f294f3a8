#pragma once

// The elements panel's windows answered from a script instead of opening:
// the group dialogs worked as a user would (cancelled without a script), the
// context menu's entry named menuChoice clicked. Every window's title is
// noted in `asked`, every message's text in `messages`.

#include "panels/CreateGroupDialog.h"
#include "panels/ElementsWidgetDialogs.h"
#include "panels/GenerateGroupsDialog.h"

#include <QAction>
#include <QList>
#include <QMenu>
#include <QStringList>

#include <functional>

struct ScriptedElementsAnswers
{
    bool answerGroupDialog(CreateGroupDialog *dialog) { return run(dialog, groupDialogScript); }
    bool answerGenerateGroupsDialog(GenerateGroupsDialog *dialog) { return run(dialog, generateScript); }
    void answerMessage(const QString &title, const QString &text)
    {
        asked.append(title);
        messages.append(text);
    }
    // The entries are noted; the one chosen runs as a click on it does.
    QAction *answerMenu(QMenu *menu)
    {
        QStringList entries;
        QAction *chosen = nullptr;
        for (QAction *action : menu->actions()) {
            entries.append(action->text());
            if (action->text() == menuChoice)
                chosen = action;
        }
        menus.append(entries);
        if (chosen)
            chosen->trigger();
        return chosen;
    }

    std::function<void(CreateGroupDialog *)> groupDialogScript;
    std::function<void(GenerateGroupsDialog *)> generateScript;
    QString menuChoice;
    QStringList asked;
    QStringList messages;
    QList<QStringList> menus;

private:
    template<typename Dialog>
    bool run(Dialog *dialog, const std::function<void(Dialog *)> &script)
    {
        asked.append(dialog->windowTitle());
        if (script)
            script(dialog);
        else
            dialog->reject();
        return dialog->result() == QDialog::Accepted;
    }
};

// The panel's windows answered so, on a seam that holds them.
template<typename Dialogs>
struct ScriptedElementsWindows : Dialogs, ScriptedElementsAnswers
{
    bool runGroupDialog(CreateGroupDialog *dialog) override { return answerGroupDialog(dialog); }
    bool runGenerateGroupsDialog(GenerateGroupsDialog *dialog) override
    {
        return answerGenerateGroupsDialog(dialog);
    }
    void showMessage(QWidget *, const QString &title, const QString &text) override { answerMessage(title, text); }
    QAction *runMenu(QMenu *menu, const QPoint &) override { return answerMenu(menu); }
};

// For the panel alone.
using ScriptedElementsDialogs = ScriptedElementsWindows<ElementsWidgetDialogs>;
