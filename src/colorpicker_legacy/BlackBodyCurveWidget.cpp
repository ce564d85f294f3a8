/*
 * Shows the white range around the black-body locus as a chart and lets the mouse, arrow keys and
 * nudge calls move a point in it. The point is kept as a chromaticity in m_currentX and
 * m_currentY; it becomes a pixel of m_image for display and of the unscaled m_curveImage for the
 * model's range tests. Mouse picks, key moves and nudges end in pickAt, which keeps the point in
 * range and emits colorChanged. The setters move the point or change the shade without a signal.
 */
#include "colorpicker_legacy/BlackBodyCurveWidget.h"

#include "color/WhiteChromaticity.h"
#include "color/WhiteGamutModel.h"
#include "colorpicker_legacy/LegacyPickerConstants.h"
#include "colorpicker_legacy/StripSelectorWidget.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace VTColorPickerLib {

using namespace LegacyPickerConstants;

namespace {

WhiteGamutModel *model()
{
    return WhiteGamutModel::instance();
}

// A chromaticity colour of luminance 0: the receiver gives it its own.
VTColor chromaticityColor(double x, double y)
{
    VTColor color;
    color.setChromaX(x);
    color.setChromaY(y);
    return color;
}

} // namespace

BlackBodyCurveWidget::BlackBodyCurveWidget(QWidget *parent) : ColorSelectorWidget(parent)
{
    setUpdatesEnabled(false);
    m_curveImage = model()->image()->copy();
    WhiteGamutDrawing::drawGamutEdge(*model(), m_curveImage);
    WhiteGamutDrawing::drawBlackBodyLocus(*model(), m_curveImage);
    WhiteGamutDrawing::drawCctTicks(*model(), m_curveImage);
    rescaleImage();
    m_warningIcon = QImage(QString::fromLatin1(WarningIndicationImage))
                            .scaled(WarningIconSide, WarningIconSide, Qt::KeepAspectRatio,
                                    Qt::SmoothTransformation);
    setUpdatesEnabled(true);
    setMouseTracking(true);

    double x = 0.0;
    double y = 0.0;
    model()->cctTintToXy(ChartStartCct, 0, x, y);
    // Read back through a colour: the point has a colour's precision.
    const VTColor start = chromaticityColor(x, y);
    m_currentX = start.chromaX();
    m_currentY = start.chromaY();
    m_inWhiteRange = true;
    keepInRange();
}

// ---- Geometry -------------------------------------------------------------------------

QPoint BlackBodyCurveWidget::imageOffset() const
{
    // The image keeps its aspect ratio, so bars can remain beside it. A 400 by 400 image in a 500
    // by 400 widget starts at (50, 0).
    return QPoint((width() - m_image.width()) / 2, (height() - m_image.height()) / 2);
}

QRect BlackBodyCurveWidget::imageRect() const
{
    return QRect(imageOffset(), m_image.size());
}

bool BlackBodyCurveWidget::imageContains(const QPoint &p) const
{
    return imageRect().contains(p);
}

QRect BlackBodyCurveWidget::imageBorderRect() const
{
    return imageRect().adjusted(0, 0, -1, -1);
}

QPoint BlackBodyCurveWidget::xyToWidgetPos(double x, double y) const
{
    return model()->xyToPixel(x, y, m_image) + imageOffset();
}

void BlackBodyCurveWidget::widgetPosToXy(const QPoint &p, double &x, double &y) const
{
    model()->pixelToXy(p - imageOffset(), x, y, m_image);
}

QPoint BlackBodyCurveWidget::widgetPosToCurvePixel(const QPoint &p) const
{
    double x = 0.0;
    double y = 0.0;
    widgetPosToXy(p, x, y);
    return model()->xyToPixel(x, y, m_curveImage);
}

bool BlackBodyCurveWidget::inRangeAt(const QPoint &p) const
{
    // The order matters: with an image of no size imageContains is false, and the conversion to
    // chromaticity is not tried on it.
    return imageContains(p) && model()->containsPixel(widgetPosToCurvePixel(p));
}

void BlackBodyCurveWidget::rescaleImage()
{
    m_image = m_curveImage.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// The sides are in chromaticity coordinates, like the point and its targets, so they can be
// crossed with a line without pixel rounding. The return after the switch serves the bottom edge.
QLineF BlackBodyCurveWidget::windowSide(Qt::Edge edge) const
{
    const QRectF window = model()->zoomRect();
    switch (edge) {
    case Qt::LeftEdge:
        return QLineF(window.topLeft(), window.bottomLeft());
    case Qt::RightEdge:
        return QLineF(window.topRight(), window.bottomRight());
    case Qt::TopEdge:
        return QLineF(window.topLeft(), window.topRight());
    case Qt::BottomEdge:
        break;
    }
    return QLineF(window.bottomLeft(), window.bottomRight());
}

// ---- Picking ----------------------------------------------------------------------------

void BlackBodyCurveWidget::keepInRange()
{
    // A point already in range keeps its exact chromaticity instead of taking that of its pixel.
    // No signal is sent, so a receiver of colorChanged can call setColor without starting a loop.
    const QPoint p = xyToWidgetPos(m_currentX, m_currentY);
    if (inRangeAt(p))
        update();
    else
        snapToWhiteRange(p);
}

void BlackBodyCurveWidget::snapToWhiteRange(const QPoint &p)
{
    // A chart of no size has no pixels to snap to: the point stays.
    if (m_image.isNull()) {
        update();
        return;
    }
    const QPoint boundary = model()->nearestBoundaryPixel(widgetPosToCurvePixel(p));
    double x = 0.0;
    double y = 0.0;
    model()->pixelToXy(boundary, x, y, m_curveImage);
    // Stored on a pixel of the shown chart.
    widgetPosToXy(xyToWidgetPos(x, y), m_currentX, m_currentY);
    update();
}

// The emitted colour carries the point after any snap, not the place pointed at. On a chart of no
// size the point stays where it is but is still emitted.
void BlackBodyCurveWidget::pickAt(const QPoint &p)
{
    if (inRangeAt(p)) {
        widgetPosToXy(p, m_currentX, m_currentY);
        update();
    } else {
        snapToWhiteRange(p);
    }
    m_inWhiteRange = true;
    emit colorChanged(chromaticityColor(m_currentX, m_currentY));
}

// The caller's verdict is kept apart from the point: with false the warning is drawn although the
// point itself is moved to the boundary.
void BlackBodyCurveWidget::setColor(const VTColor &color, bool inWhiteRange)
{
    m_currentX = color.chromaX();
    m_currentY = color.chromaY();
    m_inWhiteRange = inWhiteRange;
    keepInRange();
}

void BlackBodyCurveWidget::setIntensity(double intensity)
{
    m_intensity = intensity;
    update();
}

void BlackBodyCurveWidget::setCctTint(int cct, int tint)
{
    m_inWhiteRange = true;
    model()->cctTintToXy(cct, std::min(tint, model()->maxTintAt(cct)), m_currentX, m_currentY);
    update();
}

// Moves the point by distance, measured in chromaticity, along the line to the target, provided
// that line crosses the given side. False means nothing moved; true means a pick was made, which
// may still land on the same pixel.
bool BlackBodyCurveWidget::stepTowardCrossing(const QPointF &target, const QLineF &side,
                                              double distance)
{
    const QPointF current(m_currentX, m_currentY);
    QPointF crossing;
    if (!WhiteChromaticity::boundedIntersection(QLineF(current, target), side, &crossing))
        return false;
    // A point on the side itself steps along the line to the target.
    QPointF direction = crossing - current;
    if (direction.isNull())
        direction = target - current;
    const double length = std::hypot(direction.x(), direction.y());
    // The target is the point itself: there is no direction, and the division below would be by
    // zero.
    if (length == 0.0)
        return false;
    // Dividing by the length leaves just the direction. For (0.03, 0.04) the length is 0.05, so a
    // distance of 0.01 adds (0.006, 0.008). The step is not cut at the crossing; pickAt brings
    // back what leaves the white range.
    const QPointF next = current + direction * (distance / length);
    pickAt(xyToWidgetPos(next.x(), next.y()));
    return true;
}

void BlackBodyCurveWidget::moveToward(const QPointF &target, const QLineF &side)
{
    // Kept to tell whether the first step changed anything. Exact comparison of doubles works
    // here, because picking the same pixel gives the same chromaticity again.
    const double x = m_currentX;
    const double y = m_currentY;
    if (!stepTowardCrossing(target, side, ChartKeyStep))
        return;
    // Whole pixels: a short step may end on the point's own pixel.
    if (m_currentX == x && m_currentY == y)
        stepTowardCrossing(target, side, ChartLongKeyStep);
}

void BlackBodyCurveWidget::moveLeft()
{
    moveToward(QPointF(ChartLeftTargetX, m_currentY), windowSide(Qt::LeftEdge));
}

void BlackBodyCurveWidget::moveRight()
{
    moveToward(QPointF(ChartRightTargetX, m_currentY), windowSide(Qt::RightEdge));
}

void BlackBodyCurveWidget::moveUp()
{
    moveToward(QPointF(m_currentX, ChartUpTargetY), windowSide(Qt::TopEdge));
}

void BlackBodyCurveWidget::moveDown()
{
    moveToward(QPointF(m_currentX, ChartDownTargetY), windowSide(Qt::BottomEdge));
}

void BlackBodyCurveWidget::nudgeToward(const QPointF &primary, const QLineF &side, double step)
{
    stepTowardCrossing(primary, side, step);
}

void BlackBodyCurveWidget::nudgeTowardRed(double step)
{
    nudgeToward(QPointF(RedPrimaryX, RedPrimaryY), windowSide(Qt::RightEdge), step);
}

void BlackBodyCurveWidget::nudgeTowardGreen(double step)
{
    nudgeToward(QPointF(GreenPrimaryX, GreenPrimaryY), windowSide(Qt::TopEdge), step);
}

// The line to blue may leave the window by the bottom or the left, so both are tried; a failed try
// has not moved the point. The crossed side is remembered for the second, doubled step, made when
// the first did not leave the pixel.
void BlackBodyCurveWidget::nudgeTowardBlue(double step)
{
    const QPointF blue(BluePrimaryX, BluePrimaryY);
    const double x = m_currentX;
    const double y = m_currentY;
    QLineF side = windowSide(Qt::BottomEdge);
    if (!stepTowardCrossing(blue, side, step)) {
        side = windowSide(Qt::LeftEdge);
        if (!stepTowardCrossing(blue, side, step))
            return;
    }
    if (m_currentX == x && m_currentY == y)
        stepTowardCrossing(blue, side, 2 * step);
}

// ---- Input ----------------------------------------------------------------------------------

void BlackBodyCurveWidget::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    // Recorded even when canSelect is false, since the release handler needs it to turn selection
    // on.
    m_pressedInside = imageContains(p);
    if (canSelect() && m_pressedInside)
        pickAt(p);
    event->ignore();
}

void BlackBodyCurveWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (canSelect() && event->buttons() == Qt::LeftButton && m_pressedInside)
        pickAt(event->position().toPoint());
}

void BlackBodyCurveWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (imageContains(event->position().toPoint()) && m_pressedInside)
        setSelectionActive(true);
    event->ignore();
}

void BlackBodyCurveWidget::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        moveLeft();
        break;
    case Qt::Key_Up:
        moveUp();
        break;
    case Qt::Key_Right:
        moveRight();
        break;
    case Qt::Key_Down:
        moveDown();
        break;
    default:
        // Key events arrive accepted; ignoring one passes it on to the parent, and the return
        // keeps the accept below from undoing that.
        event->ignore();
        return;
    }
    event->accept();
}

void BlackBodyCurveWidget::focusInEvent(QFocusEvent *event)
{
    followFocusIn(event);
}

void BlackBodyCurveWidget::focusOutEvent(QFocusEvent *event)
{
    followFocusOut(event);
}

void BlackBodyCurveWidget::resizeEvent(QResizeEvent *)
{
    rescaleImage();
    update();
}

// ---- Painting ---------------------------------------------------------------------------------

void BlackBodyCurveWidget::drawFocusFrame(QPainter *painter, const QRect &rect)
{
    drawFocusRings(painter, rect, 0, {Qt::darkGray, Qt::white, Qt::darkGray, Qt::black});
}

QFont BlackBodyCurveWidget::warningFont()
{
    return legacyLabelFont(WarningPointSize, QFont::Light);
}

void BlackBodyCurveWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(imageOffset(), m_image);
    if (hasFocus()) {
        const int inset = ChartFocusInset;
        drawFocusFrame(&painter, imageRect().adjusted(inset, inset, -inset, -inset));
    } else {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(QColor(Qt::darkGray), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(imageBorderRect());
    }
    // When enabled, the shade goes under the point, which stays bright at low intensity; when
    // disabled, it goes over the point and dims it too.
    if (isEnabled()) {
        drawIntensityShade(&painter, m_intensity);
        if (!m_inWhiteRange)
            drawWarning(&painter);
        drawCurrentPoint(&painter);
    } else {
        drawCurrentPoint(&painter);
        drawIntensityShade(&painter, DisabledChartIntensity);
    }
}

void BlackBodyCurveWidget::drawIntensityShade(QPainter *painter, double intensity) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    // Less intensity means more black. With a weight of 0.7 and a base of 0.3, say, intensity 0.5
    // gives 1 - 0.65 = 0.35. The clamp keeps alpha in the range fromRgbF accepts.
    const double alpha = std::clamp(1.0 - (ShadeIntensityWeight * intensity + ShadeBase), 0.0, 1.0);
    painter->setBrush(QColor::fromRgbF(0, 0, 0, float(alpha)));
    painter->drawRect(imageBorderRect());
    painter->restore();
}

void BlackBodyCurveWidget::drawWarning(QPainter *painter) const
{
    painter->save();
    painter->setPen(Qt::yellow);
    painter->setBrush(Qt::yellow);
    painter->setFont(warningFont());
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QString text = tr(OutsideWhiteRangeText);
    const QFontMetrics metrics = painter->fontMetrics();
    const QRect chart = imageRect();
    // The text starts back from the chart's right edge by its width times the factor: an edge at
    // 450, a width of 100 and a factor of, say, 1.1 give 340. The y below is the baseline, so the
    // letters' tails have room under it.
    const int x = chart.x() + chart.width()
            - int(WarningTextWidthFactor * metrics.horizontalAdvance(text));
    const int y = chart.y() + chart.height() - metrics.height();
    painter->drawText(QPoint(x, y), text);
    painter->drawImage(QPoint(x - WarningIconDx, y - WarningIconDy), m_warningIcon);
    painter->restore();
}

void BlackBodyCurveWidget::drawCurrentPoint(QPainter *painter) const
{
    painter->save();
    painter->setPen(QPen(QColor(QRgb(MarkerPenColor)), 1));
    painter->setBrush(QColor(255, 255, 255, ChartMarkerAlpha));
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QPoint centre = xyToWidgetPos(m_currentX, m_currentY);
    // The size is the pixel distance between two CCTs on the shown image, so the circle scales
    // with it: a span of (8, -4) gives d = 12 and a corner 6 pixels left of and above the centre.
    const QPoint span = model()->cctToPixel(ChartMarkerCctA, m_image)
            - model()->cctToPixel(ChartMarkerCctB, m_image);
    const int d = std::abs(span.x()) + std::abs(span.y());
    painter->drawEllipse(QRect(centre.x() - d / 2, centre.y() - d / 2, d, d));
    painter->restore();
}

} // namespace VTColorPickerLib
