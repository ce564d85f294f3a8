/*
 * Puts the main window's questions on screen and turns the button pressed into an answer the
 * caller can act on. File questions and errors go to one helper, the group dialogs, messages and
 * menus to another, so the window deals with a single object. The close question, the delete
 * question and the group chooser are run here, and each blocks its caller until the user responds.
 */
#include "app/MainWindowDialogs.h"

#include "guicommon/DialogWindowFlags.h"
#include "guicommon/MessageBoxButtons.h"
#include "app/MainWindowConstants.h"
#include "panels/SelectGroupDialog.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>

// The parent is also kept in a QPointer, which turns null if that widget is destroyed; a box made
// after that opens without a parent instead of using a dangling pointer.
WidgetMainWindowDialogs::WidgetMainWindowDialogs(QWidget *parent)
    : m_fileDialogs(parent)
    , m_parent(parent)
{
}

QString WidgetMainWindowDialogs::getOpenFileName(const QString &caption, const QString &directory,
                                                 const QString &filter)
{
    return m_fileDialogs.getOpenFileName(caption, directory, filter);
}

QString WidgetMainWindowDialogs::getSaveFileName(const QString &caption, const QString &directory,
                                                 const QString &filter)
{
    return m_fileDialogs.getSaveFileName(caption, directory, filter);
}

bool WidgetMainWindowDialogs::askYesNo(const QString &title, const QString &text)
{
    return m_fileDialogs.askYesNo(title, text);
}

ShowFileDialogs::UnsavedAnswer WidgetMainWindowDialogs::askUnsavedChanges(const QString &title,
                                                                         const QString &text)
{
    return m_fileDialogs.askUnsavedChanges(title, text);
}

void WidgetMainWindowDialogs::showError(const QString &title, const QString &text)
{
    m_fileDialogs.showError(title, text);
}

std::unique_ptr<QMessageBox> WidgetMainWindowDialogs::createCloseBox(QWidget *parent,
                                                                    const QString &title,
                                                                    const QString &text)
{
    using namespace MainWindowTexts;
    // The discard label goes before the save label. The doubled ampersand in both shows as a
    // single one, since a lone ampersand would mark a shortcut key.
    return WidgetShowFileDialogs::createUnsavedBox(parent, title, text,
                                                   QCoreApplication::translate(Context, ExitDiscard),
                                                   QCoreApplication::translate(Context, SaveExit));
}

MainWindowDialogs::CloseAnswer WidgetMainWindowDialogs::askCloseQuestion(const QString &title,
                                                                         const QString &text)
{
    const auto box = createCloseBox(m_parent, title, text);
    // Discarding comes back as Ok and saving as Save. Any other result, such as closing the box,
    // cancels, so a dismissed question is not taken as leave to drop changes.
    switch (box->exec()) {
    case QMessageBox::Ok:
        return ExitDiscardChanges;
    case QMessageBox::Save:
        return SaveAndExit;
    default:
        return CancelClose;
    }
}

bool WidgetMainWindowDialogs::askDeleteQuestion(const QString &title, const QString &text,
                                                const QString &yesText)
{
    QMessageBox box(m_parent);
    box.setWindowFlags(DialogWindowFlags);
    box.setWindowTitle(title);
    // Plain text keeps a group named "<b>Stage</b>" from being read as markup, and keeps the line
    // breaks of the text.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    // The button exists only once the standard buttons are set, and its label is changed before
    // the fitting below so that the final text is measured.
    box.button(QMessageBox::Yes)->setText(yesText);
    fitButtonsToTheirTexts(box);
    box.setDefaultButton(QMessageBox::No);
    // Escape or closing the box does not give Yes, so the deletion goes ahead only on an explicit
    // press.
    return box.exec() == QMessageBox::Yes;
}

bool WidgetMainWindowDialogs::runGroupChooser(SelectGroupDialog *dialog)
{
    return dialog->exec() == QDialog::Accepted;
}

bool WidgetMainWindowDialogs::runGroupDialog(CreateGroupDialog *dialog)
{
    return m_elementsDialogs.runGroupDialog(dialog);
}

bool WidgetMainWindowDialogs::runGenerateGroupsDialog(GenerateGroupsDialog *dialog)
{
    return m_elementsDialogs.runGenerateGroupsDialog(dialog);
}

void WidgetMainWindowDialogs::showMessage(QWidget *parent, const QString &title, const QString &text)
{
    m_elementsDialogs.showMessage(parent, title, text);
}

QAction *WidgetMainWindowDialogs::runMenu(QMenu *menu, const QPoint &globalPos)
{
    return m_elementsDialogs.runMenu(menu, globalPos);
}
