#include "panels/SearchFieldFocus.h"

#include <QEvent>
#include <QStyle>
#include <QVariant>
#include <QWidget>

namespace SearchFieldFocus {

void apply(QWidget *field, bool hasFocus)
{
    field->setProperty(Property, hasFocus);
    // Style sheets read the property when the widget is polished.
    field->style()->unpolish(field);
    field->style()->polish(field);
}

bool focusChange(const QEvent *event, bool *hasFocus)
{
    if (event->type() == QEvent::FocusIn) {
        *hasFocus = true;
        return true;
    }
    if (event->type() == QEvent::FocusOut) {
        *hasFocus = false;
        return true;
    }
    return false;
}

} // namespace SearchFieldFocus
