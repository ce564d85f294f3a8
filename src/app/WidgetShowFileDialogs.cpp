/*
 * Puts questions to the user as modal dialogs over one parent window and turns the clicks into
 * plain results. The static functions build and configure a dialog without showing it; the member
 * functions run it with exec(), which returns once the dialog is closed, and translate the outcome
 * into a path, a bool or an answer code. Each dialog is held by a unique_ptr and is destroyed when
 * its call ends.
 */
#include "app/WidgetShowFileDialogs.h"

#include "app/MainWindowConstants.h"
#include "guicommon/DialogWindowFlags.h"
#include "guicommon/MessageBoxButtons.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>

// The parent is held in a QPointer, which turns null when the window is destroyed; dialogs created
// after that have no parent.
WidgetShowFileDialogs::WidgetShowFileDialogs(QWidget *parent)
    : m_parent(parent)
{
}

std::unique_ptr<QFileDialog> WidgetShowFileDialogs::createFileDialog(
        QWidget *parent, const QString &caption, const QString &directory, const QString &filter,
        QFileDialog::AcceptMode mode)
{
    auto dialog = std::make_unique<QFileDialog>(parent, caption, directory, filter);
    dialog->setWindowFlags(DialogWindowFlags);
    dialog->setAcceptMode(mode);
    // Opening accepts just one file that already exists, while saving must also accept a name that
    // does not exist yet.
    dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                        : QFileDialog::AnyFile);
    // The window adds the extension to the name returned and asks about the
    // file it writes; the dialog would ask about the name as typed.
    if (mode == QFileDialog::AcceptSave)
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
    return dialog;
}

std::unique_ptr<QMessageBox> WidgetShowFileDialogs::createQuestionBox(QWidget *parent,
                                                                      const QString &title,
                                                                      const QString &text)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, title, text,
                                             QMessageBox::Yes | QMessageBox::No, parent,
                                             DialogWindowFlags);
    // By default the box guesses the format, and a text that looks like markup would be rendered
    // instead of shown as written.
    box->setTextFormat(Qt::PlainText);
    // Pressing Enter without choosing answers No, so agreeing takes a deliberate step.
    box->setDefaultButton(QMessageBox::No);
    return box;
}

std::unique_ptr<QMessageBox> WidgetShowFileDialogs::createUnsavedBox(QWidget *parent,
                                                                      const QString &title,
                                                                      const QString &text,
                                                                      const QString &discardText,
                                                                      const QString &saveText)
{
    auto box = std::make_unique<QMessageBox>(parent);
    box->setWindowFlags(DialogWindowFlags);
    box->setWindowTitle(title);
    box->setText(text);
    // The standard Ok button stands for discarding here, and askUnsavedChanges() relies on that.
    // button() finds only buttons already added, so the labels can be set only after this line.
    box->setStandardButtons(QMessageBox::Ok | QMessageBox::Save | QMessageBox::Cancel);
    box->button(QMessageBox::Ok)->setText(discardText);
    box->button(QMessageBox::Save)->setText(saveText);
    fitButtonsToTheirTexts(*box);
    // Enter keeps the changes, and so does Escape, since QMessageBox takes a Cancel button as its
    // escape button.
    box->setDefaultButton(QMessageBox::Cancel);
    return box;
}

std::unique_ptr<QMessageBox> WidgetShowFileDialogs::createErrorBox(QWidget *parent,
                                                                   const QString &title,
                                                                   const QString &text)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::Warning, title, text, QMessageBox::Ok, parent,
                                             DialogWindowFlags);
    box->setTextFormat(Qt::PlainText);
    return box;
}

// Returns an empty string when the dialog is cancelled, so callers must treat an empty result as
// no choice made. Both file modes used allow a single selection, which makes the first entry the
// whole answer.
QString WidgetShowFileDialogs::runFileDialog(const QString &caption, const QString &directory,
                                             const QString &filter, QFileDialog::AcceptMode mode)
{
    const auto dialog = createFileDialog(m_parent, caption, directory, filter, mode);
    if (dialog->exec() != QDialog::Accepted)
        return QString();
    const QStringList files = dialog->selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

QString WidgetShowFileDialogs::getOpenFileName(const QString &caption, const QString &directory,
                                               const QString &filter)
{
    return runFileDialog(caption, directory, filter, QFileDialog::AcceptOpen);
}

QString WidgetShowFileDialogs::getSaveFileName(const QString &caption, const QString &directory,
                                               const QString &filter)
{
    return runFileDialog(caption, directory, filter, QFileDialog::AcceptSave);
}

bool WidgetShowFileDialogs::askYesNo(const QString &title, const QString &text)
{
    // The temporary box lives until the end of this full expression and so outlasts exec().
    // Whatever else ends the dialog, such as closing its window, counts as no.
    return createQuestionBox(m_parent, title, text)->exec() == QMessageBox::Yes;
}

ShowFileDialogs::UnsavedAnswer WidgetShowFileDialogs::askUnsavedChanges(const QString &title,
                                                                       const QString &text)
{
    using MainWindowTexts::Context;
    const auto box = createUnsavedBox(m_parent, title, text,
                                      QCoreApplication::translate(Context, MainWindowTexts::DontSaveButton),
                                      QCoreApplication::translate(Context, MainWindowTexts::SaveButton));
    // The cases must match the buttons given in createUnsavedBox(). Cancel, Escape and closing the
    // window end in the default branch, so neither discarding nor saving happens without its own
    // button.
    switch (box->exec()) {
    case QMessageBox::Ok:
        return DiscardChanges;
    case QMessageBox::Save:
        return SaveChanges;
    default:
        return KeepChanges;
    }
}

void WidgetShowFileDialogs::showError(const QString &title, const QString &text)
{
    // Blocks until the user has dismissed the message; with Ok as the only button there is no
    // answer to pass on.
    createErrorBox(m_parent, title, text)->exec();
}
