#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QLatin1String>
#include <QWidget>

// Pieces that the side panels' forms, built in code, make alike.
namespace FormWidgets {

// A new widget of the form under its object name.
template<typename T>
T *named(QWidget *parent, const char *name)
{
    auto *widget = new T(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// OK and Cancel side by side, under its object name: they accept and reject
// the dialog.
inline QDialogButtonBox *okCancelButtons(QDialog *dialog, const char *name)
{
    auto *buttons = named<QDialogButtonBox>(dialog, name);
    buttons->setOrientation(Qt::Horizontal);
    buttons->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace FormWidgets
