/*
 * Lets the widget's own style draw its background; call only during its paintEvent.
 */
#include "StyledWidget.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

void paintStyledBackground(QWidget *widget)
{
    QStyleOption option;
    // Without this the option's rectangle stays empty.
    option.initFrom(widget);
    QPainter painter(widget);
    widget->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, widget);
}
