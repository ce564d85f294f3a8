#pragma once

#include <QFont>
#include <QImage>
#include <QString>

// One line of text drawn white on black into a raster, pixel for pixel as
//   QPainter::drawText(raster.rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text)
// draws it in an application laid out from left to right, in time that
// grows with the length of the text, not with its square.
//
// Drawn in one call, the toolkit fills the outlines of all glyphs of a large
// font as one shape, and filling a shape costs its width times its number
// of outlines. Here the text is laid out once, as that call lays it out, and
// the raster is drawn window by window: each window gets, clipped to it,
// those glyphs that can reach into it, in the order and at the places the
// single call draws them, and a pixel's coverage depends only on the glyphs
// that reach it, so every pixel comes out as the single call makes it.
namespace TextLineRaster {

// The raster: Format_RGB32, filled black.
void draw(QImage &raster, const QFont &font, const QString &text);

} // namespace TextLineRaster
