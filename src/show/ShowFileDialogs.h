#pragma once

#include <QLatin1String>
#include <QString>

#include <functional>

// The questions the show file handler asks the user: file dialogs and
// message boxes. The application answers them with real dialogs over its
// main window; tests answer them without a display.
class ShowFileDialogs
{
public:
    // What to do with unsaved changes that another file is about to replace.
    enum UnsavedAnswer { SaveChanges, DiscardChanges, KeepChanges };

    virtual ~ShowFileDialogs() = default;

    // The chosen file, or an empty name when the user cancelled.
    virtual QString getOpenFileName(const QString &caption, const QString &directory,
                                    const QString &filter) = 0;
    virtual QString getSaveFileName(const QString &caption, const QString &directory,
                                    const QString &filter) = 0;
    // A question with the buttons Yes and No, No the default; true on Yes.
    virtual bool askYesNo(const QString &title, const QString &text) = 0;
    // The question the window's close asks about unsaved changes, before a
    // file is opened in their place: Save, Don't Save and Cancel, Cancel the
    // default (KeepChanges).
    virtual UnsavedAnswer askUnsavedChanges(const QString &title, const QString &text) = 0;
    // Tells the user that an operation failed.
    virtual void showError(const QString &title, const QString &text) = 0;

    // The file a save under a new name writes: the name chosen in the save
    // dialog, extension appended when it lacks it. The dialog never sees
    // that name, so the question before an existing file is replaced is
    // asked here and names it; No opens the dialog again at the name chosen.
    // Empty when the dialog was cancelled.
    QString getSaveFilePath(const QString &caption, const QString &directory, const QString &filter,
                            QLatin1String extension);

    // Asks about unsaved changes before they are replaced: true when they
    // may go, given up or saved by save() (a save that fails keeps them).
    bool confirmReplacing(const QString &title, const QString &text, const std::function<bool()> &save)
    {
        switch (askUnsavedChanges(title, text)) {
        case SaveChanges:
            return save();
        case DiscardChanges:
            return true;
        case KeepChanges:
            break;
        }
        return false;
    }
};
