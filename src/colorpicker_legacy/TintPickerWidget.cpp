/*
 * Paints the tint strip and turns each value the base class reports into the tintChanged signal.
 * Input, clamping and the mapping from value to pixel stay in the base class.
 */
#include "colorpicker_legacy/TintPickerWidget.h"

#include "colorpicker_legacy/LegacyPickerConstants.h"

#include <QPainter>

namespace VTColorPickerLib {

using namespace LegacyPickerConstants;

TintPickerWidget::TintPickerWidget(QWidget *parent)
    : StripSelectorWidget(Qt::Vertical, 1, WheelNotchSteps, parent)
{
}

void TintPickerWidget::reportValue(int value)
{
    emit tintChanged(value);
}

void TintPickerWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    fillGradient(&painter);

    const int w = width();
    const int h = height();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor(Qt::darkGray), 1));
    painter.drawLine(w / 2, StripEndInset, w / 2, h - StripEndInset);
    painter.drawLine(TintZeroMarkLeft, h / 2, TintZeroMarkLeftEnd, h / 2);
    painter.drawLine(w - TintZeroMarkRight, h / 2, w - TintZeroMarkRightEnd, h / 2);
    // Shifted by one radius both ways, because the marker is placed by its top left corner while
    // the value's pixel is its centre.
    drawStripMarker(&painter,
                    QPoint(w / 2 - StripMarkerRadius, valueToPosition(value()) - StripMarkerRadius),
                    Qt::white);
    drawFrameAndShade(&painter);
}

} // namespace VTColorPickerLib
