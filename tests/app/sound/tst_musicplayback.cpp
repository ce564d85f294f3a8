#include "../../show/tst_showfakes.h"
#include "MusicFixtures.h"
#include "SoundServer.h"

#include "app/sound/MusicPlayback.h"
#include "app/sound/MusicPlayer.h"
#include "app/sound/MusicSamples.h"
#include "app/sound/MusicStream.h"
#include "app/sound/MusicTrack.h"
#include "app/sound/SoundConstants.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// The sound the sink is given, from the show's time on, and the show time
// each of its frames stands for; and the show with its music where no sound
// server answers: told once, and played on the frame clock as without it.
class TestMusicPlayback : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void streamGivesTheMusicOfTheShowTime_data();
    void streamGivesTheMusicOfTheShowTime();
    void streamWrapsAtTheLoopsEnd();
    void withoutASoundServerTheShowPlaysOn();
    void theShowLastsAsLongAsItsMusic();

private:
    // Three seconds of music on the track at the offset, decoded.
    bool take(MusicTrack &track, qint64 offsetMs);

    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {
// One channel at 1 kHz whose every sample is its frame number: a frame
// read back tells which it was.
std::shared_ptr<const MusicSamples> numbered(qint64 frames)
{
    std::vector<qint16> samples(static_cast<size_t>(frames));
    for (qint64 f = 0; f < frames; ++f)
        samples[size_t(f)] = qint16(f + 1);
    return std::make_shared<MusicSamples>(1000, 1, std::move(samples));
}

std::vector<qint16> read(MusicStream &stream, qint64 frames)
{
    std::vector<qint16> out(static_cast<size_t>(frames));
    // In pieces of odd sizes, as a sink asks.
    qint64 at = 0;
    for (qint64 piece = 7; at < frames; piece = piece * 3 % 101 + 1) {
        const qint64 n = std::min(piece, frames - at);
        const qint64 got = stream.read(reinterpret_cast<char *>(out.data() + at), n * 2);
        if (got != n * 2)
            return {};
        at += n;
    }
    return out;
}
} // namespace

void TestMusicPlayback::streamGivesTheMusicOfTheShowTime_data()
{
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<qint64>("start");
    QTest::newRow("music from show time 0, played from 0") << qint64(0) << qint64(0);
    QTest::newRow("played from the middle") << qint64(0) << qint64(123);
    QTest::newRow("music starts later") << qint64(250) << qint64(100);
    QTest::newRow("music started before the show") << qint64(-300) << qint64(0);
    QTest::newRow("played past the music's end") << qint64(0) << qint64(950);
}

void TestMusicPlayback::streamGivesTheMusicOfTheShowTime()
{
    QFETCH(qint64, offset);
    QFETCH(qint64, start);
    MusicStream stream;
    stream.begin({numbered(1000), offset, start, false, 0});
    const std::vector<qint16> out = read(stream, 600);
    QCOMPARE(out.size(), size_t(600));
    for (qint64 i = 0; i < 600; ++i) {
        const qint64 music = start + i - offset;
        const qint16 expected = music >= 0 && music < 1000 ? qint16(music + 1) : 0;
        QCOMPARE(out[size_t(i)], expected);
        QCOMPARE(stream.showMsAt(i), double(start + i));
    }
    QCOMPARE(stream.framesGiven(), qint64(600));
}

void TestMusicPlayback::streamWrapsAtTheLoopsEnd()
{
    MusicStream stream;
    stream.begin({numbered(1000), 0, 800, true, 900});
    std::vector<qint16> out = read(stream, 250);
    // 800 to 899, then 0 to 149.
    QCOMPARE(out[99], qint16(900));
    QCOMPARE(out[100], qint16(1));
    QCOMPARE(out[249], qint16(150));
    QCOMPARE(stream.showMsAt(99), 899.0);
    QCOMPARE(stream.showMsAt(100), 0.0);
    QCOMPARE(stream.showMsAt(249), 149.0);
    // Loop off for the frames not yet given: on past the end.
    stream.setLoop(false, 900);
    out = read(stream, 900);
    QCOMPARE(out[749], qint16(900));
    QCOMPARE(out[750], qint16(901));
    QCOMPARE(stream.showMsAt(250 + 850), 1000.0);
    // Frames given long ago still tell their time.
    QCOMPARE(stream.showMsAt(50), 850.0);
}

void TestMusicPlayback::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    MusicFixtures::ClickTrack clicks;
    clicks.frames = 48000 * 3;
    QVERIFY(MusicFixtures::write(m_dir->filePath(QStringLiteral("m.wav")), clicks));
}

bool TestMusicPlayback::take(MusicTrack &track, qint64 offsetMs)
{
    track.setState({m_dir->filePath(QStringLiteral("m.wav")), offsetMs, {}, {}});
    return QTest::qWaitFor([&track] { return track.status() == MusicTrack::Status::Ready; });
}

void TestMusicPlayback::withoutASoundServerTheShowPlaysOn()
{
    ShowSession s;
    MusicTrack track;
    QVERIFY(take(track, 0));
    MusicPlayback playback(&s.show, &track);
    QSignalSpy told(&playback, &MusicPlayback::problem);
    s.show.play();
    QVERIFY(playback.player());
    QCOMPARE(s.show.timeSource(), playback.player());
    QVERIFY(told.wait());
    QCOMPARE(told.count(), 1);
    QCOMPARE(told.first().at(0).toString(), QString(MusicTexts::NoDevice));
    QVERIFY(!playback.player()->showTimeAt(MusicPlayer::steadyNowNs()));
    // The frames keep the engine's clock.
    for (int i = 1; i <= 20; ++i) {
        s.clock()->fire();
        QCOMPARE(s.show.currentTime(), qint64(25 * i));
    }
    // Played again: not told again.
    s.show.pause();
    s.show.play();
    QTest::qWait(200);
    QCOMPARE(told.count(), 1);
    s.show.pause();
}

void TestMusicPlayback::theShowLastsAsLongAsItsMusic()
{
    ShowSession s;
    MusicTrack track;
    MusicPlayback playback(&s.show, &track);
    QCOMPARE(s.show.getEndTime(), 0u);
    QVERIFY(take(track, 1500));
    QCOMPARE(s.show.getEndTime(), 4500u);
    track.setState({m_dir->filePath(QStringLiteral("m.wav")), -5000, {}, {}});
    QCOMPARE(s.show.getEndTime(), 0u);
    track.setState({m_dir->filePath(QStringLiteral("m.wav")), -1000, {}, {}});
    QCOMPARE(s.show.getEndTime(), 2000u);
    track.clear();
    QCOMPARE(s.show.getEndTime(), 0u);
    // No player is made for a show that plays without music.
    s.show.play();
    QVERIFY(!playback.player());
    QVERIFY(!s.show.timeSource());
}

int main(int argc, char **argv)
{
    SoundServer::pointAtNone();
    QApplication app(argc, argv);
    TestMusicPlayback test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_musicplayback.moc"
