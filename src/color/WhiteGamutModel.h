#pragma once

#include "color/VTColor.h"

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPoint>
#include <QPointF>
#include <QPolygon>
#include <QPolygonF>
#include <QRectF>

#include <array>
#include <memory>

class QPainter;

// Fixed values of the white range and of its pictures, defined once.
namespace WhiteGamutConstants {

// Chromaticity plane from x 0.1 to 0.7 and y 0.65 to 0 at 4000 pixels per unit.
inline constexpr char BackgroundResource[] = ":/RGBGamut.png";

// Width of both band images; their height follows from the zoom window.
inline constexpr int ImageWidth = 1600;
inline constexpr int GradientImageHeight = 10;

// Tick labels. The drawings were laid out for Arial; Liberation Sans has the
// same metrics and is what Debian ships, so it is asked for first.
inline constexpr char TickLabelFormat[] = "%1 K";
inline constexpr char TickLabelFamily[] = "Liberation Sans";
inline constexpr char TickLabelFallbackFamily[] = "Arial";
inline constexpr int TickLabelPointSize = 32;

} // namespace WhiteGamutConstants

// One CCT tick of the black-body curve drawing.
struct CctTick
{
    int cct = 0;
    double scale = 0.0;      // fraction of the tint extent the tick line covers
    bool drawLine = false;
    bool drawLabel = false;  // effective only together with drawLine
    bool labelAbove = false; // above the upper end of the tick, else below the lower end
    int labelDx = 0;
    int labelDy = 0;
};

// The range of whites the white pickers offer (CCT 2000 K to 10000 K, tint
// -32767 up to a per-CCT limit that is lower for warm whites) and the pictures
// they show. Maps between colours, (CCT, tint), CIE xy and image pixels, and
// computes the on-screen colour of a white.
//
// Everything is precomputed by the constructor; afterwards the model is
// read-only except for its display-colour cache. GUI thread only.
class WhiteGamutModel
{
public:
    // Serves display colours, swatches and drag pixmaps; lives until the
    // process ends.
    static WhiteGamutModel *instance();
    // Serves the live picker's white controls and curve widget.
    static WhiteGamutModel *pickerInstance();
    // Deletes the picker instance (if any); a later pickerInstance() builds a
    // new one.
    static void deletePickerInstance();

    ~WhiteGamutModel();
    WhiteGamutModel(const WhiteGamutModel &) = delete;
    WhiteGamutModel &operator=(const WhiteGamutModel &) = delete;

    // --- Range and tables ---------------------------------------------------
    static constexpr int minCct() { return 2000; }
    static constexpr int maxCct() { return 10000; }
    static constexpr int minTint() { return -32767; }
    static constexpr int maxTint() { return 32767; }
    static constexpr int cctStep() { return 10; }
    static constexpr int cctIncrement() { return cctStep(); }
    static constexpr int cctTickCount = 10;

    // Upper tint limit at a CCT; below 3100 K it follows the gamut of the
    // generic RGB profile.
    int maxTintAt(int cct) const;
    // Row i of the tick table, 0 <= i <= 9; an all-zero record otherwise.
    static CctTick cctTick(int i);
    QRectF zoomRect() const { return m_zoomWindow; }
    QLinearGradient gradient() const { return m_gradient; }
    // The band picture of the white range. Owned by the model; copy it
    // before drawing on it.
    const QImage *image() const { return &m_bandImage; }

    // --- Mappings into the given image (window: the zoom window) -------------
    // Locus point of the CCT, clamped to 1900..11000 K.
    QPoint cctToPixel(int cct, const QImage &image) const;
    // CCT clamped to 1900..11000 K, tint to -32767..32767.
    QPoint cctTintToPixel(int cct, int tint, const QImage &image) const;
    QPoint xyToPixel(double x, double y, const QImage &image) const;
    void pixelToXy(QPoint pixel, double &x, double &y, const QImage &image) const;
    bool cctTintToXy(int cct, int tint, double &x, double &y) const;

    // --- White range ----------------------------------------------------------
    bool containsPixel(QPoint pixel) const;
    // The boundary vertex (in band-image pixels) nearest to the pixel.
    QPoint nearestBoundaryPixel(QPoint pixel) const;
    // The point itself when inside the range, else the nearest boundary vertex.
    QPointF nearestInRange(QPointF xy) const;
    // Yxy colour with the colour's luminance and alpha, its chromaticity moved
    // into the range, profile 0.
    VTColor clampToWhiteRange(const VTColor &color) const;
    // True for any black colour, else whether the chromaticity lies within
    // 0.001 (CIE 1960 uv) of the range.
    bool isInWhiteRange(const VTColor &color) const;

    // --- Colours ---------------------------------------------------------------
    VTColor defaultColor() const;
    // 4000 K on the locus at full luminance.
    VTColor defaultWhite() const;
    // The generic-RGB colour of a chromaticity at full luminance (opaque black
    // when the chromaticity lies outside that gamut).
    QColor xyColor(double x, double y) const;
    // The pale lookup picture's colour at (CCT, tint).
    QColor zoomColorAt(int cct, int tint) const;
    // A Yxy colour or an N-channel colour made from a chromaticity: the only
    // colours that can be whites of the range.
    static bool isChromaticityColor(const VTColor &color);
    // What the screen shows for a colour: in-range whites (Yxy colours and
    // N-channel colours made from a chromaticity) take the hue and saturation
    // of the lookup picture at their (CCT, tint) and their luminance as
    // brightness; every other colour its plain RGB conversion.
    QColor displayColor(const VTColor &color);
    QColor displayColorFor(const VTColor &color, int spec);
    // The display colour of an in-range white.
    QColor whiteDisplayColor(const VTColor &color);

    // Distinct chromaticities held by the display-colour cache. The cache is
    // keyed on chromaticity alone (luminance and alpha are applied after the
    // lookup) and holds at most displayColorCacheCapacity entries, so a long
    // show with fades cannot make it grow.
    int displayColorCacheSize() const { return m_cacheSize; }
    static constexpr int displayColorCacheCapacity = 4096;

private:
    WhiteGamutModel();

    struct CachedChromaticity
    {
        quint64 xBits = 0;        // the chromaticity's exact doubles
        quint64 yBits = 0;
        float hue = -1.0f;        // lookup-picture colour at the (CCT, tint) of (x, y)
        float saturation = 0.0f;
        bool inRange = false;
        bool used = false;
    };

    void buildLowCctMaxTint();
    QImage newWindowImage(const QRectF &window) const;
    void paintBackground(QImage &image) const;
    void buildGradient(const QImage &bandImage);
    QColor gradientColorAt(int cct) const;
    void paintBands(QImage &image, int start, int stop, double saturationFactor) const;
    void paintBand(QPainter &painter, const QImage &image, int cctA, int cctB, int tint,
                   double saturationFactor) const;
    QPoint mapCctTintToPixelUnclamped(int cct, int tint, const QImage &image) const;
    void buildBoundary();

    bool chromaticityInRange(double x, double y) const;
    const CachedChromaticity &cachedChromaticity(double x, double y);
    QColor whiteFrom(const CachedChromaticity &entry, double luminance, quint32 alpha) const;

    QPolygon m_boundaryPixels;
    QPolygonF m_boundaryXy;
    std::array<int, 106> m_lowCctMaxTint {};
    QRectF m_zoomWindow;
    QImage m_bandImage;
    QImage m_lookupImage;
    QLinearGradient m_gradient;
    QImage m_gradientImage;
    // Direct-mapped by chromaticity; allocated at the first insertion.
    std::unique_ptr<CachedChromaticity[]> m_displayColorCache;
    int m_cacheSize = 0;
};

// Pictures of the white range drawn on a copy of a model's band image (an
// image of the band image's size). The picker library draws, in this order,
// the gamut edge, the black-body locus and the CCT ticks.
namespace WhiteGamutDrawing {
void drawBlackBodyLocus(const WhiteGamutModel &model, QImage &image);
// Covers the corner of the picture beyond the sRGB red-green edge.
void drawGamutEdge(const WhiteGamutModel &model, QImage &image);
void drawGamutCorner(const WhiteGamutModel &model, QImage &image, QPointF p1, QPointF p2);
void drawCctTicks(const WhiteGamutModel &model, QImage &image);
void drawCctTickLabel(const WhiteGamutModel &model, QImage &image, const CctTick &tick);
} // namespace WhiteGamutDrawing

// The live colour picker's white functions, on WhiteGamutModel::pickerInstance.
namespace ColorPickerLib {
void drawBlackBodyLocus(QImage &image);
void drawGamutEdge(QImage &image);
void drawGamutCorner(QImage &image, QPointF p1, QPointF p2);
void drawCctTicks(QImage &image);
void drawCctTickLabel(QImage &image, const CctTick &tick);
QPoint nearestWhiteBoundaryPixel(QPoint pixel);
QPoint cctToPixel(int cct, const QImage &image);
QPoint xyToPixel(double x, double y, const QImage &image);
bool cctTintToXy(int cct, int tint, double &x, double &y);
void pixelToXy(QPoint pixel, double &x, double &y, const QImage &image);
bool isInsideWhiteRange(QPoint pixel);
} // namespace ColorPickerLib
