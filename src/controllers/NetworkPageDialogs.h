#pragma once

#include <QMessageBox>
#include <QString>

class QDialog;
class QWidget;

// Every modal step of the network page: the login and add-controller
// dialogs, the questions (format, trust in a certificate), the notices and
// the save-file dialogs. Tests answer them without a window opening.
class NetworkPageDialogs
{
public:
    virtual ~NetworkPageDialogs() = default;

    // Runs a prepared dialog modally; its result.
    virtual int runModal(QDialog *dialog) = 0;
    // OK, labelled okText, and Cancel, Cancel the default; true for OK.
    virtual bool confirm(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                         const QString &text, const QString &okText) = 0;
    virtual void showWarning(QWidget *parent, const QString &title, const QString &text) = 0;
    // The chosen file; empty when the user cancelled.
    virtual QString getSaveFileName(QWidget *parent, const QString &caption,
                                    const QString &proposedPath, const QString &filter) = 0;
};

// The same steps as the application's modal dialogs and message boxes.
class WidgetNetworkPageDialogs : public NetworkPageDialogs
{
public:
    int runModal(QDialog *dialog) override;
    bool confirm(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                 const QString &text, const QString &okText) override;
    void showWarning(QWidget *parent, const QString &title, const QString &text) override;
    QString getSaveFileName(QWidget *parent, const QString &caption,
                            const QString &proposedPath, const QString &filter) override;
};
