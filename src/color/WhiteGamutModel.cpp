/*
 * Models the range of white light in xy: how far tint may go at each CCT, where that range lies on
 * a picture, and which screen colour a white gets. The constructor builds the tint limits, a band
 * picture, a paler lookup picture and the boundary, later steps reading what earlier ones left.
 * Display colours are then sampled from the lookup picture by CCT and tint, through a fixed cache
 * that lookups write to. Free functions draw the locus, gamut edge and ticks onto a caller's
 * image; the ColorPickerLib ones forward to a picker instance with its own pictures and cache.
 */
#include "color/WhiteGamutModel.h"

#include "color/WhiteChromaticity.h"

#include <QFont>
#include <QFontMetrics>
#include <QLineF>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

// Margins of the white range, as fractions of the full tint.
constexpr int gamutMargin = int(32767 * 0.05);   // 1638: kept clear of the RGB gamut edge
constexpr int bandOverhang = int(32767 * 0.03);  // 983: bands reach past the range
constexpr int bandWidth = int(10 * 1.2);         // 12 K: neighbouring bands overlap
// The limits found by the search can lie up to one such step below the true gamut edge, before the
// margin is taken off.
constexpr int tintSearchStep = 50;
// Above 3100 K the whole tint range fits the gamut; 3050..3100 K ramps up to it.
constexpr int rampStartCct = 3050;
constexpr int rampEndCct = 3100;
// Intervals on each half of a side, so a half contributes 51 points, both ends included.
constexpr int boundarySideSteps = 50;

// Factor on the HSV saturation at a band's outer edge: a saturation of 200 becomes 170 here, but
// 50 with the lookup factor, so sampled display colours are paler than the band picture.
constexpr double bandSaturation = 0.85;
constexpr double lookupSaturation = 0.25;
constexpr int lookupOverhangSteps = 50;   // lookup bands reach 500 K beyond the range
constexpr int lookupUnderhangSteps = 5;

// The background picture's frame in CIE xy.
constexpr double pictureLeft = 0.1;
constexpr double pictureRight = 0.7;
constexpr double pictureTop = 0.65;
constexpr double pictureBottom = 0.0;

// The red and green primaries of sRGB.
const QPointF srgbRed(0.64, 0.33);
const QPointF srgbGreen(0.30, 0.60);

// Tolerance for points that lie just outside the boundary polygon, for example between two of its
// vertices or through rounding.
constexpr double sameChromaticity = 0.001;   // CIE 1960 uv
// Alpha is stored over the full 32-bit range, so dividing by this gives 0..1.
constexpr double maxStoredAlpha = 4294967295.0;

// The gradient runs horizontally, so any row would give the same colour; the gradient image only
// has to be taller than this.
constexpr int gradientSampleRow = 5;

constexpr int locusPenWidth = 6;
constexpr int cornerPenWidth = 4;

// Must stay in ascending CCT: buildBoundary takes the first and last entries as the warm and cool
// ends of the white range, so changing either moves the range itself and not just a tick.
const CctTick cctTicks[WhiteGamutModel::cctTickCount] = {
    {2000, 1.0, true, true, false, 0, 5},    {2700, 1.0, true, true, true, -95, -35},
    {3000, 0.25, true, true, true, 0, 0},    {3500, 0.25, true, true, false, 0, 5},
    {4000, 1.0, true, true, true, 0, 0},     {4500, 0.25, true, true, true, 0, 0},
    {5000, 0.25, true, true, false, 20, 5},  {5700, 0.25, true, true, true, -10, 0},
    {6500, 1.0, true, true, true, 0, 0},     {10000, 1.0, true, true, true, 0, 0},
};

// The chromaticity conversion refuses a CCT outside 1900..11000 and leaves x = y = 0, which would
// map to a point far off the picture. Clamping first sends 11400 K to the 11000 K point instead.
int clampCct(int cct)
{
    return std::clamp(cct, WhiteChromaticity::cctLowerLimit(), WhiteChromaticity::cctUpperLimit());
}

// A pixel coordinate from a real; far-off and NaN values stay inside int.
int toCoordinate(double v)
{
    // NaN passes through std::clamp unchanged, and converting it to int is undefined, so it is
    // handled first.
    if (std::isnan(v))
        return 0;
    // Half the int range leaves headroom for the label offsets added to such a coordinate later.
    return int(std::clamp(v, double(INT_MIN / 2), double(INT_MAX / 2)));
}

// Halves go away from zero, so 2.5 gives 3 and -2.5 gives -3; the floor(v + 0.5) in xyToPixel
// would give -2 for the latter.
int roundHalfAway(double v)
{
    return toCoordinate(std::round(v));
}

// The first vertex at the smallest distance (ties keep the earlier one).
template <typename Polygon>
QPointF nearestVertex(const Polygon &polygon, QPointF point)
{
    if (polygon.isEmpty())
        return point;
    // Only vertices are compared, not the edges between them, so the result is as fine as the
    // polygon's spacing. For a NaN point no distance compares smaller and the first vertex is
    // returned.
    QPointF best = polygon.first();
    double bestDistance = WhiteChromaticity::pointDistance(best, point);
    for (const auto &vertex : polygon) {
        const double distance = WhiteChromaticity::pointDistance(QPointF(vertex), point);
        if (distance < bestDistance) {
            best = vertex;
            bestDistance = distance;
        }
    }
    return best;
}

// Luminance and chromaticity as the colour's Yxy form holds them; an invalid
// colour reads its zeroed components.
CieXyY yxyOf(const VTColor &color)
{
    if (color.spec == VTColor::Yxy || color.spec == VTColor::Invalid)
        return {color.ct.yxy.luminance, color.ct.yxy.x, color.ct.yxy.y};
    return color.toXyY();
}

// Cache keys are compared as bits and not as reals: a NaN then matches itself and can hit, while
// 0.0 and -0.0 count as different keys.
quint64 bitsOf(double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

QPen roundPen(int width)
{
    return QPen(QBrush(Qt::black), width, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin);
}

// Both instances are created on first use without a lock, so first calls must not run at the same
// time on two threads.
WhiteGamutModel *sharedInstance = nullptr;
WhiteGamutModel *pickerModel = nullptr;

} // namespace

// --- Instances --------------------------------------------------------------------

WhiteGamutModel *WhiteGamutModel::instance()
{
    if (!sharedInstance)
        sharedInstance = new WhiteGamutModel;
    return sharedInstance;
}

WhiteGamutModel *WhiteGamutModel::pickerInstance()
{
    if (!pickerModel)
        pickerModel = new WhiteGamutModel;
    return pickerModel;
}

// Pointers obtained from pickerInstance() dangle after this. Clearing the pointer lets the next
// pickerInstance() call build a new model; calling this with no instance does nothing.
void WhiteGamutModel::deletePickerInstance()
{
    delete pickerModel;
    pickerModel = nullptr;
}

// The order matters. Painting bands needs the tint limits, the zoom window, and the gradient whose
// width comes from the band image; the boundary needs the tint limits and the band image's size.
WhiteGamutModel::WhiteGamutModel()
{
    buildLowCctMaxTint();
    // Given as top left and bottom right in xy, where y grows upwards: top is 0.475 and the height
    // is negative, -0.23. Code that needs a size therefore takes the absolute value.
    m_zoomWindow = QRectF(QPointF(0.235, 0.475), QPointF(0.54, 0.245));

    m_bandImage = newWindowImage(m_zoomWindow);
    paintBackground(m_bandImage);
    buildGradient(m_bandImage);
    paintBands(m_bandImage, maxCct(), minCct() + cctStep(), bandSaturation);

    m_lookupImage = newWindowImage(m_zoomWindow);
    paintBackground(m_lookupImage);
    paintBands(m_lookupImage, maxCct() + lookupOverhangSteps * cctStep(),
               minCct() - lookupUnderhangSteps * cctStep(), lookupSaturation);

    buildBoundary();
}

WhiteGamutModel::~WhiteGamutModel() = default;

// --- Tables --------------------------------------------------------------------------

void WhiteGamutModel::buildLowCctMaxTint()
{
    // The highest tint (in steps of 50) that the generic RGB profile can still
    // produce, less a margin; the conversion gives opaque black for
    // chromaticities outside that gamut.
    const QColor outOfGamut(0, 0, 0, 255);
    // One table entry per CCT step below the ramp. The search walks down from the full tint and
    // stops at the first tint that the RGB conversion accepts.
    for (int cct = minCct(); cct < rampStartCct; cct += cctStep()) {
        int tint = maxTint();
        int limit = 0;
        bool found = false;
        while (tint >= 0) {
            double x = 0.0;
            double y = 0.0;
            WhiteChromaticity::cctTintToXy(cct, tint, x, y);
            // xyColor asks for full luminance, so black here stands for a refused chromaticity and
            // not for a dark white.
            if (xyColor(x, y) != outOfGamut) {
                // The margin may take the limit below zero: a first hit at tint 1000 gives -638.
                limit = tint - gamutMargin;
                found = true;
                break;
            }
            tint -= tintSearchStep;
        }
        // When no tint was accepted, `tint` has just stepped below zero, so the stored limit is
        // between -50 and -1.
        m_lowCctMaxTint[(cct - minCct()) / cctStep()] = found ? limit : tint;
    }
}

// Three zones: full tint from 3100 K up, the table below 3050 K, and a linear ramp between them
// that lowers the limit towards the warm end.
int WhiteGamutModel::maxTintAt(int cct) const
{
    if (cct >= rampEndCct)
        return maxTint();
    // cachedChromaticity asks for CCT 0 when a colour has no CCT; raising it to minCct() keeps the
    // index from going negative. A CCT between two steps uses the lower step's entry.
    if (cct < rampStartCct)
        return m_lowCctMaxTint[(std::max(cct, minCct()) - minCct()) / cctStep()];
    // At 3090 K the position is 10 / 50 = 0.2, which takes 1638 * 0.22 = 360.36 off the full tint;
    // at 3050 K it is 1 and takes off 1801.8.
    const double rampPosition = (rampEndCct - cct) / double(rampEndCct - rampStartCct);
    return int(maxTint() - gamutMargin * (rampPosition * 1.1));
}

CctTick WhiteGamutModel::cctTick(int i)
{
    if (i < 0 || i >= cctTickCount)
        return CctTick();
    return cctTicks[i];
}

// --- Mappings ------------------------------------------------------------------------

QPoint WhiteGamutModel::xyToPixel(double x, double y, const QImage &image) const
{
    // Linear from the zoom window to the image, rounded to the nearest pixel and not limited to
    // the image. On an image 1000 wide, x = 0.3875 gives 1000 * 0.1525 / 0.305 = 500. Only the
    // image's size is used.
    const double left = m_zoomWindow.left();
    const double top = m_zoomWindow.top();
    const double width = std::abs(m_zoomWindow.width());
    const double height = std::abs(m_zoomWindow.height());
    return QPoint(toCoordinate(std::floor(image.width() * (x - left) / width + 0.5)),
                  toCoordinate(std::floor(image.height() * (top - y) / height + 0.5)));
}

void WhiteGamutModel::pixelToXy(QPoint pixel, double &x, double &y, const QImage &image) const
{
    const double width = std::abs(m_zoomWindow.width());
    const double height = std::abs(m_zoomWindow.height());
    x = m_zoomWindow.left() + width * pixel.x() / image.width();
    // The bracket is the window's lower y, 0.475 - 0.23 = 0.245, so row 0 gives 0.475 and a row
    // equal to the image height gives 0.245. The image must not be empty.
    y = (m_zoomWindow.top() + m_zoomWindow.height()) + height - height * pixel.y() / image.height();
}

bool WhiteGamutModel::cctTintToXy(int cct, int tint, double &x, double &y) const
{
    return WhiteChromaticity::cctTintToXy(cct, tint, x, y);
}

// Clamps the CCT but lets the tint through, because band edges must be able to reach past the
// white range.
QPoint WhiteGamutModel::mapCctTintToPixelUnclamped(int cct, int tint, const QImage &image) const
{
    double x = 0.0;
    double y = 0.0;
    WhiteChromaticity::cctTintToXy(clampCct(cct), tint, x, y);
    return xyToPixel(x, y, image);
}

QPoint WhiteGamutModel::cctTintToPixel(int cct, int tint, const QImage &image) const
{
    // Tints computed from chromaticities far from white can exceed the full range; they land on
    // its edge.
    return mapCctTintToPixelUnclamped(cct, std::clamp(tint, minTint(), maxTint()), image);
}

QPoint WhiteGamutModel::cctToPixel(int cct, const QImage &image) const
{
    return mapCctTintToPixelUnclamped(cct, 0, image);
}

// --- Pictures ------------------------------------------------------------------------

QImage WhiteGamutModel::newWindowImage(const QRectF &window) const
{
    const int width = WhiteGamutConstants::ImageWidth;
    // Keeps x and y at the same scale: 0.23 / 0.305 is about 0.754, so a width of 1000 would give
    // a height of 754.
    const int height = int(std::abs(window.height()) / std::abs(window.width()) * width);
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // The background covers it all; this only keeps a missing picture from
    // leaving undefined pixels.
    image.fill(Qt::white);
    return image;
}

// Scales the part of the background picture under the zoom window to the whole image. With the
// constructor's window the part starts at (0.235 - 0.1) / 0.6 = 22.5 % of the picture's width and
// spans 0.305 / 0.6, about 51 %. Rows count from the top while y grows upwards, hence the
// subtraction from h.
void WhiteGamutModel::paintBackground(QImage &image) const
{
    const QImage picture(QString::fromLatin1(WhiteGamutConstants::BackgroundResource));
    const double w = picture.width();
    const double h = picture.height();
    // The zoom window in the picture's frame.
    const QRectF source(w * (m_zoomWindow.left() - pictureLeft) / (pictureRight - pictureLeft),
                        h - h * (m_zoomWindow.top() - pictureBottom) / (pictureTop - pictureBottom),
                        w * std::abs(m_zoomWindow.width()) / (pictureRight - pictureLeft),
                        h * std::abs(m_zoomWindow.height()) / (pictureTop - pictureBottom));
    QPainter painter(&image);
    painter.drawImage(QRectF(image.rect()), picture, source);
}

void WhiteGamutModel::buildGradient(const QImage &bandImage)
{
    // A gradient that already exists is kept.
    if (!m_gradientImage.isNull())
        return;
    m_gradientImage = QImage(bandImage.width(), WhiteGamutConstants::GradientImageHeight,
                             QImage::Format_ARGB32_Premultiplied);
    m_gradient = QLinearGradient(0.0, 0.0, 1.0, 0.0);
    // Coordinates 0..1 then span the full width of the device painted on, so the stops need no
    // pixel sizes.
    m_gradient.setCoordinateMode(QGradient::StretchToDeviceMode);
    // Cool is on the left: maxCct() is at 0 and minCct() at 1. gradientColorAt uses the same
    // formula and must change with it.
    const auto position = [](int cct) { return (maxCct() - cct) / double(maxCct() - minCct()); };
    m_gradient.setColorAt(position(10000), QColor(0xCC, 0xE5, 0xFF));
    m_gradient.setColorAt(position(4000), QColor(0xFF, 0xFF, 0xFF));
    m_gradient.setColorAt(position(2700), QColor(0xFF, 0xE5, 0xCA));
    m_gradient.setColorAt(position(2000), QColor(0xFF, 0xAF, 0x66));
    QPainter painter(&m_gradientImage);
    painter.fillRect(m_gradientImage.rect(), QBrush(m_gradient));
}

QColor WhiteGamutModel::gradientColorAt(int cct) const
{
    const int width = m_gradientImage.width();
    const int clamped = std::min(std::max(cct, minCct()), maxCct());
    const int x = int((maxCct() - clamped) / double(maxCct() - minCct()) * width);
    // maxCct() computes column 0 and minCct() column `width`, one past the last; the clamp moves
    // both inside, to 2 and width - 2. It needs an image at least 4 pixels wide.
    return m_gradientImage.pixelColor(std::clamp(x, 2, width - 2), gradientSampleRow);
}

// Paints one pair of bands per CCT step, from start down to but not including stop. The start may
// lie beyond the model's range, as it does for the lookup picture.
void WhiteGamutModel::paintBands(QImage &image, int start, int stop, double saturationFactor) const
{
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    // Smoothed edges would mix each band with what lies beneath it and leave visible seams, which
    // would also be sampled as display colours.
    painter.setRenderHint(QPainter::Antialiasing, false);
    // From cool to warm, so a warmer band covers the overlap with its neighbour.
    for (int cct = start; cct > stop; cct -= cctStep()) {
        // The upper side follows the gamut limit of this CCT, while the lower side uses the full
        // tint throughout. Both start at the locus, so together they cover the width of the range.
        paintBand(painter, image, cct, cct - bandWidth, maxTintAt(cct) + bandOverhang,
                  saturationFactor);
        paintBand(painter, image, cct, cct - bandWidth, -(maxTint() + bandOverhang),
                  saturationFactor);
    }
}

// Fills the four-cornered patch between two CCTs, from the locus out to a tint, fading from a
// desaturated version of the real colour at the tint edge to the gradient's colour on the locus.
void WhiteGamutModel::paintBand(QPainter &painter, const QImage &image, int cctA, int cctB,
                                int tint, double saturationFactor) const
{
    const QPoint p1 = mapCctTintToPixelUnclamped(cctA, 0, image);
    const QPoint p2 = mapCctTintToPixelUnclamped(cctA, tint, image);
    const QPoint p3 = mapCctTintToPixelUnclamped(cctB, 0, image);
    const QPoint p4 = mapCctTintToPixelUnclamped(cctB, tint, image);
    // The corners go round the outline: out along cctA, back along cctB. In the order p1, p2, p3,
    // p4 the sides would cross and fill a bow tie.
    const QPolygon quad({p1, p2, p4, p3, p1});
    const QPointF locusEdgeMiddle(roundHalfAway((p1.x() + p3.x()) / 2.0),
                                  roundHalfAway((p1.y() + p3.y()) / 2.0));
    const QPointF tintEdgeMiddle(roundHalfAway((p2.x() + p4.x()) / 2.0),
                                 roundHalfAway((p2.y() + p4.y()) / 2.0));

    double x = 0.0;
    double y = 0.0;
    WhiteChromaticity::cctTintToXy(cctA, tint, x, y);
    const QColor real = xyColor(x, y);
    // A grey has hue -1, which fromHsv accepts, so the hue can be passed on unchecked.
    const QColor outer = QColor::fromHsv(real.hue(), int(real.saturation() * saturationFactor),
                                         real.value(), 255);

    QLinearGradient fade(tintEdgeMiddle, locusEdgeMiddle);
    fade.setColorAt(0.0, outer);
    // The bands on both sides of the locus take this colour for the same cctB, so they meet
    // without a step in colour.
    fade.setColorAt(1.0, gradientColorAt(cctB));
    painter.setBrush(fade);
    painter.drawPolygon(quad, Qt::OddEvenFill);
}

// Walks once round the white range: upper edge from cool to warm, down the warm side, lower edge
// back to cool, and up the cool side to the start. containsPoint needs this unbroken order. The
// locus point on each side and the corners occur twice, which does no harm.
void WhiteGamutModel::buildBoundary()
{
    const auto add = [this](int cct, int tint) {
        double x = 0.0;
        double y = 0.0;
        WhiteChromaticity::cctTintToXy(cct, tint, x, y);
        m_boundaryXy.append(QPointF(x, y));
    };
    const int warmEnd = cctTicks[0].cct;
    const int coolEnd = cctTicks[cctTickCount - 1].cct;
    // Held as a real so that n / steps below is a real division; with integers it would be 0 for
    // every n under 50.
    const double steps = boundarySideSteps;
    // At 10 K steps from 2000 to 10000 K this is 2 * 801 + 4 * 51 = 1806 points, exactly what the
    // loops add.
    m_boundaryXy.reserve(2 * ((coolEnd - warmEnd) / cctStep() + 1) + 4 * (boundarySideSteps + 1));

    for (int cct = coolEnd; cct >= warmEnd; cct -= cctStep())   // upper edge
        add(cct, maxTintAt(cct));
    const int warmLimit = maxTintAt(warmEnd);                    // warm side
    for (int n = boundarySideSteps; n >= 0; --n)
        add(warmEnd, int(n / steps * warmLimit));
    for (int i = 0; i <= boundarySideSteps; ++i)
        add(warmEnd, int(minTint() * i / steps));
    for (int cct = warmEnd; cct <= coolEnd; cct += cctStep())   // lower edge
        add(cct, minTint());
    for (int n = boundarySideSteps; n >= 0; --n)                 // cool side
        add(coolEnd, int(minTint() * n / steps));
    // The cool end, 10000 K, lies above the ramp, where the limit is the full tint, so this ends
    // on the point where the walk began.
    for (int i = 0; i <= boundarySideSteps; ++i)
        add(coolEnd, int(maxTint() * i / steps));

    // The pixel polygon is tied to the band image's size. Pixels passed to containsPixel and
    // nearestBoundaryPixel must come from an image of the same size.
    m_boundaryPixels.clear();
    m_boundaryPixels.reserve(m_boundaryXy.size());
    for (const QPointF &xy : std::as_const(m_boundaryXy))
        m_boundaryPixels.append(xyToPixel(xy.x(), xy.y(), m_bandImage));
}

// --- White range ---------------------------------------------------------------------

bool WhiteGamutModel::containsPixel(QPoint pixel) const
{
    return m_boundaryPixels.containsPoint(pixel, Qt::OddEvenFill);
}

QPoint WhiteGamutModel::nearestBoundaryPixel(QPoint pixel) const
{
    const QPointF nearest = nearestVertex(m_boundaryPixels, QPointF(pixel));
    return QPoint(roundHalfAway(nearest.x()), roundHalfAway(nearest.y()));
}

QPointF WhiteGamutModel::nearestInRange(QPointF xy) const
{
    // A point inside is returned unchanged, which chromaticityInRange relies on to get a distance
    // of 0.
    if (m_boundaryXy.containsPoint(xy, Qt::OddEvenFill))
        return xy;
    return nearestVertex(m_boundaryXy, xy);
}

bool WhiteGamutModel::chromaticityInRange(double x, double y) const
{
    const QPointF nearest = nearestInRange(QPointF(x, y));
    // The nearest vertex is chosen by distance in xy, but the tolerance is measured in uv. A point
    // without a uv form has infinite distance and is out of range.
    return WhiteChromaticity::uvDistance(x, y, nearest.x(), nearest.y()) < sameChromaticity;
}

// Luminance and alpha are carried over; only the chromaticity moves, to the nearest boundary
// vertex when it lies outside. The result is in Yxy form whatever form came in.
VTColor WhiteGamutModel::clampToWhiteRange(const VTColor &color) const
{
    const CieXyY yxy = yxyOf(color);
    const QPointF q = nearestInRange(QPointF(yxy.x, yxy.y));
    VTColor result;
    result.setYxyF(yxy.Y, q.x(), q.y(), color.alpha / maxStoredAlpha, 0);
    return result;
}

bool WhiteGamutModel::isInWhiteRange(const VTColor &color) const
{
    // Black gives no light, so its chromaticity is not tested.
    if (color.isBlack())
        return true;
    const CieXyY yxy = yxyOf(color);
    return chromaticityInRange(yxy.x, yxy.y);
}

// --- Colours -------------------------------------------------------------------------

VTColor WhiteGamutModel::defaultColor() const
{
    return VTColor(QColor(Qt::white));
}

VTColor WhiteGamutModel::defaultWhite() const
{
    double x = 0.0;
    double y = 0.0;
    // 4000 K is within the conversion's limits, so the result need not be checked.
    WhiteChromaticity::blackBodyXy(4000, x, y);
    VTColor white;
    white.setChromaX(x);
    white.setChromaY(y);
    white.setLuminance(1.0);
    return white;
}

// Full luminance and full alpha, so the result depends on the chromaticity alone.
QColor WhiteGamutModel::xyColor(double x, double y) const
{
    VTColor color;
    color.setYxyF(1.0, x, y, 1.0, 0);
    return color.toQColor();
}

QColor WhiteGamutModel::zoomColorAt(int cct, int tint) const
{
    return m_lookupImage.pixelColor(cctTintToPixel(cct, tint, m_lookupImage));
}

bool WhiteGamutModel::isChromaticityColor(const VTColor &color)
{
    return color.spec == VTColor::Yxy
           || (color.spec == VTColor::Nchannel && color.fromChromaticity() == 1);
}

QColor WhiteGamutModel::displayColor(const VTColor &color)
{
    return displayColorFor(color, color.spec);
}

// The caller's spec, not the colour's own, selects the path. Chromaticity colours in the white
// range get hue and saturation from the lookup picture; everything else goes through the colour's
// own RGB conversion.
QColor WhiteGamutModel::displayColorFor(const VTColor &color, int spec)
{
    const bool chromaticityKind =
        spec == VTColor::Yxy || (spec == VTColor::Nchannel && isChromaticityColor(color));
    if (!chromaticityKind)
        return color.toQColor();

    const CieXyY yxy = yxyOf(color);
    // The reference points into the cache, and a later lookup that falls on the same slot
    // overwrites it. Use it before asking for another colour.
    const CachedChromaticity &entry = cachedChromaticity(yxy.x, yxy.y);
    // A black chromaticity-made N-channel colour is always taken as a white.
    const bool white = entry.inRange || (spec == VTColor::Nchannel && color.isBlack());
    return white ? whiteFrom(entry, yxy.Y, color.alpha) : color.toQColor();
}

// Unlike displayColorFor this makes no range test: a colour outside the white range is also shown
// with the nearest sampled white.
QColor WhiteGamutModel::whiteDisplayColor(const VTColor &color)
{
    const CieXyY yxy = yxyOf(color);
    return whiteFrom(cachedChromaticity(yxy.x, yxy.y), yxy.Y, color.alpha);
}

// Luminance becomes the HSV value, so a dimmed white keeps its hue and saturation. fromHsvF
// accepts values in 0..1 only.
QColor WhiteGamutModel::whiteFrom(const CachedChromaticity &entry, double luminance,
                                  quint32 alpha) const
{
    return QColor::fromHsvF(entry.hue, entry.saturation, float(luminance),
                            float(alpha / maxStoredAlpha));
}

// Writes to the cache and allocates it on the first call, so one model must not serve two threads
// at once.
const WhiteGamutModel::CachedChromaticity &WhiteGamutModel::cachedChromaticity(double x, double y)
{
    // Effects ask for every fixture on every frame, so a hit must be cheap and
    // allocation-free, and fades must not make the cache grow: one fixed table,
    // a slot per chromaticity hash, newer entries replacing older ones.
    static_assert((displayColorCacheCapacity & (displayColorCacheCapacity - 1)) == 0,
                  "the slot index is taken from the top bits of the hash");
    constexpr int indexBits = 12;
    static_assert((1 << indexBits) == displayColorCacheCapacity, "index width");

    if (!m_displayColorCache)
        m_displayColorCache = std::make_unique<CachedChromaticity[]>(displayColorCacheCapacity);
    const quint64 xBits = bitsOf(x);
    const quint64 yBits = bitsOf(y);
    // Multiplying carries differences in the low bits up to the top bits, which pick the slot. The
    // two factors differ, so swapping x and y gives another hash.
    const quint64 hash = xBits * 0x9E3779B97F4A7C15ull ^ yBits * 0xC2B2AE3D27D4EB4Full;
    // A shift by 52 leaves 12 bits, an index of 0..4095, so no bounds check is needed.
    CachedChromaticity &entry = m_displayColorCache[hash >> (64 - indexBits)];
    // The used flag is needed because a fresh entry's zero bits would otherwise match the
    // chromaticity x = y = 0.
    if (entry.used && entry.xBits == xBits && entry.yBits == yBits)
        return entry;

    // A chromaticity refused by the white maths is looked up at CCT 0 and
    // tint 0, which the pixel mapping clamps to 1900 K on the locus.
    int cct = 0;
    int tint = 0;
    WhiteChromaticity::xyToCctTint(x, y, cct, tint);
    // Positive tints are held to the gamut limit here; cctTintToPixel limits negative ones and the
    // CCT, so 12000 K samples the 11000 K point.
    const QPoint p = cctTintToPixel(cct, std::min(tint, maxTintAt(cct)), m_lookupImage);
    // The mapped point can fall outside the window the picture covers; such a chromaticity gets an
    // invalid sample and is stored as a grey.
    const QColor sample = m_lookupImage.valid(p) ? m_lookupImage.pixelColor(p) : QColor();

    // Counts occupied slots. Replacing an entry leaves the count alone, so it cannot exceed the
    // capacity.
    if (!entry.used)
        ++m_cacheSize;
    entry.used = true;
    entry.xBits = xBits;
    entry.yBits = yBits;
    entry.hue = sample.isValid() ? sample.hueF() : -1.0f;
    entry.saturation = sample.isValid() ? sample.saturationF() : 0.0f;
    entry.inRange = chromaticityInRange(x, y);
    return entry;
}

// --- Drawing -------------------------------------------------------------------------

namespace WhiteGamutDrawing {

namespace {

void paintTickLabel(const WhiteGamutModel &model, QPainter &painter, const QImage &image,
                    const CctTick &tick)
{
    // A tick without a line gets no label, even if it asks for one.
    if (!tick.drawLine || !tick.drawLabel)
        return;
    // drawCctTicks shares one painter between all ticks, so the font, pen and brush set here must
    // not leak out.
    painter.save();
    painter.setPen(Qt::black);
    painter.setBrush(Qt::black);
    QFont font;
    font.setFamilies({QString::fromLatin1(WhiteGamutConstants::TickLabelFamily),
                      QString::fromLatin1(WhiteGamutConstants::TickLabelFallbackFamily)});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(WhiteGamutConstants::TickLabelPointSize);
    font.setWeight(QFont::Light);
    painter.setFont(font);
    painter.setRenderHint(QPainter::Antialiasing, true);

    const QString text = QString::fromLatin1(WhiteGamutConstants::TickLabelFormat).arg(tick.cct);
    const QFontMetrics metrics = painter.fontMetrics();
    const int advance = metrics.horizontalAdvance(text);
    const int height = metrics.height();
    QPoint p;
    // The label hangs on the upper or lower end of the tick's line, as drawCctTicks computes it.
    // drawText takes the baseline, so a label below moves down by a full text height. A positive
    // labelDy pushes away from the line: with 5 and a height of 20, a label below moves 25 pixels
    // down and one above 15 up.
    if (tick.labelAbove) {
        p = model.cctTintToPixel(tick.cct, int(model.maxTintAt(tick.cct) * tick.scale), image);
        p.ry() -= tick.labelDy + height / 2;
    } else {
        p = model.cctTintToPixel(tick.cct, int(WhiteGamutModel::minTint() * tick.scale), image);
        p.ry() += tick.labelDy + height;
    }
    // Moving left by half the text's width centres it on the line's end; labelDx then shifts it.
    p.rx() += tick.labelDx - advance / 2;
    painter.drawText(p, text);
    painter.restore();
}

// Covers the picture's top right corner, beyond the line from p1 to p2, with white, and outlines
// it in black. p1 and p2 are in xy and are expected on the top and right edges of the window.
void paintGamutCorner(const WhiteGamutModel &model, QPainter &painter, const QImage &image,
                      QPointF p1, QPointF p2)
{
    painter.save();
    painter.setPen(roundPen(cornerPenWidth));
    painter.setBrush(Qt::white);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QPoint corner = image.rect().topRight();
    const QPolygon polygon({corner, model.xyToPixel(p1.x(), p1.y(), image),
                            model.xyToPixel(p2.x(), p2.y(), image), corner});
    painter.drawPolygon(polygon, Qt::OddEvenFill);
    painter.restore();
}

} // namespace

void drawBlackBodyLocus(const WhiteGamutModel &model, QImage &image)
{
    QPainter painter(&image);
    painter.save();
    painter.setPen(roundPen(locusPenWidth));
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPolygon locus;
    locus.reserve((WhiteGamutModel::maxCct() - WhiteGamutModel::minCct())
                  / WhiteGamutModel::cctStep() + 1);
    // Includes both ends, one point per CCT step, which is the count reserved above.
    for (int cct = WhiteGamutModel::minCct(); cct <= WhiteGamutModel::maxCct();
         cct += WhiteGamutModel::cctStep())
        locus.append(model.cctTintToPixel(cct, 0, image));
    painter.drawPolyline(locus);
    painter.restore();
}

// Cuts off the part of the window beyond the line between the red and green primaries. In the
// constructor's window the line crosses the top at x of about 0.457 and the right side at y of
// about 0.409. If it misses either side, nothing is drawn.
void drawGamutEdge(const WhiteGamutModel &model, QImage &image)
{
    const QRectF window = model.zoomRect();
    const QLineF edge(srgbRed, srgbGreen);
    QPointF p1;
    QPointF p2;
    if (WhiteChromaticity::boundedIntersection(edge, QLineF(window.topLeft(), window.topRight()), &p1)
        && WhiteChromaticity::boundedIntersection(
            edge, QLineF(window.topRight(), window.bottomRight()), &p2))
        drawGamutCorner(model, image, p1, p2);
}

// Opens its own painter, and an image can have only one active at a time; drawGamutEdge therefore
// calls this without opening one.
void drawGamutCorner(const WhiteGamutModel &model, QImage &image, QPointF p1, QPointF p2)
{
    QPainter painter(&image);
    paintGamutCorner(model, painter, image, p1, p2);
}

void drawCctTicks(const WhiteGamutModel &model, QImage &image)
{
    QPainter painter(&image);
    for (int i = 0; i < WhiteGamutModel::cctTickCount; ++i) {
        const CctTick tick = WhiteGamutModel::cctTick(i);
        // The scale shortens the line on both sides of the locus: 0.25 draws a quarter of the
        // lower tint range and a quarter of the upper limit at that CCT.
        if (tick.drawLine) {
            painter.save();
            painter.setPen(roundPen(locusPenWidth));
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.drawLine(
                model.cctTintToPixel(tick.cct, int(WhiteGamutModel::minTint() * tick.scale), image),
                model.cctTintToPixel(tick.cct, int(model.maxTintAt(tick.cct) * tick.scale), image));
            painter.restore();
        }
        paintTickLabel(model, painter, image, tick);
    }
}

void drawCctTickLabel(const WhiteGamutModel &model, QImage &image, const CctTick &tick)
{
    QPainter painter(&image);
    paintTickLabel(model, painter, image, tick);
}

} // namespace WhiteGamutDrawing

namespace ColorPickerLib {

// The first call to any function here builds the picker model with all its pictures, unless it
// already exists; deletePickerInstance releases it.
void drawBlackBodyLocus(QImage &image)
{
    WhiteGamutDrawing::drawBlackBodyLocus(*WhiteGamutModel::pickerInstance(), image);
}

void drawGamutEdge(QImage &image)
{
    WhiteGamutDrawing::drawGamutEdge(*WhiteGamutModel::pickerInstance(), image);
}

void drawGamutCorner(QImage &image, QPointF p1, QPointF p2)
{
    WhiteGamutDrawing::drawGamutCorner(*WhiteGamutModel::pickerInstance(), image, p1, p2);
}

void drawCctTicks(QImage &image)
{
    WhiteGamutDrawing::drawCctTicks(*WhiteGamutModel::pickerInstance(), image);
}

void drawCctTickLabel(QImage &image, const CctTick &tick)
{
    WhiteGamutDrawing::drawCctTickLabel(*WhiteGamutModel::pickerInstance(), image, tick);
}

QPoint nearestWhiteBoundaryPixel(QPoint pixel)
{
    return WhiteGamutModel::pickerInstance()->nearestBoundaryPixel(pixel);
}

// The image supplies only its size, so the result holds for any picture of that size showing the
// same window.
QPoint cctToPixel(int cct, const QImage &image)
{
    return WhiteGamutModel::pickerInstance()->cctToPixel(cct, image);
}

QPoint xyToPixel(double x, double y, const QImage &image)
{
    return WhiteGamutModel::pickerInstance()->xyToPixel(x, y, image);
}

bool cctTintToXy(int cct, int tint, double &x, double &y)
{
    return WhiteGamutModel::pickerInstance()->cctTintToXy(cct, tint, x, y);
}

void pixelToXy(QPoint pixel, double &x, double &y, const QImage &image)
{
    WhiteGamutModel::pickerInstance()->pixelToXy(pixel, x, y, image);
}

// Tested against the polygon in band image pixels, so a pixel from an image of another size must
// be scaled first.
bool isInsideWhiteRange(QPoint pixel)
{
    return WhiteGamutModel::pickerInstance()->containsPixel(pixel);
}

} // namespace ColorPickerLib
