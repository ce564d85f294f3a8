#pragma once

#include <QString>

// The questions the show file handler asks the user: file dialogs and
// message boxes. The application answers them with real dialogs over its
// main window; tests answer them without a display.
class ShowFileDialogs
{
public:
    virtual ~ShowFileDialogs() = default;

    // The chosen file, or an empty name when the user cancelled.
    virtual QString getOpenFileName(const QString &caption, const QString &directory,
                                    const QString &filter) = 0;
    virtual QString getSaveFileName(const QString &caption, const QString &directory,
                                    const QString &filter) = 0;
    // A question with the buttons Yes and No, No the default; true on Yes.
    virtual bool askYesNo(const QString &title, const QString &text) = 0;
    // Tells the user that an operation failed.
    virtual void showError(const QString &title, const QString &text) = 0;
};
