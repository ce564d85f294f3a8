#pragma once

#include "show/ShowFileDialogs.h"

#include <QFileDialog>
#include <QPointer>

#include <memory>

class QMessageBox;
class QWidget;

// The show file handler's questions as modal file dialogs and message boxes
// over the main window.
class WidgetShowFileDialogs : public ShowFileDialogs
{
public:
    explicit WidgetShowFileDialogs(QWidget *parent);

    QString getOpenFileName(const QString &caption, const QString &directory,
                            const QString &filter) override;
    QString getSaveFileName(const QString &caption, const QString &directory,
                            const QString &filter) override;
    bool askYesNo(const QString &title, const QString &text) override;
    UnsavedAnswer askUnsavedChanges(const QString &title, const QString &text) override;
    void showError(const QString &title, const QString &text) override;

    // The dialogs, built but not shown.
    static std::unique_ptr<QFileDialog> createFileDialog(QWidget *parent, const QString &caption,
                                                         const QString &directory,
                                                         const QString &filter,
                                                         QFileDialog::AcceptMode mode);
    static std::unique_ptr<QMessageBox> createQuestionBox(QWidget *parent, const QString &title,
                                                          const QString &text);
    // Unsaved changes: discard (Ok), save (Save) or keep them (Cancel, the
    // default), the first two buttons labelled as given.
    static std::unique_ptr<QMessageBox> createUnsavedBox(QWidget *parent, const QString &title,
                                                         const QString &text,
                                                         const QString &discardText,
                                                         const QString &saveText);
    static std::unique_ptr<QMessageBox> createErrorBox(QWidget *parent, const QString &title,
                                                       const QString &text);

private:
    QString runFileDialog(const QString &caption, const QString &directory, const QString &filter,
                          QFileDialog::AcceptMode mode);

    QPointer<QWidget> m_parent;
};
