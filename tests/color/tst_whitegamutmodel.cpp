/*
 * Checks a shared WhiteGamutModel by comparing its results with fixed numbers, with the
 * WhiteChromaticity conversions and with the sRGB triangle. Small helpers build colours from
 * luminance and chromaticity or from CCT and tint, and the tests send these through the model's
 * pixel mapping, tint limits, range checks and display colours. The drawing tests paint on copies
 * of the model's picture and read back single pixels. Because one model serves the whole run, its
 * display colour cache carries over from test to test, so the order of the cache tests matters.
 */
#include "color/WhiteChromaticity.h"
#include "color/WhiteGamutModel.h"

#include <QtTest>

#include <cmath>

namespace {

// The tests share this one instance, so whatever one of them leaves in the display colour cache is
// still there for the next.
WhiteGamutModel *model()
{
    return WhiteGamutModel::instance();
}

// Refers to the model's own picture, not to a copy. A test that draws must call copy() first,
// since later tests compare against these pixels.
const QImage &bandImage()
{
    return *model()->image();
}

// Builds a colour straight from its chromaticity, so a test can give luminance 0 and still choose
// x and y, which an RGB black could not carry.
VTColor yxy(double luminance, double x, double y, double alpha = 1.0)
{
    VTColor color;
    color.setYxyF(luminance, x, y, alpha, 0);
    return color;
}

// Goes through the same CCT and tint conversion that the tests use for expected values, so range
// limits can be written in kelvin and tint instead of x and y.
VTColor whiteAt(int cct, int tint, double luminance = 1.0, double alpha = 1.0)
{
    double x = 0.0;
    double y = 0.0;
    WhiteChromaticity::cctTintToXy(cct, tint, x, y);
    return yxy(luminance, x, y, alpha);
}

// An N-channel colour as the conversion from a chromaticity leaves it.
VTColor chromaticityNchannel(const QList<double> &values)
{
    // The first value is alpha and the channels follow: {0.75, 0, 0, 0} is black at three quarters
    // opacity, and {1, 1, 0, 0} is opaque with only the first channel lit.
    VTColor color;
    color.setNchannelF(values, 1, 0, false);
    color.setFromChromaticity(1);
    return color;
}

// Whether an sRGB display can show the chromaticity (inside the triangle of
// its primaries), independent of the colour conversions.
bool insideSrgb(double x, double y)
{
    const QPolygonF triangle({QPointF(0.64, 0.33), QPointF(0.30, 0.60), QPointF(0.15, 0.06)});
    return triangle.containsPoint(QPointF(x, y), Qt::OddEvenFill);
}

// Both sides are masked to their low 24 bits, so alpha does not take part in the comparison.
int countPixels(const QImage &image, QRgb rgb)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF);
    return n;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the slot it is named after. Keep cacheIsKeyedOnChromaticity ahead of
// cacheStaysBoundedThroughALongFade: the first expects the cache to grow by exactly one entry,
// which a cache already filled to capacity could not do.
class tst_WhiteGamutModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void pictureSizes();
    void cctTintToPixel_data();
    void cctTintToPixel();
    void pixelToXy();
    void cctTicks();
    void gradientStops();

    void maxTintAt_data();
    void maxTintAt();
    void warmLimitsFollowTheRgbGamut();

    void containsPixel();
    void nearestBoundaryPixelIsAVertex();
    void nearestInRange();
    void isInWhiteRange_data();
    void isInWhiteRange();
    void clampToWhiteRange();
    void defaultColours();

    void displayColorOfAWhite();
    void displayColorTakesRgbOutsideTheWhites_data();
    void displayColorTakesRgbOutsideTheWhites();
    void blackChromaticityNchannelIsAlwaysWhite();
    void cacheIsKeyedOnChromaticity();
    void cacheStaysBoundedThroughALongFade();

    void bandsShowTheGradientOnTheLocus();
    void drawBlackBodyLocus();
    void drawGamutEdge();
    void drawCctTicks();
    void pickerInstanceLifecycle();
};

void tst_WhiteGamutModel::initTestCase()
{
    // Build once: construction paints two large pictures.
    QVERIFY(model());
    // The picker has an instance of its own, so deleting that one in the last test leaves the
    // shared model usable.
    QVERIFY(WhiteGamutModel::pickerInstance() != model());
}

void tst_WhiteGamutModel::pictureSizes()
{
    // The size follows the shape of the zoom rectangle: 1600 / 0.305 and 1206 / 0.23 both give
    // about 5245 pixels per unit, so x and y are drawn at nearly the same scale.
    QCOMPARE(bandImage().size(), QSize(1600, 1206));
    QCOMPARE(bandImage().format(), QImage::Format_ARGB32_Premultiplied);
    const QRectF zoom = model()->zoomRect();
    QCOMPARE(zoom.left(), 0.235);
    QCOMPARE(zoom.top(), 0.475);
    QCOMPARE(zoom.right(), 0.54);
    QCOMPARE(zoom.bottom(), 0.245);
    // The height is negative because chromaticity y grows upward while pixel rows grow downward:
    // top is 0.475 and bottom 0.245, a height of -0.23. Code using this rectangle must not
    // normalise it.
    QVERIFY(zoom.height() < 0);
}

// The first four rows pin absolute pixels. For 4000 K, pixel (763, 515) reads back as x = 0.235 +
// 763 / 1600 * 0.305, about 0.380, and y = 0.475 - 515 / 1206 * 0.23, about 0.377, which is the
// black body at that temperature.
void tst_WhiteGamutModel::cctTintToPixel_data()
{
    QTest::addColumn<int>("cct");
    QTest::addColumn<int>("tint");
    QTest::addColumn<QPoint>("pixel");

    auto pixelOf = [](int cct, int tint) { return model()->cctTintToPixel(cct, tint, bandImage()); };
    QTest::newRow("4000 K") << 4000 << 0 << QPoint(763, 515);
    QTest::newRow("2000 K") << 2000 << 0 << QPoint(1530, 324);
    QTest::newRow("10000 K") << 10000 << 0 << QPoint(239, 979);
    QTest::newRow("4000 K full tint") << 4000 << 32767 << QPoint(843, 220);
    // The clamping rows take their expected pixel from the model at the limit itself: tint stops
    // at 32767 either way, and CCT at 1900 and 11000. That is wider than the 2000 to 10000 K white
    // range, so points just outside the range still get their own pixel.
    QTest::newRow("tint clamped") << 4000 << 40000 << pixelOf(4000, 32767);
    QTest::newRow("negative tint clamped") << 4000 << -40000 << pixelOf(4000, -32767);
    QTest::newRow("cct clamped high") << 12000 << 0 << pixelOf(11000, 0);
    QTest::newRow("cct clamped low") << 1000 << 0 << pixelOf(1900, 0);
}

void tst_WhiteGamutModel::cctTintToPixel()
{
    QFETCH(int, cct);
    QFETCH(int, tint);
    QFETCH(QPoint, pixel);
    QCOMPARE(model()->cctTintToPixel(cct, tint, bandImage()), pixel);
    // Tint 0 lies on the locus, where the shorter cctToPixel must agree with the full mapping.
    if (tint == 0)
        QCOMPARE(model()->cctToPixel(cct, bandImage()), pixel);
    QCOMPARE(ColorPickerLib::cctToPixel(cct, bandImage()), model()->cctToPixel(cct, bandImage()));
}

void tst_WhiteGamutModel::pixelToXy()
{
    double x = 0.0;
    double y = 0.0;
    // The middle pixel maps to the middle of the zoom rectangle: (0.235 + 0.54) / 2 = 0.3875 and
    // (0.475 + 0.245) / 2 = 0.36.
    model()->pixelToXy(QPoint(800, 603), x, y, bandImage());
    QVERIFY(qAbs(x - 0.3875) < 1e-12);
    QVERIFY(qAbs(y - 0.36) < 1e-12);
    QCOMPARE(model()->xyToPixel(x, y, bandImage()), QPoint(800, 603));

    // The mapping follows the size of the image it is given.
    const QImage half(800, 603, QImage::Format_ARGB32_Premultiplied);
    // The middle row of 603 is 301.5, and the expected 302 shows that the mapping rounds to the
    // nearest pixel instead of truncating.
    QCOMPARE(model()->xyToPixel(x, y, half), QPoint(400, 302));
    // A chromaticity that has none stays a defined pixel.
    model()->xyToPixel(qQNaN(), qInf(), bandImage());
}

void tst_WhiteGamutModel::cctTicks()
{
    QCOMPARE(WhiteGamutModel::cctTick(0).cct, 2000);
    QCOMPARE(WhiteGamutModel::cctTick(1).labelDx, -95);
    QCOMPARE(WhiteGamutModel::cctTick(1).labelDy, -35);
    QCOMPARE(WhiteGamutModel::cctTick(2).scale, 0.25);
    QVERIFY(!WhiteGamutModel::cctTick(3).labelAbove);
    QCOMPARE(WhiteGamutModel::cctTick(9).cct, 10000);
    // Valid indices run from 0 to 9. One step past either end must give an empty tick with nothing
    // to draw, so a caller may probe an index without checking it first.
    for (int i : {-1, 10}) {
        const CctTick tick = WhiteGamutModel::cctTick(i);
        QCOMPARE(tick.cct, 0);
        QCOMPARE(tick.scale, 0.0);
        QVERIFY(!tick.drawLine && !tick.drawLabel && !tick.labelAbove);
        QCOMPARE(tick.labelDx + tick.labelDy, 0);
    }
}

// The stops run from the cool end to the warm end. White sits at 0.75, which is where 4000 K falls
// on a linear scale from 10000 K down to 2000 K: 6000 / 8000.
void tst_WhiteGamutModel::gradientStops()
{
    const QGradientStops stops = model()->gradient().stops();
    QCOMPARE(stops.size(), 4);
    QCOMPARE(stops[0], QGradientStop(0.0, QColor(0xCC, 0xE5, 0xFF)));
    QCOMPARE(stops[1], QGradientStop(0.75, QColor(0xFF, 0xFF, 0xFF)));
    QCOMPARE(stops[2], QGradientStop(0.9125, QColor(0xFF, 0xE5, 0xCA)));
    QCOMPARE(stops[3], QGradientStop(1.0, QColor(0xFF, 0xAF, 0x66)));
}

void tst_WhiteGamutModel::maxTintAt_data()
{
    QTest::addColumn<int>("cct");
    QTest::addColumn<int>("expected");

    // The values at grid points come from the model, so these rows test only which grid point is
    // chosen. warmLimitsFollowTheRgbGamut checks the values themselves.
    const int at3040 = model()->maxTintAt(3040);
    const int at2000 = model()->maxTintAt(2000);
    // From 3050 to 3100 K the limit rises linearly by 1638 * 1.1. At 3050 the full amount is taken
    // off, 32767 - 1801.8 = 30965.2, cut to 30965; at 3099 only 1 / 50 of it remains, the factor
    // 0.022.
    QTest::newRow("3050: ramp start") << 3050 << 30965;
    QTest::newRow("3099: ramp end") << 3099 << int(32767 - 1638 * 0.022);
    QTest::newRow("3075") << 3075 << int(32767 - 1638 * (25 / 50.0 * 1.1));
    QTest::newRow("3100") << 3100 << 32767;
    QTest::newRow("10000") << 10000 << 32767;
    QTest::newRow("20000") << 20000 << 32767;
    // Below 3050 K the limits are stored every 10 K and a CCT uses the grid point at or below it,
    // so 3049 reads 3040 and 2005 reads 2000. Anything under 2000, negative values included, uses
    // the 2000 K entry.
    QTest::newRow("3049: last grid point") << 3049 << at3040;
    QTest::newRow("2005: grid point below") << 2005 << at2000;
    QTest::newRow("1900: below the range") << 1900 << at2000;
    QTest::newRow("-5000") << -5000 << at2000;
}

void tst_WhiteGamutModel::maxTintAt()
{
    QFETCH(int, cct);
    QFETCH(int, expected);
    QCOMPARE(model()->maxTintAt(cct), expected);
}

void tst_WhiteGamutModel::warmLimitsFollowTheRgbGamut()
{
    // Each limit is the highest tint on the 50-step grid from 32767 whose
    // chromaticity the generic RGB profile can produce, less 1638. The
    // conversion's own tolerances may move the edge by one step.
    int previous = -1000000;
    for (int cct = 2000; cct <= 3040; cct += 10) {
        const int limit = model()->maxTintAt(cct);
        // Adding the 1638 margin back must land on the search grid 32767, 32717, 32667 and so on,
        // hence a remainder of 0.
        QVERIFY2((32767 - (limit + 1638)) % 50 == 0, qPrintable(QString::number(cct)));
        int tint = 32767;
        // Searches downward from full tint, so the first hit is the highest tint on the grid that
        // lies inside the triangle.
        for (; tint >= 0; tint -= 50) {
            double x = 0.0;
            double y = 0.0;
            WhiteChromaticity::cctTintToXy(cct, tint, x, y);
            if (insideSrgb(x, y))
                break;
        }
        QVERIFY2(qAbs(limit - (tint - 1638)) <= 50,
                 qPrintable(QStringLiteral("%1 K: %2 vs %3").arg(cct).arg(limit).arg(tint - 1638)));
        // The limit may not drop as the CCT rises. The very low starting value of previous lets
        // the first CCT pass.
        QVERIFY2(limit >= previous, qPrintable(QString::number(cct)));
        previous = limit;
    }
    QVERIFY(model()->maxTintAt(2000) > 0);
    QVERIFY(model()->maxTintAt(2000) < 2000);
    QVERIFY(model()->maxTintAt(3040) < 30965);
}

void tst_WhiteGamutModel::containsPixel()
{
    QVERIFY(model()->containsPixel(model()->cctToPixel(4000, bandImage())));
    QVERIFY(model()->containsPixel(model()->cctTintToPixel(6500, -30000, bandImage())));
    QVERIFY(!model()->containsPixel(QPoint(0, 0)));
    // 1900 K still has a pixel of its own, but the white range starts at 2000 K, so a pixel on the
    // locus is not automatically inside.
    QVERIFY(!model()->containsPixel(model()->cctToPixel(1900, bandImage())));
    QVERIFY(ColorPickerLib::isInsideWhiteRange(model()->cctToPixel(4000, bandImage())));
}

void tst_WhiteGamutModel::nearestBoundaryPixelIsAVertex()
{
    // The boundary's warm lower corner is a vertex.
    const QPoint corner = model()->cctTintToPixel(2000, -32767, bandImage());
    // Adding (40, 40) moves right and down in the picture, away from the range at this corner, so
    // the corner stays the closest vertex.
    QCOMPARE(model()->nearestBoundaryPixel(corner + QPoint(40, 40)), corner);
    QCOMPARE(model()->nearestBoundaryPixel(corner), corner);
    QCOMPARE(ColorPickerLib::nearestWhiteBoundaryPixel(corner), corner);
    // From far away: a vertex no farther than the range's corners.
    const QPoint nearest = model()->nearestBoundaryPixel(QPoint(0, 0));
    // A vertex is its own nearest vertex, so applying the search twice changes nothing.
    QCOMPARE(model()->nearestBoundaryPixel(nearest), nearest);
    // The search started at pixel (0, 0), so the distance to a vertex is simply the length of its
    // coordinates.
    const auto length = [](QPoint p) { return std::hypot(p.x(), p.y()); };
    for (const QPoint &corner : {model()->cctTintToPixel(10000, 32767, bandImage()),
                                 model()->cctTintToPixel(10000, -32767, bandImage()),
                                 model()->cctTintToPixel(4000, 32767, bandImage())})
        QVERIFY(length(nearest) <= length(corner));
}

void tst_WhiteGamutModel::nearestInRange()
{
    double x = 0.0;
    double y = 0.0;
    WhiteChromaticity::cctTintToXy(5000, 1000, x, y);
    // A point already inside comes back unchanged and is not snapped to a vertex.
    QCOMPARE(model()->nearestInRange(QPointF(x, y)), QPointF(x, y));

    // Far outside: the nearest boundary vertex, which counts as in range.
    WhiteChromaticity::cctTintToXy(10000, -32767, x, y);
    QCOMPARE(model()->nearestInRange(QPointF(0.2, 0.1)), QPointF(x, y));
    WhiteChromaticity::cctTintToXy(2000, -32767, x, y);
    const QPointF warmCorner(x, y);
    QCOMPARE(model()->nearestInRange(warmCorner + QPointF(0.05, -0.05)), warmCorner);
    // The boundary counts as inside. Without that, a clamped colour could fail the very range
    // check it was clamped for.
    QVERIFY(model()->isInWhiteRange(yxy(1.0, warmCorner.x(), warmCorner.y())));
}

void tst_WhiteGamutModel::isInWhiteRange_data()
{
    QTest::addColumn<VTColor>("color");
    QTest::addColumn<bool>("inRange");

    QTest::newRow("default white") << model()->defaultWhite() << true;
    QTest::newRow("2700 K") << whiteAt(2700, 0) << true;
    QTest::newRow("6500 K low tint") << whiteAt(6500, -32767) << true;
    QTest::newRow("sRGB blue") << yxy(1.0, 0.15, 0.06) << false;
    // At luminance 0 the chromaticity does not matter: black is in range even with the coordinates
    // of sRGB blue, which the row above rejects at full luminance.
    QTest::newRow("black blue") << yxy(0.0, 0.15, 0.06) << true;
    QTest::newRow("black rgb") << VTColor::fromRgb(0, 0, 0) << true;
    QTest::newRow("11000 K") << whiteAt(11000, 0) << false;
    // The cool edge has a small tolerance: 10010 K still passes while 11000 K does not.
    QTest::newRow("just past 10000 K") << whiteAt(10010, 0) << true;
    QTest::newRow("invalid") << VTColor() << false;
}

void tst_WhiteGamutModel::isInWhiteRange()
{
    QFETCH(VTColor, color);
    QFETCH(bool, inRange);
    QCOMPARE(model()->isInWhiteRange(color), inRange);
}

void tst_WhiteGamutModel::clampToWhiteRange()
{
    VTColor inside = whiteAt(3500, 2000, 0.4, 0.5);
    // A non-zero profile id shows that clamping builds a plain Yxy colour with profile 0 even when
    // the chromaticity needs no change.
    inside.profileId = 7;
    VTColor clamped = model()->clampToWhiteRange(inside);
    QCOMPARE(clamped.spec, VTColor::Yxy);
    QCOMPARE(clamped.profileId, 0);
    QCOMPARE(clamped.chromaX(), inside.chromaX());
    QCOMPARE(clamped.chromaY(), inside.chromaY());
    QCOMPARE(clamped.luminance(), 0.4);
    QCOMPARE(clamped.alpha, inside.alpha);

    clamped = model()->clampToWhiteRange(yxy(0.8, 0.2, 0.1, 0.25));
    const QPointF corner = model()->nearestInRange(QPointF(0.2, 0.1));
    QCOMPARE(QPointF(clamped.chromaX(), clamped.chromaY()), corner);
    QCOMPARE(clamped.luminance(), 0.8);
    // Alpha is stored as an integer, so the expected value is made by the same conversion from
    // 0.25 instead of being compared as a fraction.
    QCOMPARE(clamped.alpha, yxy(0.8, 0.2, 0.1, 0.25).alpha);
    QVERIFY(model()->isInWhiteRange(clamped));
}

void tst_WhiteGamutModel::defaultColours()
{
    double x = 0.0;
    double y = 0.0;
    WhiteChromaticity::blackBodyXy(4000, x, y);
    const VTColor white = model()->defaultWhite();
    QCOMPARE(white.spec, VTColor::Yxy);
    QCOMPARE(white.chromaX(), x);
    QCOMPARE(white.chromaY(), y);
    QCOMPARE(white.luminance(), 1.0);
    QCOMPARE(white.alpha, 0xFFFFFFFFu);
    // The two defaults differ: defaultWhite is the 4000 K black body held as Yxy, defaultColor is
    // plain white made from a QColor.
    QCOMPARE(model()->defaultColor(), VTColor(QColor(Qt::white)));
}

void tst_WhiteGamutModel::displayColorOfAWhite()
{
    int cct = 0;
    int tint = 0;
    const VTColor white = whiteAt(4000, 0, 0.5);
    // Converts the chromaticity back to CCT and tint before sampling, because the round trip need
    // not return exactly 4000 and 0 and the sample has to come from the recovered spot.
    QVERIFY(WhiteChromaticity::xyToCctTint(white.chromaX(), white.chromaY(), cct, tint));
    const QColor sample = model()->zoomColorAt(cct, tint);

    const QColor shown = model()->displayColor(white);
    QVERIFY(shown.isValid());
    // Hue and saturation come from the lookup picture, while value is the colour's luminance, here
    // 0.5.
    QVERIFY(qAbs(shown.valueF() - 0.5f) < 1e-3f);
    QCOMPARE(shown.alpha(), 255);
    QVERIFY(qAbs(shown.hsvHueF() - sample.hsvHueF()) < 1e-3f);
    QVERIFY(qAbs(shown.hsvSaturationF() - sample.hsvSaturationF()) < 1e-3f);
    // Nearly neutral on the 4000 K locus.
    QVERIFY(shown.hsvSaturationF() < 0.1f);
    QCOMPARE(model()->whiteDisplayColor(white), shown);
    QCOMPARE(model()->displayColorFor(white, VTColor::Yxy), shown);

    // A chromaticity-made N-channel colour in the range takes the same path.
    const VTColor sameWhite = whiteAt(2700, 5000, 1.0, 0.5);
    QCOMPARE(model()->isInWhiteRange(sameWhite), true);
    QVERIFY(qAbs(model()->displayColor(sameWhite).alphaF() - 0.5f) < 1e-4f);
}

void tst_WhiteGamutModel::displayColorTakesRgbOutsideTheWhites_data()
{
    QTest::addColumn<VTColor>("color");
    VTColor plainNchannel;
    plainNchannel.setNchannelF({1.0, 1.0, 0.8, 0.6}, 1, 0, false);
    VTColor saturatedNchannel = chromaticityNchannel({1.0, 1.0, 0.0, 0.0});

    QTest::newRow("saturated red") << yxy(1.0, 0.64, 0.33);
    QTest::newRow("black out of range") << yxy(0.0, 0.64, 0.33);
    QTest::newRow("rgb") << VTColor::fromRgb(10, 200, 30, 128);
    QTest::newRow("hsv") << VTColor::fromHsv(200, 255, 255);
    QTest::newRow("nchannel not from a chromaticity") << plainNchannel;
    QTest::newRow("saturated chromaticity nchannel") << saturatedNchannel;
    QTest::newRow("invalid") << VTColor();
}

void tst_WhiteGamutModel::displayColorTakesRgbOutsideTheWhites()
{
    QFETCH(VTColor, color);
    // For these colours the model adds nothing: the result must equal the ordinary conversion, and
    // for an invalid colour as well.
    QCOMPARE(model()->displayColor(color), color.toQColor());
}

void tst_WhiteGamutModel::blackChromaticityNchannelIsAlwaysWhite()
{
    const VTColor black = chromaticityNchannel({0.75, 0.0, 0.0, 0.0});
    const QColor shown = model()->displayColor(black);
    QVERIFY(shown.isValid());
    // With no channel lit, the colour shows as value 0, and its first value 0.75 still comes
    // through as alpha.
    QCOMPARE(shown.value(), 0);
    QVERIFY(qAbs(shown.alphaF() - 0.75f) < 1e-4f);
}

void tst_WhiteGamutModel::cacheIsKeyedOnChromaticity()
{
    // No earlier test displays this chromaticity, so the first call must miss the cache. Reusing
    // it in a test above would break the count of one new entry.
    const VTColor white = whiteAt(5600, -1200, 1.0);
    const int before = model()->displayColorCacheSize();
    const QColor first = model()->displayColor(white);
    QCOMPARE(model()->displayColorCacheSize(), before + 1);
    QCOMPARE(model()->displayColor(white), first);
    QCOMPARE(model()->displayColorCacheSize(), before + 1);

    // A fade in luminance and alpha reuses the entry.
    for (int step = 0; step <= 100; ++step) {
        // Luminance climbs from 0 to 1 while alpha falls from 1 to 0.5, both at the same
        // chromaticity.
        const VTColor dimmed = whiteAt(5600, -1200, step / 100.0, 1.0 - step / 200.0);
        const QColor shown = model()->displayColor(dimmed);
        QVERIFY(qAbs(shown.valueF() - step / 100.0f) < 1e-3f);
        QVERIFY(qAbs(shown.alphaF() - (1.0f - step / 200.0f)) < 1e-3f);
        // The hue has to survive even at step 0, where value is 0. A black built from RGB would
        // have no hue and report -1.
        QCOMPARE(shown.hsvHue(), first.hsvHue());
    }
    QCOMPARE(model()->displayColorCacheSize(), before + 1);
}

void tst_WhiteGamutModel::cacheStaysBoundedThroughALongFade()
{
    // A cross-fade between two whites gives a new chromaticity every frame.
    const VTColor from = whiteAt(2700, 0);
    const VTColor to = whiteAt(6500, 4000);
    const QColor reference = model()->displayColor(to);
    // Three times the capacity makes sure that old entries must be dropped along the way, instead
    // of the cache merely filling up.
    const int steps = 3 * WhiteGamutModel::displayColorCacheCapacity;
    for (int step = 0; step <= steps; ++step) {
        const double t = double(step) / steps;
        const VTColor mixed = yxy(1.0, from.chromaX() + t * (to.chromaX() - from.chromaX()),
                                  from.chromaY() + t * (to.chromaY() - from.chromaY()));
        QVERIFY(model()->displayColor(mixed).isValid());
        QVERIFY(model()->displayColorCacheSize() <= WhiteGamutModel::displayColorCacheCapacity);
    }
    // Entries pushed out are computed again, with the same answer.
    QCOMPARE(model()->displayColor(to), reference);
}

void tst_WhiteGamutModel::bandsShowTheGradientOnTheLocus()
{
    // On the locus the bands show the CCT gradient: white at 4000 K, orange
    // toward 2000 K, blue toward 10000 K.
    const QColor at4000 = bandImage().pixelColor(model()->cctToPixel(4000, bandImage()));
    QVERIFY2(at4000.red() > 240 && at4000.green() > 240 && at4000.blue() > 240,
             qPrintable(at4000.name()));
    const QColor warm = bandImage().pixelColor(model()->cctToPixel(2100, bandImage()));
    QVERIFY2(warm.red() > warm.blue() + 60, qPrintable(warm.name()));
    const QColor cool = bandImage().pixelColor(model()->cctToPixel(9500, bandImage()));
    QVERIFY2(cool.blue() > cool.red() + 30, qPrintable(cool.name()));
    // The lookup picture is paler than the band picture toward the tint edge.
    const QPoint edge = model()->cctTintToPixel(6500, -32767, bandImage());
    QVERIFY(model()->zoomColorAt(6500, -32767).hsvSaturation()
            <= bandImage().pixelColor(edge).hsvSaturation());
}

void tst_WhiteGamutModel::drawBlackBodyLocus()
{
    QImage image = bandImage().copy();
    ColorPickerLib::drawBlackBodyLocus(image);
    for (int cct : {2000, 3000, 4000, 6500, 10000})
        QCOMPARE(image.pixel(model()->cctToPixel(cct, image)), qRgb(0, 0, 0));
    // Only the line: well off the locus the picture is unchanged.
    const QPoint off = model()->cctTintToPixel(4000, 32767, image);
    // Comparing with the untouched picture at full tint shows that the drawing neither fills nor
    // shifts the background.
    QCOMPARE(image.pixel(off), bandImage().pixel(off));
}

void tst_WhiteGamutModel::drawGamutEdge()
{
    QImage image = bandImage().copy();
    ColorPickerLib::drawGamutEdge(image);
    // The corner beyond the red-green edge is covered in white, outlined black.
    QCOMPARE(image.pixel(1590, 5), qRgb(255, 255, 255));
    // Finds where the line from red (0.64, 0.33) to green (0.30, 0.60) meets the top of the
    // picture: at y = 0.475 it has covered 0.145 / 0.27 of its way, so x is about 0.457, near
    // column 1167. The check reads one row lower to stay off the picture's border.
    const QPoint p1 = model()->xyToPixel(0.64 + (0.30 - 0.64) * (0.475 - 0.33) / 0.27, 0.475, image);
    QCOMPARE(image.pixel(p1 + QPoint(0, 1)), qRgb(0, 0, 0));
    QCOMPARE(image.pixel(400, 600), bandImage().pixel(400, 600));
}

void tst_WhiteGamutModel::drawCctTicks()
{
    QImage image = bandImage().copy();
    ColorPickerLib::drawCctTicks(image);
    // Full ticks cross the range; short ones cover a quarter of it.
    QCOMPARE(image.pixel(model()->cctTintToPixel(6500, -30000, image)), qRgb(0, 0, 0));
    // A quarter of 32767 is about 8191, so tint -8000 still lies on the short 5000 K tick and
    // -20000 lies beyond its end.
    QCOMPARE(image.pixel(model()->cctTintToPixel(5000, -8000, image)), qRgb(0, 0, 0));
    const QPoint past = model()->cctTintToPixel(5000, -20000, image);
    QCOMPARE(image.pixel(past), bandImage().pixel(past));

    // Labels: dark text just above the 4000 K tick's upper end.
    const QPoint top = model()->cctTintToPixel(4000, 32767, image);
    // The top of the tick is at (843, 220), so this cuts out rows 160 to 209 and leaves the tick
    // line itself out of the picture being compared.
    const QImage label = image.copy(QRect(top.x() - 80, top.y() - 60, 160, 50));
    QVERIFY(countPixels(label, qRgb(0, 0, 0)) > 50);
    QImage single = bandImage().copy();
    // Tick 4 is the 4000 K one. Drawing its label alone must give the same pixels as the full
    // drawing, which also shows that no neighbouring label reaches into this area.
    ColorPickerLib::drawCctTickLabel(single, WhiteGamutModel::cctTick(4));
    QCOMPARE(single.copy(QRect(top.x() - 80, top.y() - 60, 160, 50)), label);
}

void tst_WhiteGamutModel::pickerInstanceLifecycle()
{
    QVERIFY(WhiteGamutModel::pickerInstance());
    WhiteGamutModel::deletePickerInstance();
    // A second delete with no instance left must do nothing. The next pickerInstance call then
    // builds a new model, so a pointer kept from before the delete must not be used.
    WhiteGamutModel::deletePickerInstance();
    WhiteGamutModel *fresh = WhiteGamutModel::pickerInstance();
    QVERIFY(fresh && fresh != model());
    QCOMPARE(fresh->image()->size(), QSize(1600, 1206));
    QCOMPARE(fresh->maxTintAt(2000), model()->maxTintAt(2000));
    QCOMPARE(*fresh->image(), *model()->image());
    WhiteGamutModel::deletePickerInstance();
}

// The application object this macro creates has to exist before the models paint text into their
// pictures. The moc include is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_WhiteGamutModel)
#include "tst_whitegamutmodel.moc"
