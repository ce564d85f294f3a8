/*
 * Draws a colour as a small square sample, as an icon pixmap or on a caller's paint device. The
 * icon path reads the markers from the original colour, converts it to its display colour and
 * passes both to the general painter. That painter lays down checkerboard, border, colour and
 * markers in this order, each over the last. The marker helpers share the caller's painter and
 * leave their own pen and brush set on it.
 */
#include "color/ColorSwatch.h"

#include "color/DisplayColor.h"
#include "color/WhiteGamutModel.h"

#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QRect>

namespace {

constexpr int xyMarkerSize = 6;
const QSize channelBarSize(1, 4);

// Marker contrast: dark colours and saturated reds, blues and violets get a
// white marker, every other colour a dark grey one.
constexpr double lightLuminance = 0.7;
constexpr double saturatedAbove = 0.5;
constexpr int warmHueBelow = 25;
constexpr int coolHueAbove = 200;
const QColor darkMarker(0x60, 0x60, 0x60);

QColor channelMarkerColor(const VTColor &color)
{
    if (color.luminance() < lightLuminance)
        return Qt::white;
    // Reached only by bright colours. The bounds are strict: hue 25 or 200, or a saturation of
    // exactly 0.5, still gives the grey marker.
    const int hue = color.hue();
    if (color.saturationF() > saturatedAbove && (hue < warmHueBelow || hue > coolHueAbove))
        return Qt::white;
    return darkMarker;
}

} // namespace

QPixmap colorSwatchIcon(const VTColor &color)
{
    // Markers must come from `color` itself: the swatch is painted from a colour rebuilt from a
    // QColor, which no longer tells the original kind.
    int markers = 0;
    if (WhiteGamutModel::isChromaticityColor(color))
        markers |= ColorSwatch::XyMarker;
    if (color.spec == VTColor::Nchannel)
        markers |= ColorSwatch::ChannelMarker;
    const QColor display = toDisplayColor(color);
    QPixmap pixmap(ColorSwatch::IconSize, ColorSwatch::IconSize);
    paintColorSwatch(&pixmap, VTColor(display), ColorSwatch::IconSize, markers);
    return pixmap;
}

void paintColorSwatch(QPaintDevice *device, const VTColor &color, int size, int markers)
{
    QPainter painter(device);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);

    // Checkerboard: white top-left and bottom-right, light grey elsewhere.
    const int half = size / 2;
    // A new QPixmap's contents are undefined, so this fill has to cover the whole square.
    painter.fillRect(QRect(0, 0, size, size), Qt::white);
    painter.fillRect(QRect(half, 0, size, half), Qt::lightGray);
    painter.fillRect(QRect(0, half, half, size), Qt::lightGray);

    painter.setPen(QPen(QColor(Qt::darkGray), 1));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size, hence size - 1:
    // for 13, the outline lies on pixels 0 and 12.
    painter.drawRect(QRect(0, 0, size - 1, size - 1));

    painter.setPen(Qt::NoPen);
    painter.fillRect(QRect(1, 1, size - 2, size - 2), color.toQColor());

    if (markers & ColorSwatch::XyMarker)
        paintXyMarker(&painter, xyMarkerSize, size, 0);
    if (markers & ColorSwatch::ChannelMarker)
        paintChannelMarker(&painter, QSize(size, size), 0, channelBarSize, color);
}

void paintXyMarker(QPainter *painter, int markerSize, int width, int inset)
{
    const int right = width - inset;
    // For width 13, marker size 6 and no inset, the corners are (7, 0), (12, 0) and (12, 5).
    const QPolygon triangle({QPoint(right - markerSize, inset), QPoint(right - 1, inset),
                             QPoint(right - 1, inset + markerSize - 1),
                             QPoint(right - markerSize, inset)});
    painter->setPen(QPen(QColor(Qt::darkGray), 1));
    painter->setBrush(Qt::white);
    painter->drawPolygon(triangle, Qt::OddEvenFill);
}

void paintChannelMarker(QPainter *painter, QSize area, int inset, QSize barSize,
                        const VTColor &color)
{
    painter->setPen(channelMarkerColor(color));
    painter->setBrush(Qt::white);
    const int right = area.width() - inset;
    const int bottom = area.height() - inset - 3;
    // In the 13-pixel icon the bars stand in columns 10 and 8, rows 7 to 10; one free column parts
    // them at any bar width.
    drawVerticalBar(painter, QPoint(right - 3, bottom), barSize);
    drawVerticalBar(painter, QPoint(right - barSize.width() - 4, bottom), barSize);
}

void drawVerticalBar(QPainter *painter, QPoint bottom, QSize barSize)
{
    // Both ends of a line are painted, so the + 1 keeps the bar at exactly its height.
    for (int i = 0; i < barSize.width(); ++i)
        painter->drawLine(QPoint(bottom.x() - i, bottom.y()),
                          QPoint(bottom.x() - i, bottom.y() - barSize.height() + 1));
}
