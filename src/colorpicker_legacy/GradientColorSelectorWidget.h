#pragma once

#include "color/VTColor.h"
#include "colorpicker_legacy/ColorSelectorWidget.h"
#include "colorpicker_legacy/LegacyPickerConstants.h"

#include <QRect>
#include <QTransform>

namespace VTColorPickerLib {

// A selector that keeps its colour as hue, saturation and brightness (each
// 0..1) and shows it on a gradient area centred inside its margins. The
// area spans an odd number of cell rows, so that one row lies at the
// centre; subclasses paint in whole-widget coordinates under
// contentTransform(), which squeezes the painting into the area. Mouse and
// arrow keys end in setHsb, the only place that reports a colour.
class GradientColorSelectorWidget : public ColorSelectorWidget
{
    Q_OBJECT
public:
    explicit GradientColorSelectorWidget(QWidget *parent = nullptr);

    double hue() const { return m_hue; }
    double saturation() const { return m_saturation; }
    double brightness() const { return m_brightness; }
    // Store one component as given: no clamping, repaint or signal.
    void setHue(double hue) { m_hue = hue; }
    void setSaturation(double saturation) { m_saturation = saturation; }
    void setBrightness(double brightness) { m_brightness = brightness; }
    // Clamps each to 0..1 (the hue too: no wrap-around), repaints and
    // reports the colour, even when nothing changed.
    void setHsb(double hue, double saturation, double brightness);

    int cellSize() const { return m_cellSize; }
    int margin() const { return m_margin; }
    // Each lays the area out again only when the value changes.
    void setCellSize(int cellSize);
    void setMargin(int margin);

    QRect contentRect() const { return m_contentRect; }
    QTransform contentTransform() const { return m_contentTransform; }
    // The gradient area for the current size, stored and returned.
    QRect computeContentRect();
    void updateLayout();

    // The white dot with a dark rim at a widget position.
    void drawMarker(QPainter *painter, const QPoint &point);

    // Shows a colour without reporting it.
    virtual void setColor(const VTColor &color) = 0;
    // Up and Down step the saturation; Left and Right belong to subclasses.
    virtual void stepUp();
    virtual void stepDown();
    virtual void stepLeft() = 0;
    virtual void stepRight() = 0;
    // Maps a widget position to a colour and calls setHsb.
    virtual void selectAt(const QPoint &pos) = 0;
    // Outlines the painter's viewport (passed through adjustRect) in dark
    // grey, under the painter's transform: the frame of the gradient area.
    virtual void drawBorder(QPainter *painter);
    // One pixel off the right and bottom: the outline and the hit test.
    virtual void adjustRect(QRect &rect);

signals:
    void colorChanged(VTColor color);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    // For the paint handlers: the focus frame around the gradient area
    // while the widget is enabled and focused, under no transform.
    void drawFocusFrameIfFocused(QPainter *painter);
    // Black of the given alpha over the gradient area (under the painter's
    // content transform), drawn with the painter's current pen.
    void drawAreaOverlay(QPainter *painter, int alpha);
    // The painter set up for painting the gradient: content transform and
    // clip to the widget.
    void beginContentPainting(QPainter *painter) const;
    // The fractions of the gradient area at a widget position, across (from
    // the left) and up (from the bottom), limited only at the far edges
    // (right and bottom); false while the area is empty.
    bool areaFractions(const QPoint &pos, double &across, double &up) const;
    // A gradient filled over the whole widget, which the content transform
    // squeezes into the area: (0, 0) its top left, (1, 1) its bottom right.
    void fillGradient(QPainter *painter, QGradient &gradient) const;

private:
    bool hitsContent(const QPoint &pos);

    double m_hue = 0.0;
    double m_saturation = 1.0;
    double m_brightness = 1.0;
    int m_cellSize = LegacyPickerConstants::DefaultCellSize;
    int m_margin = LegacyPickerConstants::DefaultMargin;
    QTransform m_contentTransform;
    QRect m_contentRect;
};

} // namespace VTColorPickerLib
