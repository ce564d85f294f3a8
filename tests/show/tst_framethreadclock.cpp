#include <QtTest>

#include "show/EffectEngine.h"
#include "PatientWaits.h"
#include "show/EngineClock.h"
#include "show/FrameLock.h"

#include <QAtomicInt>
#include <QThread>

#include <atomic>
#include <memory>
#include <thread>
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
    void editorGetsInBetweenFramesThatAlwaysWait();
    void lateFramesLeaveTheLockFree();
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
        // The frames run already: connected under the frame lock, as every
        // edit of what a frame reads.
        FrameLocker frame;
        QObject::connect(engine.get(), &EffectEngine::EngineTick, engine.get(), [this](const QDateTime &) {
            frameThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
            if (FrameLock::instance().isHeldByCurrentThread())
                lockedFrames.fetchAndAddRelaxed(1);
            frames.fetchAndAddRelaxed(1);
        }, Qt::DirectConnection);
    }
    std::unique_ptr<EffectEngine> engine;
    QAtomicInt frames;
    QAtomicInt lockedFrames;
    std::atomic<std::thread::id> frameThread;
};
} // namespace

void TestFrameThreadClock::framesRunOnTheClocksThreadHoldingTheLock()
{
    Rig rig;
    QTRY_VERIFY_WITH_TIMEOUT(rig.frames.loadRelaxed() >= 3, PatientWaitMs);
    auto *clock = static_cast<FrameThreadEngineClock *>(rig.engine->clock());
    QVERIFY(rig.frameThread.load() == clock->threadId());
    QVERIFY(rig.frameThread.load() != std::this_thread::get_id());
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
    std::thread editor;
    int before = 0;
    int framesWhileHeld = 0;
    {
        FrameLocker held;
        before = rig.frames.loadRelaxed();
        QThread::msleep(3 * FrameMs);
        editor = std::thread([&] {
            FrameLocker edit;
            editDoneAfterFrames.storeRelaxed(rig.frames.loadRelaxed());
        });
        QThread::msleep(2 * FrameMs);
        framesWhileHeld = rig.frames.loadRelaxed();
    }
    editor.join();
    QCOMPARE(framesWhileHeld, before);
    // The frame that waited through the hold ran before the edit.
    QVERIFY(editDoneAfterFrames.loadRelaxed() > before);
    rig.engine->pause(true);
}

void TestFrameThreadClock::editorGetsInBetweenFramesThatAlwaysWait()
{
    // Two frame threads whose frames are always due (each asks for the lock
    // again as soon as it lets go, while the other holds it): an editor
    // still gets the lock after the frame that holds it, not after the
    // frames give up.
    constexpr int GiveUpAfter = 500;
    FrameLock &lock = FrameLock::instance();
    std::atomic<bool> stop {false};
    std::atomic<int> frames {0};
    std::atomic<int> framesAtAsk {-1};
    std::atomic<int> asking {0};
    const auto frameLoop = [&] {
        while (!stop.load()) {
            ++asking;
            const bool locked = lock.lockForFrame(stop);
            --asking;
            if (!locked)
                return;
            const int frame = ++frames;
            // Held until the other frame thread waits for it too.
            for (int i = 0; i < 200 && asking.load() == 0 && !stop.load(); ++i)
                QThread::usleep(50);
            QThread::usleep(200);
            const int asked = framesAtAsk.load();
            if (asked >= 0 && frame - asked > GiveUpAfter) {
                stop.store(true);
                lock.wakeWaiters();
            }
            lock.unlock();
        }
    };
    std::thread first(frameLoop);
    std::thread second(frameLoop);
    const bool framesBegan = QTest::qWaitFor([&] { return frames.load() >= 10; }, 30000);

    framesAtAsk.store(frames.load());
    lock.lock();
    const int waitedFor = frames.load() - framesAtAsk.load();
    const bool framesStillRan = !stop.load();
    lock.unlock();
    stop.store(true);
    lock.wakeWaiters();
    first.join();
    second.join();
    QVERIFY(framesBegan);
    QVERIFY2(framesStillRan, qPrintable(QStringLiteral("waited %1 frames").arg(waitedFor)));
    QVERIFY2(waitedFor < GiveUpAfter, qPrintable(QString::number(waitedFor)));
}

void TestFrameThreadClock::lateFramesLeaveTheLockFree()
{
    // Every frame's work outlasts the interval: the GUI thread's edits still
    // get in between frames instead of waiting until the frames stop.
    constexpr int GiveUpAfter = 200;
    Rig rig;
    std::atomic<int> frameAtEdit {-1};
    std::atomic<bool> gaveUp {false};
    FrameLock::instance().lock();
    QObject::connect(rig.engine.get(), &EffectEngine::propertiesCompiled, rig.engine.get(), [&] {
        // Once an edit has waited this many frames, they are late no more.
        const int asked = frameAtEdit.load();
        if (asked >= 0 && rig.frames.loadRelaxed() - asked > GiveUpAfter)
            gaveUp.store(true);
        if (!gaveUp.load())
            QThread::msleep(2 * FrameMs);
    }, Qt::DirectConnection);
    FrameLock::instance().unlock();
    QTRY_VERIFY_WITH_TIMEOUT(rig.frames.loadRelaxed() >= 3, 30000);
    int worst = 0;
    for (int edit = 0; edit < 20 && !gaveUp.load(); ++edit) {
        frameAtEdit.store(rig.frames.loadRelaxed());
        {
            FrameLocker held;
            worst = qMax(worst, rig.frames.loadRelaxed() - frameAtEdit.load());
        }
        frameAtEdit.store(-1);
        QThread::usleep(500);
    }
    QVERIFY2(!gaveUp.load(), qPrintable(QString::number(worst)));
    QVERIFY2(worst <= 3, qPrintable(QString::number(worst)));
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
