#pragma once

#include <QByteArray>
#include <QLatin1String>
#include <QString>

class QDialog;
class QMargins;
class QSize;
class QVBoxLayout;
class QWidget;

// Small pieces shared by the controller widgets' forms and dialogs.
namespace ControllerFormParts {

// A child widget with its object name, which the style sheet keys on.
template<typename T>
T *named(QWidget *parent, const char *name)
{
    auto *widget = new T(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The outer layout of a dialog of fixed size.
QVBoxLayout *fixedDialogLayout(QDialog *dialog, const char *name, const QSize &size, int spacing,
                               const QMargins &margins);

// A text of the controller widgets, translated.
QString text(const char *source);

// Sets a dynamic property the style sheet draws by, and has the style draw
// the widget again by it.
void setStyleFlag(QWidget *widget, const char *property, bool value);

} // namespace ControllerFormParts
