/*
 * Drives a map scene directly, mostly without a view, and checks its grid geometry, its
 * background, the order in which fixtures are painted and its handling of drags. Painting is
 * checked by rendering part of the scene into an image at one pixel per scene unit, so a pixel's
 * place translates straight into scene coordinates. Drags are hand-made events sent as enter,
 * move, then drop or leave, with signal spies counting what the scene reports. The scene keeps the
 * drop marker and the lights under it between those events, so their order matters.
 */
#include "MapEditorTestSupport.h"

#include "mapeditor/BackgroundImageSettings.h"
#include "mapeditor/MapGraphicsView.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsSceneDragDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {
// Sends one drag event of the type to the scene at the scene position.
void sendDrag(QGraphicsScene &scene, QEvent::Type type, const QPointF &pos, QMimeData *mime)
{
    // The event does not own the mime data, so the caller keeps it alive. Delivery is synchronous:
    // spies can be checked as soon as this returns.
    QGraphicsSceneDragDropEvent event(type);
    event.setScenePos(pos);
    event.setMimeData(mime);
    event.setProposedAction(Qt::CopyAction);
    event.setPossibleActions(Qt::CopyAction);
    QCoreApplication::sendEvent(&scene, &event);
}

// Builds the payload of an effect drag. The name travels as plain text and comes back as the
// second argument of the drop signal. The caller owns the result and may use it for several drags.
QMimeData *effectMime(const QString &name)
{
    auto *mime = new QMimeData;
    mime->setData(QStringLiteral("data/x-effect-type"), QByteArray());
    mime->setText(name);
    return mime;
}

// The background as the scene paints it over the rectangle.
QImage renderBackground(MapGraphicsScene &scene, const QRectF &source, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    // Callers pass a source as large as the image, so the scale is 1: with a source starting at
    // (-30, -30), pixel (30, 30) shows scene point (0, 0). Fixtures are painted too.
    scene.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)), source);
    return image;
}

// A 40 x 40 red picture in the folder; its path, empty when it failed.
QString writeRedImage(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("red.png"));
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    return red.save(path) ? path : QString();
}
} // namespace

// Qt Test runs the private slots in the order of declaration and takes a slot ending in _data as
// the table for its namesake. Each test builds its own scene, so none depends on another.
class TestMapGraphicsScene : public QObject
{
    Q_OBJECT
private slots:
    void sceneRectangles_data();
    void sceneRectangles();
    void geometryMovesAndResets();
    void gridLines();
    void backgroundImage();
    void backgroundPathsThatPaintNothing_data();
    void backgroundPathsThatPaintNothing();
    void backgroundScalingNone();
    void paintsFixturesRaisedOnTop();
    void hiddenFixturesLeaveThePaint();
    void effectDropOnTwoLights();
    void effectDropOnEmptyMap();
    void dragHoverReportsEnterAndLeave();
    void otherDragsKeepSelection();
    void laterDragsLeaveAnEarlierDropAlone();
    void middleButtonPans();
};

// The grid side is the next multiple of 12 strictly above the map side, less 2. For 10000 that is
// 834 * 12 - 2 = 10006; for 120, itself a multiple, 11 * 12 - 2 = 130. The scene rectangle adds 60
// on each side, so 130 becomes 250.
void TestMapGraphicsScene::sceneRectangles_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<QRectF>("grid");
    QTest::addColumn<QRectF>("sceneRect");
    QTest::newRow("10000") << 10000 << QRectF(0, 0, 10006, 10006) << QRectF(-60, -60, 10126, 10126);
    QTest::newRow("multiple of 12 still grows") << 120 << QRectF(0, 0, 130, 130)
                                                << QRectF(-60, -60, 250, 250);
}

void TestMapGraphicsScene::sceneRectangles()
{
    QFETCH(int, side);
    QFETCH(QRectF, grid);
    QFETCH(QRectF, sceneRect);
    MapGraphicsScene scene(side, side);
    QCOMPARE(scene.gridRect(), grid);
    QCOMPARE(scene.sceneRect(), sceneRect);
    QVERIFY(scene.isGridVisible());
    QCOMPARE(scene.backgroundColor(), QColor("#121212"));
    QVERIFY(!scene.dropMarker());
    // Centred on the grid rectangle's top-left corner.
    QCOMPARE(scene.backgroundSettings().imageRect(),
             QRect(-(int(grid.width()) / 2), -(int(grid.height()) / 2), int(grid.width()), int(grid.height())));
}

void TestMapGraphicsScene::geometryMovesAndResets()
{
    MapGraphicsScene scene(10000, 10000);
    // Only the size is rounded, the corner is kept: 500 gives 42 * 12 - 2 = 502 and 400 gives 34 *
    // 12 - 2 = 406.
    scene.setSceneGeometry(300, 200, 500, 400);
    QCOMPARE(scene.gridRect(), QRectF(300, 200, 502, 406));
    QCOMPARE(scene.sceneRect(), QRectF(240, 140, 622, 526));
    scene.resetSceneRect();
    QCOMPARE(scene.gridRect(), QRectF(0, 0, 10006, 10006));
    // toggleGrid returns the new state, not the old one.
    QCOMPARE(scene.toggleGrid(), false);
    QCOMPARE(scene.toggleGrid(), true);
}

void TestMapGraphicsScene::gridLines()
{
    MapGraphicsScene scene(10000, 10000);
    // Vertical lines come first, so index 833 is the last of them and 834 the first horizontal
    // one. The last position is -2 + 833 * 12 = 9994; the next would be 10006, the edge of the
    // grid rectangle, and gets no line.
    const QList<QLineF> lines = scene.gridLines();
    // x = -2, 10, ..., 9994 and the same for y.
    QCOMPARE(lines.size(), 2 * 834);
    QCOMPARE(lines.first(), QLineF(-2, -2, -2, 10006));
    QCOMPARE(lines.at(1).x1(), 10.0);
    QCOMPARE(lines.at(833).x1(), 9994.0);
    QCOMPARE(lines.at(834), QLineF(-2, -2, 10006, -2));
    QCOMPARE(lines.last().y1(), 9994.0);
}

void TestMapGraphicsScene::backgroundImage()
{
    QTemporaryDir dir;
    const QString path = writeRedImage(dir);
    QVERIFY(!path.isEmpty());

    MapGraphicsScene scene(120, 120);
    scene.toggleGrid();
    scene.setBackgroundScaling(1);
    scene.setBackgroundImage(path);
    QVERIFY(scene.isBackgroundImageEnabled());
    QVERIFY(scene.backgroundSettings().image());
    // Actual size: centred on the origin.
    QImage image = renderBackground(scene, QRectF(-30, -30, 60, 60), QSize(60, 60));
    // The 40 x 40 image covers -20 to 20 around the origin. Pixel (30, 30) is the origin itself;
    // pixel (5, 5) is (-25, -25) and lies outside.
    QCOMPARE(image.pixelColor(30, 30), QColor(Qt::red));
    QCOMPARE(image.pixelColor(5, 5), QColor("#121212"));

    // A broken path after a good one removes the image; colour stays.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Background image not found")));
    // The warning has to be announced before the call that logs it; Qt Test also fails the test if
    // it does not come.
    scene.setBackgroundImage(dir.filePath(QStringLiteral("missing.png")));
    QVERIFY(!scene.backgroundSettings().image());
    // The enabled flag outlives a failed load. In a scene that never had a good image it stays
    // false.
    QVERIFY(scene.isBackgroundImageEnabled());
    image = renderBackground(scene, QRectF(-30, -30, 60, 60), QSize(60, 60));
    QCOMPARE(image.pixelColor(30, 30), QColor("#121212"));

    scene.setBackgroundColor(QStringLiteral("#204060"));
    image = renderBackground(scene, QRectF(-30, -30, 60, 60), QSize(60, 60));
    QCOMPARE(image.pixelColor(30, 30), QColor("#204060"));
}

void TestMapGraphicsScene::backgroundPathsThatPaintNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("folder") << "folder";
    QTest::newRow("pipe") << "pipe";
    QTest::newRow("not an image") << "text";
    QTest::newRow("beyond the size limit") << "huge";
    QTest::newRow("beyond the size limit once decoded") << "gif";
}

// Each kind of bad path must end the same way: a warning, no image, nothing enabled, yet the path
// kept as given. The kind doubles as the file name; for "missing" nothing is created.
void TestMapGraphicsScene::backgroundPathsThatPaintNothing()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QString path = dir.filePath(kind);
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir(dir.path()).mkdir(kind));
    } else if (kind == QLatin1String("pipe")) {
        // Opening a pipe for reading would block until a writer comes.
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("text")) {
        // The file object is local to its branch, so it is flushed and closed before the scene
        // opens the path.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not an image");
    } else if (kind == QLatin1String("huge")) {
        // A header that announces 20000 x 20000 pixels.
        path += QStringLiteral(".pgm");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("P5\n20000 20000\n255\n");
        file.write(QByteArray(64, '\0'));
    } else if (kind == QLatin1String("gif")) {
        // 43 bytes: a screen of 0 x 59997 with one frame of 1 x 1. The reader
        // announces 1 x 1; the decoder takes the screen's height, 1 x 59997.
        path += QStringLiteral(".gif");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The explicit length is needed because the data holds zero bytes: built from the bare
        // literal, the array would end at the first one.
        file.write(QByteArray("GIF89a\x00\x00\x5d\xea\x80\x00\x00" // screen, 2 colours
                              "\x00\x00\x00\xff\xff\xff"             // the colours
                              "\x21\xf9\x04\x00\x00\x00\x00\x00"     // graphic control
                              ",\x00\x00\x00\x00\x01\x00\x01\x00\x00" // frame 1 x 1
                              "\x02\x02\x44\x01\x00;",                 // its pixel, the end
                              43));
    }
    MapGraphicsScene scene(120, 120);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Background image ")));
    scene.setBackgroundImage(path);
    QVERIFY(!scene.backgroundSettings().image());
    QVERIFY(!scene.isBackgroundImageEnabled());
    QCOMPARE(scene.backgroundSettings().imagePath(), path);
}

void TestMapGraphicsScene::backgroundScalingNone()
{
    QTemporaryDir dir;
    const QString path = writeRedImage(dir);
    QVERIFY(!path.isEmpty());
    MapGraphicsScene scene(120, 120);
    scene.setBackgroundImage(path);
    scene.setBackgroundScaling(-1);
    const QImage image = renderBackground(scene, QRectF(-30, -30, 60, 60), QSize(60, 60));
    // Pixel (31, 31) is scene point (1, 1): inside a centred image if one were painted, and clear
    // of the grid lines at -2 and 10.
    QCOMPARE(image.pixelColor(31, 31), QColor("#121212"));
    // The grid is still drawn (vertical line at x = -2).
    QVERIFY(image.pixelColor(28, 40) != QColor("#121212"));
}

// Fixtures are 8 x 8. The raised one covers x 10 to 18 and the resting one 14 to 22. The raised
// one was added first, so it is its z value that puts it on top where they overlap.
void TestMapGraphicsScene::paintsFixturesRaisedOnTop()
{
    SceneLights map;
    map.scene.toggleGrid();
    SimLight *raised = map.add(1, 10, 10);
    SimLight *rest = map.add(2, 14, 10);
    SimLight *turned = map.add(3, 40, 10);
    raised->setColorQuietly(QColor(255, 0, 25));
    raised->setZValue(3);
    rest->setColorQuietly(QColor(0, 0, 200));
    turned->setColorQuietly(QColor(0, 200, 0));
    turned->setRotation(90); // covers (32..40, 10..18)
    const QImage image = renderBackground(map.scene, QRectF(0, 0, 60, 30), QSize(60, 30));
    QCOMPARE(image.pixelColor(16, 14), QColor(255, 0, 25)); // overlap: the raised one
    QCOMPARE(image.pixelColor(20, 14), QColor(0, 0, 200));
    QCOMPARE(image.pixelColor(35, 14), QColor(0, 200, 0));
    // Unrotated, the third fixture would cover x 40 to 48; background at 44 shows that the
    // rotation was used.
    QCOMPARE(image.pixelColor(44, 14), QColor("#121212"));
}

// The paint list follows what the items say of themselves: a hidden
// fixture is not painted, and is again once shown; a moved one is painted
// where it went.
void TestMapGraphicsScene::hiddenFixturesLeaveThePaint()
{
    SceneLights map;
    map.scene.toggleGrid();
    SimLight *light = map.add(1, 10, 10);
    light->setColorQuietly(QColor(0, 0, 200));
    const auto pixel = [&map](int x, int y) {
        return renderBackground(map.scene, QRectF(0, 0, 60, 30), QSize(60, 30)).pixelColor(x, y);
    };
    const QColor background("#121212");
    QCOMPARE(pixel(14, 14), QColor(0, 0, 200));
    light->setVisible(false);
    QCOMPARE(pixel(14, 14), background);
    light->setVisible(true);
    QCOMPARE(pixel(14, 14), QColor(0, 0, 200));
    light->setPos(30, 10);
    QCOMPARE(pixel(14, 14), background);
    QCOMPARE(pixel(34, 14), QColor(0, 0, 200));
}

void TestMapGraphicsScene::effectDropOnTwoLights()
{
    SceneLights map;
    map.add(1, 100, 100);
    map.add(2, 108, 100);
    map.add(3, 300, 300);
    QSignalSpy clear(&map.scene, &MapGraphicsScene::signalClearSelection);
    QSignalSpy marked(&map.scene, &MapGraphicsScene::signalSelectLight);
    QSignalSpy dropped(&map.scene, &MapGraphicsScene::signalDropEffectOnSelectedLights);
    std::unique_ptr<QMimeData> mime(effectMime(QStringLiteral("Sweep")));

    sendDrag(map.scene, QEvent::GraphicsSceneDragEnter, QPointF(50, 50), mime.get());
    // The selection is cleared by the enter event, although no light is near (50, 50) yet.
    QCOMPARE(clear.count(), 1);
    sendDrag(map.scene, QEvent::GraphicsSceneDragMove, QPointF(108, 104), mime.get());
    QVERIFY(map.scene.dropMarker());
    // The marker is 16 x 16 and centred on the pointer: (108 - 8, 104 - 8).
    QCOMPARE(map.scene.dropMarker()->rect(), QRectF(100, 96, 16, 16));
    QCOMPARE(map.scene.dropMarker()->brush().color(), QColor(0x1e, 0x67, 0xac, 153));
    sendDrag(map.scene, QEvent::GraphicsSceneDrop, QPointF(108, 104), mime.get());
    QCOMPARE(dropped.count(), 1);
    QList<quint64> ids = dropped.first().at(0).value<QList<quint64>>();
    // The order of the ids is left open, so they are sorted first.
    std::sort(ids.begin(), ids.end());
    QCOMPARE(ids, (QList<quint64> {1, 2}));
    QCOMPARE(dropped.first().at(1).toString(), QStringLiteral("Sweep"));
    QVERIFY(!map.scene.dropMarker());
}

// With no light under the marker the drop signal is not sent, rather than sent with an empty list;
// the marker still goes.
void TestMapGraphicsScene::effectDropOnEmptyMap()
{
    SceneLights map;
    map.add(1, 100, 100);
    QSignalSpy dropped(&map.scene, &MapGraphicsScene::signalDropEffectOnSelectedLights);
    std::unique_ptr<QMimeData> mime(effectMime(QStringLiteral("Sweep")));
    sendDrag(map.scene, QEvent::GraphicsSceneDragEnter, QPointF(500, 500), mime.get());
    sendDrag(map.scene, QEvent::GraphicsSceneDragMove, QPointF(500, 500), mime.get());
    sendDrag(map.scene, QEvent::GraphicsSceneDrop, QPointF(500, 500), mime.get());
    QCOMPARE(dropped.count(), 0);
    QVERIFY(!map.scene.dropMarker());
}

// A move reports the lights under the marker again even if they were marked before: at (109, 104)
// it spans x 101 to 117 and still touches both, so two moves give 2 * 2 = 4 calls. Receivers have
// to accept repeated marks for one light.
void TestMapGraphicsScene::dragHoverReportsEnterAndLeave()
{
    SceneLights map;
    map.add(1, 100, 100);
    map.add(2, 108, 100);
    QSignalSpy marked(&map.scene, &MapGraphicsScene::signalSelectLight);
    std::unique_ptr<QMimeData> mime(effectMime(QStringLiteral("Sweep")));
    sendDrag(map.scene, QEvent::GraphicsSceneDragEnter, QPointF(0, 0), mime.get());
    sendDrag(map.scene, QEvent::GraphicsSceneDragMove, QPointF(108, 104), mime.get());
    sendDrag(map.scene, QEvent::GraphicsSceneDragMove, QPointF(109, 104), mime.get());
    QCOMPARE(marked.count(), 4);
    for (const QList<QVariant> &call : std::as_const(marked))
        QCOMPARE(call.at(1).toBool(), true);
    marked.clear();
    sendDrag(map.scene, QEvent::GraphicsSceneDragMove, QPointF(400, 400), mime.get());
    QCOMPARE(marked.count(), 2);
    QCOMPARE(marked.at(0).at(1).toBool(), false);
    QCOMPARE(marked.at(1).at(1).toBool(), false);
    marked.clear();
    // The move off the lights already reported them as left, so nothing remains to be said.
    sendDrag(map.scene, QEvent::GraphicsSceneDragLeave, QPointF(400, 400), mime.get());
    QCOMPARE(marked.count(), 0);
    QVERIFY(!map.scene.dropMarker());
}

// The pointer is right over a light, so the silence comes from the kind of drag and not from its
// place.
void TestMapGraphicsScene::otherDragsKeepSelection()
{
    SceneLights map;
    map.add(1, 100, 100);
    QSignalSpy clear(&map.scene, &MapGraphicsScene::signalClearSelection);
    QSignalSpy marked(&map.scene, &MapGraphicsScene::signalSelectLight);
    QSignalSpy dropped(&map.scene, &MapGraphicsScene::signalDropEffectOnSelectedLights);
    QMimeData fixtures;
    fixtures.setData(QStringLiteral("fixture/x-fixture"), QByteArray(12, '\1'));
    fixtures.setText(QStringLiteral("1\t2\t3\n"));
    sendDrag(map.scene, QEvent::GraphicsSceneDragEnter, QPointF(104, 104), &fixtures);
    sendDrag(map.scene, QEvent::GraphicsSceneDragMove, QPointF(104, 104), &fixtures);
    sendDrag(map.scene, QEvent::GraphicsSceneDrop, QPointF(104, 104), &fixtures);
    QCOMPARE(clear.count(), 0);
    QCOMPARE(marked.count(), 0);
    QCOMPARE(dropped.count(), 0);
}

// The lights an effect was dropped on are the receiver's: neither a drag of
// fixtures dropped later nor another effect's drag passing by reports them
// as left.
void TestMapGraphicsScene::laterDragsLeaveAnEarlierDropAlone()
{
    SceneLights map;
    map.add(1, 100, 100);
    std::unique_ptr<QMimeData> effect(effectMime(QStringLiteral("Sweep")));
    sendDrag(map.scene, QEvent::GraphicsSceneDragEnter, QPointF(104, 104), effect.get());
    sendDrag(map.scene, QEvent::GraphicsSceneDragMove, QPointF(104, 104), effect.get());
    sendDrag(map.scene, QEvent::GraphicsSceneDrop, QPointF(104, 104), effect.get());
    // The drop empties the scene's own list, which is what keeps later drags from unmarking these
    // lights.
    QVERIFY(map.scene.lightsUnderDrop().isEmpty());

    QSignalSpy marked(&map.scene, &MapGraphicsScene::signalSelectLight);
    QMimeData fixtures;
    fixtures.setData(QStringLiteral("fixture/x-fixture"), QByteArray(12, '\1'));
    sendDrag(map.scene, QEvent::GraphicsSceneDragEnter, QPointF(400, 400), &fixtures);
    sendDrag(map.scene, QEvent::GraphicsSceneDragMove, QPointF(400, 400), &fixtures);
    sendDrag(map.scene, QEvent::GraphicsSceneDrop, QPointF(400, 400), &fixtures);
    sendDrag(map.scene, QEvent::GraphicsSceneDragEnter, QPointF(400, 400), effect.get());
    sendDrag(map.scene, QEvent::GraphicsSceneDragLeave, QPointF(400, 400), effect.get());
    QCOMPARE(marked.count(), 0);

    // A drag that passed over the light reports it as left once, no more.
    sendDrag(map.scene, QEvent::GraphicsSceneDragEnter, QPointF(104, 104), effect.get());
    // The move marks the light; the enter at the same point reports nothing, hence one mark and
    // one unmark in total.
    sendDrag(map.scene, QEvent::GraphicsSceneDragMove, QPointF(104, 104), effect.get());
    sendDrag(map.scene, QEvent::GraphicsSceneDragLeave, QPointF(400, 400), effect.get());
    sendDrag(map.scene, QEvent::GraphicsSceneDragEnter, QPointF(400, 400), effect.get());
    sendDrag(map.scene, QEvent::GraphicsSceneDragLeave, QPointF(400, 400), effect.get());
    QCOMPARE(marked.count(), 2);
    QCOMPARE(marked.at(0).at(1).toBool(), true);
    QCOMPARE(marked.at(1).at(1).toBool(), false);
}

// Moving the pointer 50 pixels left pulls the map along and so raises the scroll bar value by 50,
// give or take one for rounding. The map is much wider than the view, which leaves the bar room to
// move.
void TestMapGraphicsScene::middleButtonPans()
{
    MapGraphicsScene scene(10000, 10000);
    MapGraphicsView view;
    view.setScene(&scene);
    view.resize(300, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const int before = view.horizontalScrollBar()->value();
    QTest::mousePress(view.viewport(), Qt::MiddleButton, {}, QPoint(150, 150));
    QCOMPARE(view.dragMode(), QGraphicsView::ScrollHandDrag);
    QMouseEvent move(QEvent::MouseMove, QPointF(100, 150), view.viewport()->mapToGlobal(QPointF(100, 150)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.viewport(), &move);
    QTest::mouseRelease(view.viewport(), Qt::MiddleButton, {}, QPoint(100, 150));
    QVERIFY(qAbs(view.horizontalScrollBar()->value() - (before + 50)) <= 1);
}

// The class is declared in a source file, so its moc output has to be included below or the
// program would not link.
QTEST_MAIN(TestMapGraphicsScene)
#include "tst_mapgraphicsscene.moc"
