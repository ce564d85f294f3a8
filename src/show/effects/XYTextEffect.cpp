/*
 * Draws a line of text into an off-screen image and slides a square sampling window along it, so
 * that each light shows either ink or background. fromXml reads all settings first and then goes
 * through resolveTargets, which has drawRaster fill m_textImage and computeGrid turn light
 * positions into window cells. render samples that image with the grid and the elapsed time, and
 * works the grid out again when the targets are stale. computeGrid must follow drawRaster, because
 * it copies the image size that sampling uses as its bounds.
 */
#include "show/effects/XYTextEffect.h"

#include "color/VTColor.h"
#include "model/FrameWorkers.h"
#include "model/Light.h"
#include "model/StorableText.h"
#include "show/EffectType.h"
#include "show/EffectXml.h"
#include "show/effects/CycleTime.h"
#include "show/effects/MapRaster.h"
#include "show/effects/TextDrawBudget.h"
#include "show/effects/TextLineRaster.h"

#include <QFontMetrics>
#include <QGuiApplication>

#include <algorithm>
#include <limits>

namespace {

// The bounding box starts inverted, so the first fixture sets it.
constexpr int EmptyMin = std::numeric_limits<int>::max();
constexpr int EmptyMax = -std::numeric_limits<int>::max();
// A smoothed sample averages the 3 x 3 block around it.
constexpr int SmoothBlock = 9;

// Any alpha held in the QColor is dropped; only the alpha argument counts, limited to 0..1.
VTColor opaqueRgb(const QColor &color, double alpha)
{
    VTColor rgb = VTColor::fromRgb(color.red(), color.green(), color.blue());
    rgb.setAlphaF(std::clamp(alpha, 0.0, 1.0));
    return rgb;
}

} // namespace

XYTextEffect::XYTextEffect(MapModel *model, TargetGroupId groupId, const QDomElement *node)
    : Effect(model, groupId)
    , m_text(QStringLiteral("Hello"))
    , m_fgColor(Qt::red)
    , m_bgColor(Qt::black)
{
    m_type = EffectTypeNames::Text;
    // With a null node nothing is drawn yet: m_rasterDirty stays true and the first resolveTargets
    // draws the default text.
    XYTextEffect::fromXml(node);
}

QDomElement XYTextEffect::toXml(QDomDocument &document)
{
    using namespace EffectXml;
    using T = EffectXmlTag;
    QDomElement element = createXmlElement(document);
    appendText(element, T::Text, m_text);
    appendText(element, T::Font, m_fontName);
    appendText(element, T::FontSize, QString::number(m_fontSize));
    appendText(element, T::Bold, flag(m_bold));
    appendText(element, T::Italic, flag(m_italic));
    appendText(element, T::Smooth, flag(m_smooth));
    // name() writes #rrggbb, so no alpha is saved with the colour.
    appendText(element, T::FgColor, m_fgColor.name());
    appendText(element, T::FgTrans, flag(m_fgTransparency));
    appendText(element, T::BgColor, m_bgColor.name());
    appendText(element, T::BgTrans, flag(m_bgTransparency));
    appendText(element, T::CycleTime, number(m_cycleTime));
    return element;
}

int XYTextEffect::typeId() const
{
    return int(EffectType::Text);
}

quint32 XYTextEffect::cycleTimeMs() const
{
    return CycleTime::ms(m_cycleTime);
}

void XYTextEffect::fromXml(const QDomNode *node)
{
    if (!node)
        return;
    // While this is set, a call of resolveTargets still works out the grid but puts off the
    // raster, which would otherwise be drawn from half-read settings.
    m_readingXml = true;
    readCommonXml(node);
    using namespace EffectXml;
    using T = EffectXmlTag;
    // The targets and their grid follow once, after the last value: a show
    // file's element holds a dozen of them, and thousands of effects.
    bool changed = false;
    forEachChild(node, [this, &changed](int code, const QDomElement &, const QString &text) {
        switch (code) {
        // Smoothing and cycle time are applied while rendering. Neither the raster nor the grid
        // depends on them, so these cases return without setting changed.
        case T::Smooth:
            m_smooth = toFlag(text, false);
            return;
        case T::CycleTime:
            m_cycleTime = toDouble(text, DefaultCycleTime);
            cycleTimeWasChanged();
            return;
        case T::FgColor: m_fgColor = toQColor(text, Qt::red); break;
        case T::BgColor: m_bgColor = toQColor(text, Qt::black); break;
        case T::FgTrans: m_fgTransparency = toFlag(text, false); break;
        case T::BgTrans: m_bgTransparency = toFlag(text, false); break;
        case T::Bold: m_bold = toFlag(text, false); m_rasterDirty = true; break;
        case T::Italic: m_italic = toFlag(text, false); m_rasterDirty = true; break;
        // Stored, as every text of the show file, without what XML cannot
        // carry (StorableText).
        case T::Text: m_text = StorableText::forXml(text); m_rasterDirty = true; break;
        case T::Font: m_fontName = StorableText::forXml(text); m_rasterDirty = true; break;
        case T::FontSize: m_fontSize = toInt(text, DefaultFontSize); m_rasterDirty = true; break;
        default:
            return;
        }
        // Colours and transparency flags get here too, but they leave m_rasterDirty alone, so
        // resolveTargets does not draw the text again for them.
        changed = true;
    });
    // Must be cleared before resolveTargets, which would otherwise skip the drawing.
    m_readingXml = false;
    if (changed) {
        resolveTargets();
    } else if (m_rasterDirty) {
        // Reached when the element held none of the settings above but the raster is still due, as
        // for a new effect read from an empty element.
        drawRaster();
        computeGrid();
    }
}

bool XYTextEffect::resolveTargets()
{
    if (m_targets.resolve(m_model, m_groupId))
        MapRaster::restartAtCurrentTick(*this);
    if (m_rasterDirty && !m_readingXml)
        drawRaster();
    // Needed even when the targets are unchanged, since a new raster changes the bounds copied
    // here.
    computeGrid();
    return true;
}

// Counts UTF-16 units: "Hi" costs 16 + 2 = 18, and a plain letter followed by one combining mark
// 16 + 1 + 8 = 25. A character stored as a surrogate pair counts as two costly units.
qsizetype XYTextEffect::drawCost(QStringView text)
{
    qsizetype cost = DrawOverhead;
    for (const QChar c : text)
        cost += c.unicode() < 0x0300 ? 1 : ClusterCost;
    return cost;
}

void XYTextEffect::drawRaster()
{
    // Cleared before any early return, so a text that could not be drawn is not tried again until
    // a setting marks it dirty.
    m_rasterDirty = false;
    m_rasterRefused = false;
    ++m_rasterDraws;
    // Every early return below leaves this null image, whose height of 0 tells computeGrid and the
    // sampling that there is no text.
    m_textImage = QImage();
    // Fonts need the GUI application's font database.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    m_font = QFont(m_fontName.isEmpty() ? QString(DefaultFontFamily) : m_fontName);
    m_font.setBold(m_bold);
    m_font.setItalic(m_italic);
    if (m_text.isEmpty() || m_fontSize < 1)
        return;
    // The text is charged before it is laid out, its raster before it is
    // drawn: laying it out is what its script and marks make costly.
    TextDrawBudget *budget = TextDrawBudget::current();
    // The length is tested first, so a text that is too long takes nothing from the budget.
    // Without an open budget only the fixed limits apply.
    if (m_text.size() > MaxTextLength || (budget && !budget->takeCharacters(drawCost(m_text)))) {
        m_rasterRefused = true;
        return;
    }
    // The whole line, ascenders and descenders included, must fit the
    // raster's height.
    m_font.setPixelSize(m_fontSize);
    QFontMetrics metrics(m_font);
    if (metrics.height() > m_fontSize) {
        // Scales the size by the ratio of wanted to actual height, rounded down: a size of 100
        // with a height of 117 becomes 10000 / 117 = 85. The square is 64 bits wide because it
        // overflows an int from 46341 on, and the lower bound of 1 keeps the pixel size valid.
        m_font.setPixelSize(int(std::max<qint64>(1, qint64(m_fontSize) * m_fontSize / metrics.height())));
        metrics = QFontMetrics(m_font);
    }
    const int width = metrics.horizontalAdvance(m_text);
    if (width < 1)
        return;
    const qint64 pixels = qint64(width) * m_fontSize;
    // Tested before the image is allocated. A width of 20000 at size 4000 makes 80,000,000 pixels,
    // over the limit of 67,108,864, and is refused without touching the pixel budget.
    if (pixels > MaxRasterPixels || (budget && !budget->takePixels(pixels))) {
        m_rasterRefused = true;
        return;
    }
    QImage image(width, m_fontSize, QImage::Format_RGB32);
    if (image.isNull())
        return;
    // A new QImage holds undefined pixels. Black has a red part of 0, which render takes as
    // background.
    image.fill(Qt::black);
    TextLineRaster::draw(image, m_font, m_text);
    m_textImage = image;
}

void XYTextEffect::computeGrid()
{
    ++m_gridPasses;
    const int count = m_targets.count();
    // Lights that are missing keep cell 0, so both vectors always have an entry for each target
    // index.
    m_gridX.assign(size_t(count), 0);
    m_gridY.assign(size_t(count), 0);
    m_minX = m_minY = EmptyMin;
    m_maxX = m_maxY = EmptyMax;
    for (int i = 0; i < count; ++i) {
        const Light *light = m_targets.light(i);
        if (!light)
            continue;
        const Pose pose = light->pose();
        // The minimum and maximum tests are separate, not alternatives, because the first light
        // has to set both.
        if (pose.x < m_minX)
            m_minX = MapRaster::truncToInt(pose.x);
        if (pose.x > m_maxX)
            m_maxX = MapRaster::truncToInt(pose.x);
        if (pose.y < m_minY)
            m_minY = MapRaster::truncToInt(pose.y);
        if (pose.y > m_maxY)
            m_maxY = MapRaster::truncToInt(pose.y);
    }
    m_rasterWidth = m_textImage.width();
    m_rasterHeight = m_textImage.height();
    // The cells stay 0 here; with no raster, sampling finds every place outside.
    if (m_rasterHeight == 0)
        return;
    // Fixtures that all share one column (or row) sample the middle of the
    // window in that direction.
    const double last = m_fontSize - 1.0;
    for (int i = 0; i < count; ++i) {
        const Light *light = m_targets.light(i);
        if (!light)
            continue;
        const Pose pose = light->pose();
        // Scaled by size minus one, so a fraction of 1 lands on the last cell, not past it. At
        // size 100 a fraction of 0.5 gives 49.5, cut to 49.
        m_gridX[size_t(i)] = MapRaster::truncToInt(MapRaster::spanFraction(pose.x, m_minX, m_maxX) * last);
        m_gridY[size_t(i)] = MapRaster::truncToInt(MapRaster::spanFraction(pose.y, m_minY, m_maxY) * last);
    }
}

int XYTextEffect::redAt(int column, int row) const
{
    // Does no bounds check: the caller must pass a place inside the image. The cast relies on the
    // 32-bit format chosen in drawRaster.
    return qRed(reinterpret_cast<const QRgb *>(m_textImage.constScanLine(row))[column]);
}

// Places are 64 bits wide: a font size from a file may lie anywhere in the
// range of int, and the raster's offsets with it.
int XYTextEffect::sampleRed(qint64 column, qint64 row) const
{
    auto inside = [this](qint64 x, qint64 y) {
        return x >= 0 && y >= 0 && x < m_rasterWidth && y < m_rasterHeight;
    };
    if (!inside(column, row))
        return -1;
    // If both diagonal corners are inside, the whole 3 x 3 block is. Samples on the raster's
    // border are read unsmoothed.
    if (!m_smooth || !inside(column - 1, row - 1) || !inside(column + 1, row + 1))
        return redAt(int(column), int(row));
    int sum = 0;
    for (qint64 y = row - 1; y <= row + 1; ++y) {
        for (qint64 x = column - 1; x <= column + 1; ++x)
            sum += redAt(int(x), int(y));
    }
    // Three white pixels out of nine give 765 / 9 = 85, above InkThreshold, while two give 56.
    // Smoothing therefore thickens strokes as well as dropping lone dots.
    return sum / SmoothBlock;
}

void XYTextEffect::render()
{
    if (m_targets.isStale()) {
        // Only the grid is redone: the raster does not depend on the lights.
        m_targets.resolve(m_model, m_groupId);
        computeGrid();
    }
    const double width = m_rasterWidth;
    const double height = m_rasterHeight;
    // A cycle shorter than a millisecond cannot be divided into: the window
    // then stays before the raster, as it does for a cycle of 0 or less.
    double fraction = 0.0;
    CycleTime::fraction(quint32(getElapsedMs()), m_cycleTime, &fraction);
    // Runs from -height, with the window wholly before the text, to width, with it wholly past.
    // For a raster of 400 x 100, half a cycle gives 0.5 * 500 - 100 = 150.
    m_scroll = fraction * (width + height) - height;

    const double t = m_transparency;
    const VTColor outside = opaqueRgb(m_bgColor, 1.0 - t);
    const VTColor ink = opaqueRgb(m_fgColor, 1.0);
    const VTColor paper = opaqueRgb(m_bgColor, 1.0);
    // This is 0 whenever a raster exists, since it is drawn exactly m_fontSize tall.
    const qint64 top = qint64(m_rasterHeight) - m_fontSize;
    // Truncation goes towards zero, so cell 0 at a scroll of -0.5 gives 0; the shift makes it -1,
    // still before the text. It applies to all cells while the scroll is 0 or less.
    const int shift = m_scroll <= 0.0 ? 1 : 0;
    const double scroll = m_scroll;
    Light *const *lights = m_targets.lights();
    forFrameRanges(m_targets.count(), m_targets.distinct(), [&](qsizetype begin, qsizetype end, int) {
        for (qsizetype i = begin; i < end; ++i) {
            Light *light = lights[i];
            if (!light)
                continue;
            const qint64 column = top + MapRaster::truncToInt(m_gridX[size_t(i)] + scroll) - shift;
            const qint64 row = top + m_gridY[size_t(i)];
            const int red = sampleRed(column, row);
            if (red < 0) {
                light->setColor(outside, m_priority);
                continue;
            }
            const double a = red > InkThreshold ? 1.0 : 0.0;
            // The share of the colour that is see-through. With t = 0.25 and only the foreground
            // flag set, ink gives 1 - 0.75 * 0 = 1 and vanishes, while background keeps 0.25. The
            // background flag alone does the reverse.
            double hidden = t;
            if (m_fgTransparency && m_bgTransparency)
                hidden = 1.0;
            else if (m_fgTransparency)
                hidden = 1.0 - (1.0 - t) * (1.0 - a);
            else if (m_bgTransparency)
                hidden = 1.0 - (1.0 - t) * a;
            VTColor color = a > 0.0 ? ink : paper;
            color.setAlphaF(std::clamp(1.0 - hidden, 0.0, 1.0));
            light->setColor(color, m_priority);
        }
    });
}
