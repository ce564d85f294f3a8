#pragma once

#include "colorpicker_legacy/ColorSelectorWidget.h"

#include <QColor>
#include <QFont>
#include <QLinearGradient>

class QPainter;
class QWheelEvent;

namespace VTColorPickerLib {

// What the colour-temperature and tint strips share: an integer value in a
// range, shown as a marker on a gradient; the range's maximum lies at the
// start (the left of a horizontal strip, the top of a vertical one), and
// the ends keep 11 pixels from the widget's edges. Mouse, arrow keys and
// the wheel change the value, clamp it and report it. The strips declare
// their own signals; this class has no meta-object of its own.
class StripSelectorWidget : public ColorSelectorWidget
{
public:
    int value() const { return m_value; }
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    // Clamps to the range and repaints; reports nothing.
    void setValue(int value);
    // Neither clamps the value nor repaints.
    void setRange(int minimum, int maximum);
    QLinearGradient gradient() const { return m_gradient; }
    void setGradient(const QLinearGradient &gradient);

    // The pixel (x, or y on a vertical strip) of a value.
    int valueToPosition(int value) const;
    // The value at a pixel, clamped, shown and reported.
    void setValueFromPosition(int position);

    // Three rings, from the outside in: black on the rectangle, white one
    // pixel in, dark grey two pixels in.
    void drawFocusFrame(QPainter *painter, const QRect &rect) override;

protected:
    StripSelectorWidget(Qt::Orientation orientation, int upStep, int wheelStep,
                        QWidget *parent);

    // Up and Right add upStep, Left and Down subtract it; a forward wheel
    // notch adds wheelStep.
    void setSteps(int upStep, int wheelStep);
    virtual void reportValue(int value) = 0;

    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

    // The viewport shrunk by one pixel on the right and bottom: the frame's
    // and the disabled shade's rectangle.
    QRect frameRect(QPainter *painter) const;
    // The gradient over the whole widget.
    void fillGradient(QPainter *painter) const;
    // The focus frame while focused, else a dark-grey outline; then the
    // translucent black of a disabled strip.
    void drawFrameAndShade(QPainter *painter);
    // The strips' circular marker in the 11 x 11 square at the top left.
    static void drawStripMarker(QPainter *painter, const QPoint &topLeft, const QColor &fill);

private:
    int positionOf(const QPoint &point) const;
    int length() const;
    void changeBy(int delta);

    Qt::Orientation m_orientation;
    QLinearGradient m_gradient;
    int m_value = 0;
    int m_minimum;
    int m_maximum;
    int m_upStep;
    int m_wheelStep;
};

// The colour of the same hue and saturation with its value scaled by the
// intensity (truncated; an intensity beyond 0..1 as its nearest end),
// opaque.
QColor dimmedColor(const QColor &color, double intensity);

// The font of the white page's captions and labels; a point size of 0
// keeps the default size.
QFont legacyLabelFont(int pointSize, QFont::Weight weight);

} // namespace VTColorPickerLib
