/*
 * Gives colour strips their shared behaviour: mouse, wheel and arrow keys become a value, and
 * helpers draw gradient, frame and marker. The maximum lies at the left or top end. User input
 * goes through setValueFromPosition() or changeBy(), which store the clamped value with setValue()
 * and then pass it to reportValue(); setValue() alone only repaints. Two free functions dim a
 * colour and build the label font.
 */
#include "colorpicker_legacy/StripSelectorWidget.h"

#include "colorpicker_legacy/LegacyPickerConstants.h"
#include "colorpicker_legacy/LevelControls.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

namespace VTColorPickerLib {

using namespace LegacyPickerConstants;

StripSelectorWidget::StripSelectorWidget(Qt::Orientation orientation, int upStep, int wheelStep,
                                         QWidget *parent)
    : ColorSelectorWidget(parent),
      m_orientation(orientation),
      m_minimum(StripDefaultMinimum),
      m_maximum(StripDefaultMaximum),
      m_upStep(upStep),
      m_wheelStep(wheelStep)
{
    setMouseTracking(true);
}

void StripSelectorWidget::setSteps(int upStep, int wheelStep)
{
    m_upStep = upStep;
    m_wheelStep = wheelStep;
}

void StripSelectorWidget::setValue(int value)
{
    // std::clamp needs its lower bound first, so the bounds are sorted; a range from 100 to 0
    // works too.
    m_value = std::clamp(value, std::min(m_minimum, m_maximum), std::max(m_minimum, m_maximum));
    update();
}

void StripSelectorWidget::setRange(int minimum, int maximum)
{
    // The current value is not clamped again here; the next setValue() does that.
    m_minimum = minimum;
    m_maximum = maximum;
}

void StripSelectorWidget::setGradient(const QLinearGradient &gradient)
{
    m_gradient = gradient;
    update();
}

int StripSelectorWidget::length() const
{
    return m_orientation == Qt::Horizontal ? width() : height();
}

int StripSelectorWidget::positionOf(const QPoint &point) const
{
    return m_orientation == Qt::Horizontal ? point.x() : point.y();
}

int StripSelectorWidget::valueToPosition(int value) const
{
    // The share is measured from the maximum: in a range of 0 to 100, the value 75 gives (100 -
    // 75) / 100 = 0.25, a quarter of the way between the insets. In a reversed range both
    // differences change sign and the share stays positive. An empty range would divide by zero,
    // so it maps to the start.
    const int span = m_maximum - m_minimum;
    const double fraction =
            span == 0 ? 0.0 : std::clamp(double(m_maximum - value) / span, 0.0, 1.0);
    return int(fraction * (length() - 2 * StripEndInset) + StripEndInset);
}

void StripSelectorWidget::setValueFromPosition(int position)
{
    const int usable = length() - 2 * StripEndInset;
    // A strip too small for its ends has only its maximum.
    const double fraction =
            usable <= 0 ? 0.0 : std::clamp(double(position - StripEndInset) / usable, 0.0, 1.0);
    // Reverses valueToPosition(): a quarter of the way along 0 to 100 gives 100 - 25 = 75. int()
    // drops the fraction, so values round towards the maximum.
    setValue(m_maximum - int(fraction * (m_maximum - m_minimum)));
    reportValue(m_value);
}

void StripSelectorWidget::changeBy(int delta)
{
    setValue(m_value + delta);
    // Reported even when the clamp left the value unchanged, as at the end of the range.
    reportValue(m_value);
}

void StripSelectorWidget::mousePressEvent(QMouseEvent *event)
{
    if (canSelect())
        setValueFromPosition(positionOf(event->position().toPoint()));
    // Ignored even when used, so that Qt also offers the event to the parent.
    event->ignore();
}

void StripSelectorWidget::mouseMoveEvent(QMouseEvent *event)
{
    // Mouse tracking delivers moves without a button too; only a drag with the left button alone
    // sets the value.
    if (event->buttons() == Qt::LeftButton)
        setValueFromPosition(positionOf(event->position().toPoint()));
    event->ignore();
}

void StripSelectorWidget::mouseReleaseEvent(QMouseEvent *event)
{
    setSelectionActive(true);
    event->ignore();
}

void StripSelectorWidget::wheelEvent(QWheelEvent *event)
{
    const int vertical = event->angleDelta().y();
    // A turn of less than a notch divides to zero and is dropped; two notches change and report
    // the value twice.
    const int notches = std::abs(vertical / WheelNotchDelta);
    const int delta = vertical / WheelEighths > 0 ? m_wheelStep : -m_wheelStep;
    for (int i = 0; i < notches; ++i)
        changeBy(delta);
}

void StripSelectorWidget::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Right:
        changeBy(m_upStep);
        break;
    case Qt::Key_Left:
    case Qt::Key_Down:
        changeBy(-m_upStep);
        break;
    default:
        event->ignore();
        return;
    }
    event->accept();
}

void StripSelectorWidget::focusInEvent(QFocusEvent *event)
{
    followFocusIn(event);
}

void StripSelectorWidget::focusOutEvent(QFocusEvent *event)
{
    followFocusOut(event);
}

void StripSelectorWidget::drawFocusFrame(QPainter *painter, const QRect &rect)
{
    if (!focusFrameEnabled())
        return;
    struct Ring
    {
        Qt::GlobalColor color;
        int inset;
    };
    static constexpr Ring rings[] = {{Qt::black, 0}, {Qt::white, 1}, {Qt::darkGray, 2}};
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setBrush(Qt::NoBrush);
    for (const Ring &ring : rings) {
        painter->setPen(QPen(QColor(ring.color), 1));
        painter->drawRect(rect.adjusted(ring.inset, ring.inset, -ring.inset, -ring.inset));
    }
    painter->restore();
}

QRect StripSelectorWidget::frameRect(QPainter *painter) const
{
    // An outline drawn with a one-pixel pen reaches one pixel past the rectangle's size, so a 100
    // by 20 viewport needs 99 by 19.
    return painter->viewport().adjusted(0, 0, -1, -1);
}

void StripSelectorWidget::fillGradient(QPainter *painter) const
{
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->fillRect(rect(), m_gradient);
}

void StripSelectorWidget::drawFrameAndShade(QPainter *painter)
{
    const QRect frame = frameRect(painter);
    if (hasFocus()) {
        drawFocusFrame(painter, frame);
    } else {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(QPen(QColor(Qt::darkGray), 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(frame);
        painter->restore();
    }
    if (!isEnabled())
        painter->fillRect(frame, QColor(0, 0, 0, DisabledOverlayAlpha));
}

void StripSelectorWidget::drawStripMarker(QPainter *painter, const QPoint &topLeft,
                                          const QColor &fill)
{
    painter->save();
    painter->setPen(QPen(QColor(QRgb(MarkerPenColor)), 1));
    painter->setBrush(fill);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->drawEllipse(QRect(topLeft, QSize(StripMarkerSide, StripMarkerSide)));
    painter->restore();
}

QColor dimmedColor(const QColor &color, double intensity)
{
    const QColor hsv = color.toHsv();
    // The product is cut to a whole number: 255 at 0.5 becomes 127. Alpha becomes full whatever
    // the input had.
    return QColor::fromHsv(hsv.hsvHue(), hsv.hsvSaturation(),
                           int(hsv.value() * boundedFraction(intensity)), 255);
}

QFont legacyLabelFont(int pointSize, QFont::Weight weight)
{
    QFont font;
    font.setFamilies({QString::fromLatin1(LabelFamily), QString::fromLatin1(LabelFallbackFamily)});
    font.setStyleHint(QFont::SansSerif);
    // Zero or less keeps the default font's size.
    if (pointSize > 0)
        font.setPointSize(pointSize);
    font.setWeight(weight);
    return font;
}

} // namespace VTColorPickerLib
