#pragma once

#include <QAbstractButton>
#include <QDialog>
#include <QString>

#include <memory>

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QWidget;

// The login dialog's widget tree, built in code. The widgets belong to the
// dialog.
struct LoginToControllerForm
{
    QWidget *loginToControllerWidget = nullptr;
    QLabel *errorLabel = nullptr;
    QWidget *usernameWidget = nullptr;
    QLabel *iconUsername = nullptr;
    QLineEdit *usernameLineEdit = nullptr;
    QWidget *passwordWidget = nullptr;
    QLabel *iconPassword = nullptr;
    QLineEdit *passwordLineEdit = nullptr;
    QCheckBox *saveCredentialsCheckBox = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

    void setupUi(QDialog *dialog);
    void retranslateUi(QDialog *dialog);
};

// Asks for the user name and password of a controller and hands them on
// with the controller's type; stays open while they are tried, closes on
// success and marks the fields on failure. It neither checks nor keeps the
// credentials: the password is masked and nothing is saved.
class LoginToController : public QDialog
{
    Q_OBJECT
public:
    explicit LoginToController(const QString &controllerType, QWidget *parent = nullptr);
    ~LoginToController() override;

    QString controllerType() const { return m_controllerType; }
    const LoginToControllerForm *ui() const { return m_ui.get(); }

signals:
    void signalLogin(QString controllerType, QString username, QString password);

public slots:
    void on_buttonBox_clicked(QAbstractButton *button);
    void handleCredentialsCheck(bool valid);
    // The try did not come to the controller's check of the credentials (no
    // answer, a certificate not trusted): the reason is shown, the fields
    // are not marked, and the user may try again.
    void handleLoginProblem(const QString &reason);

private:
    std::unique_ptr<LoginToControllerForm> m_ui;
    QString m_controllerType;
};
