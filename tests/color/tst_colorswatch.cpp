/*
 * Checks the small colour swatch pixel by pixel: its frame and fill, the corner triangle shown for
 * whites, the two bars shown for channel colours, and the checkerboard under translucent colours.
 * Each test renders into a QImage, either through icon(), where the colour itself decides the
 * markers, or through swatch(), where the test names size and markers. The probes hasTriangle()
 * and hasBars() turn such an image into a yes or no answer. Their coordinates are fixed for a 13
 * by 13 image.
 */
#include "color/ColorSwatch.h"
#include "color/DisplayColor.h"
#include "color/WhiteChromaticity.h"

#include <QPainter>
#include <QtTest>

namespace {

// rgb() returns an opaque value, alpha 0xFF, so comparing it with a whole pixel also checks that
// the pixel is opaque.
const QRgb frameGrey = QColor(Qt::darkGray).rgb();
const QRgb white = qRgb(255, 255, 255);
const QRgb markerGrey = qRgb(0x60, 0x60, 0x60);

VTColor whiteAt(int cct, double luminance)
{
    double x = 0.0;
    double y = 0.0;
    WhiteChromaticity::cctTintToXy(cct, 0, x, y);
    VTColor color;
    color.setYxyF(luminance, x, y, 1.0, 0);
    return color;
}

QImage icon(const VTColor &color)
{
    return colorSwatchIcon(color).toImage();
}

QImage swatch(const VTColor &color, int size, int markers)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised data, so without this fill the pixels left unpainted would
    // be random.
    image.fill(Qt::transparent);
    paintColorSwatch(&image, color, size, markers);
    return image;
}

bool hasTriangle(const QImage &image)
{
    // Samples both ends of the triangle: two white pixels inside and two on its grey outline. The
    // outline pixels keep a plain white swatch from passing.
    return image.pixel(9, 1) == white && image.pixel(11, 3) == white
           && image.pixel(8, 1) == frameGrey && image.pixel(11, 4) == frameGrey;
}

// Both bars, x = 8 and x = 10, from y = 7 down to y = 10, in one colour.
bool hasBars(const QImage &image, QRgb *color = nullptr)
{
    const QRgb bar = image.pixel(10, 10);
    for (int y = 7; y <= 10; ++y) {
        if (image.pixel(8, y) != bar || image.pixel(10, y) != bar)
            return false;
    }
    // Written before the surroundings are checked, so the caller can receive a colour even when
    // the result is false.
    if (color)
        *color = bar;
    // The gap between the bars and the pixels just above and below must differ, or an evenly
    // filled swatch would count as having bars.
    return image.pixel(9, 8) != bar && image.pixel(10, 6) != bar && image.pixel(10, 11) != bar;
}

} // namespace

class tst_ColorSwatch : public QObject
{
    Q_OBJECT

private slots:
    void whiteSwatchHasTheCornerTriangle();
    void markersByKind_data();
    void markersByKind();
    void channelMarkerContrast_data();
    void channelMarkerContrast();
    void translucentColourShowsTheCheckerboard();
    void dragSizedSwatchWithoutMarkers();
};

void tst_ColorSwatch::whiteSwatchHasTheCornerTriangle()
{
    const VTColor color = whiteAt(3000, 0.8);
    const QRgb shown = toDisplayColor(color).rgb();
    QVERIFY(shown != color.toQColor().rgb());   // the white range's colour, not plain RGB

    // D: dark grey frame and triangle outline, W: triangle inside, .: colour.
    const char *const expected[13] = {
        "DDDDDDDDDDDDD",
        "D.......DWWWD",
        "D........DWWD",
        "D.........DWD",
        "D..........DD",
        "D...........D",
        "D...........D",
        "D...........D",
        "D...........D",
        "D...........D",
        "D...........D",
        "D...........D",
        "DDDDDDDDDDDDD",
    };
    const QImage image = icon(color);
    QCOMPARE(image.size(), QSize(13, 13));
    for (int y = 0; y < 13; ++y) {
        for (int x = 0; x < 13; ++x) {
            const char c = expected[y][x];
            const QRgb want = c == 'D' ? frameGrey : c == 'W' ? white : shown;
            // Masking drops alpha, so only red, green and blue are compared.
            QVERIFY2((image.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF),
                     qPrintable(QStringLiteral("(%1, %2): %3").arg(x).arg(y).arg(
                         image.pixel(x, y), 8, 16)));
        }
    }
}

void tst_ColorSwatch::markersByKind_data()
{
    QTest::addColumn<VTColor>("color");
    QTest::addColumn<bool>("triangle");
    QTest::addColumn<bool>("bars");

    const VTColor warmWhite = whiteAt(3000, 0.6);
    VTColor plainNchannel;
    plainNchannel.setNchannelF({1.0, 0.2, 0.3, 0.9, 0.0}, 3, 3, false);

    QTest::newRow("rgb") << VTColor::fromRgb(200, 30, 30) << false << false;
    QTest::newRow("hsv") << VTColor::fromHsv(120, 255, 128) << false << false;
    QTest::newRow("invalid") << VTColor() << false << false;
    QTest::newRow("yxy white") << warmWhite << true << false;
    // Converted from a white, the colour keeps its triangle and gains the bars; the next row,
    // built from channel values, gets bars alone.
    QTest::newRow("nchannel from a chromaticity") << warmWhite.toNchannel(3, 3, 1) << true << true;
    QTest::newRow("plain nchannel") << plainNchannel << false << true;
}

void tst_ColorSwatch::markersByKind()
{
    QFETCH(VTColor, color);
    QFETCH(bool, triangle);
    QFETCH(bool, bars);

    const QImage image = icon(color);
    QCOMPARE(hasTriangle(image), triangle);
    QCOMPARE(hasBars(image), bars);
    // The colour fills the inside; markers only cover corners.
    QCOMPARE(image.pixel(4, 6) & 0xFFFFFF, toDisplayColor(color).rgb() & 0xFFFFFF);
}

void tst_ColorSwatch::channelMarkerContrast_data()
{
    QTest::addColumn<VTColor>("color");
    QTest::addColumn<QRgb>("marker");

    QTest::newRow("dark blue") << VTColor::fromRgb(0, 0, 128) << white;
    QTest::newRow("blue") << VTColor::fromRgb(0, 0, 255) << white;
    QTest::newRow("red") << VTColor::fromRgb(255, 0, 0) << white;
    QTest::newRow("violet") << VTColor::fromRgb(128, 0, 255) << white;
    QTest::newRow("white") << VTColor::fromRgb(255, 255, 255) << markerGrey;
    QTest::newRow("yellow") << VTColor::fromRgb(255, 255, 0) << markerGrey;
    QTest::newRow("green") << VTColor::fromRgb(0, 255, 0) << markerGrey;
    QTest::newRow("cyan") << VTColor::fromRgb(0, 255, 255) << markerGrey;
    // Orange differs from red only by 128 of green, and that is enough to turn the marker from
    // white to grey.
    QTest::newRow("orange") << VTColor::fromRgb(255, 128, 0) << markerGrey;
}

void tst_ColorSwatch::channelMarkerContrast()
{
    QFETCH(VTColor, color);
    QFETCH(QRgb, marker);

    QRgb bar = 0;
    // An RGB colour gets no bars from icon(), so the marker is requested explicitly.
    QVERIFY(hasBars(swatch(color, 13, ColorSwatch::ChannelMarker), &bar));
    QCOMPARE(bar, marker);
}

void tst_ColorSwatch::translucentColourShowsTheCheckerboard()
{
    const QImage image = icon(VTColor::fromRgb(255, 0, 0, 128));
    // Light grey shows through in the top-right and bottom-left quadrants.
    QCOMPARE(image.pixel(3, 3), image.pixel(9, 9));
    QCOMPARE(image.pixel(9, 3), image.pixel(3, 9));
    QVERIFY(image.pixel(3, 3) != image.pixel(9, 3));
    // Alpha 128 leaves 127/255 of the white, so green is about 127.
    QVERIFY(qGreen(image.pixel(3, 3)) > 100);   // red over white, half covered
    QCOMPARE(image.pixel(0, 0), frameGrey);
    QCOMPARE(image.pixel(12, 7), frameGrey);
}

void tst_ColorSwatch::dragSizedSwatchWithoutMarkers()
{
    const VTColor color = VTColor(toDisplayColor(whiteAt(6500, 0.5)));
    const QImage image = swatch(color, ColorSwatch::DragPixmapSize, 0);
    const QRgb fill = color.toQColor().rgba();
    // Index 21 has to be the last row and column, so this holds only for a 22 pixel swatch.
    for (int i = 0; i < 22; ++i) {
        QCOMPARE(image.pixel(i, 0), frameGrey);
        QCOMPARE(image.pixel(21, i), frameGrey);
    }
    QCOMPARE(image.pixel(20, 1), fill);   // no triangle
    // (19, 18) is as far from the bottom-right corner as bar pixel (10, 9) is in the 13 pixel
    // icon.
    QCOMPARE(image.pixel(19, 18), fill);  // no bars
    QCOMPARE(image.pixel(1, 20), fill);
}

QTEST_MAIN(tst_ColorSwatch)
#include "tst_colorswatch.moc"
