/*
 * Checks how an animation effect turns a folder of image files into light colours: file order,
 * frame timing, blending, sampling, transparency, loading, property writers and XML. A typical
 * test writes small PNG files into a temporary folder, loads fixtures into a map model, points an
 * effect at the folder and loads it. It then renders at chosen offsets from one fixed start time
 * and reads the colour and alpha back from the model's lights. Setting a folder does not load it;
 * loading takes a load request, a change of preload or a resolve of the targets, so the order of
 * the setup calls matters.
 */
#include <QtTest>

#include "ShowTestElements.h"
#include "ShowTestMap.h"

#include "show/EffectFactory.h"
#include "show/EffectType.h"
#include "show/effects/FlashEffect.h"
#include "show/effects/NaturalOrder.h"

#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

using namespace ShowTestMap;
using ShowTestElements::ownElements;
using ShowTestElements::readEffect;

namespace {

// Milliseconds since the epoch. The tests pass times as offsets from this value, so results do not
// depend on the real clock.
constexpr qint64 Start = 1700000000000;

// Saves a one-colour PNG and returns false if the save fails, so callers wrap it in QVERIFY and
// stop before testing against an incomplete folder.
bool writeFrame(const QTemporaryDir &dir, const QString &name, const QColor &color, int width = 1,
                int height = 1)
{
    // This format has no alpha channel and PNG is lossless, so the effect reads back opaque pixels
    // with exactly the colour given here and the tests can compare for equality.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image.save(dir.filePath(name), "PNG");
}

// `count` frames f0 .. f<count - 1>, frame i red i.
bool writeNumberedFrames(const QTemporaryDir &dir, int count)
{
    // Red carries the frame number, so a test can tell from a light which frame was drawn. The
    // modulo keeps red within 0 to 255; from frame 256 on the values repeat, and a check must
    // apply the same modulo.
    for (int i = 0; i < count; ++i) {
        if (!writeFrame(dir, QStringLiteral("f%1.png").arg(i), QColor(i % 256, 0, 0)))
            return false;
    }
    return true;
}

// Builds an effect on the group of all fixtures with its frames already requested. The effect
// works on the caller's model through a plain pointer, so tests declare the model first and it is
// destroyed last.
std::unique_ptr<FlashEffect> animation(MapModel &model, const QString &folder, bool preload = false)
{
    auto effect = std::make_unique<FlashEffect>(&model, AllGroup);
    effect->setStartTimeMs(Start);
    effect->setPreload(preload);
    effect->setAnimationDir(folder);
    // Needed because setting the folder only stores it. Preload and folder are set before this
    // call so that the load sees both.
    effect->handleLoadClicked();
    return effect;
}


} // namespace

// QtTest runs each private slot as a test. A slot whose name ends in _data supplies rows, and the
// slot with the same name without that ending runs once per row; the others run once.
class tst_FlashEffect : public QObject
{
    Q_OBJECT
private slots:
    void naturalOrder_data();
    void naturalOrder();
    void playsInNumericOrder();
    void frameTiming_data();
    void frameTiming();
    void zeroFrameRate_data();
    void zeroFrameRate();
    void smoothing_data();
    void smoothing();
    void samplePositions_data();
    void samplePositions();
    void oneColumnSamplesTheMiddle();
    void transparency();
    void preloadProgress();
    void unreadableFileIsBlack();
    void noFolderNoFrames_data();
    void noFolderNoFrames();
    void writers();
    void xml();
    void followsGroupMembership();
};

void tst_FlashEffect::naturalOrder_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("sorted");
    QTest::newRow("numbers") << QStringList{"f1.png", "f10.png", "f2.png"} << QStringList{"f1.png", "f2.png", "f10.png"};
    // Digits compare by value, so 0001, 9 and 010 sort as 1, 9 and 10, although plain text order
    // would put f010 before f9.
    QTest::newRow("leading zeros") << QStringList{"f010.png", "f9.png", "f0001.png"}
                                   << QStringList{"f0001.png", "f9.png", "f010.png"};
    QTest::newRow("case") << QStringList{"b.png", "A.png", "a.png"} << QStringList{"A.png", "a.png", "b.png"};
    // The first number decides before the second is looked at: 2 comes before 10, and only then 9
    // before 10 within the shot2 names.
    QTest::newRow("prefixes") << QStringList{"shot2_10.png", "shot10_1.png", "shot2_9.png"}
                              << QStringList{"shot2_9.png", "shot2_10.png", "shot10_1.png"};
    // Both numbers have more than 20 digits and do not fit in 64 bits, so a comparison that
    // converts them to integers would overflow. The one with fewer digits is the smaller.
    QTest::newRow("longer than any integer")
        << QStringList{"f100000000000000000000001", "f99999999999999999999999"}
        << QStringList{"f99999999999999999999999", "f100000000000000000000001"};
}

void tst_FlashEffect::naturalOrder()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, sorted);
    // Sorts in place. The list is the local copy that QFETCH made, so the row's data stays as it
    // was.
    naturalSort(names);
    QCOMPARE(names, sorted);
}

void tst_FlashEffect::playsInNumericOrder()
{
    QTemporaryDir dir;
    QVERIFY(writeFrame(dir, "f1.png", Qt::red));
    // In text order f10.png would come second and blue would be shown before green.
    QVERIFY(writeFrame(dir, "f10.png", Qt::blue));
    QVERIFY(writeFrame(dir, "f2.png", Qt::green));
    MapModel model;
    QVERIFY(load(model, {{0, 0}}));
    auto effect = animation(model, dir.path());
    // With smoothing on, the middle frame would take in some red and blue from its neighbours and
    // not be pure green.
    effect->setSmooth(false);
    QCOMPARE(effect->frameFiles(), (QStringList{"f1.png", "f2.png", "f10.png"}));
    const QList<QColor> expected = {Qt::red, Qt::green, Qt::blue};
    for (int i = 0; i < 3; ++i) {
        // The effect keeps its default of 40 fps here, so each frame lasts 1000 / 40 = 25 ms and
        // these offsets are the exact starts of frames 0, 1 and 2.
        frame(model, *effect, Start, 25 * i);
        QCOMPARE(effect->frameIndex(), i);
        QCOMPARE(rgbOf(light(model, 0)), expected[i]);
        QCOMPARE(light(model, 0)->displayColor(), expected[i]);
    }
}

void tst_FlashEffect::frameTiming_data()
{
    QTest::addColumn<int>("frames");
    QTest::addColumn<uint>("fps");
    QTest::addColumn<uint>("cycleMs");
    QTest::addColumn<qint64>("lastFrameAt");
    // 80 frames of 25 ms make 2000 ms, so frame 79 is shown from 1975 to 1999 ms and the wrap
    // comes at 2000.
    QTest::newRow("80 at 40 fps") << 80 << 40u << 2000u << qint64(1999);
    // 33 ms frames: the pass ends at 3300 ms although one cycle reports 3333.
    QTest::newRow("100 at 30 fps") << 100 << 30u << 3333u << qint64(3299);
}

void tst_FlashEffect::frameTiming()
{
    QFETCH(int, frames);
    QFETCH(uint, fps);
    QFETCH(uint, cycleMs);
    QFETCH(qint64, lastFrameAt);
    QTemporaryDir dir;
    QVERIFY(writeNumberedFrames(dir, frames));
    MapModel model;
    QVERIFY(load(model, {{0, 0}}));
    auto effect = animation(model, dir.path(), true);
    // Created after the load, so it counts only the signals of the setFps call below.
    QSignalSpy cycle(effect.get(), &Effect::cycleTimeChanged);
    effect->setFps(fps);
    QCOMPARE(effect->numFrames(), frames);
    QCOMPARE(effect->cycleTimeMs(), cycleMs);
    // 40 is the default rate, so setting it again changes nothing and must not signal; 30 is a
    // change and signals once.
    QCOMPARE(cycle.size(), fps == 40u ? 0 : 1);
    effect->setSmooth(false);

    frame(model, *effect, Start, lastFrameAt);
    QCOMPARE(effect->frameIndex(), frames - 1);
    QCOMPARE(rgbOf(light(model, 0)).red(), (frames - 1) % 256);
    // One frame later the animation wraps and starts again from that tick.
    frame(model, *effect, Start, lastFrameAt + 1);
    QCOMPARE(effect->frameIndex(), 0);
    // The new start is one millisecond before the offset just rendered: Start + 1999 in the 40 fps
    // row.
    QCOMPARE(effect->startTimeMs(), Start + lastFrameAt);
    // At 40 fps this is 26 ms after the new start, inside frame 1 (25 to 49 ms); at 30 fps it is
    // 34 ms, inside 33 to 65. It shows that the second pass counts from the moved start.
    frame(model, *effect, Start, lastFrameAt + 1 + 1000 / fps);
    QCOMPARE(effect->frameIndex(), 1);
}

void tst_FlashEffect::zeroFrameRate_data()
{
    QTest::addColumn<uint>("fps");
    QTest::addColumn<uint>("cycleMs");
    // A rate of zero must not be divided by; the cycle is reported as 0.
    QTest::newRow("0 fps") << 0u << 0u;
    // Integer division makes the frame length 1000 / 2000 = 0 ms, while the cycle of three frames
    // is 3 * 1000 / 2000 = 1 ms. A cycle above zero therefore does not mean that the frame length
    // can be divided by.
    QTest::newRow("2000 fps") << 2000u << 1u;
}

void tst_FlashEffect::zeroFrameRate()
{
    QFETCH(uint, fps);
    QFETCH(uint, cycleMs);
    QTemporaryDir dir;
    QVERIFY(writeNumberedFrames(dir, 3));
    MapModel model;
    QVERIFY(load(model, {{0, 0}}));
    auto effect = animation(model, dir.path());
    // Writes by property name through the meta-object. The call returns false if there is no such
    // declared property or the value cannot be converted, so the check also guards the name.
    QVERIFY(effect->setProperty("m_fps", fps));
    QCOMPARE(effect->cycleTimeMs(), cycleMs);
    // Frames without length: the first frame stays.
    for (qint64 ms : {0, 40, 5000}) {
        frame(model, *effect, Start, ms);
        QCOMPARE(effect->frameIndex(), 0);
        QCOMPARE(alphaOf(light(model, 0)), 1.0);
    }
}

void tst_FlashEffect::smoothing_data()
{
    QTest::addColumn<bool>("preload");
    QTest::addColumn<bool>("smooth");
    // The red expected for frames 0, 1 and 2. With smoothing the middle one is 40 / 4 + 100 / 2 +
    // 200 / 4 = 10 + 50 + 50 = 110.
    QTest::addColumn<QList<int>>("reds");
    // Frames of red 40, 100 and 200: the middle one shows 25 % of each
    // neighbour and 50 % of itself; the first and last are never blended.
    QTest::newRow("decoded, smooth") << false << true << QList<int>{40, 110, 200};
    // Frames decoded ahead and frames decoded while playing must give the same colours, so each
    // smoothing setting is run both ways.
    QTest::newRow("preloaded, smooth") << true << true << QList<int>{40, 110, 200};
    QTest::newRow("decoded, sharp") << false << false << QList<int>{40, 100, 200};
    QTest::newRow("preloaded, sharp") << true << false << QList<int>{40, 100, 200};
}

void tst_FlashEffect::smoothing()
{
    QFETCH(bool, preload);
    QFETCH(bool, smooth);
    QFETCH(QList<int>, reds);
    QTemporaryDir dir;
    QVERIFY(writeFrame(dir, "a0.png", QColor(40, 0, 4)));
    QVERIFY(writeFrame(dir, "a1.png", QColor(100, 0, 8)));
    QVERIFY(writeFrame(dir, "a2.png", QColor(200, 0, 16)));
    MapModel model;
    QVERIFY(load(model, {{0, 0}}));
    auto effect = animation(model, dir.path(), preload);
    effect->setSmooth(smooth);
    for (int i = 0; i < 3; ++i) {
        frame(model, *effect, Start, 25 * i);
        QCOMPARE(effect->frameIndex(), i);
        QCOMPARE(rgbOf(light(model, 0)).red(), reds[i]);
    }
    // Blue 4, 8, 16 blends to 1 + 4 + 4 = 9.
    if (smooth) {
        // The loop ended on the last frame, which is not blended, so the middle one is rendered
        // again before blue is read.
        frame(model, *effect, Start, 25);
        QCOMPARE(rgbOf(light(model, 0)).blue(), 9);
    }
}

void tst_FlashEffect::samplePositions_data()
{
    QTest::addColumn<double>("xOffset");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QList<int>>("sampleX");
    QTest::addColumn<QList<int>>("sampleY");
    QTest::addColumn<QList<QColor>>("colors");
    QTest::addColumn<QPointF>("shift");
    // Fixtures at (0, 0) and (100, 50), moved by the shift, on a 101 x 51
    // frame whose corners are red (top left) and blue (bottom right).
    QTest::newRow("box on frame") << 0.0 << 1.0 << QList<int>{0, 100} << QList<int>{0, 50}
                                  << QList<QColor>{Qt::red, Qt::blue} << QPointF(0, 0);
    // The offset is added to each column: 0 + 1 = 1 is a black pixel of the image, and 100 + 1 =
    // 101 lies past the last column, 100. A position off the frame keeps its value and gives
    // black.
    QTest::newRow("offset off the frame") << 1.0 << 1.0 << QList<int>{1, 101} << QList<int>{0, 50}
                                          << QList<QColor>{Qt::black, Qt::black} << QPointF(0, 0);
    // Scaling halves the distance from the top left corner, so the second fixture moves from (100,
    // 50) to (50, 25), which is black.
    QTest::newRow("half scale") << 0.0 << 0.5 << QList<int>{0, 50} << QList<int>{0, 25}
                                << QList<QColor>{Qt::red, Qt::black} << QPointF(0, 0);
    // Fixtures dragged by hand stand at fractions: the box's edges still
    // fall on the frame's first and last columns and rows.
    QTest::newRow("fractional positions") << 0.0 << 1.0 << QList<int>{0, 100} << QList<int>{0, 50}
                                          << QList<QColor>{Qt::red, Qt::blue} << QPointF(0.5, 0.5);
    // Positions count from the box's own top left corner, so a negative shift must cancel out as
    // well and not round a fixture onto a neighbouring column.
    QTest::newRow("fractions below zero") << 0.0 << 1.0 << QList<int>{0, 100} << QList<int>{0, 50}
                                          << QList<QColor>{Qt::red, Qt::blue} << QPointF(-7.25, -0.75);
}

void tst_FlashEffect::samplePositions()
{
    QFETCH(double, xOffset);
    QFETCH(double, scale);
    QFETCH(QList<int>, sampleX);
    QFETCH(QList<int>, sampleY);
    QFETCH(QList<QColor>, colors);
    QFETCH(QPointF, shift);
    QTemporaryDir dir;
    // One pixel larger each way than the 100 x 50 box, so fixture distances map one to one onto
    // columns 0 to 100 and rows 0 to 50.
    QImage image(101, 51, QImage::Format_RGB32);
    image.fill(Qt::black);
    image.setPixelColor(0, 0, Qt::red);
    image.setPixelColor(100, 50, Qt::blue);
    QVERIFY(image.save(dir.filePath("frame.png")));
    MapModel model;
    QVERIFY(load(model, {shift, QPointF(100, 50) + shift}));
    // Built by hand because the signal spies have to be attached before the frames are loaded.
    FlashEffect effect(&model, AllGroup);
    effect.setStartTimeMs(Start);
    effect.setAnimationDir(dir.path());
    QSignalSpy output(&effect, &FlashEffect::updateOutputSize);
    QSignalSpy size(&effect, &FlashEffect::updateImageSize);
    QSignalSpy count(&effect, &FlashEffect::updateFrameCount);
    effect.setXOffset(xOffset);
    effect.setScale(scale);
    // Resolving loads the folder and computes the sample positions from the offset and scale set
    // above; no load request is made in this test.
    effect.resolveTargets();
    QCOMPARE(QList<int>(effect.sampleX().begin(), effect.sampleX().end()), sampleX);
    QCOMPARE(QList<int>(effect.sampleY().begin(), effect.sampleY().end()), sampleY);
    QCOMPARE(effect.outputSize(), QString("100 x 50"));
    // Only the last signal is compared, since it has to match the final state however many came
    // before it.
    QCOMPARE(output.last().at(0).toString(), QString("100 x 50"));
    QCOMPARE(effect.imageSize(), QString("101 x 51"));
    QCOMPARE(size.last().at(0).toString(), QString("101 x 51"));
    QCOMPARE(count.last().at(0).toString(), QString("1"));
    QCOMPARE(effect.property("m_frameCount").toString(), QString("1"));
    frame(model, effect, Start, 0);
    for (int i = 0; i < 2; ++i)
        QCOMPARE(rgbOf(light(model, i)), colors[i]);
}

void tst_FlashEffect::oneColumnSamplesTheMiddle()
{
    // Fixtures that all share one column (and one row) have no extent to
    // divide by: they sample the middle of the frame.
    QTemporaryDir dir;
    QImage image(11, 5, QImage::Format_RGB32);
    image.fill(Qt::black);
    // Column 5 of 11 and row 2 of 5 are the middle. The red pixel in row 0 of the same column
    // shows up a sample that fell back to the top edge.
    image.setPixelColor(5, 2, Qt::green);
    image.setPixelColor(5, 0, Qt::red);
    QVERIFY(image.save(dir.filePath("frame.png")));
    MapModel model;
    // Two fixtures at the same point give a box of zero width and height, hence the output size of
    // 0 x 0 below.
    QVERIFY(load(model, {{7, 0}, {7, 0}}));
    auto effect = animation(model, dir.path());
    QCOMPARE(effect->sampleX()[0], 5);
    QCOMPARE(effect->sampleY()[0], 2);
    QCOMPARE(effect->outputSize(), QString("0 x 0"));
    frame(model, *effect, Start, 0);
    QCOMPARE(rgbOf(light(model, 0)), QColor(Qt::green));
}

void tst_FlashEffect::transparency()
{
    QTemporaryDir dir;
    QImage image(2, 1, QImage::Format_RGB32);
    image.setPixelColor(0, 0, Qt::black);
    image.setPixelColor(1, 0, Qt::white);
    QVERIFY(image.save(dir.filePath("frame.png")));
    MapModel model;
    // The ten units between the fixtures span the two columns of the image, so the first light
    // samples black and the second white.
    QVERIFY(load(model, {{0, 0}, {10, 0}}));
    auto effect = animation(model, dir.path());
    // No transparent colour is set, so the default, black, applies: the black light gets alpha 0
    // and the white one stays opaque.
    effect->setTransparentEnabled(true);
    frame(model, *effect, Start, 0);
    QCOMPARE(alphaOf(light(model, 0)), 0.0);
    QCOMPARE(alphaOf(light(model, 1)), 1.0);
    effect->setTransparentEnabled(false);
    // Alpha is 1 - 0.25 = 0.75 on both lights; with the transparent colour switched off, black is
    // drawn like any other colour.
    effect->setTransparency(0.25);
    frame(model, *effect, Start, 0);
    QCOMPARE(alphaOf(light(model, 0)), 0.75);
    QCOMPARE(alphaOf(light(model, 1)), 0.75);
}

void tst_FlashEffect::preloadProgress()
{
    QTemporaryDir dir;
    QVERIFY(writeNumberedFrames(dir, 4));
    MapModel model;
    QVERIFY(load(model, {{0, 0}}));
    FlashEffect effect(&model, AllGroup);
    effect.setAnimationDir(dir.path());
    QSignalSpy init(&effect, &FlashEffect::initializeProgressDialog);
    QSignalSpy update(&effect, &FlashEffect::updateProgressDialog);
    // Turning preload on loads the frames at once. The dialog is set up once with the total of 4,
    // and then each frame reports a running count from 1.
    QVERIFY(effect.setProperty("m_preload", true));
    QCOMPARE(init.size(), 1);
    QCOMPARE(init.at(0).at(0).toInt(), 4);
    QList<int> steps;
    for (const QList<QVariant> &args : update)
        steps << args.at(0).toInt();
    QCOMPARE(steps, (QList<int>{1, 2, 3, 4}));
    QVERIFY(effect.framesLoaded());
    // Without preload loading reports no progress.
    QVERIFY(effect.setProperty("m_preload", false));
    // Still the one signal from the preload above.
    QCOMPARE(init.size(), 1);
}

void tst_FlashEffect::unreadableFileIsBlack()
{
    QTemporaryDir dir;
    QVERIFY(writeFrame(dir, "f1.png", Qt::red));
    // The name ends in .png, so the file is taken for a frame although its content cannot be
    // decoded.
    QFile text(dir.filePath("f2.png"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not an image");
    // Closing flushes the text to disk before the effect reads the file.
    text.close();
    // Covers decoding during play and decoding ahead, each with a fresh model so that no colour is
    // left over from the pass before.
    for (bool preload : {false, true}) {
        MapModel model;
        QVERIFY(load(model, {{0, 0}}));
        auto effect = animation(model, dir.path(), preload);
        effect->setSmooth(false);
        // The unreadable file keeps its place in the sequence, so the timing of the frames around
        // it does not shift. It is drawn as opaque black, not left out or made transparent.
        QCOMPARE(effect->numFrames(), 2);
        frame(model, *effect, Start, 25);
        QCOMPARE(effect->frameIndex(), 1);
        QCOMPARE(rgbOf(light(model, 0)), QColor(Qt::black));
        QCOMPARE(alphaOf(light(model, 0)), 1.0);
    }
}

void tst_FlashEffect::noFolderNoFrames_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("null") << QString();
    QTest::newRow("empty name") << QString("");
    QTest::newRow("missing") << QString("/nonexistent/frames");
    // A marker, not a path: the temporary folder exists only while the test runs, so the test puts
    // its path in here.
    QTest::newRow("empty folder") << QString("EMPTY");
    // The program's own pictures are no frames of the show's.
    QTest::newRow("the built-in pictures' folder") << QString(":/");
}

void tst_FlashEffect::noFolderNoFrames()
{
    QFETCH(QString, folder);
    // Makes sure that the built-in folder really holds a picture. Without one, the row for that
    // folder would pass merely because there was nothing to find.
    QVERIFY(QFile::exists(QStringLiteral(":/RGBGamut.png")));
    QTemporaryDir dir;
    if (folder == "EMPTY")
        folder = dir.path();
    MapModel model;
    QVERIFY(load(model, {{0, 0}}));
    auto effect = animation(model, folder);
    QVERIFY(!effect->framesLoaded());
    // Reading the load property tells whether frames are loaded.
    QCOMPARE(effect->loadButton(), QVariant(false));
    QCOMPARE(effect->numFrames(), 0);
    QCOMPARE(effect->cycleTimeMs(), 0u);
    // Rendering without frames has to work and leaves the light fully transparent.
    frame(model, *effect, Start, 0);
    QCOMPARE(alphaOf(light(model, 0)), 0.0);
}

void tst_FlashEffect::writers()
{
    QTemporaryDir dir;
    QVERIFY(writeNumberedFrames(dir, 2));
    MapModel model;
    QVERIFY(load(model, {{0, 0}, {10, 10}}));
    FlashEffect effect(&model, AllGroup);
    QSignalSpy cycle(&effect, &Effect::cycleTimeChanged);
    QSignalSpy output(&effect, &FlashEffect::updateOutputSize);
    // A new folder alone does not load.
    QVERIFY(effect.setProperty("m_animationDir", dir.path()));
    // A new folder signals a cycle change even before it is loaded; writing the same folder again
    // below adds no signal.
    QCOMPARE(cycle.size(), 1);
    QVERIFY(!effect.framesLoaded());
    QVERIFY(effect.setProperty("m_animationDir", dir.path()));
    QCOMPARE(cycle.size(), 1);
    // Unchanged values do nothing; the load property always reloads.
    QVERIFY(effect.setProperty("m_scale", 1.0));
    QCOMPARE(output.size(), 0);
    // The written value does not matter: false loads just as true does, and reading the property
    // afterwards gives the loaded state.
    QVERIFY(effect.setProperty("m_loadButton", false));
    QVERIFY(effect.framesLoaded());
    QCOMPARE(effect.property("m_loadButton"), QVariant(true));
    QCOMPARE(output.size(), 1);
    QVERIFY(effect.setProperty("m_loadButton", true));
    QCOMPARE(output.size(), 2);
    QVERIFY(effect.setProperty("m_yOffset", 3.0));
    QCOMPARE(output.size(), 3);
    // The offset recomputes the positions without a reload. The frame is one pixel high, so the
    // second fixture samples row 0, and the offset makes it 3.
    QCOMPARE(effect.sampleY()[1], 3);
    // The transparent colour is replaced only when its text differs.
    effect.setTransparentColor(VTColor(Qt::white));
    QCOMPARE(effect.transparentColor(), VTColor(Qt::white));
    QCOMPARE(effect.typeId(), int(EffectType::Animation));
    QCOMPARE(effect.type(), QString("Animation"));
    const QStringList names = {"m_animationDir", "m_loadButton", "m_preload", "m_frameCount", "m_fps",
                               "m_imageSize", "m_outputSize", "m_xOffset", "m_yOffset", "m_scale",
                               "m_smooth", "m_transparentColor", "m_transparentEnabled"};
    // propertyOffset() is the index of the first property that the class declares itself, so
    // inherited ones are skipped. The loop pins the order of declaration too: moving a property or
    // inserting one among these fails here.
    const QMetaObject *meta = effect.metaObject();
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(QString(meta->property(meta->propertyOffset() + i).name()), names[i]);
}

void tst_FlashEffect::xml()
{
    QTemporaryDir dir;
    QVERIFY(writeNumberedFrames(dir, 2));
    MapModel model;
    QVERIFY(load(model, {{0, 0}, {10, 10}}));
    // The group resolves before the folder is read: no frames yet.
    const QString gid = QStringLiteral("<gid>%1</gid>").arg(AllGroup);
    auto plain = readEffect<FlashEffect>(gid + QStringLiteral("<animationdir>%1</animationdir>").arg(dir.path()), &model);
    QVERIFY(plain);
    QCOMPARE(plain->animationDir(), dir.path());
    QVERIFY(!plain->framesLoaded());
    // A later element that resolves again loads them.
    QTest::ignoreMessage(QtWarningMsg, "VTColor::setNamedColor: Unknown color name 'nonsense'");
    // The elements are applied in the order they are read, so the group and folder come first and
    // the later ones act on a folder that is already known.
    auto loaded = readEffect<FlashEffect>(gid + QStringLiteral("<animationdir>%1</animationdir><fps>20</fps>"
                                            "<xoffset>2</xoffset><smooth>x</smooth>"
                                            "<transcolor>nonsense</transcolor><transenabled>1</transenabled>")
                                 .arg(dir.path()),
                       &model);
    QVERIFY(loaded->framesLoaded());
    QCOMPARE(loaded->fps(), 20u);
    // Two frames at 20 fps: 2 * 1000 / 20 = 100 ms.
    QCOMPARE(loaded->cycleTimeMs(), 100u);
    // Text that is not a number leaves smoothing on; only the explicit 0 further down turns it
    // off.
    QCOMPARE(loaded->smooth(), true);
    // An unknown colour name ends up as black. The warning announced above must really appear,
    // because QtTest fails a test whose ignored message never comes.
    QCOMPARE(loaded->transparentColor(), VTColor(Qt::black));
    // The list fixes the order of the written elements as well as their values.
    const QStringList expected = {"animationdir=" + dir.path(), "preload=0", "fps=20", "xoffset=2",
                                  "yoffset=0", "scale=1", "transcolor=" + VTColor(Qt::black).name(),
                                  "transenabled=1", "smooth=1"};
    QCOMPARE(ownElements(*loaded), expected);
    // Values that cannot be parsed fall back to 40 fps and a scale of 1, and reading works without
    // a model or a group.
    auto fallbacks = readEffect<FlashEffect>("<fps>x</fps><scale>x</scale><smooth>0</smooth>", nullptr);
    QCOMPARE(fallbacks->fps(), 40u);
    QCOMPARE(fallbacks->scale(), 1.0);
    QCOMPARE(fallbacks->smooth(), false);
}

void tst_FlashEffect::followsGroupMembership()
{
    QTemporaryDir dir;
    QVERIFY(writeFrame(dir, "f.png", Qt::cyan));
    MapModel model;
    QVERIFY(load(model, {{0, 0}, {10, 10}}));
    for (bool preload : {false, true}) {
        // Removed before the effect is built, so the effect first resolves to one light. The child
        // is added back below, which lets the second pass remove it again.
        model.getGroup(AllGroup)->removeChild(FirstLight + 1);
        auto effect = animation(model, dir.path(), preload);
        QCOMPARE(effect->lightCount(), 1);
        model.getGroup(AllGroup)->addChild(FirstLight + 1);
        // Rendering alone has to pick up the new member and colour it, with no further load
        // request.
        frame(model, *effect, Start, 0);
        QCOMPARE(effect->lightCount(), 2);
        QCOMPARE(rgbOf(light(model, 1)), QColor(Qt::cyan));
    }
    auto effect = animation(model, dir.path());
    // Clears the map while the effect still has resolved lights. The next tick has to notice and
    // drop them instead of drawing to lights that are gone.
    model.clearMap();
    effect->setActive(true);
    effect->tickAt(Start + 40);
    QCOMPARE(effect->lightCount(), 0);
}

// Runs with a QCoreApplication only, so no display is needed; QImage and QColor work without a GUI
// application.
QTEST_GUILESS_MAIN(tst_FlashEffect)
#include "tst_flasheffect.moc"
