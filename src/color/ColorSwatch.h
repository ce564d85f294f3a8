#pragma once

#include "color/VTColor.h"

#include <QPixmap>
#include <QPoint>
#include <QSize>

class QPaintDevice;
class QPainter;

// Small square samples of a colour for lists and drag and drop: the colour's
// display colour over a light checkerboard (so transparency shows), with
// markers for the colour's kind.
namespace ColorSwatch {
// Marker bits of paintColorSwatch.
enum Marker { XyMarker = 1, ChannelMarker = 2 };
inline constexpr int IconSize = 13;
inline constexpr int DragPixmapSize = 22;
} // namespace ColorSwatch

// The 13 x 13 swatch with markers: a white corner triangle for a colour given
// by a chromaticity, two short bars for an N-channel colour.
QPixmap colorSwatchIcon(const VTColor &color);

// Paints a size x size swatch of the colour (its RGB form, with alpha) at
// (0, 0); markers is a combination of ColorSwatch::Marker bits.
void paintColorSwatch(QPaintDevice *device, const VTColor &color, int size, int markers);

// The corner triangle, with its right angle in the top-right corner of a
// swatch of the given width.
void paintXyMarker(QPainter *painter, int markerSize, int width, int inset);

// The two bars in the bottom-right corner of the area, white or dark grey for
// contrast with the colour.
void paintChannelMarker(QPainter *painter, QSize area, int inset, QSize barSize,
                        const VTColor &color);

// One bar of barSize, growing up and to the left from its bottom-right pixel.
void drawVerticalBar(QPainter *painter, QPoint bottom, QSize barSize);
