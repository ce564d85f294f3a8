/*
 * Lets the user choose saturation and brightness for a fixed hue on a two-dimensional gradient.
 * Horizontal position stands for brightness and vertical position for saturation; selectAt() turns
 * a point into these values and markerPosition() turns them back into a point. Hue, saturation and
 * brightness are kept by the base class, and picks and steps change them through setHsb().
 */
#include "colorpicker_legacy/HsbTintsAndShadesWidget.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace VTColorPickerLib {

using namespace LegacyPickerConstants;

HsbTintsAndShadesWidget::HsbTintsAndShadesWidget(QWidget *parent)
    : GradientColorSelectorWidget(parent)
{
    setMouseTracking(true);
}

void HsbTintsAndShadesWidget::setColor(const VTColor &color)
{
    // An achromatic colour (hue -1) shows the red family.
    setHue(std::clamp(color.hueF(), 0.0, 1.0));
    setSaturation(color.saturationF());
    setBrightness(color.valueF());
    update();
}

void HsbTintsAndShadesWidget::stepLeft()
{
    setHsb(hue(), saturation(), brightness() - GradientStep);
}

void HsbTintsAndShadesWidget::stepRight()
{
    setHsb(hue(), saturation(), brightness() + GradientStep);
}

void HsbTintsAndShadesWidget::selectAt(const QPoint &pos)
{
    double across = 0.0;
    double up = 0.0;
    if (!areaFractions(pos, across, up))
        return;
    // Brightness stops at 0.9999 while saturation may reach 1.0.
    setHsb(hue(), std::clamp(up, 0.0, 1.0), std::clamp(across, 0.0, MaxPickedFraction));
}

QPoint HsbTintsAndShadesWidget::markerPosition() const
{
    // Truncated, where the spectrum's marker is rounded.
    const QRect area = contentRect();
    // An area 200 wide at brightness 0.5 puts the marker 100 pixels from the left; saturation is
    // turned round because full saturation is at the top.
    return {area.x() + int(std::max(area.width() * brightness(), 0.0)),
            area.y() + int(std::max(area.height() * (1.0 - saturation()), 0.0))};
}

void HsbTintsAndShadesWidget::drawTintsAndShades(QPainter *painter)
{
    painter->save();
    painter->setPen(Qt::NoPen);
    // The bottom fades to transparent: what lies behind the widget shows.
    const QColor pure = QColor::fromHsvF(float(hue()), 1.0f, 1.0f, 1.0f);
    QColor clear = pure;
    clear.setAlpha(0);
    QLinearGradient saturationRamp(0, 0, 0, 1);
    saturationRamp.setColorAt(0, pure);
    saturationRamp.setColorAt(1, clear);
    fillGradient(painter, saturationRamp);
    QLinearGradient shading(0, 0, 1, 0);
    shading.setColorAt(0, QColor(0, 0, 0, 255));
    shading.setColorAt(1, QColor(255, 255, 255, 0));
    // Painted second, so that its opaque black left edge covers the colour and its transparent
    // right edge leaves it unchanged.
    fillGradient(painter, shading);
    painter->restore();
}

void HsbTintsAndShadesWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    beginContentPainting(&painter);
    drawTintsAndShades(&painter);
    drawBorder(&painter);
    drawMarker(&painter, markerPosition());
    // The overlay comes last so that it dims the marker and border too; a disabled widget gets no
    // focus frame.
    if (!isEnabled())
        drawAreaOverlay(&painter, DisabledOverlayAlpha);
    else
        drawFocusFrameIfFocused(&painter);
}

} // namespace VTColorPickerLib
