#include <QtTest>

#include "ManualEngineClock.h"
#include "PatientWaits.h"
#include "ProbeEffect.h"

#include "show/DriftCorrector.h"
#include "show/EffectEngine.h"
#include "show/EngineClock.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>

#include <memory>

class tst_EffectEngine : public QObject
{
    Q_OBJECT
private slots:
    void bounds_data();
    void bounds();
    void driftSequence_data();
    void driftSequence();
    void resumeAfterPause_data();
    void resumeAfterPause();
    void pauseAndResume();
    void rootsInPriorityOrder();
    void frameSignals();
    void rootsChangedDuringFrame();
    void nullAndForeignEffects();
    void realClockArmed();
    void realClockCountsFromTheExpiry();
    void realClockExpiryOvertaken_data();
    void realClockExpiryOvertaken();
};

namespace {

const QDateTime T0 = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);

struct Rig
{
    explicit Rig(int interval = 25)
    {
        auto owned = std::make_unique<ManualEngineClock>(T0);
        clock = owned.get();
        engine = std::make_unique<EffectEngine>(nullptr, nullptr, interval, std::move(owned));
    }
    // One frame that took `elapsed` ms since the previous one; the interval armed after it.
    int frame(int elapsed)
    {
        clock->advance(elapsed);
        engine->handleTimer();
        return clock->interval();
    }

    ManualEngineClock *clock = nullptr;
    std::unique_ptr<EffectEngine> engine;
};

} // namespace

void tst_EffectEngine::bounds_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("minInterval");
    QTest::addColumn<int>("maxInterval");
    QTest::addColumn<int>("cap");
    QTest::newRow("40 fps") << 25 << 6 << 50 << 2500;
    QTest::newRow("30 fps") << 1000 / 30 << 8 << 66 << 3300;
    // A frame rate above 1000 or a zero interval must not spin the timer at 0 ms.
    QTest::newRow("zero clamps to 1 ms") << 0 << 0 << 2 << 100;
    QTest::newRow("negative clamps to 1 ms") << -5 << 0 << 2 << 100;
}

void tst_EffectEngine::bounds()
{
    QFETCH(int, interval);
    QFETCH(int, minInterval);
    QFETCH(int, maxInterval);
    QFETCH(int, cap);

    Rig rig(interval);
    const DriftCorrector &drift = rig.engine->drift();
    QCOMPARE(drift.minInterval(), minInterval);
    QCOMPARE(drift.maxInterval(), maxInterval);
    QCOMPARE(drift.driftCap(), cap);
    QVERIFY(rig.clock->isActive());
    QVERIFY(rig.clock->interval() >= 1);

    // setInterval recomputes the bounds the same way and clears the accumulator.
    DriftCorrector other(25);
    other.next(100);
    other.setInterval(interval);
    QCOMPARE(other.minInterval(), minInterval);
    QCOMPARE(other.maxInterval(), maxInterval);
    QCOMPARE(other.driftCap(), cap);
    QCOMPARE(other.accumulator(), 0);
}

void tst_EffectEngine::driftSequence_data()
{
    QTest::addColumn<QList<int>>("elapsed");
    QTest::addColumn<QList<int>>("accumulator");
    QTest::addColumn<QList<int>>("next");
    QTest::newRow("worked sequence") << QList<int> {25, 27, 30, 24, 20, 50, 100}
                                     << QList<int> {0, 2, 7, 6, 1, 26, 101}
                                     << QList<int> {25, 25, 23, 24, 26, 15, 6};
    QTest::newRow("on time") << QList<int> {25, 25, 25} << QList<int> {0, 0, 0}
                             << QList<int> {25, 25, 25};
    // More than twice the cap at once is forgotten; the error still shortens this frame.
    QTest::newRow("late by over 5000 ms") << QList<int> {5100, 6, 28} << QList<int> {0, 0, 3}
                                          << QList<int> {6, 28, 25};
    QTest::newRow("late by days") << QList<int> {std::numeric_limits<int>::max(), 25}
                                  << QList<int> {0, 0} << QList<int> {6, 25};
}

void tst_EffectEngine::driftSequence()
{
    QFETCH(QList<int>, elapsed);
    QFETCH(QList<int>, accumulator);
    QFETCH(QList<int>, next);

    DriftCorrector drift(25);
    Rig rig;
    for (int i = 0; i < elapsed.size(); ++i) {
        QCOMPARE(drift.next(elapsed[i]), next[i]);
        QCOMPARE(drift.accumulator(), accumulator[i]);
        // The engine arms its timer with the same intervals.
        QCOMPARE(rig.frame(elapsed[i]), next[i]);
        QCOMPARE(rig.engine->drift().accumulator(), accumulator[i]);
    }
}

void tst_EffectEngine::resumeAfterPause_data()
{
    QTest::addColumn<int>("pauseMs");
    QTest::addColumn<int>("shortFrames");
    QTest::newRow("1000 ms") << 1000 << 47;
}

void tst_EffectEngine::resumeAfterPause()
{
    QFETCH(int, pauseMs);
    QFETCH(int, shortFrames);

    Rig rig;
    QCOMPARE(rig.frame(25), 25);
    rig.engine->pause(true);
    QVERIFY(!rig.clock->isActive());
    rig.engine->pause(false);
    QVERIFY(rig.clock->isActive());
    QCOMPARE(rig.clock->interval(), 25);

    QCOMPARE(rig.frame(pauseMs + 25), 6);
    QCOMPARE(rig.engine->drift().accumulator(), pauseMs);
    int sixes = 1;
    for (rig.clock->fire(); rig.clock->interval() == 6 && sixes < 1000; rig.clock->fire())
        ++sixes;
    QCOMPARE(sixes, shortFrames);
    QVERIFY(qAbs(rig.engine->drift().accumulator() - 100) <= 10);
    // It climbs back to the nominal interval.
    for (int i = 0; i < 200; ++i)
        rig.clock->fire();
    QCOMPARE(rig.clock->interval(), 25);
}

void tst_EffectEngine::pauseAndResume()
{
    Rig rig;
    rig.frame(100);   // accumulator 75, timer armed short
    const int armed = rig.clock->interval();
    QVERIFY(armed < 25);
    rig.engine->pause(true);
    QVERIFY(!rig.clock->isActive());
    const QDateTime last = rig.engine->lastTickTime();
    rig.engine->pause(false);
    // Restarted with the interval it was last started with, accumulator cleared,
    // the last tick time left alone.
    QCOMPARE(rig.clock->interval(), armed);
    QCOMPARE(rig.engine->drift().accumulator(), 0);
    QCOMPARE(rig.engine->lastTickTime(), last);

    // setInterval leaves the armed timer alone until the next frame.
    rig.engine->setInterval(50);
    QCOMPARE(rig.clock->interval(), armed);
    QCOMPARE(rig.frame(50), 50);
}

void tst_EffectEngine::rootsInPriorityOrder()
{
    ProbeEffect low, high, negative;
    low.setPriority(1);
    high.setPriority(20);
    negative.setPriority(-1);   // unsigned: after every positive priority
    QList<Effect *> initial {&negative, &high};
    auto owned = std::make_unique<ManualEngineClock>(T0);
    EffectEngine engine(nullptr, &initial, 25, std::move(owned));
    engine.addEffect(&low);
    QCOMPARE(engine.roots(), (QList<Effect *> {&low, &high, &negative}));
}

void tst_EffectEngine::frameSignals()
{
    Rig rig;
    ProbeEffect root;
    root.setActive(true);
    root.setStartTime(T0);
    rig.engine->addEffect(&root);

    QStringList order;
    connect(rig.engine.get(), &EffectEngine::propertiesCompiled, this, [&] {
        order << QStringLiteral("compiled %1").arg(root.frames.size());
    });
    QDateTime signalled;
    connect(rig.engine.get(), &EffectEngine::EngineTick, this, [&](const QDateTime &t) {
        order << QStringLiteral("tick");
        signalled = t;
    });
    rig.clock->fire();
    QCOMPARE(order, (QStringList {"compiled 1", "tick"}));
    QCOMPARE(signalled, T0.addMSecs(25));
    QCOMPARE(root.frames.first().elapsedMs, 25);
}

void tst_EffectEngine::rootsChangedDuringFrame()
{
    Rig rig;
    ProbeEffect first, added;
    first.setActive(true);
    added.setActive(true);
    rig.engine->addEffect(&first);
    connect(rig.engine.get(), &EffectEngine::propertiesCompiled, this,
            [&] { rig.engine->addEffect(&added); }, Qt::SingleShotConnection);
    rig.clock->fire();
    QCOMPARE(first.frames.size(), 1);
    QCOMPARE(added.frames.size(), 0);
    rig.clock->fire();
    QCOMPARE(added.frames.size(), 1);
}

void tst_EffectEngine::nullAndForeignEffects()
{
    Rig rig;
    ProbeEffect root, stranger;
    rig.engine->addEffect(&root);
    rig.engine->addEffect(nullptr);
    rig.engine->removeEffect(nullptr);
    rig.engine->removeEffect(&stranger);
    QCOMPARE(rig.engine->roots(), QList<Effect *> {&root});
    rig.engine->removeEffect(&root);
    QVERIFY(rig.engine->roots().isEmpty());
}

void tst_EffectEngine::realClockArmed()
{
    // The production clock is armed from construction; no waiting on it here.
    EffectEngine engine(nullptr, nullptr, 5);
    QVERIFY(engine.clock()->isActive());
    QCOMPARE(engine.clock()->interval(), 5);
    // The time of day (a second either side for clocks read differently).
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const QDateTime now = engine.clock()->now();
    const QDateTime after = QDateTime::currentDateTimeUtc();
    QVERIFY2(now >= before.addSecs(-1) && now <= after.addSecs(1), qPrintable(now.toString(Qt::ISODateWithMs)));
    engine.pause(true);
    QVERIFY(!engine.clock()->isActive());
    engine.pause(false);
    QCOMPARE(engine.clock()->interval(), 5);
}

void tst_EffectEngine::realClockCountsFromTheExpiry()
{
    // A frame's own work does not push the next frame back: re-armed while
    // its expiry is handled, the interval counts from that expiry. The work
    // lasts as long as the interval, so the next expiry is due as the work
    // ends; counted from the end of the work, it would come a whole
    // interval later. (A busy machine only delays both.)
    constexpr int IntervalMs = 500;
    PreciseEngineClock clock;
    QElapsedTimer sinceFirst;
    qint64 workMs = -1;
    qint64 secondMs = -1;
    int expiries = 0;
    clock.setTimeoutHandler([&] {
        if (++expiries == 1) {
            sinceFirst.start();
            QThread::msleep(IntervalMs);
            clock.start(IntervalMs);
            workMs = sinceFirst.elapsed();
        } else {
            secondMs = sinceFirst.elapsed();
        }
    });
    clock.start(1);
    QTRY_VERIFY(secondMs >= 0);
    QVERIFY2(secondMs >= IntervalMs - 5, qPrintable(QString::number(secondMs)));
    QVERIFY2(secondMs < workMs + IntervalMs,
             qPrintable(QStringLiteral("%1 ms after %2 ms of work").arg(secondMs).arg(workMs)));
    QCOMPARE(clock.interval(), IntervalMs);
}

void tst_EffectEngine::realClockExpiryOvertaken_data()
{
    QTest::addColumn<bool>("restart");
    QTest::newRow("stopped") << false;
    QTest::newRow("re-armed") << true;
}

void tst_EffectEngine::realClockExpiryOvertaken()
{
    // The timer expires while the loop is busy; a stop or a start before the
    // loop gets to the expiry leaves nothing of it.
    QFETCH(bool, restart);
    PreciseEngineClock clock;
    int expiries = 0;
    clock.setTimeoutHandler([&] { ++expiries; });
    clock.start(1);
    QThread::msleep(30);
    if (restart)
        clock.start(60000);
    else
        clock.stop();
    QCOMPARE(clock.isActive(), restart);
    QCoreApplication::processEvents();
    QTest::qWait(20);
    QCOMPARE(expiries, 0);
    // Armed again, it runs.
    clock.start(0);
    QTRY_COMPARE_WITH_TIMEOUT(expiries, 1, PatientWaitMs);
    QVERIFY(!clock.isActive());
}

QTEST_GUILESS_MAIN(tst_EffectEngine)
#include "tst_effectengine.moc"
