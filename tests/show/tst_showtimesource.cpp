#include "ProbeEffect.h"
#include "tst_showfakes.h"

#include "show/ShowTimeSource.h"

#include <QSignalSpy>
#include <QtTest>

// A show that follows a clock of another (its music as heard): every frame
// renders the time the clock gives, without drift however the two clocks
// differ in rate; a clock that has not begun holds the show, one that jumps
// is followed as a seek, one that stops answering leaves the show on its
// frame clock; and without one the frames keep the engine's time exactly.
// The show lasts at least its minimum end.
class TestShowTimeSource : public QObject
{
    Q_OBJECT

private slots:
    void followsWithoutDrift_data();
    void followsWithoutDrift();
    void holdsUntilTheSourceBeginsAndNeverRunsBackwards();
    void followsAJumpAsASeek();
    void runsOnWhenTheSourceFallsSilent();
    void withoutASourceFramesKeepTheEngineTime();
    void playbackIsAnnounced();
    void lastsAtLeastItsMinimumEnd();
};

namespace {
// Heard show time: from the show time at which playback began, running at
// the given rate against the engine's clock, from the given delay on.
class FakeSource : public ShowTimeSource
{
public:
    explicit FakeSource(ShowSession &session) : m_session(session) {}

    std::optional<qint64> showTimeAt(qint64) const override
    {
        if (!answering)
            return std::nullopt;
        const qint64 since = m_session.clock()->now().toMSecsSinceEpoch() - startedAt;
        if (since < delayMs)
            return from;
        return from + qint64(std::floor((since - delayMs) * rate)) + jump;
    }
    void begin(qint64 showTime)
    {
        from = showTime;
        startedAt = m_session.clock()->now().toMSecsSinceEpoch();
    }

    double rate = 1.0;
    qint64 delayMs = 0;
    qint64 from = 0;
    qint64 startedAt = 0;
    qint64 jump = 0;
    bool answering = true;

private:
    ShowSession &m_session;
};

struct SourceSession : ShowSession
{
    SourceSession()
    {
        probe = new ProbeEffect();
        probe->setBegin(0);
        probe->setEnd(3'600'000);
        show.addLoadedEffect(probe);
        QObject::connect(&show, &Show::signalPlaybackStarted, &show,
                         [this](qint64 at) { source.begin(at); });
        show.setTimeSource(&source);
        show.handleLoopButtonPressed(false);
    }
    // One engine frame; the time the effect saw. The lead it ran ahead of
    // the source by is the show's before the frame: the frame's own work
    // counts from the next one on.
    qint64 frame()
    {
        lead = show.followLeadMs();
        clock()->fire();
        return probe->frames.last().elapsedMs;
    }

    FakeSource source {*this};
    ProbeEffect *probe = nullptr;
    qint64 lead = 0;
};
} // namespace

void TestShowTimeSource::followsWithoutDrift_data()
{
    QTest::addColumn<double>("rate");
    QTest::newRow("same rate") << 1.0;
    // A sound device's crystal against the computer's: 100 ppm either way.
    QTest::newRow("device slower") << 0.9999;
    QTest::newRow("device faster") << 1.0001;
    // Far more than any device, and still followed.
    QTest::newRow("5 percent fast") << 1.05;
}

void TestShowTimeSource::followsWithoutDrift()
{
    QFETCH(double, rate);
    SourceSession s;
    s.source.rate = rate;
    s.show.setSeekTime(2000);
    s.show.play();
    // Half a frame ahead of what is heard, so that the frame nearest to a
    // time heard shows it, and the frames' work more.
    QVERIFY(s.show.followLeadMs() >= 12);
    // Ten minutes of frames at 40 a second.
    qint64 worst = 0;
    for (int i = 0; i < 24000; ++i) {
        const qint64 seen = s.frame();
        const qint64 heard = *s.source.showTimeAt(0) + s.lead;
        worst = std::max(worst, std::abs(seen - heard));
        QCOMPARE(s.show.currentTime(), seen);
    }
    QVERIFY2(worst <= 1, qPrintable(QString::number(worst)));
    QVERIFY(s.show.currentTime() > 2000 + 590'000 * rate);
}

void TestShowTimeSource::holdsUntilTheSourceBeginsAndNeverRunsBackwards()
{
    SourceSession s;
    s.source.delayMs = 300;
    s.show.setSeekTime(5000);
    s.show.play();
    qint64 last = -1;
    for (int i = 0; i < 200; ++i) {
        const qint64 seen = s.frame();
        QVERIFY(seen >= last);
        if (i < 11)
            QVERIFY(std::abs(seen - (5000 + s.lead)) <= 1);
        last = seen;
    }
    QVERIFY(std::abs(last - s.lead - *s.source.showTimeAt(0)) <= 1);
    // A source that steps back a little holds the show until it is ahead
    // again.
    s.source.jump = -40;
    const qint64 held = s.frame();
    QCOMPARE(held, last);
    QVERIFY(*s.source.showTimeAt(0) + s.lead < held);
    const qint64 seen = s.frame();
    QVERIFY(seen > held);
    QVERIFY(std::abs(seen - s.lead - *s.source.showTimeAt(0)) <= 1);
}

void TestShowTimeSource::followsAJumpAsASeek()
{
    SourceSession s;
    s.show.play();
    for (int i = 0; i < 400; ++i)
        s.frame();
    const int framesBefore = int(s.probe->frames.size());
    // The music looped back to its start.
    s.source.jump = -9000;
    const qint64 seen = s.frame();
    QVERIFY(std::abs(seen - s.lead - *s.source.showTimeAt(0)) <= 1);
    QVERIFY(seen < 2000);
    // The effect started afresh, as a seek has it.
    QCOMPARE(s.probe->frames.size(), framesBefore + 1);
    QCOMPARE(s.probe->frames.last().elapsedMs, seen);
}

void TestShowTimeSource::runsOnWhenTheSourceFallsSilent()
{
    SourceSession s;
    s.source.rate = 1.01;
    s.show.play();
    for (int i = 0; i < 400; ++i)
        s.frame();
    const qint64 at = s.frame();
    s.source.answering = false;
    // On the engine's clock from where it stood: 25 ms a frame.
    for (int i = 1; i <= 40; ++i)
        QCOMPARE(s.frame(), at + 25 * i);
}

void TestShowTimeSource::withoutASourceFramesKeepTheEngineTime()
{
    SourceSession s;
    s.show.setTimeSource(nullptr);
    s.show.setSeekTime(1500);
    s.show.play();
    for (int i = 1; i <= 100; ++i)
        QCOMPARE(s.frame(), 1500 + 25 * i);
    QCOMPARE(s.show.frameClockCorrection(), qint64(0));
    QCOMPARE(s.show.lastEngineTick(), s.clock()->now());
}

void TestShowTimeSource::playbackIsAnnounced()
{
    SourceSession s;
    QSignalSpy started(&s.show, &Show::signalPlaybackStarted);
    QSignalSpy stopped(&s.show, &Show::signalPlaybackStopped);
    QSignalSpy loop(&s.show, &Show::signalLoopChanged);
    s.show.setSeekTime(700);
    QCOMPARE(started.count(), 0);
    s.show.play();
    QCOMPARE(started.count(), 1);
    QCOMPARE(started.last().at(0).toLongLong(), 700);
    s.frame();
    s.show.setSeekTime(9000);
    QCOMPARE(started.count(), 2);
    QCOMPARE(started.last().at(0).toLongLong(), 9000);
    s.show.pause();
    QCOMPARE(stopped.count(), 1);
    s.show.pause();
    QCOMPARE(stopped.count(), 1);
    s.show.handleLoopButtonPressed(true);
    s.show.handleLoopButtonPressed(true);
    QCOMPARE(loop.count(), 1);
    QCOMPARE(loop.first().at(0).toBool(), true);
}

void TestShowTimeSource::lastsAtLeastItsMinimumEnd()
{
    ShowSession s;
    auto *effect = new ProbeEffect();
    effect->setBegin(0);
    effect->setEnd(4000);
    s.show.addLoadedEffect(effect);
    QCOMPARE(s.show.getEndTime(), 4000u);
    QSignalSpy ends(&s.show, &Show::signalEndTimeChanged);
    s.show.setMinimumEnd(10000);
    QCOMPARE(s.show.getEndTime(), 10000u);
    QCOMPARE(ends.count(), 1);
    // A new root (another show, a new map) keeps it.
    s.show.setMapModel(&s.model);
    QCOMPARE(s.show.getEndTime(), 10000u);
    // Playback stops before it, not before the effects' end.
    QSignalSpy paused(&s.show, &Show::signalShowPaused);
    s.show.handleLoopButtonPressed(false);
    s.show.setSeekTime(9000);
    s.playFrames(30);
    QCOMPARE(paused.count(), 0);
    s.playFrames(10);
    QVERIFY(!paused.isEmpty());
    QVERIFY(!s.show.isPlaying());
    QVERIFY(s.show.currentTime() >= 9900 && s.show.currentTime() < 9950);
    s.show.setMinimumEnd(0);
    QCOMPARE(s.show.getEndTime(), 0u);
}

QTEST_MAIN(TestShowTimeSource)
#include "tst_showtimesource.moc"
