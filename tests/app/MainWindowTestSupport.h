#pragma once

#include "TemporarySettings.h"

// The main window under test: its settings in a temporary folder, and every
// question it asks answered from a script instead of a dialog.

#include "ScriptedElementsAnswers.h"
#include "ShowTestMap.h"

#include "app/Lumaweave4.h"
#include "app/Lumaweave4Form.h"
#include "app/MainWindowConstants.h"
#include "app/MainWindowDialogs.h"
#include "app/StatusMessage.h"
#include "panels/SelectGroupDialog.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QFrame>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

class ScriptedDialogs : public ScriptedElementsWindows<MainWindowDialogs>
{
public:
    QString getOpenFileName(const QString &caption, const QString &, const QString &) override
    {
        asked.append(caption);
        if (whileOpenDialogShown)
            whileOpenDialogShown();
        return openAnswer;
    }
    QString getSaveFileName(const QString &caption, const QString &directory, const QString &) override
    {
        asked.append(caption);
        saveDirectories.append(directory);
        return saveAnswer;
    }
    bool askYesNo(const QString &title, const QString &) override
    {
        asked.append(title);
        return yesNoAnswer;
    }
    UnsavedAnswer askUnsavedChanges(const QString &title, const QString &) override
    {
        asked.append(title);
        return unsavedAnswers.isEmpty() ? KeepChanges : unsavedAnswers.takeFirst();
    }
    void showError(const QString &title, const QString &text) override
    {
        asked.append(title);
        errors.append(text);
    }
    CloseAnswer askCloseQuestion(const QString &title, const QString &) override
    {
        asked.append(title);
        return closeAnswers.isEmpty() ? CancelClose : closeAnswers.takeFirst();
    }
    bool askDeleteQuestion(const QString &title, const QString &text, const QString &) override
    {
        asked.append(title);
        deleteTexts.append(text);
        return deleteAnswer;
    }

    bool runGroupChooser(SelectGroupDialog *dialog) override
    {
        asked.append(dialog->windowTitle());
        if (chooseInDialog)
            return chooseInDialog(dialog);
        if (!chosenGroup)
            return false;
        dialog->selectGroup(*chosenGroup);
        return dialog->getSelectedGroupId() == chosenGroup;
    }

    QString openAnswer;
    // Runs where a real open dialog would be on screen.
    std::function<void()> whileOpenDialogShown;
    // The group the chooser answers; none: it is cancelled.
    std::optional<quint64> chosenGroup;
    // Where set, runs the chooser in its place: the choice as a user makes it.
    std::function<bool(SelectGroupDialog *)> chooseInDialog;
    QString saveAnswer;
    // Where each save dialog would have started.
    QStringList saveDirectories;
    bool yesNoAnswer = true;
    bool deleteAnswer = true;
    QList<CloseAnswer> closeAnswers;
    QList<UnsavedAnswer> unsavedAnswers;
    QStringList errors;
    QStringList deleteTexts;
};

// The settings store and the working files of one test, in a temporary folder.
struct SettingsSandbox : TemporarySettings
{

    static QSettings store()
    {
        return QSettings(QString::fromLatin1(AppSettings::Organization),
                         QString::fromLatin1(AppSettings::Application));
    }

    // A map file of n fixtures in a row, in the sandbox.
    QString writeMap(int fixtures, const QString &name = QStringLiteral("stage.map")) const
    {
        QList<QPointF> positions;
        for (int i = 0; i < fixtures; ++i)
            positions.append(QPointF(100 + 40 * i, 100));
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(ShowTestMap::mapXml(positions).toUtf8());
        return path;
    }
};

// The map of four washes on two ports with their groups, that the show
// tests' shows play on.
inline QString stageMapPath()
{
    return QDir::cleanPath(QStringLiteral(LW_TEST_DATA_DIR "/../../show/data/show13_stage.map"));
}

// A main window over scripted dialogs with the map open and the Show page
// on, where the show's commands, panels and drops are tried.
inline std::unique_ptr<Lumaweave4> openOnShowPage(ScriptedDialogs &dialogs, const QString &mapPath)
{
    auto window = std::make_unique<Lumaweave4>(nullptr, &dialogs);
    dialogs.openAnswer = mapPath;
    window->ui()->actionLoad_Map->trigger();
    window->ui()->actionShow->trigger();
    return window;
}

// Drag enter, move and drop at one place of a widget, as the pointer
// carrying a drag would bring them; whether the drop was taken.
inline bool dropAt(QWidget *target, const QPoint &pos, const QMimeData *mime)
{
    QDragEnterEvent enter(pos, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(pos, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(pos, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

// The texts of the window's status pop-ups of one kind: the bar's property
// "success_message", "error_message" or "warning_message".
inline QStringList statusTexts(const Lumaweave4 &window, const char *kind)
{
    QStringList texts;
    for (const StatusMessage *message : window.findChildren<StatusMessage *>()) {
        const auto *bar = message->findChild<QFrame *>();
        if (bar && bar->property(kind).toBool())
            texts.append(message->message());
    }
    return texts;
}

// The texts of the warnings the window's status pop-ups show.
inline QStringList statusWarnings(const Lumaweave4 &window)
{
    return statusTexts(window, "warning_message");
}
