/*
 * Puts the panel's questions to the user with real Qt windows. Each call returns only after the
 * answer, and events go on being handled meanwhile, so a caller must expect its model to have
 * changed. A cancelled step comes back as false or as an empty string.
 */
#include "panels/PropertiesWidgetDialogs.h"

#include "guicommon/DialogWindowFlags.h"
#include "panels/ColorPickerDialog.h"
#include "panels/PaletteDialog.h"

#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>

bool WidgetPropertiesDialogs::runColorDialog(ColorPickerDialog *dialog)
{
    return dialog->exec() == QDialog::Accepted;
}

bool WidgetPropertiesDialogs::runPaletteDialog(PaletteDialog *dialog)
{
    return dialog->exec() == QDialog::Accepted;
}

bool WidgetPropertiesDialogs::askYesNo(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Yes | QMessageBox::No, parent,
                    DialogWindowFlags);
    // The text may name a file: shown as written.
    box.setTextFormat(Qt::PlainText);
    // Enter therefore answers No, and so do Escape and closing the box, as No is the only
    // rejecting button.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

QString WidgetPropertiesDialogs::getExistingDirectory(QWidget *parent, const QString &caption,
                                                      const QString &directory)
{
    return QFileDialog::getExistingDirectory(parent, caption, directory, QFileDialog::ShowDirsOnly);
}

QString WidgetPropertiesDialogs::getOpenFileName(QWidget *parent, const QString &caption,
                                                 const QString &directory, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, directory, filter);
}

bool WidgetPropertiesDialogs::chooseMenuAction(QWidget *parent, const QString &action,
                                               const QPoint &pos)
{
    QMenu menu(parent);
    QAction *only = menu.addAction(action);
    // A dismissed menu returns null, which differs from the action and so gives false.
    return menu.exec(pos) == only;
}
