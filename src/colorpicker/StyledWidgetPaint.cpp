/*
 * Draws a widget's style background by handing its current state to the style's PE_Widget
 * primitive.
 */
#include "colorpicker/StyledWidgetPaint.h"

#include <QPainter>
#include <QStyleOption>
#include <QWidget>

namespace ColorPickerLib {

void paintStyledBackground(QWidget *widget)
{
    QStyleOption option;
    option.initFrom(widget);
    QPainter painter(widget);
    widget->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, widget);
}

} // namespace ColorPickerLib
