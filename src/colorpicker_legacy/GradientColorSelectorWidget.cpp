/*
 * Turns mouse and arrow-key input into a hue, saturation and brightness, and supplies the geometry
 * and drawing helpers with which subclasses paint their gradient. Resizing or changing the cell
 * size or margin runs updateLayout, which computes the content rectangle and derives the painting
 * transform from it. Input flows from the event handlers through the subclass's selectAt or a step
 * method into setHsb, which stores, repaints and emits. Hit tests and areaFractions work in plain
 * widget coordinates on the same rectangle.
 */
#include "colorpicker_legacy/GradientColorSelectorWidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QGradient>
#include <QPainter>

#include <algorithm>

namespace VTColorPickerLib {

using namespace LegacyPickerConstants;

GradientColorSelectorWidget::GradientColorSelectorWidget(QWidget *parent)
    : ColorSelectorWidget(parent)
{
}

void GradientColorSelectorWidget::setHsb(double hue, double saturation, double brightness)
{
    m_hue = std::clamp(hue, 0.0, 1.0);
    m_saturation = std::clamp(saturation, 0.0, 1.0);
    m_brightness = std::clamp(brightness, 0.0, 1.0);
    update();
    emit colorChanged(VTColor::fromHsvF(m_hue, m_saturation, m_brightness, 1.0, 0));
}

void GradientColorSelectorWidget::setCellSize(int cellSize)
{
    if (cellSize == m_cellSize)
        return;
    m_cellSize = cellSize;
    updateLayout();
}

void GradientColorSelectorWidget::setMargin(int margin)
{
    if (margin == m_margin)
        return;
    m_margin = margin;
    updateLayout();
}

// Fits whole cells between the margins and drops one if their number is even. With height 110,
// margin 5 and cell size 10, ten cells fit and nine are kept, so the area is 9 * 10 + 1 = 91 high
// and starts at 55 - 45 = 10. The extra pixel is the one adjustRect takes off again.
QRect GradientColorSelectorWidget::computeContentRect()
{
    const int margin = focusFrameEnabled() ? m_margin : FramelessMargin;
    // A cell size below one would divide by zero; one pixel is the finest.
    const int cell = std::max(1, m_cellSize);
    int cells = (height() - 2 * margin) / cell;
    if (cells % 2 == 0)
        --cells;
    const int areaHeight = cells * cell + 1;
    const int areaWidth = width() - 2 * margin;
    m_contentRect = QRect(width() / 2 - areaWidth / 2, height() / 2 - areaHeight / 2, areaWidth,
                          areaHeight);
    return m_contentRect;
}

// The transform scales first and then shifts. For a widget 200 wide with an area 190 wide at left
// 5, x = 0 lands on 5 and x = 200 on 200 * 0.95 + 5 = 195. An empty widget gets the shift alone,
// which avoids a division by zero.
void GradientColorSelectorWidget::updateLayout()
{
    setUpdatesEnabled(false);
    const QRect area = computeContentRect();
    m_contentTransform.reset();
    m_contentTransform.translate(area.left(), area.top());
    if (width() > 0 && height() > 0)
        m_contentTransform.scale(double(area.width()) / width(), double(area.height()) / height());
    setUpdatesEnabled(true);
    update();
}

void GradientColorSelectorWidget::drawMarker(QPainter *painter, const QPoint &point)
{
    painter->save();
    // The point is in widget pixels and the dot must stay round, so the content transform may not
    // apply. The clip set by beginContentPainting stays in force.
    painter->resetTransform();
    QPen pen(QColor::fromRgb(MarkerPenColor), 1);
    pen.setCosmetic(true);
    painter->setPen(pen);
    painter->setBrush(Qt::white);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->drawEllipse(QRect(point - QPoint(MarkerRadius, MarkerRadius),
                               QSize(MarkerSide, MarkerSide)));
    painter->restore();
}

void GradientColorSelectorWidget::stepUp()
{
    setHsb(m_hue, m_saturation + GradientStep, m_brightness);
}

void GradientColorSelectorWidget::stepDown()
{
    setHsb(m_hue, m_saturation - GradientStep, m_brightness);
}

void GradientColorSelectorWidget::drawBorder(QPainter *painter)
{
    painter->save();
    QRect outline = painter->viewport();
    adjustRect(outline);
    painter->setRenderHint(QPainter::Antialiasing, false);
    QPen pen(QColor(Qt::darkGray), 1);
    // A cosmetic pen keeps its width of one pixel although the content transform scales the
    // outline.
    pen.setCosmetic(true);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(outline);
    painter->restore();
}

void GradientColorSelectorWidget::adjustRect(QRect &rect)
{
    rect.adjust(0, 0, -1, -1);
}

// Uses the virtual adjustRect, so a subclass that overrides it changes the outline and the
// clickable area together.
bool GradientColorSelectorWidget::hitsContent(const QPoint &pos)
{
    QRect hit = m_contentRect;
    adjustRect(hit);
    return hit.contains(pos);
}

void GradientColorSelectorWidget::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (hitsContent(pos) && canSelect())
        selectAt(pos);
    // Ignoring the event even after a pick lets it travel on to the parent widget.
    event->ignore();
}

// The buttons are compared for equality: plain hovering, which mouse tracking also reports, picks
// nothing, and neither does a drag with a second button held.
void GradientColorSelectorWidget::mouseMoveEvent(QMouseEvent *event)
{
    // No hit test: a drag past the edge picks the edge's colour.
    if (canSelect() && event->buttons() == Qt::LeftButton)
        selectAt(event->position().toPoint());
    event->ignore();
}

void GradientColorSelectorWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (hitsContent(event->position().toPoint()))
        setSelectionActive(true);
    event->ignore();
}

void GradientColorSelectorWidget::keyPressEvent(QKeyEvent *event)
{
    stepByArrowKey(this, event);
}

void GradientColorSelectorWidget::focusInEvent(QFocusEvent *event)
{
    followFocusIn(event);
}

void GradientColorSelectorWidget::focusOutEvent(QFocusEvent *event)
{
    followFocusOut(event);
}

void GradientColorSelectorWidget::resizeEvent(QResizeEvent *)
{
    updateLayout();
}

void GradientColorSelectorWidget::beginContentPainting(QPainter *painter) const
{
    // The transform must be set before the clip. The clip rectangle is then mapped as well and
    // confines the painting to the gradient area on screen.
    painter->setTransform(m_contentTransform);
    painter->setClipRect(rect());
}

// For an area 200 wide at x = 10, position 60 gives across = 50 / 200 = 0.25. Position 0 gives
// -0.05, and a position above the area gives up greater than 1, so callers clamp the results
// themselves.
bool GradientColorSelectorWidget::areaFractions(const QPoint &pos, double &across,
                                                double &up) const
{
    const QRect area = m_contentRect;
    if (area.width() <= 0 || area.height() <= 0)
        return false;
    across = double(std::min(pos.x() - area.x(), area.width())) / area.width();
    up = 1.0 - double(std::min(pos.y() - area.y(), area.height())) / area.height();
    return true;
}

void GradientColorSelectorWidget::fillGradient(QPainter *painter, QGradient &gradient) const
{
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    painter->fillRect(rect(), gradient);
}

// Call this last in a paint handler: it resets the transform and widens the clip to the whole
// widget, since the frame surrounds the area, and it restores neither.
void GradientColorSelectorWidget::drawFocusFrameIfFocused(QPainter *painter)
{
    if (!isEnabled() || !hasFocus())
        return;
    painter->resetTransform();
    painter->setClipRect(rect());
    drawFocusFrame(painter, computeContentRect());
}

void GradientColorSelectorWidget::drawAreaOverlay(QPainter *painter, int alpha)
{
    painter->save();
    painter->setBrush(QColor(0, 0, 0, alpha));
    QRect area = painter->viewport();
    adjustRect(area);
    painter->drawRect(area);
    painter->restore();
}

} // namespace VTColorPickerLib
