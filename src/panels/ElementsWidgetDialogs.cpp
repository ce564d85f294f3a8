/*
 * Each window runs through exec(), which blocks the caller in a nested event loop until the user
 * answers, so the return value is already the final answer.
 */
#include "panels/ElementsWidgetDialogs.h"

#include "guicommon/DialogWindowFlags.h"
#include "panels/CreateGroupDialog.h"
#include "panels/GenerateGroupsDialog.h"

#include <QMenu>
#include <QMessageBox>

bool WidgetElementsDialogs::runGroupDialog(CreateGroupDialog *dialog)
{
    // Any result other than Accepted, such as the Rejected set by reject(), comes back as false.
    return dialog->exec() == QDialog::Accepted;
}

bool WidgetElementsDialogs::runGenerateGroupsDialog(GenerateGroupsDialog *dialog)
{
    return dialog->exec() == QDialog::Accepted;
}

void WidgetElementsDialogs::showMessage(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent, DialogWindowFlags);
    // The text may name a group or a fixture: shown as written.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

QAction *WidgetElementsDialogs::runMenu(QMenu *menu, const QPoint &globalPos)
{
    return menu->exec(globalPos);
}
