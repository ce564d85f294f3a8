/*
 * Checks how an image is sampled onto fixtures laid out on a grid: which cell each fixture gets,
 * which pixel or blend it shows, and how scrolling, zoom, transparency and loading change that.
 * Most tests load a map of four fixtures, build an effect over a four-pixel picture, render one
 * frame at a set time and read the colours back from the lights. The picture is written once into
 * a temporary folder before the tests run, and the tests that change or rename a picture make a
 * folder of their own. The rest cover saving and reading as XML, unreadable values and a map
 * cleared under a live effect.
 */
#include <QtTest>

#include "ShowTestElements.h"
#include "ShowTestMap.h"

#include "show/EffectFactory.h"
#include "show/EffectType.h"
#include "show/effects/ImageEffect.h"

#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

using namespace ShowTestMap;
using ShowTestElements::ownElements;
using ShowTestElements::readEffect;

namespace {

// In milliseconds. A fixed start makes the frames repeatable whatever the clock says, and the
// elapsed time given to a frame counts from here. The value is beyond the range of 32 bits.
constexpr qint64 Start = 1700000000000;

// Four fixtures one cell apart on a row: cells -2, -1, 0 and 1 around the
// middle of the box (x = 18).
const QList<QPointF> FourInARow = {{0, 0}, {12, 0}, {24, 0}, {36, 0}};

// Pure primaries keep the blends readable: in a mix of two of them, each channel shows how much
// its own pixel gave.
const QColor Red(255, 0, 0);
const QColor Green(0, 255, 0);
const QColor Blue(0, 0, 255);
const QColor White(255, 255, 255);

// A 4 x 1 image: red, green, blue, white.
QString writeStrip(const QTemporaryDir &dir, const QString &name = QStringLiteral("strip.png"))
{
    // This format has no alpha channel, so any transparency the tests find comes from the effect
    // and not from the picture.
    QImage image(4, 1, QImage::Format_RGB32);
    image.setPixelColor(0, 0, Red);
    image.setPixelColor(1, 0, Green);
    image.setPixelColor(2, 0, Blue);
    image.setPixelColor(3, 0, White);
    // Joined by hand: the folder's own join takes a name beginning with ':'
    // for a resource's.
    const QString path = dir.path() + QLatin1Char('/') + name;
    // The suffix picks the format, and PNG is lossless, so the exact colours come back on loading.
    // A failed save gives an empty string, which callers can test for.
    return image.save(path) ? path : QString();
}


} // namespace

// Qt Test runs the private slots as tests, with initTestCase first. A slot whose name ends in
// _data fills the table for the slot of the same name, which then runs once per row.
class tst_ImageEffect : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cells_data();
    void cells();
    void nearest_data();
    void nearest();
    void smooth_data();
    void smooth();
    void scrollAndZoom_data();
    void scrollAndZoom();
    void transparentColor_data();
    void transparentColor();
    void effectTransparency();
    void smoothFadeIsTheGeneralTransparency();
    void notLoadedWritesNothing();
    void failedReloadShowsBackground();
    void fileNamesLosingCharactersAreNotFound_data();
    void fileNamesLosingCharactersAreNotFound();
    void namesRelativeToTheWorkingFolderAreFiles_data();
    void namesRelativeToTheWorkingFolderAreFiles();
    void loadButtonReloads();
    void xml();
    void unparsableValues();
    void survivesClearedMap();

private:
    // The returned effect keeps working on the given model, so the model must outlive it. The
    // tests declare the model first, which destroys the effect before it.
    std::unique_ptr<ImageEffect> strip(MapModel &model, bool smooth);

    // The folder and its contents are removed with this object, so the path in m_strip holds only
    // as long as it lives.
    QTemporaryDir m_dir;
    QString m_strip;
};

void tst_ImageEffect::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_strip = writeStrip(m_dir);
    // A failure in initTestCase stops the whole run, so the other tests can rely on the picture
    // being there.
    QVERIFY(!m_strip.isEmpty());
}

std::unique_ptr<ImageEffect> tst_ImageEffect::strip(MapModel &model, bool smooth)
{
    auto effect = std::make_unique<ImageEffect>(&model, AllGroup);
    effect->setImageFile(m_strip);
    effect->setSmooth(smooth);
    effect->setBgColor(VTColor(QColor(10, 20, 30)));
    effect->setStartTimeMs(Start);
    // Gives the effect its fixtures and their cells. It comes last, so the effect is ready for a
    // frame when it is returned.
    effect->resolveTargets();
    return effect;
}

void tst_ImageEffect::cells_data()
{
    // The expected cell is the distance from the middle of the box divided by 12 and rounded down.
    // With three fixtures the middle is x = 12, so they fall at -1, 0 and 1.
    QTest::addColumn<QList<QPointF>>("positions");
    QTest::addColumn<QList<int>>("cellX");
    QTest::addColumn<QList<int>>("cellY");
    QTest::addColumn<QString>("label");
    // One cell left of the middle is cell -1 (rounded down), not -2.
    QTest::newRow("three on a row") << QList<QPointF>{{0, 0}, {12, 0}, {24, 0}} << QList<int>{-1, 0, 1}
                                    << QList<int>{0, 0, 0} << "3 x 1";
    QTest::newRow("four on a row") << FourInARow << QList<int>{-2, -1, 0, 1} << QList<int>{0, 0, 0, 0}
                                   << "4 x 1";
    // The middle is (3, 15). In x, -3/12 and 3/12 round down to -1 and 0; in y, -15/12 and 15/12
    // round down to -2 and 1. The label follows the extent and not the span of cells: 6/12 rounded
    // down plus one is 1, and 30/12 rounded down plus one is 3.
    QTest::newRow("half cells") << QList<QPointF>{{0, 0}, {6, 30}} << QList<int>{-1, 0} << QList<int>{-2, 1}
                                << "1 x 3";
    // Fractional positions are measured as they stand, like whole ones: the
    // same layout half a unit off gives the same cells and size.
    QTest::newRow("whole positions") << QList<QPointF>{{0, 0}, {23, 12}} << QList<int>{-1, 0}
                                     << QList<int>{-1, 0} << "2 x 2";
    QTest::newRow("the same half a unit off") << QList<QPointF>{{0.5, 0.5}, {23.5, 12.5}} << QList<int>{-1, 0}
                                              << QList<int>{-1, 0} << "2 x 2";
}

void tst_ImageEffect::cells()
{
    QFETCH(QList<QPointF>, positions);
    QFETCH(QList<int>, cellX);
    QFETCH(QList<int>, cellY);
    QFETCH(QString, label);
    MapModel model;
    QVERIFY(load(model, positions));
    ImageEffect effect(&model, AllGroup);
    // The spy has to exist before the targets are resolved, as that is when the label is sent. It
    // must arrive once, with the same text that outputSize() returns.
    QSignalSpy spy(&effect, &ImageEffect::updateOutputSizeLabel);
    effect.resolveTargets();
    // Copied into lists so that QCOMPARE can take them. The order is that of the positions given
    // to load().
    QCOMPARE(QList<int>(effect.cellX().begin(), effect.cellX().end()), cellX);
    QCOMPARE(QList<int>(effect.cellY().begin(), effect.cellY().end()), cellY);
    QCOMPARE(effect.outputSize(), label);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), label);
}

void tst_ImageEffect::nearest_data()
{
    QTest::addColumn<double>("startX");
    QTest::addColumn<QList<QColor>>("colors");
    const QColor bg(10, 20, 30);
    // A fixture samples the image at startX plus its cell. From 2.0, cells -2 to 1 read pixels 0
    // to 3, so the whole strip shows; a point outside the image gives the background.
    QTest::newRow("on the image") << 2.0 << QList<QColor>{Red, Green, Blue, White};
    QTest::newRow("one to the right") << 3.0 << QList<QColor>{Green, Blue, White, bg};
    QTest::newRow("one to the left") << 1.0 << QList<QColor>{bg, Red, Green, Blue};
    // Within a pixel the sample rounds down.
    QTest::newRow("within a pixel") << 2.9 << QList<QColor>{Red, Green, Blue, White};
    // The samples lie at -2.1, -1.1, -0.1 and 0.9. The third must round down to -1 and miss the
    // image; cutting off the fraction would give 0 and show red.
    QTest::newRow("just left of it") << -0.1 << QList<QColor>{bg, bg, bg, Red};
    // Larger than a 32-bit integer can hold, so the position has to be found to lie outside the
    // image without being forced into one.
    QTest::newRow("far away") << 1e12 << QList<QColor>{bg, bg, bg, bg};
}

void tst_ImageEffect::nearest()
{
    QFETCH(double, startX);
    QFETCH(QList<QColor>, colors);
    MapModel model;
    QVERIFY(load(model, FourInARow));
    auto effect = strip(model, false);
    effect->setStartX(startX);
    frame(model, *effect, Start, 0);
    for (int i = 0; i < colors.size(); ++i) {
        QCOMPARE(rgbOf(light(model, i)), colors[i]);
        // The output colour and the display colour are kept apart on a light, so both are checked.
        QCOMPARE(light(model, i)->displayColor(), colors[i]);
        QCOMPARE(alphaOf(light(model, i)), 1.0);
    }
}

void tst_ImageEffect::smooth_data()
{
    QTest::addColumn<double>("startX");
    QTest::addColumn<QList<QColor>>("colors");
    const QColor bg(10, 20, 30);
    // On a pixel column only that column counts.
    QTest::newRow("on columns") << 2.0 << QList<QColor>{Red, Green, Blue, White};
    // The samples lie at 0.5, 1.5, 2.5 and 3.5, each an even mix of two neighbours. Halves are cut
    // off: 255/2 gives 127, not 128. The last one mixes white with the background (10, 20, 30), as
    // in (255 + 10)/2 = 132.
    QTest::newRow("halfway") << 2.5 << QList<QColor>{QColor(127, 127, 0), QColor(0, 127, 127),
                                                     QColor(127, 127, 255), QColor(132, 137, 142)};
    // Near the left edge the first pixel blends with the background.
    QTest::newRow("left edge") << 1.5 << QList<QColor>{QColor(132, 10, 15), QColor(127, 127, 0),
                                                       QColor(0, 127, 127), QColor(127, 127, 255)};
}

void tst_ImageEffect::smooth()
{
    QFETCH(double, startX);
    QFETCH(QList<QColor>, colors);
    MapModel model;
    QVERIFY(load(model, FourInARow));
    auto effect = strip(model, true);
    // Row 0 of a 1-pixel image: the row below is background, so sample on it.
    effect->setStartY(0.0);
    effect->setStartX(startX);
    frame(model, *effect, Start, 0);
    for (int i = 0; i < colors.size(); ++i) {
        // QVERIFY2 is used for its message, which names the fixture and the colour it really had.
        QVERIFY2(rgbOf(light(model, i)) == colors[i],
                 qPrintable(QStringLiteral("%1: %2").arg(i).arg(rgbOf(light(model, i)).name())));
        QCOMPARE(light(model, i)->displayColor(), colors[i]);
    }
}

void tst_ImageEffect::scrollAndZoom_data()
{
    QTest::addColumn<double>("startScale");
    QTest::addColumn<double>("endScale");
    QTest::addColumn<double>("endX");
    QTest::addColumn<qint64>("elapsed");
    QTest::addColumn<QList<QColor>>("colors");
    const QColor bg(10, 20, 30);
    // Cycle 4 s; the image point under the raster's middle moves from x 2 to
    // endX, and the zoom from startScale to endScale.
    QTest::newRow("start of cycle") << 1.0 << 1.0 << 0.0 << qint64(0) << QList<QColor>{Red, Green, Blue, White};
    // At 2000 ms of 4000 the point is half way from 2 to 0, that is at x 1, so the cells read
    // pixels -1 to 2.
    QTest::newRow("half way across") << 1.0 << 1.0 << 0.0 << qint64(2000) << QList<QColor>{bg, Red, Green, Blue};
    // A whole cycle has passed, so the movement starts again from x 2 instead of resting at endX.
    QTest::newRow("next cycle") << 1.0 << 1.0 << 0.0 << qint64(4000) << QList<QColor>{Red, Green, Blue, White};
    // At zoom 2 two cells show one pixel.
    QTest::newRow("zoomed in") << 2.0 << 2.0 << 2.0 << qint64(0) << QList<QColor>{Green, Green, Blue, Blue};
    // Half way from 1 to 3 the zoom is 2, so the result is that of the row above, reached by
    // interpolation.
    QTest::newRow("zooming") << 1.0 << 3.0 << 2.0 << qint64(2000) << QList<QColor>{Green, Green, Blue, Blue};
    // At zoom 0 the image shrinks to the point under the middle cell.
    QTest::newRow("zoom 0") << 0.0 << 0.0 << 2.0 << qint64(0) << QList<QColor>{bg, bg, Blue, bg};
}

void tst_ImageEffect::scrollAndZoom()
{
    QFETCH(double, startScale);
    QFETCH(double, endScale);
    QFETCH(double, endX);
    QFETCH(qint64, elapsed);
    QFETCH(QList<QColor>, colors);
    MapModel model;
    QVERIFY(load(model, FourInARow));
    auto effect = strip(model, false);
    effect->setCycleTime(4.0);
    effect->setStartX(2.0);
    effect->setEndX(endX);
    effect->setStartScale(startScale);
    effect->setEndScale(endScale);
    frame(model, *effect, Start, elapsed);
    for (int i = 0; i < colors.size(); ++i)
        QCOMPARE(rgbOf(light(model, i)), colors[i]);
}

void tst_ImageEffect::transparentColor_data()
{
    QTest::addColumn<bool>("smooth");
    QTest::addColumn<double>("startX");
    QTest::addColumn<QList<double>>("alphas");
    // From startX 2.0 the second fixture lies on the green pixel, the colour made transparent
    // here.
    QTest::newRow("nearest") << false << 2.0 << QList<double>{1.0, 0.0, 1.0, 1.0};
    QTest::newRow("smooth on columns") << true << 2.0 << QList<double>{1.0, 0.0, 1.0, 1.0};
    // Fixtures 0 and 1 sample at 0.5 and 1.5, and green is half of each mix, so their alpha is
    // 0.5. The others have no green pixel in their mix and stay opaque, the last one even with
    // background in it.
    QTest::newRow("smooth halfway") << true << 2.5 << QList<double>{0.5, 0.5, 1.0, 1.0};
}

void tst_ImageEffect::transparentColor()
{
    QFETCH(bool, smooth);
    QFETCH(double, startX);
    QFETCH(QList<double>, alphas);
    MapModel model;
    QVERIFY(load(model, FourInARow));
    auto effect = strip(model, smooth);
    effect->setTransparentColor(VTColor(Green));
    effect->setTransparentEnabled(true);
    effect->setStartX(startX);
    frame(model, *effect, Start, 0);
    for (int i = 0; i < alphas.size(); ++i) {
        // Compared with a tolerance, since a blended alpha need not be exactly the decimal in the
        // table.
        QVERIFY2(qAbs(Effect::alphaF(light(model, i)->color()) - alphas[i]) < 1e-6,
                 qPrintable(QString::number(i)));
    }
}

void tst_ImageEffect::effectTransparency()
{
    MapModel model;
    QVERIFY(load(model, FourInARow));
    auto effect = strip(model, false);
    // Moves the strip one pixel on, so that fixture 0 shows green while fixture 3 samples x 4,
    // just past the image.
    effect->setStartX(3.0);
    effect->setTransparency(0.5);
    frame(model, *effect, Start, 0);
    // On the image and off it (the background) alike.
    for (int i : {0, 3}) {
        QCOMPARE(alphaOf(light(model, i)), 0.5);
    }
}

// A fade's transparency is worked out once per frame for the opaque smooth
// samples: every fixture's colour and display colour are exactly the opaque
// frame's, made transparent as applyTransparency does.
void tst_ImageEffect::smoothFadeIsTheGeneralTransparency()
{
    MapModel model;
    QVERIFY(load(model, FourInARow));
    auto effect = strip(model, true);
    // The samples fall at -1.7, -0.7, 0.3 and 1.3, which covers background alone, background mixed
    // with red, and two mixes inside the image.
    effect->setStartX(0.3);
    frame(model, *effect, Start, 0);
    QList<VTColor> opaque;
    QList<QColor> shown;
    for (int i = 0; i < 4; ++i) {
        opaque.append(light(model, i)->color());
        shown.append(light(model, i)->displayColor());
        // The frame without a fade must be fully opaque, as the expected colours below are built
        // from it by replacing the alpha.
        QCOMPARE(opaque.last().alpha, 0xFFFFFFFFu);
    }
    // An ordinary fade, one that is almost complete, a complete one, and a value beyond the range,
    // which has to act like 1.0 and give alpha 0.
    for (double transparency : {0.3, 0.999, 1.0, 2.0}) {
        effect->setTransparency(transparency);
        frame(model, *effect, Start, 0);
        const double alpha = 1.0 * (1.0 - std::min(transparency, 1.0));
        for (int i = 0; i < 4; ++i) {
            VTColor expected = opaque.at(i);
            expected.setAlphaF(alpha);
            QColor expectedShown = shown.at(i);
            expectedShown.setAlphaF(alpha);
            // Written as the effect writes them, over a fixture reset.
            Light *fixture = light(model, i);
            // Taken as copies before the fixture is reset and written again, as the same light
            // then serves to produce the expected result.
            const VTColor got = fixture->color();
            const QColor gotShown = fixture->displayColor();
            fixture->resetColor();
            fixture->setColor(expected, effect->priority());
            fixture->setDisplayColor(expectedShown, effect->priority());
            QCOMPARE(got, fixture->color());
            // Alpha and the 16-bit channels are compared by themselves too, so the exact match
            // does not hang on what the == of the colour types takes as equal.
            QCOMPARE(got.alpha, fixture->color().alpha);
            QCOMPARE(gotShown, fixture->displayColor());
            QCOMPARE(gotShown.rgba64(), fixture->displayColor().rgba64());
        }
    }
}

void tst_ImageEffect::notLoadedWritesNothing()
{
    MapModel model;
    QVERIFY(load(model, FourInARow));
    ImageEffect effect(&model, AllGroup);
    effect.setImageFile(m_dir.filePath("missing.png"));
    effect.resolveTargets();
    QVERIFY(!effect.imageLoaded());
    QCOMPARE(effect.loadButton(), QVariant(false));
    frame(model, effect, Start, 0);
    // Alpha 0 shows the fixture was left alone; a background written in place of the picture would
    // have made it visible.
    QCOMPARE(alphaOf(light(model, 0)), 0.0);
}

void tst_ImageEffect::failedReloadShowsBackground()
{
    MapModel model;
    QVERIFY(load(model, FourInARow));
    auto effect = strip(model, false);
    // Created after strip() has loaded the picture, so it counts only what the failed load sends,
    // which must be nothing.
    QSignalSpy sizeSpy(effect.get(), &ImageEffect::updateImageSizeLabel);
    effect->setImageFile(m_dir.filePath("missing.png"));
    // A failed load after a good one leaves the effect counted as loaded, with the old size, yet
    // the frame shows the background and not the old pixels. This differs from an effect that
    // never had a picture, which writes nothing.
    QVERIFY(effect->imageLoaded());
    QCOMPARE(effect->imageSize(), QString("4 x 1"));
    QCOMPARE(sizeSpy.size(), 0);
    frame(model, *effect, Start, 0);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(rgbOf(light(model, i)), QColor(10, 20, 30));
}

void tst_ImageEffect::fileNamesLosingCharactersAreNotFound_data()
{
    QTest::addColumn<QString>("name");   // of the picture on disk
    QTest::addColumn<QString>("stored"); // the name the effect keeps
    QTest::addColumn<bool>("loaded");
    // XML 1.0 cannot hold U+0001, U+FFFE or U+001B, but it can hold a tab, so only the last row
    // keeps its name and finds its picture.
    QTest::newRow("U+0001 inside") << QStringLiteral("a\u0001b.png") << QStringLiteral("ab.png") << false;
    QTest::newRow("U+FFFE first") << QStringLiteral("\uFFFEc.png") << QStringLiteral("c.png") << false;
    QTest::newRow("U+001B before the suffix") << QStringLiteral("d\u001B.png") << QStringLiteral("d.png") << false;
    QTest::newRow("tab, which a file carries") << QStringLiteral("e\tf.png") << QStringLiteral("e\tf.png") << true;
}

// A picture whose file name holds characters a show file cannot carry is
// named without them, as the file will name it: the effect shows what that
// name finds, here nothing, as for any picture that is not found.
void tst_ImageEffect::fileNamesLosingCharactersAreNotFound()
{
    QFETCH(QString, name);
    QFETCH(QString, stored);
    QFETCH(bool, loaded);
    // A new folder for each row, so no picture from another row can happen to bear the shortened
    // name.
    QTemporaryDir dir;
    QVERIFY(!writeStrip(dir, name).isEmpty());
    MapModel model;
    QVERIFY(load(model, FourInARow));
    ImageEffect effect(&model, AllGroup);
    QSignalSpy sizeSpy(&effect, &ImageEffect::updateImageSizeLabel);
    // Set through the property, as an editor would. setProperty returns true only for a declared
    // property that took the value, so the check also guards the property's name.
    QVERIFY(effect.setProperty("m_imageFile", dir.filePath(name)));
    effect.resolveTargets();
    QCOMPARE(effect.imageFile(), dir.filePath(stored));
    QCOMPARE(effect.imageLoaded(), loaded);
    QCOMPARE(sizeSpy.size(), loaded ? 1 : 0);
    frame(model, effect, Start, 0);
    QCOMPARE(alphaOf(light(model, 0)), loaded ? 1.0 : 0.0);
}

void tst_ImageEffect::namesRelativeToTheWorkingFolderAreFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("onDisk");
    QTest::newRow("plain name") << QStringLiteral("strip.png") << true;
    QTest::newRow("name beginning with ':'") << QStringLiteral(":strip.png") << true;
    // One of the program's own pictures is no picture of the show's.
    QTest::newRow("a built-in picture's name") << QStringLiteral(":/RGBGamut.png") << false;
}

// A show names its pictures as files, relative ones in the working folder.
void tst_ImageEffect::namesRelativeToTheWorkingFolderAreFiles()
{
    QFETCH(QString, name);
    QFETCH(bool, onDisk);
    // The built-in picture must really exist in the program; otherwise its row would pass merely
    // because there was nothing to find.
    QVERIFY(QFile::exists(QStringLiteral(":/RGBGamut.png")));
    QTemporaryDir dir;
    if (onDisk)
        QVERIFY(!writeStrip(dir, name).isEmpty());
    const QString working = QDir::currentPath();
    // Declared after the folder, so it runs before the folder is deleted, and it also runs when a
    // failed check leaves the function early. Without it later tests would start in a working
    // folder that is gone.
    const auto back = qScopeGuard([&working] { QDir::setCurrent(working); });
    QVERIFY(QDir::setCurrent(dir.path()));
    MapModel model;
    QVERIFY(load(model, FourInARow));
    ImageEffect effect(&model, AllGroup);
    QVERIFY(effect.setProperty("m_imageFile", name));
    QCOMPARE(effect.imageLoaded(), onDisk);
    effect.resolveTargets();
    frame(model, effect, Start, 0);
    QCOMPARE(alphaOf(light(model, 0)), onDisk ? 1.0 : 0.0);
}

void tst_ImageEffect::loadButtonReloads()
{
    QTemporaryDir dir;
    const QString path = writeStrip(dir);
    MapModel model;
    QVERIFY(load(model, FourInARow));
    ImageEffect effect(&model, AllGroup);
    QSignalSpy sizeSpy(&effect, &ImageEffect::updateImageSizeLabel);
    QVERIFY(effect.setProperty("m_imageFile", path));
    // Writing the property loads the picture at once, before any targets are resolved.
    QCOMPARE(sizeSpy.size(), 1);
    QCOMPARE(sizeSpy.at(0).at(0).toString(), QString("4 x 1"));
    effect.setSmooth(false);
    effect.setStartX(2.0);
    effect.resolveTargets();

    // Same path and same size, so only the colour tells whether the file was read again.
    QImage other(4, 1, QImage::Format_RGB32);
    other.fill(Qt::yellow);
    QVERIFY(other.save(path));
    // The image stays loaded until the load property is written.
    effect.resolveTargets();
    frame(model, effect, Start, 0);
    QCOMPARE(rgbOf(light(model, 0)), Red);
    // Writing true reloads from the path already set. The next frame shows the new picture without
    // the targets being resolved again.
    QVERIFY(effect.setProperty("m_loadButton", true));
    QCOMPARE(effect.property("m_loadButton"), QVariant(true));
    frame(model, effect, Start, 0);
    QCOMPARE(rgbOf(light(model, 0)), QColor(Qt::yellow));
}

void tst_ImageEffect::xml()
{
    MapModel model;
    QVERIFY(load(model, FourInARow));
    auto effect = strip(model, false);
    effect->setCycleTime(2.5);
    effect->setStartX(1);
    effect->setStartY(-1);
    effect->setEndX(3.5);
    effect->setStartScale(0.5);
    effect->setEndScale(2);
    effect->setTransparentColor(VTColor(QColor(255, 0, 255)));
    effect->setTransparentEnabled(true);
    QDomDocument document;
    const QDomElement element = effect->toXml(document);
    const QStringList written = ownElements(*effect);
    // The comparison is strict about order as well as content. endY is not set above, yet it is
    // written too, and whole numbers appear without decimals.
    const QStringList expected = {"imagefile=" + m_strip, "cycletime=2.5", "startx=1", "starty=-1",
                                  "endx=3.5", "endy=0", "startscale=0.5", "endscale=2", "smooth=0",
                                  "transcolor=" + VTColor(QColor(255, 0, 255)).name(),
                                  "transenabled=1", "bgcolor=" + VTColor(QColor(10, 20, 30)).name()};
    QCOMPARE(written, expected);

    // The cast gives null if the factory built some other type, which the next check catches; the
    // smart pointer owns the result.
    std::unique_ptr<ImageEffect> reread(qobject_cast<ImageEffect *>(createEffectFromXml(&element, &model)));
    QVERIFY(reread);
    QCOMPARE(reread->typeId(), int(EffectType::ImageScroll));
    QCOMPARE(reread->type(), QString("Image Scroll"));
    // Reading the XML is enough to load the picture and find the four fixtures; nothing is
    // resolved by hand here.
    QVERIFY(reread->imageLoaded());
    QCOMPARE(reread->imageSize(), QString("4 x 1"));
    QCOMPARE(reread->lightCount(), 4);
    // The cycle time is set in seconds and read here in milliseconds: 2.5 gives 2500.
    QCOMPARE(reread->cycleTimeMs(), 2500u);
    QCOMPARE(ownElements(*reread), written);
}

void tst_ImageEffect::unparsableValues()
{
    // Registered before the read that causes the warnings. Qt Test fails the test if an announced
    // message does not come, so these lines also check that each bad colour name is reported.
    QTest::ignoreMessage(QtWarningMsg, "VTColor::setNamedColor: Unknown color name 'nonsense'");
    QTest::ignoreMessage(QtWarningMsg, "VTColor::setNamedColor: Unknown color name 'x'");
    auto effect = readEffect<ImageEffect>("<smooth>yes</smooth><cycletime>x</cycletime><startscale>x</startscale>"
                       "<endx>x</endx><bgcolor>nonsense</bgcolor><transcolor>x</transcolor>",
                       nullptr);
    QVERIFY(effect);
    // The text "yes" leaves smoothing on, while "0" below turns it off. Unreadable numbers give 5
    // s, zoom 1 and position 0, and unreadable colours give black.
    QCOMPARE(effect->smooth(), true);
    QCOMPARE(effect->cycleTime(), 5.0);
    QCOMPARE(effect->startScale(), 1.0);
    QCOMPARE(effect->endX(), 0.0);
    QCOMPARE(effect->bgColor(), VTColor(Qt::black));
    QCOMPARE(effect->transparentColor(), VTColor(Qt::black));
    auto off = readEffect<ImageEffect>("<smooth>0</smooth>", nullptr);
    QCOMPARE(off->smooth(), false);
}

void tst_ImageEffect::survivesClearedMap()
{
    MapModel model;
    QVERIFY(load(model, FourInARow));
    auto effect = strip(model, true);
    // The effect already holds its four fixtures at this point. Clearing the map must make it let
    // go of them, or the tick below would work on lights that are gone.
    model.clearMap();
    effect->setActive(true);
    effect->tickAt(Start + 40);
    QCOMPARE(effect->lightCount(), 0);
}

// Runs with a core application and no window system, which is enough for QImage. The include after
// it brings in the code moc makes for a Q_OBJECT class defined in a source file.
QTEST_GUILESS_MAIN(tst_ImageEffect)
#include "tst_imageeffect.moc"
