#pragma once

#include <QAbstractButton>
#include <QDialog>

#include <memory>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QRegularExpressionValidator;
class QWidget;

// The add dialog's widget tree, built in code. The widgets belong to the
// dialog.
struct AddLocalControllerDialogForm
{
    QWidget *AddLocalControllerWidget = nullptr;
    QLabel *ipValidationInfoLabel = nullptr;
    QLineEdit *IPAddressLineEdit = nullptr;
    QLineEdit *controllerNameLineEdit = nullptr;
    QComboBox *typeOfControllerComboBox = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

    void setupUi(QDialog *dialog);
    void retranslateUi(QDialog *dialog);
};

// Asks for a controller's IPv4 address, a name and a type, and hands them
// to the Network page. Only a whole IPv4 address is accepted; the name and
// the type may be left empty.
class AddLocalControllerDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AddLocalControllerDialog(QWidget *parent = nullptr);
    ~AddLocalControllerDialog() override;

    const AddLocalControllerDialogForm *ui() const { return m_ui.get(); }

signals:
    void signalManuallyAddController(QString ip, QString name, QString type);

public slots:
    void on_buttonBox_clicked(QAbstractButton *button);

private:
    std::unique_ptr<AddLocalControllerDialogForm> m_ui;
    QRegularExpressionValidator *m_addressValidator;
};
