/*
 * Paints a colour-temperature strip and passes the value picked on it on as cctChanged. The base
 * class supplies the value, the range, the gradient and the mapping from value to pixel, and this
 * code adds the step sizes, end labels, axis and ticks. The label colour is chosen in setIntensity
 * alone, so the owner calls that before the first paint.
 */
#include "colorpicker_legacy/CCTPickerWidget.h"

#include "colorpicker_legacy/LegacyPickerConstants.h"

#include <QFontMetrics>
#include <QPainter>

namespace VTColorPickerLib {

using namespace LegacyPickerConstants;

CCTPickerWidget::CCTPickerWidget(QWidget *parent)
    : StripSelectorWidget(Qt::Horizontal, -CctDefaultStep, WheelNotchSteps * CctDefaultStep,
                          parent),
      m_step(CctDefaultStep)
{
}

void CCTPickerWidget::setStep(int step)
{
    // A step of 50 gives the base -50 for the arrow keys and WheelNotchSteps * 50, still positive,
    // for the wheel.
    m_step = step;
    // The maximum lies at the left: Right and Up lower the temperature.
    setSteps(-step, WheelNotchSteps * step);
}

void CCTPickerWidget::setIntensity(double intensity)
{
    m_labelColor = intensity >= CctDarkLabelIntensity ? QColor(Qt::black) : QColor(Qt::white);
    update();
}

void CCTPickerWidget::reportValue(int value)
{
    emit cctChanged(value);
}

QFont CCTPickerWidget::labelFont()
{
    return legacyLabelFont(CctLabelPointSize, QFont::Bold);
}

int CCTPickerWidget::axisY() const
{
    return int(CctAxisHeightFactor * height());
}

void CCTPickerWidget::drawLabels(QPainter *painter) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(m_labelColor);
    painter->setFont(labelFont());
    const int baseline = int(CctLabelBaselineFactor * height());
    const QString format = tr(CctLabelFormat);
    painter->drawText(QPoint(CctLabelLeft, baseline), format.arg(maximum()));
    // The right label is placed by its measured width so that it ends at the inset however many
    // digits it has: a 40-pixel text on a 300-pixel strip starts at 260 minus the inset.
    const QString right = format.arg(minimum());
    const int advance = painter->fontMetrics().horizontalAdvance(right);
    painter->drawText(QPoint(int(width() - CctLabelRightInset - advance), baseline), right);
    painter->restore();
}

void CCTPickerWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    fillGradient(&painter);
    drawLabels(&painter);

    // Later drawing covers earlier drawing, so the marker goes over the axis and ticks, and the
    // frame and shade go over everything.
    const int axis = axisY();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor(Qt::darkGray), 1));
    painter.drawLine(StripEndInset, axis, width() - StripEndInset, axis);
    for (int cct : CctTicks) {
        const int x = valueToPosition(cct);
        painter.drawLine(x, axis - StripTickHalfLength, x, axis + StripTickHalfLength);
    }
    // The point is the marker's top-left corner, one radius left of and above its place on the
    // axis.
    drawStripMarker(&painter,
                    QPoint(valueToPosition(value()) - StripMarkerRadius, axis - StripMarkerRadius),
                    QColor(255, 255, 255, CctMarkerAlpha));
    drawFrameAndShade(&painter);
}

} // namespace VTColorPickerLib
