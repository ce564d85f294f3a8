#pragma once

#include "color/VTColor.h"
#include "colorpicker_legacy/ColorSelectorWidget.h"

#include <QImage>
#include <QLineF>
#include <QPointF>

namespace VTColorPickerLib {

// The white page's chart: the white range of the chromaticity diagram with
// the black-body locus, labelled temperature ticks and the corner beyond
// the sRGB red-green edge blanked out. The user picks a white point with
// the mouse or the arrow keys (points outside the range snap to its nearest
// boundary point), or nudges it towards or away from a primary. The chart
// darkens with the page's intensity and warns while it shows a colour that
// was handed in as lying outside the white range. All chromaticity
// geometry comes from the white-gamut model.
class BlackBodyCurveWidget : public ColorSelectorWidget
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit BlackBodyCurveWidget(QWidget *parent = nullptr);

    // Shows the colour's chromaticity (snapped into the range when it lies
    // outside); inWhiteRange false shows the warning. Reports nothing.
    void setColor(const VTColor &color, bool inWhiteRange);
    void setIntensity(double intensity);
    // Shows a CCT and tint (the tint limited to the CCT's maximum) exactly;
    // reports nothing.
    void setCctTint(int cct, int tint);
    // Move the point `step` along the line towards the primary (away from
    // it when negative).
    void nudgeTowardRed(double step);
    void nudgeTowardGreen(double step);
    void nudgeTowardBlue(double step);

    double currentX() const { return m_currentX; }
    double currentY() const { return m_currentY; }
    double intensity() const { return m_intensity; }
    bool inWhiteRange() const { return m_inWhiteRange; }
    // The scaled chart as shown, and where it is drawn.
    const QImage &image() const { return m_image; }
    QRect imageRect() const;
    QPoint xyToWidgetPos(double x, double y) const;
    void widgetPosToXy(const QPoint &p, double &x, double &y) const;
    // The font of the out-of-range warning.
    static QFont warningFont();

    // Rings from the inside out: dark grey, white, dark grey, black.
    void drawFocusFrame(QPainter *painter, const QRect &rect) override;

signals:
    void colorChanged(VTColor color);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPoint imageOffset() const;
    bool imageContains(const QPoint &p) const;
    QRect imageBorderRect() const;
    QPoint widgetPosToCurvePixel(const QPoint &p) const;
    bool inRangeAt(const QPoint &p) const;
    void rescaleImage();
    // The validity rule: a point outside the range snaps to its boundary.
    void keepInRange();
    void snapToWhiteRange(const QPoint &p);
    void pickAt(const QPoint &p);
    // Steps `distance` from the current point towards where the line to
    // `target` crosses `side`, and picks there; false when it does not cross.
    bool stepTowardCrossing(const QPointF &target, const QLineF &side, double distance);
    // An arrow key's move: one short step, a longer one when the point
    // stayed where it was.
    void moveToward(const QPointF &target, const QLineF &side);
    void nudgeToward(const QPointF &primary, const QLineF &side, double step);
    void moveLeft();
    void moveRight();
    void moveUp();
    void moveDown();
    QLineF windowSide(Qt::Edge edge) const;

    void drawIntensityShade(QPainter *painter, double intensity) const;
    void drawWarning(QPainter *painter) const;
    void drawCurrentPoint(QPainter *painter) const;

    QImage m_image;
    double m_currentX = 0.0;
    double m_currentY = 0.0;
    bool m_pressedInside = false;
    QImage m_curveImage;
    double m_intensity = 1.0;
    bool m_inWhiteRange = true;
    QImage m_warningIcon;
};

} // namespace VTColorPickerLib
