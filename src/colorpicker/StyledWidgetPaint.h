#pragma once

class QWidget;

// Widgets styled by the style sheet paint their background themselves: a
// plain QWidget subclass ignores the sheet's background otherwise.
namespace ColorPickerLib {
void paintStyledBackground(QWidget *widget);
} // namespace ColorPickerLib
