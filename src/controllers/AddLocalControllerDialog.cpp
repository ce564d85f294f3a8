/*
 * Builds a dialog that collects an address, a name and a type, and hands them on in one signal
 * when OK is pressed. The form struct creates the widgets and their texts; the dialog class adds
 * the validator and the button handling. OK does not close the dialog by itself:
 * on_buttonBox_clicked checks the address, then either emits the signal and accepts, or shows the
 * error and leaves the dialog open with its input. Cancel goes straight to reject.
 */
#include "controllers/AddLocalControllerDialog.h"

#include "controllers/ControllerConstants.h"
#include "controllers/ControllerFormParts.h"
#include "controllers/ControllerWidgetConstants.h"
#include "guicommon/DialogWindowFlags.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using ControllerFormParts::named;
using namespace ControllerWidgetLayout;

namespace {

// Leading zeros are typed as decimal (010 is ten), but an address parser
// reads them as octal (010 is eight): the page gets the plain decimal form,
// so that the controller reached is the one typed.
QString decimalAddress(const QString &address)
{
    QStringList octets = address.split(QLatin1Char('.'));
    for (QString &octet : octets)
        octet = QString::number(octet.toInt(nullptr, 10));
    return octets.join(QLatin1Char('.'));
}

} // namespace

void AddLocalControllerDialogForm::setupUi(QDialog *dialog)
{
    auto *outer = ControllerFormParts::fixedDialogLayout(
            dialog, "AddLocalControllerDialog", QSize(AddDialogWidth, AddDialogHeight),
            AddDialogSpacing,
            QMargins(AddDialogMarginLeft, AddDialogMarginTop, AddDialogMarginRight,
                     AddDialogMarginBottom));

    AddLocalControllerWidget = named<QWidget>(dialog, "AddLocalControllerWidget");
    AddLocalControllerWidget->setMaximumHeight(AddFieldsMaximumHeight);
    auto *fields = new QVBoxLayout(AddLocalControllerWidget);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(AddFieldsSpacing);
    ipValidationInfoLabel = named<QLabel>(AddLocalControllerWidget, "ipValidationInfoLabel");
    ipValidationInfoLabel->setMaximumHeight(ErrorLabelMaximumHeight);
    IPAddressLineEdit = named<QLineEdit>(AddLocalControllerWidget, "IPAddressLineEdit");
    controllerNameLineEdit = named<QLineEdit>(AddLocalControllerWidget, "controllerNameLineEdit");
    typeOfControllerComboBox = named<QComboBox>(AddLocalControllerWidget, "typeOfControllerComboBox");
    // The casts give the braced list a single element type; the loop could not deduce one from
    // three different pointer types.
    for (QWidget *input : {static_cast<QWidget *>(IPAddressLineEdit),
                           static_cast<QWidget *>(controllerNameLineEdit),
                           static_cast<QWidget *>(typeOfControllerComboBox)})
        input->setMinimumHeight(InputMinimumHeight);
    fields->addWidget(ipValidationInfoLabel);
    fields->addWidget(IPAddressLineEdit);
    fields->addWidget(controllerNameLineEdit);
    fields->addWidget(typeOfControllerComboBox);
    outer->addWidget(AddLocalControllerWidget);

    buttonBox = named<QDialogButtonBox>(dialog, "buttonBox");
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    outer->addWidget(buttonBox, 0, Qt::AlignRight);

    // Chosen from the list only: editable for its placeholder, read-only.
    typeOfControllerComboBox->setEditable(true);
    // lineEdit() is null until the box has been made editable, so setEditable has to come first;
    // retranslateUi relies on this line edit too.
    typeOfControllerComboBox->lineEdit()->setReadOnly(true);
    typeOfControllerComboBox->setDuplicatesEnabled(false);
    typeOfControllerComboBox->addItem(QLatin1String(ControllerConstants::HalvoType));
    typeOfControllerComboBox->addItem(QLatin1String(ControllerConstants::Vistro4Type));
    // Adding the first item to an empty box selects it. Clearing the selection lets the
    // placeholder show, and currentText() stays empty until the user picks a type.
    typeOfControllerComboBox->setCurrentIndex(-1);

    // Comes last because it sets texts on widgets created above.
    retranslateUi(dialog);
}

void AddLocalControllerDialogForm::retranslateUi(QDialog *dialog)
{
    using ControllerFormParts::text;
    using namespace ControllerWidgetTexts;
    dialog->setWindowTitle(text(AddControllerTitle));
    // The error text is set in advance; later code only hides or shows the label.
    ipValidationInfoLabel->setText(text(InvalidIpAddress));
    IPAddressLineEdit->setPlaceholderText(text(IpAddressPlaceholder));
    controllerNameLineEdit->setPlaceholderText(text(NamePlaceholder));
    typeOfControllerComboBox->lineEdit()->setPlaceholderText(text(TypePlaceholder));
}

AddLocalControllerDialog::AddLocalControllerDialog(QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<AddLocalControllerDialogForm>())
{
    m_ui->setupUi(this);
    setWindowFlags(DialogWindowFlags);
    // Stays hidden until OK is pressed with an address that fails the check.
    m_ui->ipValidationInfoLabel->hide();
    m_addressValidator = new QRegularExpressionValidator(
            QRegularExpression(QLatin1String(Ipv4Pattern)), this);
    // While the user types, the validator blocks text that cannot lead to a match but lets an
    // incomplete address stand. The full check therefore has to be made again on OK.
    m_ui->IPAddressLineEdit->setValidator(m_addressValidator);
    connect(m_ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The box's accepted signal is not connected, so this slot alone decides whether OK closes the
    // dialog.
    connect(m_ui->buttonBox, &QDialogButtonBox::clicked, this,
            &AddLocalControllerDialog::on_buttonBox_clicked);
}

AddLocalControllerDialog::~AddLocalControllerDialog() = default;

void AddLocalControllerDialog::on_buttonBox_clicked(QAbstractButton *button)
{
    // clicked is sent for both buttons; Cancel is left to the rejected connection.
    if (m_ui->buttonBox->standardButton(button) != QDialogButtonBox::Ok)
        return;
    // validate() takes both arguments by non-const reference, so it gets a local copy of the text
    // and a cursor position that is not used afterwards.
    QString address = m_ui->IPAddressLineEdit->text();
    int position = 0;
    if (m_addressValidator->validate(address, position) == QValidator::Acceptable) {
        // Sent before accept(), with the address in plain decimal form and the name and type just
        // as they stand in the fields.
        emit signalManuallyAddController(decimalAddress(address),
                                         m_ui->controllerNameLineEdit->text(),
                                         m_ui->typeOfControllerComboBox->currentText());
        accept();
        return;
    }
    m_ui->ipValidationInfoLabel->show();
    ControllerFormParts::setStyleFlag(m_ui->IPAddressLineEdit, ControllerWidgetProperties::InvalidIp,
                                      true);
}
