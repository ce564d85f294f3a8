/*
 * Gives the controller dialogs and widgets a common set-up: a fixed-size layout, translated texts
 * and a property change that shows at once.
 */
#include "controllers/ControllerFormParts.h"

#include "controllers/ControllerWidgetConstants.h"

#include <QCoreApplication>
#include <QDialog>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>

namespace ControllerFormParts {

QVBoxLayout *fixedDialogLayout(QDialog *dialog, const char *name, const QSize &size, int spacing,
                               const QMargins &margins)
{
    dialog->setObjectName(QLatin1String(name));
    dialog->setFixedSize(size);
    // Passing the dialog installs the layout in it and makes the dialog its owner.
    auto *layout = new QVBoxLayout(dialog);
    layout->setSpacing(spacing);
    layout->setContentsMargins(margins);
    return layout;
}

QString text(const char *source)
{
    return QCoreApplication::translate(ControllerWidgetTexts::Context, source);
}

void setStyleFlag(QWidget *widget, const char *property, bool value)
{
    widget->setProperty(property, value);
    // Selectors on properties are evaluated when a widget is polished, so the new value alone
    // would not change its look.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

} // namespace ControllerFormParts
