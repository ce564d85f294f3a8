#include "show/effects/TextLineRaster.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The rectangle drawText is given ends the text's first variant where this
// character stands; the next variant is drawn when one does not fit.
constexpr char16_t VariantEnd = u'\x9c';
// The width drawText lays a line out in when it does not wrap.
constexpr qreal UnwrappedLineWidth = 0x01000000;
// Windows are this many line heights wide, and at least as many pixels:
// wide enough that few glyphs reach into two of them and that small fonts
// take few draws, narrow enough that filling one costs little.
constexpr int WindowLines = 4;
constexpr int WindowPixels = 256;
// Hinting, emboldening and slanting can put ink off a glyph's box: a glyph
// counts as reaching up to half a line height and two pixels beyond it.
constexpr qreal ReachPixels = 2;

// A glyph of one of the layout's runs.
struct GlyphOf
{
    int run;
    int glyph;
};

// drawText on a single line: line ends and tabs become spaces.
QString asSingleLine(QString text)
{
    for (QChar &c : text) {
        if (c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';
    }
    return text;
}

// A variant of the text laid out as drawText lays it out, and the
// rectangle drawText gives it within the raster's.
struct Laid
{
    std::unique_ptr<QTextLayout> layout;
    QRectF bounds;
};

Laid layOut(const QString &text, const QPainter &painter, const QImage &raster)
{
    const QFont font = painter.font();
    Laid laid;
    laid.layout = std::make_unique<QTextLayout>(text, font, &raster);
    QTextOption option;
    // The painter's direction, Qt::LayoutDirectionAuto unless set: the
    // text's first letters decide, while the line stays at the left.
    option.setTextDirection(painter.layoutDirection());
    option.setAlignment(Qt::AlignLeft);
    laid.layout->setTextOption(option);
    laid.layout->setCacheEnabled(true);
    const QFontMetricsF metrics(font, &raster);
    const qreal rasterHeight = raster.height();
    qreal width = 0;
    qreal height = metrics.height();
    if (!text.isEmpty()) {
        // Lines (a text may hold line separators) on whole pixels, until one
        // reaches the raster's bottom.
        const qreal leading = metrics.leading();
        height = -leading;
        laid.layout->beginLayout();
        for (QTextLine line = laid.layout->createLine(); line.isValid(); line = laid.layout->createLine()) {
            line.setLineWidth(UnwrappedLineWidth);
            height = std::ceil(height + leading);
            line.setPosition(QPointF(0, height));
            height += line.ascent() + line.descent();
            width = std::max(width, line.naturalTextWidth());
            if (height >= rasterHeight)
                break;
        }
        laid.layout->endLayout();
    }
    laid.bounds = QRectF(0, (rasterHeight - height) / 2, width, height);
    return laid;
}

// The place drawText draws the lines at: in fixed point of 1/64 pixel,
// truncated.
QPointF fixedPoint(QPointF point)
{
    return {std::trunc(point.x() * 64) / 64, std::trunc(point.y() * 64) / 64};
}

void drawWindows(QPainter &painter, const QTextLayout &layout, QPointF origin, const QImage &raster, qreal lineHeight)
{
    QList<QGlyphRun> runs;
    for (int i = 0; i < layout.lineCount(); ++i)
        runs += layout.lineAt(i).glyphRuns();
    std::vector<QList<quint32>> glyphs;
    std::vector<QList<QPointF>> places;
    for (const QGlyphRun &run : std::as_const(runs)) {
        glyphs.push_back(run.glyphIndexes());
        places.push_back(run.positions());
    }
    const int width = raster.width();
    const int windowWidth = std::max(WindowPixels, int(WindowLines * lineHeight));
    const int windows = int((qint64(width) + windowWidth - 1) / windowWidth);
    const qreal reach = lineHeight / 2 + ReachPixels;
    // Each window's glyphs in the order drawText draws them: run by run,
    // each run's glyphs in order.
    std::vector<std::vector<GlyphOf>> windowGlyphs(static_cast<size_t>(windows));
    for (int r = 0; r < int(runs.size()); ++r) {
        const QRawFont font = runs[r].rawFont();
        QHash<quint32, QRectF> boxes;
        for (int g = 0; g < int(glyphs[size_t(r)].size()); ++g) {
            const quint32 glyph = glyphs[size_t(r)][g];
            auto box = boxes.constFind(glyph);
            if (box == boxes.constEnd())
                box = boxes.insert(glyph, font.boundingRect(glyph));
            const qreal x = origin.x() + places[size_t(r)][g].x();
            const qreal left = x + std::min<qreal>(0, box->left()) - reach;
            const qreal right = x + std::max<qreal>(0, box->right()) + reach;
            if (right < 0 || left >= width)
                continue;
            const int first = int(std::max<qreal>(0, left) / windowWidth);
            const int last = int(std::min<qreal>(width - 1, right) / windowWidth);
            for (int w = first; w <= last; ++w)
                windowGlyphs[size_t(w)].push_back({r, g});
        }
    }
    QList<quint32> partGlyphs;
    QList<QPointF> partPlaces;
    for (int w = 0; w < windows; ++w) {
        const std::vector<GlyphOf> &inWindow = windowGlyphs[size_t(w)];
        if (inWindow.empty())
            continue;
        painter.setClipRect(QRect(w * windowWidth, 0, windowWidth, raster.height()));
        for (size_t begin = 0; begin < inWindow.size();) {
            const size_t r = size_t(inWindow[begin].run);
            partGlyphs.clear();
            partPlaces.clear();
            size_t end = begin;
            for (; end < inWindow.size() && size_t(inWindow[end].run) == r; ++end) {
                partGlyphs.append(glyphs[r][inWindow[end].glyph]);
                partPlaces.append(places[r][inWindow[end].glyph]);
            }
            QGlyphRun part = runs[qsizetype(r)];
            part.setGlyphIndexes(partGlyphs);
            part.setPositions(partPlaces);
            painter.drawGlyphRun(origin, part);
            begin = end;
        }
    }
}

} // namespace

void TextLineRaster::draw(QImage &raster, const QFont &font, const QString &text)
{
    if (raster.isNull() || text.isEmpty())
        return;
    QPainter painter(&raster);
    painter.setFont(font);
    painter.setPen(Qt::white);
    const QString line = asSingleLine(text);
    const QRectF rect(raster.rect());
    // The first variant that fits the raster, or the last.
    qsizetype start = 0;
    Laid laid;
    for (;;) {
        const qsizetype end = line.indexOf(QChar(VariantEnd), start);
        laid = layOut(line.mid(start, end < 0 ? -1 : end - start), painter, raster);
        if (end < 0 || rect.contains(laid.bounds))
            break;
        start = end + 1;
    }
    if (laid.layout->text().isEmpty())
        return;
    drawWindows(painter, *laid.layout, fixedPoint(laid.bounds.topLeft()), raster,
                QFontMetricsF(painter.font(), &raster).height());
}
