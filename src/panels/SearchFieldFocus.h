#pragma once

class QObject;
class QEvent;
class QWidget;

// The search fields of the side panels show their focus through the
// dynamic property "hasFocus", which the style sheet keys on.
namespace SearchFieldFocus {
// The dynamic property, true while the field's line edit has the focus.
inline constexpr const char *Property = "hasFocus";
// Sets the property and polishes the widget again so that the sheet applies.
void apply(QWidget *field, bool hasFocus);
// For an event filter on the field's line edit: focus-in gives true,
// focus-out false, any other event leaves *hasFocus alone and answers false.
bool focusChange(const QEvent *event, bool *hasFocus);
} // namespace SearchFieldFocus
