/*
 * Constructs the abstract slider-group base, which adds no state.
 */
#include "colorpicker_legacy/ColorSlidersWidget.h"

namespace VTColorPickerLib {

ColorSlidersWidget::ColorSlidersWidget(QWidget *parent) : QWidget(parent)
{
}

} // namespace VTColorPickerLib
