/*
 * Shows each modal step through Qt's own dialogs, blocking the caller until the user answers and
 * returning that answer as a plain value.
 */
#include "controllers/NetworkPageDialogs.h"

#include "guicommon/DialogWindowFlags.h"
#include "guicommon/MessageBoxButtons.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFileDialog>

int WidgetNetworkPageDialogs::runModal(QDialog *dialog)
{
    // exec() keeps delivering events while it waits, so the caller's state may change before this
    // returns.
    return dialog->exec();
}

bool WidgetNetworkPageDialogs::confirm(QWidget *parent, QMessageBox::Icon icon,
                                       const QString &title, const QString &text,
                                       const QString &okText)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok | QMessageBox::Cancel, parent,
                    DialogWindowFlags);
    // The texts may carry what a controller sent (a certificate's subject).
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Ok)->setText(okText);
    fitButtonsToTheirTexts(box);
    box.setDefaultButton(QMessageBox::Cancel);
    // Escape or closing the window counts as Cancel, so only the OK button gives true.
    return box.exec() == QMessageBox::Ok;
}

void WidgetNetworkPageDialogs::showWarning(QWidget *parent, const QString &title,
                                           const QString &text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent,
                    DialogWindowFlags);
    // Qt's default format would render a text that looks like HTML as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

QString WidgetNetworkPageDialogs::getSaveFileName(QWidget *parent, const QString &caption,
                                                  const QString &proposedPath,
                                                  const QString &filter)
{
    return QFileDialog::getSaveFileName(parent, caption, proposedPath, filter);
}
