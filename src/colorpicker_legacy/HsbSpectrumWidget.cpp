/*
 * Paints a hue and saturation plane and converts between positions on it and colours. selectAt
 * maps a position to a colour through setHsb, and markerPosition maps the stored colour back to a
 * position. Brightness is not picked here; it only sets how dark the overlay is. The zoom area is
 * stored as fractions and becomes pixels only when drawn, so it follows a resize.
 */
#include "colorpicker_legacy/HsbSpectrumWidget.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace VTColorPickerLib {

using namespace LegacyPickerConstants;

namespace {

// floor rounds negative offsets correctly too, which a zoom area reaching past the left or top
// edge needs: 200 * -0.02 gives -4, where a cast of -3.5 would give -3.
int roundedOffset(int extent, double fraction)
{
    return int(std::floor(extent * fraction + 0.5));
}

} // namespace

HsbSpectrumWidget::HsbSpectrumWidget(QWidget *parent) : GradientColorSelectorWidget(parent)
{
    setMouseTracking(true);
}

void HsbSpectrumWidget::setShowZoomArea(bool show)
{
    m_showZoomArea = show;
    update();
}

void HsbSpectrumWidget::setZoomArea(QRectF rect)
{
    // QPointF and QSizeF compare fuzzily.
    if (rect.topLeft() == m_zoomArea.topLeft() && rect.size() == m_zoomArea.size())
        return;
    m_zoomArea = rect;
    update();
}

// The plain setters are used because setHsb would emit colorChanged and clamp a hue of -1 to 0.
// The next arrow step does go through setHsb and so ends that state.
void HsbSpectrumWidget::setColor(const VTColor &color)
{
    // An achromatic colour keeps hue -1: its marker sits on the left edge.
    setHue(color.hueF());
    setSaturation(color.saturationF());
    setBrightness(color.valueF());
    update();
}

void HsbSpectrumWidget::stepLeft()
{
    setHsb(hue() - GradientStep, saturation(), brightness());
}

void HsbSpectrumWidget::stepRight()
{
    setHsb(hue() + GradientStep, saturation(), brightness());
}

// In an area of 200 by 100 at (10, 10), position (60, 35) gives hue 0.25 and saturation 1 - 25 /
// 100 = 0.75. The clamps catch drags beyond the edges.
void HsbSpectrumWidget::selectAt(const QPoint &pos)
{
    double across = 0.0;
    double up = 0.0;
    if (!areaFractions(pos, across, up))
        return;
    setHsb(std::clamp(across, 0.0, MaxPickedFraction), std::clamp(up, 0.0, 1.0), brightness());
}

QPoint HsbSpectrumWidget::markerPosition() const
{
    const QRect area = contentRect();
    return {area.x() + std::max(0, roundedOffset(area.width(), hue())),
            area.y() + std::max(0, roundedOffset(area.height(), 1.0 - saturation()))};
}

// The vertical fractions already run downward, so they are not inverted as the saturation is. In
// an area of 200 by 100 at (10, 10), a zoom area from (0.25, 0.5) to (0.35, 0.7) gives the corners
// (59, 59) and (79, 80).
QRect HsbSpectrumWidget::zoomAreaFrame() const
{
    const QRect area = contentRect();
    const QPoint topLeft(area.x() + roundedOffset(area.width(), m_zoomArea.left()) - 1,
                         area.y() + roundedOffset(area.height(), m_zoomArea.top()) - 1);
    const QPoint bottomRight(area.x() + roundedOffset(area.width(), m_zoomArea.right()) - 1,
                             area.y() + roundedOffset(area.height(), m_zoomArea.bottom()));
    return QRect(topLeft, bottomRight);
}

void HsbSpectrumWidget::drawSpectrum(QPainter *painter)
{
    painter->save();
    painter->setPen(Qt::NoPen);
    QLinearGradient hues(0, 0, 1, 0);
    // Each hue sits at its own fraction of the full circle, matching what selectAt picks. The last
    // stop lies just short of 1, and its colour continues to the right edge.
    for (int i = 0; i <= HueMaximum; ++i)
        hues.setColorAt(double(i) / (HueMaximum + 1), QColor::fromHsv(i, 255, 255, 255));
    fillGradient(painter, hues);
    // White that grows opaque towards the bottom lowers the saturation: halfway down, pure red
    // becomes about (255, 127, 127).
    QLinearGradient whitening(0, 0, 0, 1);
    whitening.setColorAt(0, QColor(255, 255, 255, 0));
    whitening.setColorAt(1, QColor(255, 255, 255, 255));
    fillGradient(painter, whitening);
    painter->restore();
}

void HsbSpectrumWidget::drawBrightnessOverlay(QPainter *painter)
{
    // Black of this opacity scales the colours by the brightness: 1.0 gives alpha 0, and 0.25
    // gives 191. A disabled widget is dimmed by a fixed amount instead.
    const int alpha = isEnabled() ? int(255 - brightness() * 255) : DisabledOverlayAlpha;
    drawAreaOverlay(painter, alpha);
}

void HsbSpectrumWidget::drawZoomArea(QPainter *painter)
{
    if (!m_showZoomArea)
        return;
    painter->save();
    painter->resetTransform();
    QPen pen(QColor(Qt::lightGray), 1, Qt::SolidLine);
    pen.setCosmetic(true);
    painter->setPen(pen);
    painter->setBrush(QColor(255, 255, 255, ZoomAreaFillAlpha));
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->drawRect(zoomAreaFrame());
    painter->restore();
}

void HsbSpectrumWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    beginContentPainting(&painter);
    drawSpectrum(&painter);
    drawBorder(&painter);
    if (isEnabled()) {
        // The overlay comes before the frame and the marker so that both stay bright on a dark
        // spectrum.
        drawBrightnessOverlay(&painter);
        drawZoomArea(&painter);
        drawMarker(&painter, markerPosition());
        drawFocusFrameIfFocused(&painter);
    } else {
        // The dimming covers the marker too.
        drawZoomArea(&painter);
        drawMarker(&painter, markerPosition());
        drawBrightnessOverlay(&painter);
    }
}

} // namespace VTColorPickerLib
