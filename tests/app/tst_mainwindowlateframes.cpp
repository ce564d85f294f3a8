#include "AppWidgetTestSupport.h"
#include "MainWindowTestSupport.h"
#include "../show/ManualEngineClock.h"
#include "../show/ProbeEffect.h"

#include "app/FrameLockedApplication.h"
#include "app/Lumaweave4Form.h"
#include "show/EffectEngine.h"
#include "show/EngineClock.h"
#include "show/FrameLock.h"
#include "show/Show.h"
#include "timeline/TimelineDockWidget.h"
#include "timeline/TimelineTitleWidget.h"

#include <QDir>
#include <QThread>
#include <QToolButton>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

// The window keeps answering when the show's frames fall behind: a click on
// Pause or Stop, or a key, waits for the frame that runs, not until frames
// stop coming, and play after a pause runs no frames owed for the time the
// show stood.
class TestMainWindowLateFrames : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pressesAreAnsweredWhileEveryFrameIsLate_data();
    void pressesAreAnsweredWhileEveryFrameIsLate();
    void playAfterAPauseRunsNoOwedFrames_data();
    void playAfterAPauseRunsNoOwedFrames();

private:
    void makeWindow(bool framesOnOwnThread)
    {
        EngineClock::setFramesOnOwnThread(framesOnOwnThread);
        // Outside any event, as the program builds its window.
        FrameLocker frame;
        m_window = std::make_unique<Lumaweave4>(nullptr, &m_dialogs);
        m_window->show();
    }
    QToolButton *transport(const char *name) const
    {
        return m_window->timelineDock()->findChild<QToolButton *>(QLatin1String(name));
    }

    std::unique_ptr<SettingsSandbox> m_sandbox;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<Lumaweave4> m_window;
};

namespace {

constexpr int FrameMs = 25;
const QString StageMap = QDir::cleanPath(QStringLiteral(LW_TEST_DATA_DIR "/../../show/data/show13_stage.map"));

// An effect whose every frame outlasts the frame interval, until told to stop.
class SlowEffect : public ProbeEffect
{
public:
    void render() override
    {
        ++frames;
        if (slow.load())
            QThread::msleep(2 * FrameMs);
    }
    std::atomic<int> frames {0};
    std::atomic<bool> slow {true};
};

} // namespace

void TestMainWindowLateFrames::init()
{
    m_sandbox = std::make_unique<SettingsSandbox>();
    m_dialogs = ScriptedDialogs();
}

void TestMainWindowLateFrames::cleanup()
{
    {
        FrameLocker frame;
        m_window.reset();
    }
    EngineClock::setFramesOnOwnThread(false);
    m_sandbox.reset();
}

void TestMainWindowLateFrames::pressesAreAnsweredWhileEveryFrameIsLate_data()
{
    QTest::addColumn<QString>("press");
    QTest::newRow("pause and play") << QStringLiteral("play");
    QTest::newRow("a key") << QStringLiteral("key");
    QTest::newRow("stop") << QStringLiteral("stop");
}

void TestMainWindowLateFrames::pressesAreAnsweredWhileEveryFrameIsLate()
{
    // Frames on their own thread, as in the program; each press waits for
    // the frame lock, which every frame wants again at once.
    QFETCH(QString, press);
    constexpr int GiveUpAfter = 40;
    makeWindow(true);
    m_window->activateWindow();
    QApplication::setActiveWindow(m_window.get());
    Show *show = m_window->currentShow();
    auto *effect = new SlowEffect;
    {
        FrameLocker frame;
        effect->setBegin(0);
        effect->setEnd(600000);
        show->addLoadedEffect(effect);
    }
    QToolButton *play = transport("playButton");
    QVERIFY(play->isEnabled());
    int answeredAt = -1;
    const auto answered = [&] { answeredAt = effect->frames.load(); };
    TimelineTitleWidget *title = m_window->timelineDock()->titleBar();
    connect(title, &TimelineTitleWidget::signalPause, this, answered);
    connect(title, &TimelineTitleWidget::signalPlay, this, answered);
    connect(show, &Show::signalLocationVisible, this, answered);
    m_dialogs.whileOpenDialogShown = answered;

    // Once a press has waited this many frames, the frames come quickly.
    std::atomic<int> pressedAt {-1};
    // Stopped and joined on every way out of the test.
    struct Watchdog
    {
        std::atomic<bool> watching {true};
        std::thread thread;
        ~Watchdog()
        {
            watching.store(false);
            if (thread.joinable())
                thread.join();
        }
    } watchdog;
    watchdog.thread = std::thread([&] {
        while (watchdog.watching.load()) {
            const int at = pressedAt.load();
            if (at >= 0 && effect->frames.load() - at > GiveUpAfter)
                effect->slow.store(false);
            QThread::usleep(200);
        }
    });
    // The key and Stop are pressed while the show plays.
    if (press != QLatin1String("play")) {
        effect->slow.store(false);
        QTest::mouseClick(play, Qt::LeftButton);
        QVERIFY(show->isPlaying());
    }
    int worst = 0;
    for (int round = 0; round < 24; ++round) {
        if (!show->isPlaying()) {
            effect->slow.store(false);
            QTest::mouseClick(transport("restartButton"), Qt::LeftButton);
            QTest::mouseClick(play, Qt::LeftButton);
        }
        // Pressed once the frames are all late.
        effect->slow.store(true);
        const bool playing = show->isPlaying();
        if (playing) {
            const int from = effect->frames.load();
            QTRY_VERIFY_WITH_TIMEOUT(effect->frames.load() >= from + 3, 30000);
        }
        answeredAt = -1;
        const int asked = m_dialogs.asked.size();
        pressedAt.store(effect->frames.load());
        if (press == QLatin1String("key"))
            QTest::keyClick(m_window.get(), Qt::Key_M, Qt::ControlModifier);
        else
            QTest::mouseClick(transport(press == QLatin1String("stop") ? "forwardToEndButton" : "playButton"),
                              Qt::LeftButton);
        const int at = pressedAt.exchange(-1);
        if (press == QLatin1String("key"))
            QCOMPARE(m_dialogs.asked.size(), asked + 1);
        else
            QCOMPARE(show->isPlaying(), press == QLatin1String("play") && !playing);
        QVERIFY(answeredAt >= 0);
        worst = qMax(worst, answeredAt - at);
    }
    watchdog.watching.store(false);
    watchdog.thread.join();
    effect->slow.store(false);
    // A press and a release, each waiting for at most the frame that runs.
    QVERIFY2(worst <= 3, qPrintable(QStringLiteral("%1 frames").arg(worst)));
}

void TestMainWindowLateFrames::playAfterAPauseRunsNoOwedFrames_data()
{
    QTest::addColumn<int>("pausedMs");
    QTest::newRow("2 s") << 2000;
    QTest::newRow("a minute") << 60000;
}

void TestMainWindowLateFrames::playAfterAPauseRunsNoOwedFrames()
{
    QFETCH(int, pausedMs);
    makeWindow(false);
    Show *show = m_window->currentShow();
    show->setEngineClockFactory([] {
        return std::make_unique<ManualEngineClock>(QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC));
    });
    // A map, and a new show on it: an engine on the test's clock.
    m_dialogs.openAnswer = StageMap;
    m_window->ui()->actionLoad_Map->trigger();
    m_window->ui()->actionShow->trigger();
    m_window->ui()->actionNew_show->trigger();
    auto *clock = dynamic_cast<ManualEngineClock *>(show->engine()->clock());
    QVERIFY(clock);
    auto *effect = new ProbeEffect;
    effect->setBegin(0);
    effect->setEnd(600000);
    show->addLoadedEffect(effect);

    QToolButton *play = transport("playButton");
    QTest::mouseClick(play, Qt::LeftButton);
    for (int i = 0; i < 40; ++i)
        clock->fire();
    QTest::mouseClick(play, Qt::LeftButton);
    QVERIFY(!show->isPlaying());
    clock->advance(pausedMs);
    QTest::mouseClick(play, Qt::LeftButton);
    QVERIFY(show->isPlaying());
    const qint64 from = show->currentTime();
    for (int i = 0; i < 100; ++i) {
        QCOMPARE(clock->interval(), FrameMs);
        clock->fire();
    }
    QCOMPARE(show->currentTime(), from + 100 * FrameMs);
    QCOMPARE(show->engine()->drift().accumulator(), 0);
}

int main(int argc, char **argv)
{
    FrameLockedApplication app(argc, argv);
    TestMainWindowLateFrames test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindowlateframes.moc"
