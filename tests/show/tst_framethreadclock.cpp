#include <QtTest>

#include "show/EffectEngine.h"
#include "PatientWaits.h"
#include "show/EngineClock.h"
#include "show/FrameLock.h"

#include <QAtomicInt>
#include <QThread>

#include <memory>
#include <vector>

// The frame clock on its own thread: frames run there holding the frame
// lock, a pause holds from the moment it returns, and an engine goes away
// cleanly even while a frame waits for the lock.
class TestFrameThreadClock : public QObject
{
    Q_OBJECT
private slots:
    void framesRunOnTheClocksThreadHoldingTheLock();
    void pauseHoldsFromItsReturn();
    void engineGoesWhileAFrameWaits();
    void lockPrefersAWaitingFrame();
    void intervalsCountFromTheirStart_data();
    void intervalsCountFromTheirStart();
};

namespace {
constexpr int FrameMs = 10;

struct Rig
{
    Rig()
    {
        engine = std::make_unique<EffectEngine>(nullptr, nullptr, FrameMs,
                                                std::make_unique<FrameThreadEngineClock>());
        QObject::connect(engine.get(), &EffectEngine::EngineTick, engine.get(), [this](const QDateTime &) {
            frameThread.storeRelaxed(QThread::currentThread());
            if (FrameLock::instance().isHeldByCurrentThread())
                lockedFrames.fetchAndAddRelaxed(1);
            frames.fetchAndAddRelaxed(1);
        }, Qt::DirectConnection);
    }
    std::unique_ptr<EffectEngine> engine;
    QAtomicInt frames;
    QAtomicInt lockedFrames;
    QAtomicPointer<QThread> frameThread;
};
} // namespace

void TestFrameThreadClock::framesRunOnTheClocksThreadHoldingTheLock()
{
    Rig rig;
    QTRY_VERIFY_WITH_TIMEOUT(rig.frames.loadRelaxed() >= 3, PatientWaitMs);
    auto *clock = static_cast<FrameThreadEngineClock *>(rig.engine->clock());
    QCOMPARE(rig.frameThread.loadRelaxed(), clock->thread());
    QVERIFY(rig.frameThread.loadRelaxed() != QThread::currentThread());
    QCOMPARE(rig.lockedFrames.loadRelaxed(), rig.frames.loadRelaxed());
    QVERIFY(!FrameLock::instance().isHeldByCurrentThread());
}

void TestFrameThreadClock::pauseHoldsFromItsReturn()
{
    Rig rig;
    QTRY_VERIFY_WITH_TIMEOUT(rig.frames.loadRelaxed() >= 2, PatientWaitMs);
    rig.engine->pause(true);
    QVERIFY(!rig.engine->clock()->isActive());
    const int paused = rig.frames.loadRelaxed();
    QTest::qWait(8 * FrameMs);
    QCOMPARE(rig.frames.loadRelaxed(), paused);
    rig.engine->pause(false);
    QTRY_VERIFY_WITH_TIMEOUT(rig.frames.loadRelaxed() > paused + 2, PatientWaitMs);
}

void TestFrameThreadClock::engineGoesWhileAFrameWaits()
{
    Rig rig;
    QTRY_VERIFY_WITH_TIMEOUT(rig.frames.loadRelaxed() >= 1, PatientWaitMs);
    FrameLocker edit;
    const int before = rig.frames.loadRelaxed();
    // The timer expires meanwhile; its frame waits for the lock held here.
    QThread::msleep(5 * FrameMs);
    QCOMPARE(rig.frames.loadRelaxed(), before);
    rig.engine.reset();
    QCOMPARE(rig.frames.loadRelaxed(), before);
}

void TestFrameThreadClock::lockPrefersAWaitingFrame()
{
    // Another thread's edit waits while a frame waits, so that a busy
    // editor cannot keep the frames out.
    Rig rig;
    QTRY_VERIFY_WITH_TIMEOUT(rig.frames.loadRelaxed() >= 1, PatientWaitMs);
    QAtomicInt editDoneAfterFrames(-1);
    std::unique_ptr<QThread> editor;
    int before = 0;
    {
        FrameLocker held;
        before = rig.frames.loadRelaxed();
        QThread::msleep(3 * FrameMs);
        editor.reset(QThread::create([&] {
            FrameLocker edit;
            editDoneAfterFrames.storeRelaxed(rig.frames.loadRelaxed());
        }));
        editor->start();
        QThread::msleep(2 * FrameMs);
        QCOMPARE(rig.frames.loadRelaxed(), before);
    }
    editor->wait();
    // The frame that waited through the hold ran before the edit.
    QVERIFY(editDoneAfterFrames.loadRelaxed() > before);
    rig.engine->pause(true);
}

void TestFrameThreadClock::intervalsCountFromTheirStart_data()
{
    QTest::addColumn<int>("intervalMs");
    QTest::newRow("frame rate") << 25;
    QTest::newRow("short") << 3;
}

void TestFrameThreadClock::intervalsCountFromTheirStart()
{
    // Armed from another thread, the interval counts from the call; armed
    // inside a frame, from that frame's start, to the nanosecond (no
    // whole-millisecond timer rounding, no frame's work or late wake-up
    // carried into the next interval).
    QFETCH(int, intervalMs);
    const qint64 intervalNs = qint64(intervalMs) * 1000000;
    FrameThreadEngineClock clock;
    std::vector<FrameTiming> timings;
    timings.reserve(64);
    QAtomicInt frames;
    clock.setTimingObserver([&](const FrameTiming &t) { timings.push_back(t); });
    clock.setTimeoutHandler([&] {
        if (frames.fetchAndAddRelaxed(1) < 4)
            clock.start(intervalMs);
    });
    const qint64 before = FrameThreadEngineClock::monotonicNs();
    clock.start(intervalMs);
    const qint64 after = FrameThreadEngineClock::monotonicNs();
    QTRY_COMPARE_WITH_TIMEOUT(frames.loadRelaxed(), 5, PatientWaitMs);
    FrameLocker frame;
    QCOMPARE(timings.size(), size_t(5));
    QVERIFY(timings[0].dueNs >= before + intervalNs);
    QVERIFY(timings[0].dueNs <= after + intervalNs);
    for (size_t i = 0; i < timings.size(); ++i) {
        const FrameTiming &t = timings[i];
        QVERIFY(t.dueNs <= t.wokeNs && t.wokeNs <= t.lockedNs && t.lockedNs <= t.doneNs);
        if (i > 0)
            QCOMPARE(t.dueNs - timings[i - 1].lockedNs, intervalNs);
    }
    QVERIFY(!clock.isActive());
}

QTEST_GUILESS_MAIN(TestFrameThreadClock)
#include "tst_framethreadclock.moc"
