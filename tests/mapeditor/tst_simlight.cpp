/*
 * Exercises the map item that draws a light: how it takes its place from the light's pose and
 * writes moves back, what it paints, how it picks a colour, and how items are ordered. Each test
 * builds its own light, and those that need an item put a scene and a SimLight on the stack in
 * that order. The order matters, because locals are destroyed in reverse: the item leaves the
 * scene before the scene goes, and a scene deletes the items it still holds.
 */
#include "MapEditorTestSupport.h"

#include "color/DisplayColor.h"
#include "mapeditor/MapEditorConstants.h"

#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QTest>

class TestSimLight : public QObject
{
    Q_OBJECT
private slots:
    void placedFromPoseAndWritesBack();
    void paintsItsColour();
    void refreshColorRules_data();
    void refreshColorRules();
    void refreshFromLight();
    void refreshWithoutDisplayColour();
    void orders();
};

void TestSimLight::placedFromPoseAndWritesBack()
{
    auto light = makeLight(0x42, 17, 30);
    Pose pose = light->pose();
    pose.setZRotation(45);
    light->setPose(pose);
    QGraphicsScene scene;
    // The width of 8.9 is cut to 8, not rounded to 9, as the rectangle check below expects.
    SimLight item(light.get(), &scene, 8.9, 8);

    QCOMPARE(item.type(), 777);
    QCOMPARE(item.scene(), &scene);
    QCOMPARE(item.pos(), QPointF(17, 30));
    QVERIFY(qAbs(item.rotation() - 45.0) < 1e-4);
    QCOMPARE(item.rect(), QRectF(0, 0, 8, 8));
    QCOMPARE(item.cachedPos(), QPointF(17, 30));
    QCOMPARE(item.lightId(), quint64(0x42));
    QCOMPARE(item.color(), QColor("#3C3C41"));

    // The sync calls change item and light together. A move must leave the pose's angle alone, and
    // a turn must leave its x alone: (100, 120) moved by (-4, 6) gives (96, 126), and x is still
    // 96 after the turn to 90.
    item.setPositionAndSync(QPointF(100, 120));
    QCOMPARE(light->pose().x, 100.0);
    QCOMPARE(light->pose().y, 120.0);
    QVERIFY(qAbs(light->pose().zRotation() - 45.0) < 1e-4);
    item.moveByAndSync(-4, 6);
    QCOMPARE(light->pose().x, 96.0);
    QCOMPARE(item.cachedPos(), QPointF(96, 126));
    item.setRotationAndSync(90);
    QCOMPARE(item.rotation(), 90.0);
    QCOMPARE(qRound(light->pose().zRotation()), 90);
    QCOMPARE(light->pose().x, 96.0);
}

void TestSimLight::paintsItsColour()
{
    auto light = makeLight(1, 2, 2);
    QGraphicsScene scene(0, 0, 20, 20);
    scene.setBackgroundBrush(Qt::white);
    SimLight item(light.get(), &scene, 8, 8);
    item.setColor(QColor(10, 200, 30));
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Source and target rectangles are equal, so one scene unit is one pixel. The item covers 2 to
    // 10 on both axes: pixel (5, 5) lies inside it and (15, 15) on the background.
    scene.render(&painter, QRectF(0, 0, 20, 20), QRectF(0, 0, 20, 20));
    painter.end();
    QCOMPARE(image.pixelColor(5, 5), QColor(10, 200, 30));
    QCOMPARE(image.pixelColor(15, 15), QColor(Qt::white));
}

void TestSimLight::refreshColorRules_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("ioMode");
    QTest::addColumn<int>("profile");
    QTest::addColumn<bool>("yxy");
    QTest::addColumn<QColor>("expected");
    // Display colour (200, 100, 40) throughout.
    QTest::newRow("plain colour stays") << 3 << 0 << 0 << false << QColor(200, 100, 40);
    // (11*200 + 16*100 + 5*40) / 32 = 125
    QTest::newRow("single channel grey") << 1 << 0 << 0 << false << QColor(125, 125, 125);
    QTest::newRow("single channel grey, also Yxy") << 1 << 16 << 0 << true << QColor(125, 125, 125);
    // h = 50: (16*50 + 5*50 + 11*200) / 32 = 101
    QTest::newRow("white-only mode 16") << 3 << 16 << 0 << false << QColor(101, 101, 101);
    // Mode 20 goes before profile 26: the result is 101, where the profile alone would give 125.
    // In the sum above, h stands in for both green and blue, and 3250 / 32 = 101.56 is cut to 101.
    QTest::newRow("white-only mode 20") << 4 << 20 << 26 << false << QColor(101, 101, 101);
    QTest::newRow("white-only mode 20, Yxy stays") << 3 << 20 << 0 << true << QColor(200, 100, 40);
    QTest::newRow("profile 26 grey") << 3 << 0 << 26 << false << QColor(125, 125, 125);
    QTest::newRow("profile 26, Yxy stays") << 3 << 0 << 26 << true << QColor(200, 100, 40);
}

void TestSimLight::refreshColorRules()
{
    QFETCH(int, channels);
    QFETCH(int, ioMode);
    QFETCH(int, profile);
    QFETCH(bool, yxy);
    QFETCH(QColor, expected);
    QCOMPARE(SimLight::shownDisplayColor(QColor(200, 100, 40), channels, ioMode, profile, yxy), expected);
}

void TestSimLight::refreshFromLight()
{
    // A single-channel fixture through the whole path: its display colour
    // painted grey.
    auto light = makeLight(7, 0, 0);
    light->setProperty(QStringLiteral("Device Info"), QStringLiteral("D.0012-P.0034-F.0001"));
    QCOMPARE(light->colorChannelCount(), 1);
    light->resetColor();
    light->setDisplayColor(QColor(200, 100, 40), 1);
    QGraphicsScene scene;
    SimLight item(light.get(), &scene, 8, 8);
    item.refreshColor();
    QCOMPARE(item.color(), QColor(125, 125, 125));
}

void TestSimLight::refreshWithoutDisplayColour()
{
    auto light = makeLight(7, 0, 0);
    QGraphicsScene scene;
    SimLight item(light.get(), &scene, 8, 8);
    QVERIFY(!light->hasDisplayColor());
    // Freshly read, coloured by no frame yet (its colour the transparent zero
    // of its layout): shown at rest, not in a colour that paints nothing.
    QCOMPARE(toDisplayColor(light->color()).alpha(), 0);
    // Yellow is a marker: were refreshColor() to leave the item alone, the comparison would fail.
    item.setColor(Qt::yellow);
    item.refreshColor();
    QCOMPARE(item.color(), QColor(MapColors::LightRest));

    const VTColor colour(QColor(0, 0, 255));
    light->setColor(colour, 1);
    QVERIFY(light->hasColor());
    item.refreshColor();
    QCOMPARE(item.color(), toDisplayColor(light->color()));
    // Two invalid colours would compare equal, so validity is checked separately.
    QVERIFY(item.color().isValid());
}

void TestSimLight::orders()
{
    // The values are crossed on purpose: a comes first by x (10 before 20), b by y (40 before 50)
    // and by channel (3 before 9).
    auto a = makeLight(1, 10, 50, QStringLiteral("<ch>9</ch>"));
    auto b = makeLight(2, 20, 40, QStringLiteral("<ch>3</ch>"));
    QGraphicsScene scene;
    SimLight ia(a.get(), &scene, 8, 8);
    SimLight ib(b.get(), &scene, 8, 8);
    QVERIFY(SimLight::lessByCentreX(&ia, &ib));
    QVERIFY(SimLight::lessByCentreY(&ib, &ia));
    QVERIFY(SimLight::lessByDmxChannel(&ib, &ia));
}

QTEST_MAIN(TestSimLight)
#include "tst_simlight.moc"
