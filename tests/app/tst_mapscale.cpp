#include <QtTest>

#include "../mapeditor/LoadedMapView.h"
#include "PatientWaits.h"

#include "app/FrameLockedApplication.h"
#include "mapeditor/MapEditorConstants.h"
#include "show/EffectEngine.h"
#include "show/EngineClock.h"
#include "show/FrameLock.h"
#include "show/effects/FixedColorEffect.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMutex>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>
#include <vector>

// Frames on their own thread beside the map view: a slow paint of the map
// holds no frame back, an edit (an event) never runs beside a frame, and
// what the view paints is what a frame showed.
class TestMapScale : public QObject
{
    Q_OBJECT
private slots:
    void init() { EngineClock::setFramesOnOwnThread(true); }
    void cleanup() { EngineClock::setFramesOnOwnThread(false); }
    void framesTickWhileTheMapPaintsSlowly();
    void paintedColoursAreAFramesColours_data();
    void paintedColoursAreAFramesColours();
    void framesTickWhileADialogsLoopWaits();
    void nestedDialogLoopsGiveEachEventItsLockBack();
};

namespace {

constexpr int FrameMs = 25;
constexpr int SlowPaintMs = 120;

// Frame times of an engine, taken on its thread.
struct TickLog
{
    QMutex mutex;
    std::vector<qint64> ticks;

    void add(qint64 t)
    {
        QMutexLocker guard(&mutex);
        ticks.push_back(t);
    }
    std::vector<qint64> all()
    {
        QMutexLocker guard(&mutex);
        return ticks;
    }
};

} // namespace

void TestMapScale::framesTickWhileTheMapPaintsSlowly()
{
    LoadedView map(ShowTestMap::grid(4, 4, 24));
    QElapsedTimer clock;
    clock.start();
    TickLog log;
    std::unique_ptr<EffectEngine> engine;
    {
        FrameLocker frame;
        engine = std::make_unique<EffectEngine>(&map.model, nullptr, FrameMs);
        QVERIFY(dynamic_cast<FrameThreadEngineClock *>(engine->clock()));
        connect(engine.get(), &EffectEngine::EngineTick, engine.get(),
                [&](const QDateTime &) { log.add(clock.nsecsElapsed()); }, Qt::DirectConnection);
    }

    // Every paint lasts until a frame has ticked beside it (or a patient
    // wait has passed, as it would if the paint held frames), then asks
    // for the next one.
    std::vector<std::pair<qint64, qint64>> paints;
    QWidget *viewport = map.view.graphicsView()->viewport();
    map.view.graphicsView()->setAfterPaint([&](qint64) {
        const qint64 start = clock.nsecsElapsed();
        const size_t before = log.all().size();
        QThread::msleep(SlowPaintMs);
        const QDeadlineTimer patience(PatientWaitMs);
        while (log.all().size() == before && !patience.hasExpired())
            QThread::msleep(1);
        paints.emplace_back(start, clock.nsecsElapsed());
        QTimer::singleShot(0, viewport, [viewport] { viewport->update(); });
    });
    // An edit that takes a while: no frame may run while it is handled.
    bool editRan = false;
    bool editSawNoFrame = false;
    QTimer::singleShot(3 * SlowPaintMs, &map.view, [&] {
        const size_t before = log.all().size();
        QThread::msleep(SlowPaintMs / 4);
        editSawNoFrame = log.all().size() == before;
        editRan = true;
    });
    viewport->update();
    QTRY_VERIFY(editRan && paints.size() >= 4);
    map.view.graphicsView()->setAfterPaint(nullptr);
    engine.reset();

    const std::vector<qint64> ticks = log.all();
    QVERIFY2(paints.size() >= 3, qPrintable(QString::number(paints.size())));
    int ticksDuringPaints = 0;
    for (qint64 t : ticks) {
        for (const auto &paint : paints) {
            if (t > paint.first && t < paint.second)
                ++ticksDuringPaints;
        }
    }
    // A paint lasts several frames; frames go on through it (a paint that
    // held them would see none).
    QVERIFY2(ticksDuringPaints >= int(paints.size()), qPrintable(QString::number(ticksDuringPaints)));
    QVERIFY(editSawNoFrame);
}

void TestMapScale::paintedColoursAreAFramesColours_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("threads");
    QTest::newRow("16 fixtures") << 4 << 1;
    // Enough fixtures that the view's copy is split over the frame's threads.
    QTest::newRow("4096 fixtures, 4 threads") << 64 << 4;
}

void TestMapScale::paintedColoursAreAFramesColours()
{
    QFETCH(int, side);
    QFETCH(int, threads);
    LoadedView map(ShowTestMap::grid(side, side, 24));
    {
        // The view's engine is playing: edits hold the frame lock, as the
        // program's events do.
        FrameLocker frame;
        map.model.setOutputThreads(threads);
        map.view.setMapEditingEnabled(false);
        map.view.setRefreshCount(1);
    }
    std::unique_ptr<EffectEngine> engine;
    // Blue over the map, red on the first fixture.
    std::unique_ptr<FixedColorEffect> blue;
    std::unique_ptr<FixedColorEffect> red;
    QHash<quint64, QColor> shown;
    // Counted on the frame thread, read here.
    std::atomic<int> framesTaken{0};
    {
        FrameLocker frame;
        engine = std::make_unique<EffectEngine>(&map.model, nullptr, FrameMs);
        const QDateTime start = engine->clock()->now();
        blue = std::make_unique<FixedColorEffect>(&map.model, ShowTestMap::AllGroup);
        red = std::make_unique<FixedColorEffect>(&map.model, ShowTestMap::FirstLight);
        blue->setColor(VTColor::fromRgb(0, 0, 255));
        red->setColor(VTColor::fromRgb(255, 0, 0));
        red->setPriority(2);
        for (FixedColorEffect *effect : {blue.get(), red.get()}) {
            effect->setBegin(0);
            effect->setEnd(3600000);
            effect->setStartTime(start);
            effect->resolveTargets();
            effect->setActive(true);
            engine->addEffect(effect);
        }
        // The frame's colours as the map shows them, in every frame whose
        // display colours were worked out: the frames the view takes.
        connect(engine.get(), &EffectEngine::propertiesCompiled, engine.get(), [&] {
            if (!map.model.displayColorsWanted())
                return;
            ++framesTaken;
            const QHash<quint64, Light *> lights = map.model.lights();
            for (auto it = lights.cbegin(); it != lights.cend(); ++it)
                shown.insert(it.key(), SimLight::shownColor(*it.value()));
        }, Qt::DirectConnection);
        connect(engine.get(), &EffectEngine::propertiesCompiled, &map.view, &MapView::updateLights,
                Qt::DirectConnection);
    }
    QTRY_VERIFY_WITH_TIMEOUT(framesTaken >= 3, PatientWaitMs);
    {
        FrameLocker frame;
        engine->pause(true);
    }
    map.view.graphicsView()->viewport()->repaint();

    QCOMPARE(shown.size(), side * side);
    QCOMPARE(shown.value(ShowTestMap::FirstLight), QColor(255, 0, 0));
    QCOMPARE(shown.value(ShowTestMap::FirstLight + 1), QColor(0, 0, 255));
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        QCOMPARE(map.view.lightItem(it.key())->color().rgba(), it.value().rgba());
    {
        FrameLocker frame;
        engine.reset();
    }
}

void TestMapScale::framesTickWhileADialogsLoopWaits()
{
    // A handler that opens a modal loop (as a dialog's exec does) holds the
    // lock for its event; while the loop waits for input, frames go on.
    MapModel model;
    TickLog log;
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<EffectEngine> engine;
    {
        FrameLocker frame;
        engine = std::make_unique<EffectEngine>(&model, nullptr, FrameMs);
        connect(engine.get(), &EffectEngine::EngineTick, engine.get(),
                [&](const QDateTime &) { log.add(clock.nsecsElapsed()); }, Qt::DirectConnection);
    }
    size_t framesInLoop = 0;
    bool lockedAfterLoop = false;
    QTimer::singleShot(0, engine.get(), [&] {
        const size_t before = log.all().size();
        // The loop ends once two frames have ticked inside it, or after a
        // patient wait if they never do; how long frames take is no concern.
        QEventLoop dialog;
        QTimer poll;
        connect(&poll, &QTimer::timeout, &dialog, [&] {
            if (log.all().size() >= before + 2)
                dialog.quit();
        });
        poll.start(FrameMs);
        QTimer::singleShot(PatientWaitMs, &dialog, &QEventLoop::quit);
        dialog.exec();
        framesInLoop = log.all().size() - before;
        lockedAfterLoop = FrameLock::instance().isHeldByCurrentThread();
    });
    QTRY_VERIFY_WITH_TIMEOUT(lockedAfterLoop, PatientWaitMs);
    QVERIFY2(framesInLoop >= 2, qPrintable(QString::number(framesInLoop)));
    QVERIFY(!FrameLock::instance().isHeldByCurrentThread());
    engine.reset();
}

void TestMapScale::nestedDialogLoopsGiveEachEventItsLockBack()
{
    // A dialog opened by an event handled inside another dialog's loop (a
    // question asked over a login dialog): each event has its lock again
    // when its own loop returns, and one that processes pending events
    // without waiting (as a list's click handler does) changes nothing.
    QObject target;
    bool innerLocked = false;
    bool outerLocked = false;
    bool outerDone = false;
    QTimer::singleShot(0, &target, [&] {
        QEventLoop login;
        QTimer::singleShot(0, &target, [&] {
            QCoreApplication::processEvents();
            QEventLoop question;
            QTimer::singleShot(3 * FrameMs, &question, &QEventLoop::quit);
            question.exec();
            innerLocked = FrameLock::instance().isHeldByCurrentThread();
            QTimer::singleShot(FrameMs, &login, &QEventLoop::quit);
        });
        login.exec();
        outerLocked = FrameLock::instance().isHeldByCurrentThread();
        outerDone = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(outerDone, PatientWaitMs);
    QVERIFY(innerLocked);
    QVERIFY(outerLocked);
    QVERIFY(!FrameLock::instance().isHeldByCurrentThread());
}

int main(int argc, char **argv)
{
    FrameLockedApplication app(argc, argv);
    TestMapScale test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mapscale.moc"
