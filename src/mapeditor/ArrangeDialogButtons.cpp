/*
 * Appends an OK and Cancel row to the end of the given layout and ties it to the dialog's accept
 * and reject; the dialog owns the returned box.
 */
#include "mapeditor/ArrangeDialogButtons.h"

#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>

QDialogButtonBox *addOkCancelButtons(QDialog *dialog, QBoxLayout *layout)
{
    auto *buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(buttonBox);
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttonBox;
}
