/*
 * Lets the user pick a white light on a chromaticity chart and with sliders for CCT, tint and
 * brightness, and keeps them in step. The chart stores its marker as a chromaticity. A click or
 * drag there goes out through colorChanged, and the page converts it to CCT and tint for the
 * sliders. Slider moves go the other way: CCT and tint also move the marker, and emitColor builds
 * and sends the colour. The chart's setters emit nothing, so a slider move does not come back as a
 * pick.
 */
#include "colorpicker/WhiteWidget.h"

#include "color/WhiteChromaticity.h"
#include "color/WhiteGamutModel.h"
#include "colorpicker/ColorPickerConstants.h"
#include "colorpicker/PickerPageLayout.h"
#include "colorpicker/SliderWidget.h"
#include "colorpicker/StyledWidgetPaint.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <cmath>

namespace CPC = ColorPickerConstants;

namespace ColorPickerLib {

namespace {

WhiteGamutModel *model()
{
    return WhiteGamutModel::pickerInstance();
}

// The marker's chromaticity carries the precision of a colour's Yxy form.
void roundThroughColor(double &x, double &y)
{
    VTColor color;
    color.setChromaX(x);
    color.setChromaY(y);
    x = color.chromaX();
    y = color.chromaY();
}

} // namespace

// ---- BlackBodyCurveWidget ---------------------------------------------------

BlackBodyCurveWidget::BlackBodyCurveWidget(QWidget *parent) : QWidget(parent)
{
    setUpdatesEnabled(false);
    // A deep copy, so that the edge, locus and ticks are not drawn into the model's own image.
    // They must be in m_full before it is scaled, because the shown image is made from it.
    m_full = model()->image()->copy();
    drawGamutEdge(m_full);
    drawBlackBodyLocus(m_full);
    drawCctTicks(m_full);
    m_display = m_full.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    setUpdatesEnabled(true);
    setMouseTracking(true);

    WhiteChromaticity::cctTintToXy(CPC::MarkerStartCct, 0, m_x, m_y);
    roundThroughColor(m_x, m_y);
    placeOrSnap(markerPoint());
}

QPoint BlackBodyCurveWidget::imageOffset() const
{
    return QPoint((width() - m_display.width()) / 2, (height() - m_display.height()) / 2);
}

bool BlackBodyCurveWidget::onImage(QPoint widgetPoint) const
{
    return QRect(imageOffset(), m_display.size()).contains(widgetPoint);
}

// Goes through the chromaticity because the two images can differ in size: a widget point is a
// pixel of m_display, while the range test and the boundary search take pixels of m_full.
QPoint BlackBodyCurveWidget::fullPixelOf(QPoint widgetPoint) const
{
    double x = 0, y = 0;
    pixelToXy(widgetPoint - imageOffset(), x, y, m_display);
    return xyToPixel(x, y, m_full);
}

QPoint BlackBodyCurveWidget::pointOf(double x, double y) const
{
    return xyToPixel(x, y, m_display) + imageOffset();
}

QPoint BlackBodyCurveWidget::markerPoint() const
{
    return pointOf(m_x, m_y);
}

// The nearest boundary pixel is sought in the unscaled image, then its chromaticity is put on a
// pixel of the shown image and read back. The marker therefore holds the value that selectAt reads
// from that pixel.
void BlackBodyCurveWidget::snap(QPoint widgetPoint)
{
    const QPoint boundary = nearestWhiteBoundaryPixel(fullPixelOf(widgetPoint));
    double x = 0, y = 0;
    pixelToXy(boundary, x, y, m_full);
    pixelToXy(pointOf(x, y) - imageOffset(), m_x, m_y, m_display);
    update();
}

// Inside the range m_x and m_y stay as they were set, not rounded to a pixel; a marker off the
// image or outside the range moves to the boundary. No signal is sent.
void BlackBodyCurveWidget::placeOrSnap(QPoint widgetPoint)
{
    if (onImage(widgetPoint) && isInsideWhiteRange(fullPixelOf(widgetPoint)))
        update();
    else
        snap(widgetPoint);
}

void BlackBodyCurveWidget::selectAt(QPoint widgetPoint)
{
    if (onImage(widgetPoint) && isInsideWhiteRange(fullPixelOf(widgetPoint))) {
        pixelToXy(widgetPoint - imageOffset(), m_x, m_y, m_display);
        update();
    } else {
        snap(widgetPoint);
    }
    VTColor color;
    color.setChromaX(m_x);
    color.setChromaY(m_y);
    emit colorChanged(color);
}

void BlackBodyCurveWidget::setCctTint(int cct, int tint)
{
    double x = 0, y = 0;
    // Outside the table's CCT range there is no chromaticity: keep the marker.
    if (ColorPickerLib::cctTintToXy(cct, qMin(tint, model()->maxTintAt(cct)), x, y)) {
        m_x = x;
        m_y = y;
    }
    update();
}

void BlackBodyCurveWidget::setColor(VTColor color)
{
    m_x = color.chromaX();
    m_y = color.chromaY();
    placeOrSnap(markerPoint());
}

void BlackBodyCurveWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPoint offset = imageOffset();
    painter.drawImage(offset, m_display);
    const QRect frame(offset, m_display.size() - QSize(1, 1));
    painter.setPen(Qt::darkGray);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame);

    const QPoint low = cctToPixel(CPC::MarkerSizeCctLow, m_display);
    const QPoint high = cctToPixel(CPC::MarkerSizeCctHigh, m_display);
    // The marker's diameter is the distance between two CCTs on the shown image, horizontal plus
    // vertical, so it grows with the chart. Pixels (120, 80) and (112, 84) give 8 + 4 = 12, and
    // the circle starts 6 pixels left of and above the centre.
    const int diameter = std::abs(high.x() - low.x()) + std::abs(high.y() - low.y());
    const QPoint centre = markerPoint();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(CPC::MarkerPenColor));
    QColor fill(Qt::white);
    fill.setAlpha(CPC::MarkerFillAlpha);
    painter.setBrush(fill);
    painter.drawEllipse(QRect(centre - QPoint(diameter / 2, diameter / 2),
                              QSize(diameter, diameter)));
    if (!isEnabled()) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        QColor shade(Qt::black);
        shade.setAlphaF(float(CPC::DisabledShadeAlpha));
        painter.fillRect(frame, shade);
    }
}

void BlackBodyCurveWidget::resizeEvent(QResizeEvent *)
{
    // Scaled from m_full, not from the previous m_display, so repeated resizing does not blur the
    // chart. The marker needs no change, since it is kept as a chromaticity.
    m_display = m_full.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    update();
}

void BlackBodyCurveWidget::mousePressEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    // A press beside the image starts no drag; one begun on it keeps following the mouse outside,
    // where selectAt snaps to the boundary.
    m_dragging = onImage(point);
    if (m_dragging)
        selectAt(point);
    QWidget::mousePressEvent(event);
}

void BlackBodyCurveWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() == Qt::LeftButton && m_dragging)
        selectAt(event->position().toPoint());
}

void BlackBodyCurveWidget::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
}

// ---- WhiteWidget ------------------------------------------------------------

WhiteWidget::WhiteWidget(QWidget *parent) : QWidget(parent)
{
    buildForm();
    m_tintSlider->setSliderType(SliderWidget::Tint);
    m_brightnessSlider->setSliderType(SliderWidget::Brightness);
    // The page starts at the temperature its slider shows: a CCT of 0 K has
    // no chromaticity (x = y = 0) and would poison every later colour.
    m_cct = m_cctSlider->value();

    connect(m_curve, &BlackBodyCurveWidget::colorChanged, this,
            &WhiteWidget::handleBlackBodyCurveColorChanged);
    connect(m_cctSlider, &SliderWidget::signalValueChanged, this,
            &WhiteWidget::handleColorTempChanged);
    connect(m_tintSlider, &SliderWidget::signalValueChanged, this,
            &WhiteWidget::handleTintChanged);
    connect(m_brightnessSlider, &SliderWidget::signalValueChanged, this,
            &WhiteWidget::handleBrightnessChanged);
    m_color.setLuminance(1.0);
}

void WhiteWidget::buildForm()
{
    const ScrollingPage page = buildScrollingPage(this, QStringLiteral("WhiteWidget"));
    QVBoxLayout *curveLayout = addPanelFrame(page.contents, page.contentsLayout,
                                             QStringLiteral("frameBlackBodyCurve"),
                                             QStringLiteral("verticalLayoutBlackBodyCurve"), 0,
                                             QMargins(12, 12, 12, 12));
    m_curve = new BlackBodyCurveWidget(page.contents);
    m_curve->setObjectName(QStringLiteral("blackBodyCurve"));
    m_curve->setMinimumSize(CPC::CurveMinimumWidth, CPC::CurveMinimumHeight);
    curveLayout->addWidget(m_curve);

    QVBoxLayout *sliders = addPanelFrame(page.contents, page.contentsLayout,
                                         QStringLiteral("frameSliders"),
                                         QStringLiteral("verticalLayoutSliders"), 8,
                                         QMargins(13, 12, 17, 12));
    m_cctSlider = new CCTSliderWidget(page.contents);
    m_cctSlider->setObjectName(QStringLiteral("cctSlider"));
    m_tintSlider = new SliderWidget(page.contents);
    m_tintSlider->setObjectName(QStringLiteral("tintSlider"));
    m_brightnessSlider = new SliderWidget(page.contents);
    m_brightnessSlider->setObjectName(QStringLiteral("brightnessWidget"));
    sliders->addWidget(m_cctSlider);
    sliders->addWidget(m_tintSlider);
    sliders->addWidget(m_brightnessSlider);
    page.contentsLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum,
                                                 QSizePolicy::Expanding));
}

int WhiteWidget::tintFromSlider(int position)
{
    // Slider 0 is the locus itself and the slider's ends are the model's limits.
    return int(std::trunc(double(position) / CPC::TintSliderLimit * WhiteGamutModel::maxTint()));
}

// Rounds to the nearest position, also below zero. With, say, a slider limit of 100 and a largest
// tint of 150, position -33 gives -49.5, cut to -49 by tintFromSlider; back here that is -32.67,
// plus 0.5 is -32.17, and floor returns -33.
int WhiteWidget::sliderFromTint(int tint)
{
    return int(std::floor(double(tint) / WhiteGamutModel::maxTint() * CPC::TintSliderLimit + 0.5));
}

void WhiteWidget::emitSelectedColor()
{
    emit signalSelectedColor(m_color);
}

void WhiteWidget::emitColor()
{
    // The limited tint is local, so m_tint still matches its slider at a CCT that allows less. If
    // the pair has no chromaticity, m_color keeps its last one and takes just the new luminance.
    const int tint = qBound(WhiteGamutModel::minTint(), m_tint, model()->maxTintAt(m_cct));
    double x = 0, y = 0;
    if (WhiteChromaticity::cctTintToXy(m_cct, tint, x, y)) {
        m_color.setChromaX(x);
        m_color.setChromaY(y);
    }
    m_color.setLuminance(m_brightness);
    emit signalSelectedColor(m_color);
    double r = 0, g = 0, b = 0;
    m_color.getRgbF(&r, &g, &b);
    emit signalSetColorData(r, g, b, 0, 0);
}

void WhiteWidget::showColor(VTColor color)
{
    int cct = m_cct;
    int tint = m_tint;
    if (!WhiteChromaticity::xyToCctTint(color.chromaX(), color.chromaY(), cct, tint))
        return; // no white: keep the sliders where they are
    // The slider stops at its limits while m_cct takes the value as found. Both members are
    // assigned after the setValue calls, so a handler run by one of them would not leave the
    // slider's rounded numbers behind.
    m_cctSlider->setValue(qBound(CPC::CctMinimumKelvin, cct, CPC::CctMaximumKelvin));
    m_tintSlider->setValue(sliderFromTint(tint));
    m_cct = cct;
    m_tint = tint;
    updateTintGradient();
}

// Must run after m_cct is set, because both end colours and the upper tint limit depend on it. A
// change of tint alone leaves the gradient valid.
void WhiteWidget::updateTintGradient()
{
    m_tintSlider->setGradient({model()->zoomColorAt(m_cct, WhiteGamutModel::minTint()), Qt::white,
                               model()->zoomColorAt(m_cct, model()->maxTintAt(m_cct))});
}

void WhiteWidget::handleBlackBodyCurveColorChanged(VTColor color)
{
    m_color = color;
    // With the brightness at its minimum a picked white would stay as dark as before, so the
    // slider and m_brightness go to full.
    if (m_brightnessSlider->value() == m_brightnessSlider->minimum()) {
        m_brightnessSlider->setValue(m_brightnessSlider->maximum());
        m_brightness = 1.0;
    }
    m_color.setLuminance(m_brightness);
    showColor(m_color);
    // Must follow showColor: the chromaticity is rebuilt from m_cct and m_tint, which would
    // otherwise still be those of the previous colour.
    emitColor();
    emit signalSelectedColor(m_color);
}

void WhiteWidget::handleColorTempChanged(int, int cct)
{
    m_cct = cct;
    m_tint = tintFromSlider(m_tintSlider->value());
    m_curve->setCctTint(m_cct, m_tint);
    updateTintGradient();
    emitColor();
}

void WhiteWidget::handleTintChanged(int, int colorTint)
{
    m_tint = tintFromSlider(colorTint);
    m_curve->setCctTint(m_cct, m_tint);
    emitColor();
}

void WhiteWidget::handleBrightnessChanged(int, int)
{
    m_brightness = m_brightnessSlider->normalizedValue();
    // Tint and CCT are read from the sliders again, so a CCT that showColor left beyond the
    // slider's limits becomes the one displayed.
    m_tint = tintFromSlider(m_tintSlider->value());
    m_cct = m_cctSlider->value();
    emitColor();
}

void WhiteWidget::handleSetColor(VTColor color)
{
    // Limited first, so that the comparison is with the colour the page would take. An equal one
    // ends here, which stops the page's own colour from going round again.
    const VTColor inRange = model()->clampToWhiteRange(color);
    if (inRange == m_color)
        return;
    m_color = inRange;
    showColor(m_color);
    m_curve->setColor(m_color);
}

void WhiteWidget::paintEvent(QPaintEvent *)
{
    paintStyledBackground(this);
}

} // namespace ColorPickerLib
