#include "app/WidgetShowFileDialogs.h"

#include "guicommon/DialogWindowFlags.h"

#include <QMessageBox>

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
    dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                        : QFileDialog::AnyFile);
    return dialog;
}

std::unique_ptr<QMessageBox> WidgetShowFileDialogs::createQuestionBox(QWidget *parent,
                                                                      const QString &title,
                                                                      const QString &text)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, title, text,
                                             QMessageBox::Yes | QMessageBox::No, parent,
                                             DialogWindowFlags);
    box->setDefaultButton(QMessageBox::No);
    return box;
}

std::unique_ptr<QMessageBox> WidgetShowFileDialogs::createErrorBox(QWidget *parent,
                                                                   const QString &title,
                                                                   const QString &text)
{
    return std::make_unique<QMessageBox>(QMessageBox::Warning, title, text, QMessageBox::Ok,
                                         parent, DialogWindowFlags);
}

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
    return createQuestionBox(m_parent, title, text)->exec() == QMessageBox::Yes;
}

void WidgetShowFileDialogs::showError(const QString &title, const QString &text)
{
    createErrorBox(m_parent, title, text)->exec();
}
