/*
 * Builds the login dialog in code and runs its exchange with whoever checks the credentials. Ok
 * only emits signalLogin with the controller type and the typed texts; the dialog stays open until
 * an answer comes back. handleCredentialsCheck() closes it or marks the fields as refused, while
 * handleLoginProblem() shows another reason without blaming the credentials. The user can correct
 * the entries and press Ok again after either kind of failure. setupUi() has to run first, since
 * the other methods use the widgets it creates.
 */
#include "controllers/LoginToController.h"

#include "controllers/ControllerFormParts.h"
#include "controllers/ControllerWidgetConstants.h"
#include "guicommon/DialogWindowFlags.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using ControllerFormParts::named;
using namespace ControllerWidgetLayout;

namespace {

// The fields and their icons, drawn as refused or not.
void markCredentials(const LoginToControllerForm &ui, bool valid)
{
    // The casts give the list a single element type; without them the mix of line edits and labels
    // could not be deduced.
    for (QWidget *widget : {static_cast<QWidget *>(ui.usernameLineEdit),
                            static_cast<QWidget *>(ui.passwordLineEdit),
                            static_cast<QWidget *>(ui.iconUsername),
                            static_cast<QWidget *>(ui.iconPassword)})
        ControllerFormParts::setStyleFlag(widget, ControllerWidgetProperties::ValidCredentials,
                                          valid);
}

} // namespace

// One input row: a picture label directly followed by its field.
QWidget *inputRow(QWidget *parent, const char *rowName, const char *iconName,
                  const char *fieldName, const QString &icon, QLabel **iconLabel,
                  QLineEdit **field)
{
    // The row is returned, while its label and field go out through the two pointers, which are
    // written unconditionally and so must point to real variables.
    auto *row = named<QWidget>(parent, rowName);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    *iconLabel = named<QLabel>(row, iconName);
    (*iconLabel)->setMinimumSize(LoginIconMinimumWidth, LoginFieldHeight);
    (*iconLabel)->setMaximumHeight(LoginFieldHeight);
    (*iconLabel)->setAlignment(Qt::AlignCenter);
    (*iconLabel)->setPixmap(QIcon(icon).pixmap(LoginFieldHeight - 10));
    *field = named<QLineEdit>(row, fieldName);
    (*field)->setFixedHeight(LoginFieldHeight);
    layout->addWidget(*iconLabel);
    layout->addWidget(*field);
    return row;
}

} // namespace

void LoginToControllerForm::setupUi(QDialog *dialog)
{
    dialog->setObjectName(QStringLiteral("LoginToController"));
    dialog->resize(LoginWidth, LoginHeight);
    // Minimum and maximum height are equal, so only the width can change, between
    // LoginMinimumWidth and LoginWidth.
    dialog->setMinimumSize(LoginMinimumWidth, LoginHeight);
    dialog->setMaximumSize(LoginWidth, LoginHeight);
    auto *outer = new QVBoxLayout(dialog);

    loginToControllerWidget = named<QWidget>(dialog, "loginToControllerWidget");
    auto *verticalLayout_3 = new QVBoxLayout(loginToControllerWidget);
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    verticalLayout_3->setSpacing(0);
    verticalLayout_3->setContentsMargins(0, 0, LoginRightMargin, 0);
    errorLabel = named<QLabel>(loginToControllerWidget, "errorLabel");
    errorLabel->setMinimumHeight(LoginErrorMinimumHeight);
    // Keeps a reason passed to handleLoginProblem() from being read as rich text; markup in it
    // appears as typed characters.
    errorLabel->setTextFormat(Qt::PlainText);
    errorLabel->setWordWrap(true);
    verticalLayout_3->addWidget(errorLabel);

    // Created without a parent; addLayout() below places it, and the widgets in it, under the
    // outer layout.
    auto *loginVerticalLayout_2 = new QVBoxLayout();
    loginVerticalLayout_2->setObjectName(QStringLiteral("loginVerticalLayout_2"));
    loginVerticalLayout_2->setSpacing(LoginColumnSpacing);
    auto *loginVerticalLayout = new QVBoxLayout();
    loginVerticalLayout->setObjectName(QStringLiteral("loginVerticalLayout"));
    loginVerticalLayout->setSpacing(LoginRowsSpacing);
    usernameWidget = inputRow(loginToControllerWidget, "usernameWidget", "iconUsername",
                              "usernameLineEdit", ControllerWidgetIcons::User, &iconUsername,
                              &usernameLineEdit);
    passwordWidget = inputRow(loginToControllerWidget, "passwordWidget", "iconPassword",
                              "passwordLineEdit", ControllerWidgetIcons::Password, &iconPassword,
                              &passwordLineEdit);
    iconPassword->setFrameShape(QFrame::NoFrame);
    // Typed characters are masked, and the field offers no copy.
    passwordLineEdit->setEchoMode(QLineEdit::Password);
    loginVerticalLayout->addWidget(usernameWidget);
    loginVerticalLayout->addWidget(passwordWidget);
    loginVerticalLayout_2->addLayout(loginVerticalLayout);
    saveCredentialsCheckBox = named<QCheckBox>(loginToControllerWidget, "saveCredentialsCheckBox");
    loginVerticalLayout_2->addWidget(saveCredentialsCheckBox);
    verticalLayout_3->addLayout(loginVerticalLayout_2);
    outer->addWidget(loginToControllerWidget);

    buttonBox = named<QDialogButtonBox>(dialog, "buttonBox");
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    outer->addWidget(buttonBox);

    // Comes last because it sets texts on the widgets created above.
    retranslateUi(dialog);
}

void LoginToControllerForm::retranslateUi(QDialog *dialog)
{
    using ControllerFormParts::text;
    using namespace ControllerWidgetTexts;
    dialog->setWindowTitle(text(LoginTitle));
    // This is also the text the label returns to, so calling this method again replaces a reason
    // set by handleLoginProblem().
    errorLabel->setText(text(WrongCredentials));
    saveCredentialsCheckBox->setText(text(SaveCredentials));
    usernameLineEdit->setPlaceholderText(text(UsernamePlaceholder));
    passwordLineEdit->setPlaceholderText(text(PasswordPlaceholder));
}

LoginToController::LoginToController(const QString &controllerType, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<LoginToControllerForm>()),
      m_controllerType(controllerType)
{
    m_ui->setupUi(this);
    // Changing window flags hides a visible widget, so this belongs here, before the dialog is
    // first shown.
    setWindowFlags(DialogWindowFlags);
    // A hidden widget takes no room in its layout; the label gets its space with the first
    // failure.
    m_ui->errorLabel->hide();
    // Credentials are never offered for saving.
    m_ui->saveCredentialsCheckBox->hide();
    // The slot's name fits Qt's connect-by-name pattern, but setupUi() does not call
    // connectSlotsByName(). Adding that call would run the slot twice for each click.
    connect(m_ui->buttonBox, &QDialogButtonBox::clicked, this,
            &LoginToController::on_buttonBox_clicked);
}

// Defined here, where LoginToControllerForm is a complete type, as deleting it through the unique
// pointer requires.
LoginToController::~LoginToController() = default;

void LoginToController::on_buttonBox_clicked(QAbstractButton *button)
{
    // Any button other than Ok closes the dialog as rejected, without emitting signalLogin.
    if (m_ui->buttonBox->standardButton(button) != QDialogButtonBox::Ok) {
        reject();
        return;
    }
    emit signalLogin(m_controllerType, m_ui->usernameLineEdit->text(),
                     m_ui->passwordLineEdit->text());
}

void LoginToController::handleCredentialsCheck(bool valid)
{
    if (valid)
        accept();
    // Reached on success too, since accept() does not leave the method: the label is then hidden
    // and the fields lose their refused look. The text is set again because handleLoginProblem()
    // may have replaced it.
    m_ui->errorLabel->setText(ControllerFormParts::text(ControllerWidgetTexts::WrongCredentials));
    m_ui->errorLabel->setVisible(!valid);
    markCredentials(*m_ui, valid);
}

void LoginToController::handleLoginProblem(const QString &reason)
{
    m_ui->errorLabel->setText(reason);
    m_ui->errorLabel->show();
    // Passing true removes the refused look a previous attempt may have left, as this failure says
    // nothing about the name or password.
    markCredentials(*m_ui, true);
}
