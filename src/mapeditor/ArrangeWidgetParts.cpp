/*
 * Supplies what the arrange widgets share: a button row that is appended to the caller's layout
 * and owned by the dialog, and one style sheet text.
 */
#include "mapeditor/ArrangeWidgetParts.h"

#include "mapeditor/ArrangeConstants.h"

#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>

QDialogButtonBox *addOkCancelButtons(QDialog *dialog, QBoxLayout *layout)
{
    auto *buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(buttonBox);
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttonBox;
}

const QString &arrangeStyleSheet()
{
    // Read on the first call only; if the file can't be opened, the empty text stays for the whole
    // run.
    static const QString sheet = [] {
        QFile file(AlignToolbarResources::StyleSheet);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }();
    return sheet;
}
