/*
 * Exercises the login dialog alone, with no controller behind it: the tests click the real
 * buttons, listen to signalLogin and play the controller by calling handleCredentialsCheck or
 * handleLoginProblem themselves. Ok only hands the credentials on, and the dialog stays open until
 * one of these answers arrives. A refusal or a problem keeps it open for another try, while
 * success accepts it. The state of the fields is read from a dynamic property on four widgets and
 * from the error label.
 */
#include "controllers/ControllerWidgetConstants.h"
#include "controllers/LoginToController.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The two fields and their icons carry the same ValidCredentials property, so the tests check all
// four together; a widget left behind would show a mixed state.
QList<QWidget *> markedWidgets(const LoginToController &dialog)
{
    const LoginToControllerForm *ui = dialog.ui();
    return {ui->usernameLineEdit, ui->passwordLineEdit, ui->iconUsername, ui->iconPassword};
}

// The button is found by its role and not by its text, and a disabled button would ignore click(),
// so a missing signal also reveals one that was left disabled.
void clickOk(LoginToController &dialog)
{
    dialog.ui()->buttonBox->button(QDialogButtonBox::Ok)->click();
}

} // namespace

class TestLoginToController : public QObject
{
    Q_OBJECT

private slots:
    void form();
    void okHandsOnTheCredentials_data();
    void okHandsOnTheCredentials();
    void failureKeepsTheDialogOpenUntilSuccess();
    void problemOnTheWayIsNoRefusal();
    void cancelEndsWithoutLogin_data();
    void cancelEndsWithoutLogin();
};

void TestLoginToController::form()
{
    LoginToController dialog(QStringLiteral("Vistro 4"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const LoginToControllerForm *ui = dialog.ui();
    QCOMPARE(dialog.objectName(), QStringLiteral("LoginToController"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Login to controller"));
    QCOMPARE(dialog.minimumSize(), QSize(350, 218));
    QCOMPARE(dialog.maximumSize(), QSize(400, 218));
    QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
    QCOMPARE(ui->errorLabel->text(), QStringLiteral("The credentials you\u2019ve entered are incorrect"));
    QVERIFY(!ui->errorLabel->isVisible());
    QVERIFY(!ui->saveCredentialsCheckBox->isVisible());
    QCOMPARE(ui->usernameLineEdit->placeholderText(), QStringLiteral("Username"));
    QCOMPARE(ui->passwordLineEdit->placeholderText(), QStringLiteral("Password"));
    QCOMPARE(ui->passwordLineEdit->echoMode(), QLineEdit::Password);
    // What is typed is masked on screen.
    QTest::keyClicks(ui->passwordLineEdit, QStringLiteral("secret"));
    // Six copies of whatever character the style masks with, one for each letter of "secret", so
    // the check does not depend on the platform's bullet.
    QCOMPARE(ui->passwordLineEdit->displayText(), QString(6, ui->passwordLineEdit->displayText().at(0)));
    QVERIFY(!ui->passwordLineEdit->displayText().contains(QLatin1String("secret")));
    QVERIFY(!ui->iconUsername->pixmap().isNull());
    QVERIFY(!ui->iconPassword->pixmap().isNull());
}

void TestLoginToController::okHandsOnTheCredentials_data()
{
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("password");
    QTest::newRow("typed") << "operator" << "pässwörd";
    QTest::newRow("both empty") << "" << "";
}

void TestLoginToController::okHandsOnTheCredentials()
{
    QFETCH(QString, username);
    QFETCH(QString, password);
    LoginToController dialog(QStringLiteral("Vistro 4"));
    QSignalSpy login(&dialog, &LoginToController::signalLogin);
    dialog.open();
    dialog.ui()->usernameLineEdit->setText(username);
    dialog.ui()->passwordLineEdit->setText(password);
    clickOk(dialog);
    // The second click finds the dialog still open and its button still enabled, so the same
    // credentials go out again and the spy holds two signals.
    clickOk(dialog);
    QCOMPARE(login.size(), 2);
    QCOMPARE(login.first(), (QList<QVariant>{QStringLiteral("Vistro 4"), username, password}));
    // Open while the controller is asked, with the texts kept.
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.ui()->passwordLineEdit->text(), password);
}

void TestLoginToController::failureKeepsTheDialogOpenUntilSuccess()
{
    LoginToController dialog(QStringLiteral("Halvo"));
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.open();
    clickOk(dialog);
    // Stands for the controller's answer; signalLogin is connected to nothing here that could give
    // one.
    dialog.handleCredentialsCheck(false);
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.ui()->errorLabel->isVisible());
    for (QWidget *widget : markedWidgets(dialog))
        QCOMPARE(widget->property(ControllerWidgetProperties::ValidCredentials), QVariant(false));
    QCOMPARE(finished.size(), 0);

    dialog.handleCredentialsCheck(true);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(finished.size(), 1);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // isHidden() asks for the label's own state. isVisible() would be false anyway once the dialog
    // is closed, and would prove nothing.
    QVERIFY(dialog.ui()->errorLabel->isHidden());
    for (QWidget *widget : markedWidgets(dialog))
        QCOMPARE(widget->property(ControllerWidgetProperties::ValidCredentials), QVariant(true));
}

void TestLoginToController::problemOnTheWayIsNoRefusal()
{
    LoginToController dialog(QStringLiteral("Halvo"));
    dialog.open();
    clickOk(dialog);
    dialog.handleCredentialsCheck(false);
    // The next try finds no controller: said so, the fields not blamed.
    clickOk(dialog);
    // This text replaces the refusal text in the same label, which is why the refusal at the end
    // has to put its own text back.
    const QString reason = QStringLiteral("The controller cannot be reached.");
    dialog.handleLoginProblem(reason);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.ui()->errorLabel->text(), reason);
    QVERIFY(dialog.ui()->errorLabel->isVisible());
    for (QWidget *widget : markedWidgets(dialog))
        QCOMPARE(widget->property(ControllerWidgetProperties::ValidCredentials), QVariant(true));
    // A refusal after it is told as one again.
    clickOk(dialog);
    dialog.handleCredentialsCheck(false);
    QCOMPARE(dialog.ui()->errorLabel->text(),
             QString::fromUtf8("The credentials you’ve entered are incorrect"));
}

void TestLoginToController::cancelEndsWithoutLogin_data()
{
    // Both ways out have to end alike: rejected, with no signalLogin.
    QTest::addColumn<bool>("closeButton");
    QTest::newRow("Cancel") << false;
    QTest::newRow("close button") << true;
}

void TestLoginToController::cancelEndsWithoutLogin()
{
    QFETCH(bool, closeButton);
    LoginToController dialog(QStringLiteral("Halvo"));
    QSignalSpy login(&dialog, &LoginToController::signalLogin);
    dialog.open();
    if (closeButton)
        dialog.close();
    else
        dialog.ui()->buttonBox->button(QDialogButtonBox::Cancel)->click();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(login.size(), 0);
}

QTEST_MAIN(TestLoginToController)
#include "tst_logintocontroller.moc"
