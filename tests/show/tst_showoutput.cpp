/*
 * Each test steps the show by hand: init() wires a map model, a manually set clock, an engine and
 * a root effect together, and two signal connections store the bytes the model sends out. A test
 * adds effects to the root, has it update their times, activates it and then calls frameAt(),
 * which moves the clock, runs one engine tick and returns what was caught. The transparency test
 * needs no frame and reads a light's colour directly.
 */
#include <QtTest>

#include "ManualEngineClock.h"

#include "model/Light.h"
#include "model/MapModel.h"
#include "show/EffectEngine.h"
#include "show/MetaEffect.h"
#include "show/effects/FixedColorEffect.h"

#include <memory>

// The frame path end to end: engine, root meta effect and an effect on a
// group of a loaded map, down to the bytes of the output interface's port.
class tst_ShowOutput : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fadedRedOnThePort_data();
    void fadedRedOnThePort();
    void brightnessScalesEveryLight();
    void higherPriorityWins();
    void lightsTransparency();

private:
    // Runs one engine frame at show time ms; the port bytes it sent.
    QByteArray frameAt(qint64 ms);

    std::unique_ptr<MapModel> m_model;
    // Not owned: the engine holds the clock, so this pointer is only good while m_engine lives.
    ManualEngineClock *m_clock = nullptr;
    std::unique_ptr<EffectEngine> m_engine;
    std::unique_ptr<MetaEffect> m_root;
    QByteArray m_sent;
};

namespace {

// Show time zero. The root starts here and frameAt() counts its milliseconds from here, so results
// don't depend on the real time.
const QDateTime T0 = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);

// Despite the setter's name, the end is given as a duration: begin 1000 with duration 4000 ends at
// 5000.
FixedColorEffect *fixedColor(MapModel *model, quint64 group, const VTColor &color, quint32 begin,
                             quint32 duration)
{
    auto *effect = new FixedColorEffect(model, group);
    effect->setColor(color);
    effect->setStartFixedTime(begin);
    effect->setEndFixedTime(duration);
    effect->resolveTargets();
    return effect;
}

// Lights count from 0 at three bytes each, so light 2 needs a frame of at least 9 bytes. A shorter
// frame gives an empty list, which fails the comparison instead of reading past the end.
QList<int> rgbOf(const QByteArray &frame, int light)
{
    if (frame.size() < 3 * (light + 1))
        return {};
    return {quint8(frame[3 * light]), quint8(frame[3 * light + 1]), quint8(frame[3 * light + 2])};
}

} // namespace

void tst_ShowOutput::init()
{
    m_model = std::make_unique<MapModel>();
    QVERIFY(m_model->loadMap(LW_TEST_DATA_DIR "/threelights.map", QString(), QString()));
    m_model->setSimulationOnly(false);
    // Both output signals feed the same buffer, so the tests work whichever one the map's port
    // uses; a later signal replaces the earlier bytes.
    const auto keep = [this](const QByteArray &data) { m_sent = data; };
    connect(m_model.get(), &MapModel::signalSendPortOut, this,
            [keep](QString, uint, uchar, ushort, ushort, QByteArray data) { keep(data); });
    connect(m_model.get(), &MapModel::signalSendDmxFrame, this,
            [keep](QString, ushort, ushort, QByteArray data) { keep(data); });

    auto clock = std::make_unique<ManualEngineClock>(T0);
    m_clock = clock.get();
    m_engine = std::make_unique<EffectEngine>(m_model.get(), nullptr, 25, std::move(clock));
    m_root = std::make_unique<MetaEffect>(m_model.get(), 0);
    m_root->resolveTargets();
    m_engine->addEffect(m_root.get());
    m_root->setStartTime(T0);
}

void tst_ShowOutput::cleanup()
{
    // The engine goes first because it was given raw pointers to the root and the model. The root
    // is still null if init() returned at a failed map load.
    m_engine.reset();
    if (m_root)
        m_root->clearChildren();
    m_root.reset();
    m_model.reset();
}

QByteArray tst_ShowOutput::frameAt(qint64 ms)
{
    // Without this, a tick that sends nothing would return the previous frame's bytes.
    m_sent.clear();
    m_clock->setNow(T0.addMSecs(ms));
    m_engine->handleTimer();
    return m_sent;
}

void tst_ShowOutput::fadedRedOnThePort_data()
{
    QTest::addColumn<qint64>("showTime");
    QTest::addColumn<QList<int>>("rgb");
    QTest::addColumn<bool>("active");
    QTest::newRow("before") << qint64(500) << QList<int> {0, 0, 0} << false;
    // 500 ms into a 1000 ms fade is half: 127.5 of 255, expected as 128.
    QTest::newRow("half faded in") << qint64(1500) << QList<int> {128, 0, 0} << true;
    QTest::newRow("full") << qint64(2000) << QList<int> {255, 0, 0} << true;
    QTest::newRow("half faded out") << qint64(4500) << QList<int> {128, 0, 0} << true;
    // The end is exclusive. The frame before, at 4975, is still inside the effect, so this row
    // sees it switch off.
    QTest::newRow("end") << qint64(5000) << QList<int> {0, 0, 0} << false;
}

void tst_ShowOutput::fadedRedOnThePort()
{
    QFETCH(qint64, showTime);
    QFETCH(QList<int>, rgb);
    QFETCH(bool, active);

    FixedColorEffect *red = fixedColor(m_model.get(), 0x10, VTColor(Qt::red), 1000, 4000);
    red->setFadeIn(1000);
    red->setFadeOut(1000);
    m_root->addEffect(red);
    m_root->updateEffectTimes();
    QCOMPARE(m_root->end(), 5000);
    m_root->setActive(true);

    // The frame before, then the frame asked for.
    frameAt(showTime - 25);
    const QByteArray frame = frameAt(showTime);
    QVERIFY(!frame.isEmpty());
    for (int light = 0; light < 3; ++light)
        QCOMPARE(rgbOf(frame, light), rgb);
    QCOMPARE(red->isActive(), active);
}

void tst_ShowOutput::brightnessScalesEveryLight()
{
    m_root->addEffect(fixedColor(m_model.get(), 0x10, VTColor(Qt::red), 0, 10000));
    m_root->updateEffectTimes();
    m_root->setActive(true);
    m_root->setBrightness(0.5);
    QCOMPARE(rgbOf(frameAt(100), 2), (QList<int> {128, 0, 0}));
    // Back at full brightness the next frame must show 255 again, so the scaling may not stick to
    // the effect's own colour.
    m_root->setBrightness(1.0);
    QCOMPARE(rgbOf(frameAt(125), 2), (QList<int> {255, 0, 0}));
}

void tst_ShowOutput::higherPriorityWins()
{
    // Blue covers only the middle light and is added first, so it can't win there merely by being
    // added last.
    FixedColorEffect *blue = fixedColor(m_model.get(), 0x2, VTColor(Qt::blue), 0, 10000);
    blue->setPriority(2);
    m_root->addEffect(blue);
    m_root->addEffect(fixedColor(m_model.get(), 0x10, VTColor(Qt::red), 0, 10000));
    m_root->updateEffectTimes();
    m_root->setPriority(10);
    m_root->setActive(true);
    const QByteArray frame = frameAt(100);
    QCOMPARE(rgbOf(frame, 0), (QList<int> {255, 0, 0}));
    QCOMPARE(rgbOf(frame, 1), (QList<int> {0, 0, 255}));
    QCOMPARE(rgbOf(frame, 2), (QList<int> {255, 0, 0}));
    // The root's own priority of 10 must not overwrite its child's.
    QCOMPARE(blue->priority(), 2);
}

void tst_ShowOutput::lightsTransparency()
{
    Light *light = m_model->getLight(2);
    light->setColor(VTColor(Qt::red), 0);
    m_root->setLightsTransparency(0.25);
    // Alpha spans 32 bits, so a quarter is 1073741823.75 and has to be rounded; the tolerance
    // allows about four steps.
    QVERIFY(qAbs(light->color().alpha / 4294967295.0 - 0.25) < 1e-9);
}

QTEST_GUILESS_MAIN(tst_ShowOutput)
#include "tst_showoutput.moc"
