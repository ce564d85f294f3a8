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

// The window keeps answering when the show's frames fall behind: a click on
// Pause waits for the frame that runs, not until frames stop coming, and
// play after a pause runs no frames owed for the time the show stood.
class TestMainWindowLateFrames : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pauseIsAnsweredWhileEveryFrameIsLate();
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

void TestMainWindowLateFrames::pauseIsAnsweredWhileEveryFrameIsLate()
{
    // Frames on their own thread, as in the program; each click waits for
    // the frame lock, which every frame wants again at once.
    constexpr int GiveUpAfter = 40;
    makeWindow(true);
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
    connect(m_window->timelineDock()->titleBar(), &TimelineTitleWidget::signalPause, this, answered);
    connect(m_window->timelineDock()->titleBar(), &TimelineTitleWidget::signalPlay, this, answered);

    // Once a click has waited this many frames, the frames come quickly.
    std::atomic<int> clickedAt {-1};
    std::atomic<bool> watching {true};
    std::unique_ptr<QThread> watchdog(QThread::create([&] {
        while (watching.load()) {
            const int at = clickedAt.load();
            if (at >= 0 && effect->frames.load() - at > GiveUpAfter)
                effect->slow.store(false);
            QThread::usleep(200);
        }
    }));
    watchdog->start();
    int worst = 0;
    for (int click = 0; click < 12; ++click) {
        const bool playing = show->isPlaying();
        if (playing) {
            const int from = effect->frames.load();
            QTRY_VERIFY_WITH_TIMEOUT(effect->frames.load() >= from + 2, 30000);
        }
        effect->slow.store(true);
        answeredAt = -1;
        clickedAt.store(effect->frames.load());
        QTest::mouseClick(play, Qt::LeftButton);
        const int at = clickedAt.exchange(-1);
        QCOMPARE(show->isPlaying(), !playing);
        QVERIFY(answeredAt >= 0);
        worst = qMax(worst, answeredAt - at);
    }
    watching.store(false);
    watchdog->wait();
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
