/*
 * Colours the lights of a target group from a still image that slides and zooms under a raster
 * laid over their map positions. Resolving the targets gives each light an integer cell; render()
 * turns the cells into image coordinates for the current point of the cycle, samples the image
 * there and writes an output and a display colour per light. The cell vectors run parallel to the
 * target list, so a newly resolved list needs its cells computed before a frame reads them.
 * render() sets the background and fade values before the ranges run, and the samplers only read
 * them.
 */
#include "show/effects/ImageEffect.h"

#include "color/DisplayColor.h"
#include "color/VTColorStorage.h"
#include "model/FileSystemName.h"
#include "model/FrameWorkers.h"
#include "model/Light.h"
#include "model/StorableText.h"
#include "show/EffectType.h"
#include "show/EffectXml.h"
#include "show/LightPrefetch.h"
#include "show/effects/CycleTime.h"
#include "show/effects/MapRaster.h"

#include <algorithm>
#include <cmath>

namespace {

// The pixel column (or row) of a sample coordinate, rounded down, with the
// fraction towards the next one. Coordinates far off the image (or not
// numbers, as a zoom of 0 gives) all land on one column well outside it.
void pixelIndex(double coordinate, int size, int &index, double &fraction)
{
    const double floored = std::floor(coordinate);
    // Negated so that NaN, which fails both comparisons, also ends here and never reaches the int
    // conversion. From -2 even the next column, -1, is outside the image. A coordinate of -0.25
    // passes and gives index -1 with fraction 0.75.
    if (!(floored >= -2.0 && floored <= double(size) + 1.0)) {
        index = -2;
        fraction = 0.0;
        return;
    }
    index = int(floored);
    fraction = coordinate - floored;
}

// A cell's offset in image pixels at a zoom; at a zoom of 0 the image has
// shrunk to the point under the raster's middle cell.
double cellOffset(int cell, double scale)
{
    if (scale != 0.0)
        return cell / scale;
    if (cell == 0)
        return 0.0;
    return cell > 0 ? HUGE_VAL : -HUGE_VAL;
}

int channel(double value)
{
    return std::clamp(int(value), 0, 255);
}

// VTColor::fromRgb(red, green, blue) followed by setAlphaF(alpha), for
// components 0..255, stored in place: every fixture of the picture takes
// one, and the components need no range check again.
void storeRgb8(VTColor &colour, int red, int green, int blue, double alpha)
{
    using namespace VTColorStorage;
    if (!inUnit(alpha)) {
        colour = VTColor::fromRgb(red, green, blue);
        colour.setAlphaF(alpha);
        return;
    }
    // The Sample is reused from light to light, so the earlier colour is cleared before the fields
    // are set one by one.
    colour.clear();
    colour.spec = VTColor::Rgb;
    colour.alpha = fromF(alpha);
    colour.ct.rgb.red = from8(red);
    colour.ct.rgb.green = from8(green);
    colour.ct.rgb.blue = from8(blue);
}

} // namespace

ImageEffect::ImageEffect(MapModel *model, TargetGroupId groupId, const QDomElement *node)
    : Effect(model, groupId)
    , m_transparentColor(Qt::black)
    , m_bgColor(Qt::black)
{
    m_type = EffectTypeNames::ImageScroll;
    ImageEffect::fromXml(node);
}

QDomElement ImageEffect::toXml(QDomDocument &document)
{
    using namespace EffectXml;
    using T = EffectXmlTag;
    QDomElement element = createXmlElement(document);
    // Only the path is saved, not the pixels, so fromXml() has to load the file again.
    appendText(element, T::ImageFile, m_imageFile);
    appendText(element, T::CycleTime, number(m_cycletime));
    appendText(element, T::StartX, number(m_startX));
    appendText(element, T::StartY, number(m_startY));
    appendText(element, T::EndX, number(m_endX));
    appendText(element, T::EndY, number(m_endY));
    appendText(element, T::StartScale, number(m_startScale));
    appendText(element, T::EndScale, number(m_endScale));
    appendText(element, T::Smooth, flag(m_smooth));
    appendText(element, T::TransColor, m_transparentColor.name());
    appendText(element, T::TransEnabled, flag(m_transparentEnabled));
    appendText(element, T::BgColor, m_bgColor.name());
    return element;
}

int ImageEffect::typeId() const
{
    return int(EffectType::ImageScroll);
}

quint32 ImageEffect::cycleTimeMs() const
{
    return CycleTime::ms(m_cycletime);
}

void ImageEffect::fromXml(const QDomNode *node)
{
    if (!node)
        return;
    readCommonXml(node);
    using namespace EffectXml;
    using T = EffectXmlTag;
    // An absent element leaves its member unchanged. The image file and the cycle time go through
    // their setters because more has to follow than the assignment: the load and the cycle time
    // notification.
    forEachChild(node, [this](int code, const QDomElement &, const QString &text) {
        switch (code) {
        case T::TransColor: m_transparentColor = toColor(text, VTColor(Qt::black)); break;
        case T::BgColor: m_bgColor = toColor(text, VTColor(Qt::black)); break;
        case T::TransEnabled: m_transparentEnabled = toFlag(text, false); break;
        case T::Smooth: m_smooth = toFlag(text, true); break;
        case T::ImageFile: setImageFile(text); break;
        case T::CycleTime: setCycleTime(toDouble(text, DefaultCycleTime)); break;
        case T::StartX: m_startX = toDouble(text, 0.0); break;
        case T::StartY: m_startY = toDouble(text, 0.0); break;
        case T::EndX: m_endX = toDouble(text, 0.0); break;
        case T::EndY: m_endY = toDouble(text, 0.0); break;
        case T::StartScale: m_startScale = toDouble(text, DefaultScale); break;
        case T::EndScale: m_endScale = toDouble(text, DefaultScale); break;
        default: break;
        }
    });
}

void ImageEffect::setImageFile(const QString &path)
{
    m_imageFile = StorableText::forXml(path);
    loadImage();
}

void ImageEffect::setLoadButton(const QVariant &)
{
    // resolveTargets() loads the file only while this flag is false.
    m_imageLoaded = false;
    resolveTargets();
}

void ImageEffect::setCycleTime(double seconds)
{
    m_cycletime = seconds;
    cycleTimeWasChanged();
}

void ImageEffect::loadImage()
{
    QImage image;
    const bool loaded = !m_imageFile.isEmpty() && image.load(FileSystemName::path(m_imageFile));
    // A failed load leaves the image empty: an effect that showed an image
    // before shows the background colour from now on.
    m_image = loaded ? image.convertToFormat(QImage::Format_RGB32) : QImage();
    // An empty image has width and height 0, so pixelAt() rejects every coordinate before it
    // touches a scan line.
    m_imageWidth = m_image.width();
    m_imageHeight = m_image.height();
    if (!loaded)
        return;
    // A later failed load does not clear this, so render() goes on and paints the background.
    // Until a first load succeeds it stays false and render() writes nothing.
    m_imageLoaded = true;
    m_imageSize = MapRaster::sizeLabel(m_imageWidth, m_imageHeight);
    emit updateImageSizeLabel(m_imageSize);
}

bool ImageEffect::resolveTargets()
{
    if (!m_targets.resolve(m_model, m_groupId))
        return true;
    MapRaster::restartAtCurrentTick(*this);
    if (!m_imageLoaded)
        loadImage();
    computeCells();
    return true;
}

void ImageEffect::computeCells()
{
    double minX, minY, maxX, maxY;
    m_targets.bounds(minX, minY, maxX, maxY);
    const int count = m_targets.count();
    // Null lights keep cell 0, so index i means the same light here and in the target list.
    m_cellX.assign(size_t(count), 0);
    m_cellY.assign(size_t(count), 0);
    for (int i = 0; i < count; ++i) {
        const Light *light = m_targets.light(i);
        if (!light)
            continue;
        const Pose pose = light->pose();
        // Rounded down, so that a fixture exactly one cell left of the middle
        // lands in cell -1 and the raster has no gap.
        const double fx = (pose.x - minX - (maxX - minX) * 0.5) / MapRaster::CellUnits;
        const double fy = (pose.y - minY - (maxY - minY) * 0.5) / MapRaster::CellUnits;
        // With minX 100 and maxX 148 the middle is 124: a light at 130 gives 0.5 and cell 0, one
        // at 118 gives -0.5 and cell -1. Truncation alone would put both in cell 0.
        m_cellX[size_t(i)] = MapRaster::truncToInt(std::floor(fx));
        m_cellY[size_t(i)] = MapRaster::truncToInt(std::floor(fy));
    }
    m_outputSize = m_targets.cellSizeLabel();
    emit updateOutputSizeLabel(m_outputSize);
}

bool ImageEffect::pixelAt(int x, int y, QRgb &pixel) const
{
    if (x < 0 || y < 0 || x >= m_imageWidth || y >= m_imageHeight)
        return false;
    // The cast relies on loadImage() having converted the image to four bytes per pixel.
    pixel = reinterpret_cast<const QRgb *>(m_image.constScanLine(y))[x];
    return true;
}

QRgb ImageEffect::pixelOr(int x, int y, QRgb outside) const
{
    QRgb pixel;
    return pixelAt(x, y, pixel) ? pixel : outside;
}

bool ImageEffect::isTransparent(QRgb pixel) const
{
    return VTColor::fromRgb(qRed(pixel), qGreen(pixel), qBlue(pixel)) == m_transparentColor;
}

void ImageEffect::sampleNearest(double u, double v, Sample &sample) const
{
    int column, row;
    double fu, fv;
    pixelIndex(u, m_imageWidth, column, fu);
    pixelIndex(v, m_imageHeight, row, fv);
    QRgb pixel;
    if (pixelAt(column, row, pixel)) {
        sample.output = VTColor::fromRgb(qRed(pixel), qGreen(pixel), qBlue(pixel));
        sample.shown = QColor(qRed(pixel), qGreen(pixel), qBlue(pixel));
        if (m_transparentEnabled && sample.output == m_transparentColor) {
            sample.output.setAlphaF(0.0);
            sample.shown.setAlphaF(0.0);
        } else {
            applyTransparency(sample.output, sample.shown, 1.0);
        }
        return;
    }
    // Outside the image the background keeps its own alpha and is not compared with the
    // transparent colour.
    sample.output = m_bgColor;
    sample.shown = m_bgShown;
    const double alpha = alphaF(m_bgColor);
    sample.shown.setAlphaF(alpha);
    applyTransparency(sample.output, sample.shown, alpha);
}

void ImageEffect::sampleSmooth(double u, double v, Sample &sample) const
{
    int column, row;
    double fu, fv;
    pixelIndex(u, m_imageWidth, column, fu);
    pixelIndex(v, m_imageHeight, row, fv);
    const QRgb p00 = pixelOr(column, row, m_bgRgb);
    const QRgb p01 = pixelOr(column, row + 1, m_bgRgb);
    const QRgb p10 = pixelOr(column + 1, row, m_bgRgb);
    const QRgb p11 = pixelOr(column + 1, row + 1, m_bgRgb);
    // The weights add up to 1, and the nearer pixel gets more. With fu 0.25 and fv 0.5 they are
    // 0.375, 0.375, 0.125 and 0.125, so a red of 200 in p00 and p01 and 0 in the others mixes to
    // 150.
    const double w00 = (1.0 - fu) * (1.0 - fv);
    const double w01 = (1.0 - fu) * fv;
    const double w10 = fu * (1.0 - fv);
    const double w11 = fu * fv;
    auto mixed = [&](int (*component)(QRgb)) {
        return channel(component(p00) * w00 + component(p01) * w01 + component(p10) * w10
                       + component(p11) * w11);
    };
    const int red = mixed(qRed);
    const int green = mixed(qGreen);
    const int blue = mixed(qBlue);
    double alpha = 1.0;
    if (m_transparentEnabled) {
        // Adds up the weights of the transparent pixels: if p00 and p01 match in the example
        // above, 0.75 is hidden and alpha is 0.25. Their colour still takes part in the mix, and a
        // background standing in for an outside pixel is compared too.
        const double hidden = isTransparent(p00) * w00 + isTransparent(p01) * w01
            + isTransparent(p10) * w10 + isTransparent(p11) * w11;
        alpha = std::clamp(1.0 - hidden, 0.0, 1.0);
    }
    if (alpha == 1.0 && m_fadeAlpha.valid) {
        // What applyTransparency makes of an opaque sample, its alpha taken
        // from the frame's.
        storeRgb8(sample.output, red, green, blue, 1.0);
        sample.output.alpha = m_fadeAlpha.stored;
        // Multiplying by 0x0101 widens 8 bits to 16 by repeating the byte: 0x80 becomes 0x8080 and
        // 255 becomes 65535.
        sample.shown = QColor(QColor::Rgb, m_fadeAlpha.shown16, ushort(red * 0x0101), ushort(green * 0x0101),
                              ushort(blue * 0x0101));
        return;
    }
    storeRgb8(sample.output, red, green, blue, alpha);
    sample.shown = QColor(red, green, blue);
    if (alpha != 1.0)
        sample.shown.setAlphaF(alpha);
    applyTransparency(sample.output, sample.shown, alpha);
}

LightRuns ImageEffect::writtenLights() const
{
    return m_targets.runs();
}

bool ImageEffect::paintsOpaque(double transparency) const
{
    if (!m_imageLoaded || transparency > 0.0 || m_transparentEnabled)
        return false;
    // Smooth sampling takes the background's components alone, nearest
    // sampling the background colour as it is.
    return m_smooth || m_bgColor.alpha == VTColorStorage::MaxStored;
}

void ImageEffect::render()
{
    // Unlike resolveTargets(), this leaves the clock running. The cells are recomputed whatever
    // resolve() returns, so that they match the list's count.
    if (m_targets.isStale()) {
        m_targets.resolve(m_model, m_groupId);
        computeCells();
    }
    if (!m_imageLoaded)
        return;
    m_bgShown = toDisplayColor(m_bgColor);
    m_bgRgb = qRgb(m_bgColor.red8(), m_bgColor.green8(), m_bgColor.blue8());
    // Reset each frame, or the alpha of an ended fade would stay valid.
    m_fadeAlpha = TransparentAlpha {};
    if (transparency() > 0.0) {
        // The transparency sets the same alpha on every opaque sample.
        VTColor probe;
        storeRgb8(probe, 0, 0, 0, 1.0);
        m_fadeAlpha = transparentAlphaOf(probe, QColor(0, 0, 0));
    }

    const quint32 cycle = cycleTimeMs();
    // The fraction of the cycle that has passed, from 0 up to but not including 1: 12500 ms in a
    // cycle of 5000 gives 2500 / 5000 = 0.5, halfway between the start and end values. A cycle of
    // 0 holds the start values.
    const double h = cycle ? double(quint32(getElapsedMs()) % cycle) / cycle : 0.0;
    const double scale = m_startScale + (m_endScale - m_startScale) * h;
    const double baseU = m_startX + (m_endX - m_startX) * h;
    const double baseV = m_startY + (m_endY - m_startY) * h;

    Light *const *lights = m_targets.lights();
    forFrameRanges(m_targets.count(), m_targets.distinct(), [&](qsizetype begin, qsizetype end, int) {
        // One per range, so that threads do not share it; both samplers set both colours on every
        // path, so nothing carries over between lights.
        Sample sample;
        for (qsizetype i = begin; i < end; ++i) {
            // Never ahead into another thread's range.
            prefetchLightAhead(lights, end, i);
            Light *light = lights[i];
            if (!light)
                continue;
            // With baseU 50 and a scale of 2, cell 4 reads at 52 and cell 5 at 52.5: a larger
            // scale spreads a pixel over more cells.
            const double u = baseU + cellOffset(m_cellX[size_t(i)], scale);
            const double v = baseV + cellOffset(m_cellY[size_t(i)], scale);
            if (m_smooth)
                sampleSmooth(u, v, sample);
            else
                sampleNearest(u, v, sample);
            light->setColor(sample.output, m_priority);
            light->setDisplayColor(sample.shown, m_priority);
        }
    });
}
