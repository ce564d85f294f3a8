#include "../../show/tst_showfakes.h"
#include "LoopbackSenders.h"
#include "MusicTiming.h"

#include "app/FrameLockedApplication.h"
#include "app/sound/MusicPlayback.h"
#include "app/sound/MusicPlayer.h"
#include "app/sound/MusicTrack.h"
#include "app/sound/SoundConstants.h"
#include "show/EngineClock.h"
#include "show/FrameLock.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <numeric>

// The show and its music with a real sound server: PulseAudio of the
// test's own with a null sink, its monitor recorded with parec, the show's
// sACN frames received on loopback. A click track plays with a show that
// flashes a fixture at each click, and every flash goes out within 25 ms of
// its click being played, first to last, from a play, after a seek and
// around a loop; a sound server that goes away while the show plays is told
// once and the show plays on. Skipped, saying why, where no server can run.
class TestMusicEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void everyFlashWithItsClick();
    void seekAndLoopKeepThemTogether();
    void aLostServerIsToldAndTheShowPlaysOn();

private:
    struct Timeline
    {
        // Real time (CLOCK_REALTIME ns) of each click as played.
        std::vector<qint64> clicks;
        MusicTiming::Flashes flashes;
    };
    // Writes a click track with clicks at the music times, puts it on the
    // show, and a flash of the fixture at each of the flash times.
    bool prepare(qint64 musicMs, const std::vector<qint64> &clickMs, const std::vector<qint64> &flashMs);
    Timeline observe();
    static QString skewReport(const std::vector<qint64> &skewsNs);
    // Each flash's time after its click; a failure when one is more than
    // a frame off, unless the frame that carried it was held up by the
    // machine, as long as few were.
    std::vector<qint64> checkSkews(const Timeline &seen, const char *what);

    SoundServer m_server;
    std::unique_ptr<MonitorRecorder> m_recorder;
    std::unique_ptr<LoopbackSenders> m_output;
    std::unique_ptr<LoopbackReceiver> m_receiver;
    std::unique_ptr<ShowSession> m_session;
    std::unique_ptr<MusicTrack> m_track;
    std::unique_ptr<MusicPlayback> m_playback;
    QTemporaryDir m_dir;
    qint64 m_recordedBefore = 0;
};

namespace {
// Stands between the show and the player and notes what the player
// answered when (CLOCK_REALTIME), so that the time heard at each recorded
// click can be compared with the click's time in the music, apart from the
// frames that carry it.
class NotingSource : public ShowTimeSource
{
public:
    struct Answer
    {
        qint64 realNs;
        qint64 showMs;
    };
    explicit NotingSource(const ShowTimeSource *player) : m_player(player) {}

    std::optional<qint64> showTimeAt(qint64 steadyNs) const override
    {
        const std::optional<qint64> answer = m_player->showTimeAt(steadyNs);
        timespec now {};
        clock_gettime(CLOCK_REALTIME, &now);
        std::lock_guard<std::mutex> lock(m_mutex);
        if (answer)
            m_answers.push_back({qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec, *answer});
        return answer;
    }
    // The show time heard at the real time, between the answers around it.
    std::optional<double> heardAt(qint64 realNs) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto after = std::lower_bound(m_answers.cbegin(), m_answers.cend(), realNs,
                                            [](const Answer &a, qint64 t) { return a.realNs < t; });
        if (after == m_answers.cbegin() || after == m_answers.cend())
            return std::nullopt;
        const Answer &before = *(after - 1);
        return before.showMs + double(after->showMs - before.showMs) * double(realNs - before.realNs)
                / double(after->realNs - before.realNs);
    }

private:
    const ShowTimeSource *m_player;
    mutable std::mutex m_mutex;
    mutable std::vector<Answer> m_answers;
};

// Runs f holding the frame lock, as an event handler of the program does:
// the frames run on their own thread meanwhile.
template<typename F>
auto locked(F &&f)
{
    FrameLocker frame;
    return f();
}
constexpr qint64 ToleranceNs = 25'000'000;
} // namespace

void TestMusicEndToEnd::initTestCase()
{
    LoopbackNetwork::restrictToLoopback();
    QStandardPaths::setTestModeEnabled(true);
    QString why;
    if (!m_server.start(&why))
        QSKIP(qPrintable(QStringLiteral("No sound server can run here: %1").arg(why)));
}

void TestMusicEndToEnd::init()
{
    // The monitor recorded all through: it also keeps the null sink at a
    // low latency, as a real device is.
    m_recorder = std::make_unique<MonitorRecorder>();
    QVERIFY(m_recorder->start());
    QVERIFY(QTest::qWaitFor([this] { return m_recorder->frames() > SoundServer::Rate / 10; }));
    m_output = std::make_unique<LoopbackSenders>();
    m_receiver = std::make_unique<LoopbackReceiver>(MusicTiming::FixtureSupply(), SocketConstants::SacnPort);
    QVERIFY(m_receiver->isBound());
}

void TestMusicEndToEnd::cleanup()
{
    if (m_session)
        locked([this] { return m_session->show.pause(); });
    m_playback.reset();
    m_track.reset();
    m_session.reset();
    m_receiver.reset();
    m_output.reset();
    m_recorder.reset();
}

bool TestMusicEndToEnd::prepare(qint64 musicMs, const std::vector<qint64> &clickMs,
                                const std::vector<qint64> &flashMs)
{
    const QString file = m_dir.filePath(QStringLiteral("clicks.wav"));
    if (!MusicTiming::writeClicks(file, musicMs, clickMs))
        return false;
    // On the real frame clock, which waits while the show is made.
    FrameLocker frame;
    m_session = std::make_unique<ShowSession>(m_output->senders.get());
    ShowSession &s = *m_session;
    s.show.setEngineClockFactory(nullptr);
    if (!MusicTiming::loadOneFixture(s.model, m_dir.filePath(QStringLiteral("one.map"))))
        return false;
    s.show.setMapModel(&s.model);
    MusicTiming::addFlashes(s.show, s.model, flashMs);
    m_track = std::make_unique<MusicTrack>();
    m_track->setState({file, 0, {}, {}});
    if (!QTest::qWaitFor([this] { return m_track->status() == MusicTrack::Status::Ready; }))
        return false;
    m_playback = std::make_unique<MusicPlayback>(&s.show, m_track.get());
    m_recordedBefore = m_recorder->frames();
    m_receiver->take();
    return true;
}

TestMusicEndToEnd::Timeline TestMusicEndToEnd::observe()
{
    return {MusicTiming::playedClicks(*m_recorder, m_recordedBefore - SoundServer::Rate),
            MusicTiming::flashes(m_receiver->take())};
}

QString TestMusicEndToEnd::skewReport(const std::vector<qint64> &skewsNs)
{
    if (skewsNs.empty())
        return QStringLiteral("no pairs");
    const auto [low, high] = std::minmax_element(skewsNs.begin(), skewsNs.end());
    const double mean = std::accumulate(skewsNs.begin(), skewsNs.end(), 0.0) / double(skewsNs.size());
    return QStringLiteral("%1 flashes, skew %2 to %3 ms, mean %4 ms")
            .arg(skewsNs.size())
            .arg(*low / 1e6, 0, 'f', 1)
            .arg(*high / 1e6, 0, 'f', 1)
            .arg(mean / 1e6, 0, 'f', 1);
}

std::vector<qint64> TestMusicEndToEnd::checkSkews(const Timeline &seen, const char *what)
{
    std::vector<qint64> skews;
    int stalled = 0;
    for (size_t i = 0; i < seen.clicks.size() && i < seen.flashes.at.size(); ++i) {
        skews.push_back(seen.flashes.at[i] - seen.clicks[i]);
        if (std::abs(skews.back()) <= ToleranceNs)
            continue;
        if (seen.flashes.afterAStall[i]) {
            ++stalled;
            continue;
        }
        QTest::qFail(qPrintable(QStringLiteral("click %1: flash %2 ms after it; %3")
                                        .arg(i).arg(skews.back() / 1e6).arg(skewReport(skews))),
                     __FILE__, __LINE__);
        return {};
    }
    qInfo().noquote() << what << skewReport(skews)
                      << QStringLiteral("(%1 late behind frames the machine held up)").arg(stalled);
    // A frame held up now and then by a busy machine is no fault of the
    // music's clock; more than one flash in ten is.
    if (stalled > std::max<int>(1, int(skews.size()) / 10)) {
        QTest::qFail(qPrintable(QStringLiteral("%1 flashes late behind held-up frames").arg(stalled)),
                     __FILE__, __LINE__);
        return {};
    }
    return skews;
}

void TestMusicEndToEnd::everyFlashWithItsClick()
{
    // A minute of clicks, each flashed.
    const std::vector<qint64> clicks = MusicTiming::clickTimes(60, 1000);
    QVERIFY(prepare(62000, clicks, clicks));
    ShowSession &s = *m_session;
    locked([&s] {
        s.show.handleLoopButtonPressed(false);
        return s.show.play();
    });
    QCOMPARE(s.show.timeSource(), m_playback->player());
    NotingSource noting(m_playback->player());
    locked([&s, &noting] {
        s.show.setTimeSource(&noting);
        return true;
    });
    QVERIFY(QTest::qWaitFor([&s] { return locked([&s] { return !s.show.isPlaying(); }); }, 90000));
    locked([&s] {
        s.show.setTimeSource(nullptr);
        return true;
    });
    QTest::qWait(300);
    const Timeline seen = observe();
    QCOMPARE(seen.clicks.size(), clicks.size());
    QCOMPARE(seen.flashes.at.size(), clicks.size());
    QCOMPARE(checkSkews(seen, "A minute of clicks:").size(), clicks.size());
    // The clock the show follows, apart from the frames' steps: at each
    // click as played, the click's time, and no drift from first to last.
    std::vector<double> errors;
    for (size_t i = 0; i < clicks.size(); ++i) {
        const std::optional<double> heard = noting.heardAt(seen.clicks[i]);
        QVERIFY(heard);
        errors.push_back(*heard - double(clicks[i]));
        QVERIFY2(std::abs(errors.back()) <= 10.0,
                 qPrintable(QStringLiteral("click %1 at %2 ms heard as %3 ms").arg(i).arg(clicks[i]).arg(*heard)));
    }
    const double first = std::accumulate(errors.begin(), errors.begin() + 10, 0.0) / 10.0;
    const double last = std::accumulate(errors.end() - 10, errors.end(), 0.0) / 10.0;
    qInfo().noquote() << QStringLiteral("Heard minus played: %1 ms over the first ten clicks, %2 ms over the last ten")
                                 .arg(first, 0, 'f', 1)
                                 .arg(last, 0, 'f', 1);
    QVERIFY(std::abs(last - first) <= 3.0);
}

void TestMusicEndToEnd::seekAndLoopKeepThemTogether()
{
    // Six seconds of show looping: clicks at 0.5, 1.7, 2.9, 4.1 and 5.3 s.
    const std::vector<qint64> clicks = {500, 1700, 2900, 4100, 5300};
    QVERIFY(prepare(6000, clicks, clicks));
    ShowSession &s = *m_session;
    locked([&s] {
        s.show.setMinimumEnd(6000);
        s.show.handleLoopButtonPressed(true);
        return s.show.play();
    });
    QTest::qWait(1000);
    // Seek to a second before the fourth click, then round the loop once.
    locked([&s] { return s.show.setSeekTime(3100); });
    QTest::qWait(2900 + 6000 + 1000);
    locked([&s] { return s.show.pause(); });
    QTest::qWait(300);
    const Timeline seen = observe();
    // 0.5; after the seek 4.1, 5.3; the loop again from 0: 0.5 to 5.3; 0.5.
    QVERIFY2(seen.clicks.size() >= 8, qPrintable(QString::number(seen.clicks.size())));
    QCOMPARE(seen.flashes.at.size(), seen.clicks.size());
    QCOMPARE(checkSkews(seen, "Seek and loop:").size(), seen.clicks.size());
}

void TestMusicEndToEnd::aLostServerIsToldAndTheShowPlaysOn()
{
    const std::vector<qint64> clicks = MusicTiming::clickTimes(8, 500);
    QVERIFY(prepare(9000, clicks, clicks));
    ShowSession &s = *m_session;
    QSignalSpy told(m_playback.get(), &MusicPlayback::problem);
    locked([&s] {
        s.show.handleLoopButtonPressed(false);
        return s.show.play();
    });
    QTest::qWait(2000);
    QVERIFY(locked([&s] { return s.show.isPlaying(); }));
    m_recorder->stop();
    m_server.stop();
    QVERIFY(told.wait(10000));
    QCOMPARE(told.first().at(0).toString(), QString(MusicTexts::DeviceLost));
    // The show plays on, on its frame clock, to its end.
    const qint64 before = locked([&s] { return s.show.currentTime(); });
    QTest::qWait(1000);
    QVERIFY(locked([&s] { return s.show.currentTime(); }) >= before + 800);
    QVERIFY(!m_playback->player()->showTimeAt(MusicPlayer::steadyNowNs()));
    QVERIFY(m_receiver->count() > 0);
    QVERIFY(QTest::qWaitFor([&s] { return locked([&s] { return !s.show.isPlaying(); }); }, 20000));
    QCOMPARE(told.count(), 1);
    // Played again without the server: the sink fails as it starts, the
    // show plays on its frame clock.
    locked([&s] {
        s.show.setSeekTime(0);
        return s.show.play();
    });
    QTest::qWait(1000);
    QVERIFY(locked([&s] { return s.show.isPlaying() && s.show.currentTime() >= 800; }));
    QVERIFY(!m_playback->player()->showTimeAt(MusicPlayer::steadyNowNs()));
}

int main(int argc, char **argv)
{
    // As the program plays: frames on a thread of their own, the GUI thread
    // holding the frame lock while it handles an event.
    FrameLockedApplication app(argc, argv);
    EngineClock::setFramesOnOwnThread(true);
    TestMusicEndToEnd test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_musicendtoend.moc"
