#include "MainWindowTestSupport.h"

#include "Installation.h"
#include "ShowScript.h"

#include "app/FrameLockedApplication.h"
#include "app/Lumaweave4Form.h"
#include "mapeditor/MapView.h"
#include "model/FrameWorkers.h"
#include "model/MapModel.h"
#include "show/EffectEngine.h"
#include "show/EngineClock.h"
#include "show/FrameLock.h"
#include "show/MetaEffect.h"
#include "show/Show.h"
#include "timeline/TimelineDockWidget.h"
#include "undo/UndoFramework.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest>

#include <atomic>
#include <functional>
#include <memory>

// The window never stops answering and the frames never stop while a
// designer works: both engines (the Show page's and the map view's preview)
// run their frames on their own threads over the model's frame threads,
// while the GUI thread switches pages, selects, plays, pauses, seeks and
// edits in a seeded order, with pauses injected where the frame threads
// wait. Frames come as fast as they are made, not at 40 a second.
class TestFrameStress : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void framesAndEditsNeverWaitForGood_data();
    void framesAndEditsNeverWaitForGood();

private:
    // Runs fn inside an event of the GUI thread, as a click would, and
    // returns once it ran.
    void inEvent(const std::function<void()> &fn);
    void clickPage(QAction *page);

    std::unique_ptr<SettingsSandbox> m_sandbox;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<Lumaweave4> m_window;
    QString m_mapPath;
    QString m_showPath;
};

namespace {

// Above the size at which the effects' loops are split over the threads.
constexpr int Fixtures = 4500;
// Frames of both engines per thread count; three counts make 21,000.
constexpr int FramesPerRow = 7000;
// A GUI step that has not come back after this long never will: the test
// cannot go on, and says where it stands.
constexpr int FrozenMs = 30000;
// Where set (the thread-checked stress run sets the program's own bound),
// no job of the frame threads may take longer than this many ms.
constexpr char WaitLimitVariable[] = "LW_STRESS_WAIT_LIMIT_MS";

std::atomic<quint32> g_delaySeed {1};

// A pause of 0 to 150 us at a third of the frame threads' waits, from a
// seeded sequence shared by the threads.
void injectDelay(FrameWorkers::WaitPoint)
{
    quint32 x = g_delaySeed.fetch_add(0x9E3779B9u);
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    if (x % 3 == 0)
        QThread::usleep(x % 150);
}

} // namespace

void TestFrameStress::initTestCase()
{
    m_sandbox = std::make_unique<SettingsSandbox>();
    const QDir dir(m_sandbox->dir.path());
    m_mapPath = dir.filePath(QStringLiteral("stress.map"));
    QFile map(m_mapPath);
    QVERIFY(map.open(QIODevice::WriteOnly));
    map.write(Installation::mapFile(Fixtures, nullptr));
    map.close();
    QString error;
    const QByteArray show = ShowScript::showFile(dir.filePath(QStringLiteral("assets")), false, nullptr, &error);
    QVERIFY2(!show.isEmpty(), qPrintable(error));
    m_showPath = dir.filePath(QStringLiteral("stress.sho"));
    QFile showFile(m_showPath);
    QVERIFY(showFile.open(QIODevice::WriteOnly));
    showFile.write(show);
    showFile.close();
}

void TestFrameStress::cleanup()
{
    FrameWorkers::setWaitHookForTesting(nullptr);
    {
        FrameLocker frame;
        m_window.reset();
    }
    EngineClock::setFramesOnOwnThread(false);
}

void TestFrameStress::inEvent(const std::function<void()> &fn)
{
    bool ran = false;
    QMetaObject::invokeMethod(m_window.get(), [&] {
        fn();
        ran = true;
    }, Qt::QueuedConnection);
    QElapsedTimer waited;
    waited.start();
    while (!ran) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (waited.elapsed() > FrozenMs)
            qFatal("A step of the GUI thread has not come back after %d ms", FrozenMs);
    }
}

void TestFrameStress::clickPage(QAction *page)
{
    QWidget *button = m_window->ui()->mainToolBar->widgetForAction(page);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

void TestFrameStress::framesAndEditsNeverWaitForGood_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<quint32>("seed");
    QTest::newRow("two threads") << 2 << 84u;
    QTest::newRow("three threads") << 3 << 1984u;
    QTest::newRow("eight threads") << 8 << 20000u;
}

void TestFrameStress::framesAndEditsNeverWaitForGood()
{
    QFETCH(int, threads);
    QFETCH(quint32, seed);
    EngineClock::setFramesOnOwnThread(true);
    {
        // Built outside any event, as the program builds it.
        FrameLocker frame;
        m_window = std::make_unique<Lumaweave4>(nullptr, &m_dialogs);
        m_window->mapModel()->setOutputThreads(threads);
        m_window->show();
    }
    Lumaweave4Form *form = m_window->ui();
    MapView *mapView = form->MapViewWidget;
    Show *show = m_window->currentShow();
    m_dialogs.openAnswer = m_mapPath;
    inEvent([&] { form->actionLoad_Map->trigger(); });
    QCOMPARE(m_window->mapModel()->lights().size(), Fixtures);
    clickPage(form->actionShow);
    m_dialogs.openAnswer = m_showPath;
    inEvent([&] { form->actionOpen_show->trigger(); });
    QVERIFY(show->rootEffect() && !show->rootEffect()->children().isEmpty());

    // The engines' frames are counted on this function's stack: the count
    // is let go under the frame lock, on every way out, so that no frame
    // still running after the return writes into a stack that is gone.
    struct TickCount
    {
        std::atomic<int> frames {0};
        QList<QMetaObject::Connection> connections;
        ~TickCount()
        {
            FrameLocker frame;
            for (const QMetaObject::Connection &connection : std::as_const(connections))
                QObject::disconnect(connection);
        }
    } ticks;
    std::atomic<int> &frames = ticks.frames;
    EffectEngine *engines[] = {show->engine(), mapView->selectionEngine()};
    inEvent([&] {
        for (EffectEngine *engine : engines) {
            QVERIFY(engine);
            // Frames as fast as they are made.
            engine->setInterval(1);
            ticks.connections.append(connect(engine, &EffectEngine::EngineTick, this, [&frames] { ++frames; },
                                             Qt::DirectConnection));
        }
    });
    // A rotation the map's grid cannot take is refused with a message.
    mapView->setMessageHandler([](QWidget *, const QString &, const QString &) {});
    FrameWorkers *workers = m_window->mapModel()->frameWorkers();
    QVERIFY(workers);
    QCOMPARE(workers->threadCount(), threads);
    // On a busy machine a frame may well take seconds: only a wait that
    // would last for good may give a frame up here. The bound the program
    // keeps is checked where the machine is known, by a limit set outside.
    workers->setMaxWaitMs(FrozenMs);
    g_delaySeed.store(seed);
    FrameWorkers::setWaitHookForTesting(&injectDelay);

    QRandomGenerator random(seed);
    const QList<quint64> groups {Installation::AllGroup, Installation::AllZonesGroup,
                                 Installation::FirstHundredGroup, Installation::FirstZoneGroup};
    int steps = 0;
    int edits = 0;
    while (frames.load() < FramesPerRow) {
        ++steps;

        const bool onLayout = form->actionLayout->isChecked();
        switch (random.bounded(12)) {
        case 0:
            clickPage(onLayout ? form->actionShow : form->actionLayout);
            break;
        case 1:
            inEvent([&] { show->isPlaying() ? show->pause() : show->play(); });
            break;
        case 2:
            inEvent([&] { show->setSeekTime(random.bounded(ShowScript::LengthMs)); });
            break;
        case 3:
            inEvent([&] { mapView->selectAllLights(); });
            break;
        case 4:
            inEvent([&] { mapView->clearSelection(); });
            break;
        case 5:
            inEvent([&] { mapView->handleInvertSelectedItems(); });
            break;
        case 6: {
            const quint64 group = groups[random.bounded(int(groups.size()))];
            inEvent([&] { mapView->handleSelectedGroupsChangedInTree({group}); });
            break;
        }
        case 7:
            inEvent([&] { random.bounded(2) ? mapView->zoomIn() : mapView->zoomToFit(); });
            break;
        case 8:
            if (onLayout) {
                // A map edit and, later, its undo.
                inEvent([&] { mapView->handleClockwiseRotationAction(); });
                ++edits;
            }
            break;
        case 9:
            inEvent([&] {
                if (QUndoStack *history = UndoFramework::instance()->history(UndoFramework::LayoutPage))
                    history->undo();
            });
            break;
        default:
            // Idle, as a designer who looks at the map.
            QTest::qWait(int(random.bounded(40)));
            break;
        }
    }
    FrameWorkers::setWaitHookForTesting(nullptr);
    // With every edit taken back, the title's modified mark is gone: nothing
    // else of the script (selections, zooms, plays, pages) marks the map.
    inEvent([&] {
        if (QUndoStack *history = UndoFramework::instance()->history(UndoFramework::LayoutPage))
            history->setIndex(0);
    });
    QVERIFY(m_window->isMapSaved());
    QVERIFY(!m_window->mapFileDisplayName().endsWith(QLatin1Char('*')));
    const quint64 longestMs = workers->longestCallUs() / 1000;
    qInfo("%d frames, %d GUI steps, %d edits on %d threads; the longest job of the frame threads took %llu ms",
          frames.load(), steps, edits, threads, longestMs);
    // No caller had to wait for another's job, and no frame was given up.
    QCOMPARE(workers->waitedTurns(), quint64(0));
    QCOMPARE(workers->abandonedJobs(), quint64(0));
    bool limited = false;
    const int limitMs = qEnvironmentVariableIntValue(WaitLimitVariable, &limited);
    if (limited)
        QVERIFY2(longestMs <= quint64(limitMs), qPrintable(QStringLiteral("%1 ms").arg(longestMs)));
}

int main(int argc, char **argv)
{
    FrameLockedApplication app(argc, argv);
    TestFrameStress test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_framestress.moc"
