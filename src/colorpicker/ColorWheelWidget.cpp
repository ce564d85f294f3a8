/*
 * Draws a hue and saturation wheel with a pin on it and turns mouse positions into colours. A
 * press or a left-button drag inside the circle goes through colorAt, which gives the new colour,
 * and is then sent out as signals. ColorSelectorWidget passes the picked colour on and moves the
 * pin to the marked point. A colour set from code takes the opposite path, from colour to point,
 * and ends in the same pin update.
 */
#include "colorpicker/ColorWheelWidget.h"

#include "colorpicker/ColorPickerConstants.h"
#include "colorpicker/StyledWidgetPaint.h"

#include <QConicalGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>

namespace CPC = ColorPickerConstants;

namespace ColorPickerLib {

ColorWheelWidget::ColorWheelWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ColorWheelWidget"));
    resize(CPC::WheelSize, CPC::WheelSize);
    setWindowTitle(QLatin1String(CPC::FormTitle));
    // The circle is in the wheel's own coordinates and is built once for WheelSize, so presses in
    // the square's corners are ignored by the mouse handlers.
    m_hitArea.addEllipse(QRectF(0, 0, CPC::WheelSize, CPC::WheelSize));
}

// Treats the point as polar coordinates around the centre: the angle gives the hue, the distance
// the saturation. The right edge is hue 0, and since y grows downwards the hue rises clockwise.
QColor ColorWheelWidget::colorAt(QPoint point) const
{
    const double r = width() / 2.0;
    const double dx = point.x() - r;
    const double dy = point.y() - r;
    double angle = std::atan2(dy, dx);
    // atan2 returns -pi to pi. Straight above the centre it gives -pi/2, which becomes 3*pi/2 and
    // so hue 0.75.
    if (angle < 0)
        angle += 2 * M_PI;
    const double hue = angle / (2 * M_PI);
    // Points beyond the rim would give more than 1, which fromHsvF does not accept.
    const double saturation = std::min(1.0, std::sqrt(dx * dx + dy * dy) / r);
    return QColor::fromHsvF(float(std::min(hue, 1.0)), float(saturation), 1.0f, 1.0f);
}

void ColorWheelWidget::setColor(QColor color)
{
    // Compared by value: the wheel keeps its colour in HSV form, callers
    // mostly pass RGB, and QColor's own == also compares the form.
    if (color.rgba64() == m_color.rgba64())
        return;
    float hue = 0, saturation = 0, value = 0;
    color.getHsvF(&hue, &saturation, &value);
    if (hue < 0) // a grey has no hue; it sits at the centre
        hue = 0;
    // Brightness is dropped, so a dark red is kept and reported as full red.
    m_color = QColor::fromHsvF(hue, saturation, 1.0f, 1.0f);
    const double r = width() / 2.0;
    // The inverse of colorAt: hue 0.25 at full saturation lands at x = r, y = 2r, the bottom of
    // the wheel.
    m_marker = QPoint(int(std::cos(2 * M_PI * hue) * saturation * r + r),
                      int(std::sin(2 * M_PI * hue) * saturation * r + r));
    // Only the marker signal is sent; colorSelected is kept for picks made with the mouse.
    emit updateMarker(m_marker, m_color);
}

void ColorWheelWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() / 2.0, height() / 2.0);
    const double r = width() / 2.0;

    QConicalGradient conical(centre, 0);
    // A conical gradient runs anticlockwise while colorAt counts clockwise, so the hues are laid
    // in reverse. Stop 90/360, at the top, gets hue 270/360 = 0.75, the value colorAt returns
    // there.
    for (int n = 360; n >= 1; --n)
        conical.setColorAt(n / 360.0, QColor::fromHsvF((360 - n) / 360.0f, 1.0f, 1.0f));
    // White fading to transparent over the hues paints the saturation, from 0 at the centre to 1
    // at the rim.
    QRadialGradient radial(centre, r);
    radial.setColorAt(0, QColor::fromHsvF(0, 0, 1.0f));
    radial.setColorAt(1, Qt::transparent);

    painter.setPen(Qt::transparent);
    painter.setBrush(conical);
    painter.drawEllipse(rect());
    painter.setBrush(radial);
    painter.drawEllipse(rect());
}

void ColorWheelWidget::mousePressEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (!m_hitArea.contains(point))
        return;
    m_color = colorAt(point);
    m_marker = point;
    emit updateMarker(m_marker, m_color);
    emit colorSelected(m_color);
}

void ColorWheelWidget::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    // An exact comparison: a drag with a second button also held does not pick.
    if (event->buttons() != Qt::LeftButton || !m_hitArea.contains(point))
        return;
    m_color = colorAt(point);
    m_marker = point;
    emit colorSelected(m_color);
    emit updateMarker(m_marker, m_color);
}

SelectorWidget::SelectorWidget(QWidget *parent)
    : QWidget(parent), m_pixmap(QLatin1String(CPC::SelectorImage))
{
    setObjectName(QStringLiteral("SelectorWidget"));
    resize(CPC::PinWidth, CPC::PinHeight);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setWindowTitle(QLatin1String(CPC::FormTitle));
}

void SelectorWidget::setColor(QColor color)
{
    m_color = color;
    // The move that comes with a new colour repaints too, but a pick at the
    // same point would not.
    update();
}

void SelectorWidget::setLocation(QPoint location)
{
    m_location = location;
}

void SelectorWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), m_pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawEllipse(CPC::PinDotX, CPC::PinDotY, CPC::PinDotSize, CPC::PinDotSize);
}

ColorSelectorWidget::ColorSelectorWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ColorSelectorWidget"));
    setWindowTitle(QLatin1String(CPC::FormTitle));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedSize(CPC::SelectorFrameSize, CPC::SelectorFrameSize);
    setStyleSheet(QString());

    m_wheel = new ColorWheelWidget(this);
    m_wheel->setObjectName(QStringLiteral("colorWheelWidget"));
    m_wheel->setGeometry(CPC::WheelOffset, CPC::WheelOffset, CPC::WheelSize, CPC::WheelSize);
    m_wheel->setFixedSize(CPC::WheelSize, CPC::WheelSize);

    m_selector = new SelectorWidget(this);
    m_selector->setObjectName(QStringLiteral("selectorWidget"));
    m_selector->setGeometry(CPC::PinInitialOffset, CPC::PinInitialOffset, CPC::PinWidth,
                            CPC::PinHeight);
    // The pin lies over the wheel, so without this it would catch presses and drags meant for the
    // wheel below.
    m_selector->setAttribute(Qt::WA_TransparentForMouseEvents);

    connect(m_wheel, &ColorWheelWidget::colorSelected, this,
            &ColorSelectorWidget::signalColorSelected);
    connect(m_wheel, &ColorWheelWidget::updateMarker, this,
            &ColorSelectorWidget::handleUpdateMarker);
}

void ColorSelectorWidget::setColor(QColor color)
{
    m_wheel->setColor(color);
}

void ColorSelectorWidget::handleUpdateMarker(QPoint location, QColor color)
{
    // The location is relative to the wheel, the pin's position to this frame. Adding the wheel's
    // position converts it, and taking off the tip offset puts the pin's tip, not its corner, on
    // the point.
    m_selector->move(m_wheel->pos() + location - QPoint(CPC::PinTipX, CPC::PinTipY));
    m_selector->setColor(color);
}

void ColorSelectorWidget::paintEvent(QPaintEvent *)
{
    paintStyledBackground(this);
}

} // namespace ColorPickerLib
