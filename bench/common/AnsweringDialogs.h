#pragma once

#include "app/MainWindowDialogs.h"

#include <QString>

#include <cstdio>

// Every question of the main window answered at once, no window opening:
// no file to open or save, yes to every question, changes discarded,
// dialogs and menus cancelled; errors and messages go to standard error.
// A benchmark overrides what it answers otherwise.
class AnsweringDialogs : public MainWindowDialogs
{
public:
    QString getOpenFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString getSaveFileName(const QString &, const QString &, const QString &) override { return {}; }
    bool askYesNo(const QString &, const QString &) override { return true; }
    UnsavedAnswer askUnsavedChanges(const QString &, const QString &) override { return DiscardChanges; }
    void showError(const QString &, const QString &text) override
    {
        std::fprintf(stderr, "error: %s\n", qPrintable(text));
    }
    CloseAnswer askCloseQuestion(const QString &, const QString &) override { return ExitDiscardChanges; }
    bool askDeleteQuestion(const QString &, const QString &, const QString &) override { return true; }
    bool runGroupChooser(SelectGroupDialog *) override { return false; }
    bool runGroupDialog(CreateGroupDialog *) override { return false; }
    bool runGenerateGroupsDialog(GenerateGroupsDialog *) override { return false; }
    void showMessage(QWidget *, const QString &, const QString &text) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    }
    QAction *runMenu(QMenu *, const QPoint &) override { return nullptr; }
};
