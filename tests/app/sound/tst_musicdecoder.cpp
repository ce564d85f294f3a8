/*
 * Checks the music decoder against files whose content is known to the frame. Each test writes its
 * files into one temporary directory, by the fixtures, the sound file library or byte by byte,
 * hands a path to MusicDecoder::decode and looks at the samples or the error text that comes back.
 * A decode gives either samples or null; on null the error says why, except after a cancel, when
 * it stays empty. The last test needs no file and checks the arithmetic of MusicSamples on three
 * frames.
 */
#include "MusicFixtures.h"

#include "app/sound/MusicDecoder.h"
#include "app/sound/MusicSamples.h"
#include "app/sound/SoundConstants.h"

#include <QDataStream>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>

using MusicFixtures::ClickTrack;

// Music files as the sound file library writes them, read back sample for
// sample; and the files a designer may point the show at by mistake, each
// refused with its reason, at once.
class TestMusicDecoder : public QObject
{
    Q_OBJECT

private slots:
    void decodesFormatsSampleExact_data();
    void decodesFormatsSampleExact();
    void keepsTheFirstTwoOfMoreChannels();
    void refusesWhatIsNoPlayableMusic_data();
    void refusesWhatIsNoPlayableMusic();
    void cancelledDecodeGivesNothing();
    void monoAndChannelsForAnalysis();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // One directory for the whole class, not one for each test, so a file written again under the
    // same name replaces the earlier one.
    QTemporaryDir m_dir;
};

void TestMusicDecoder::decodesFormatsSampleExact_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("clickFrames");
    // Lossless formats keep every click at its frame; lossy ones within
    // the tolerance, and their length may grow by the coder's padding.
    QTest::addColumn<int>("tolerance");
    QTest::addColumn<QString>("name");
    QTest::newRow("wav 16-bit mono 44.1 kHz") << (SF_FORMAT_WAV | SF_FORMAT_PCM_16) << 44100 << 1 << 1 << 0 << "a.wav";
    QTest::newRow("wav 24-bit stereo 48 kHz") << (SF_FORMAT_WAV | SF_FORMAT_PCM_24) << 48000 << 2 << 1 << 0 << "b.wav";
    QTest::newRow("wav float stereo 96 kHz") << (SF_FORMAT_WAV | SF_FORMAT_FLOAT) << 96000 << 2 << 1 << 0 << "c.wav";
    QTest::newRow("flac stereo 48 kHz") << (SF_FORMAT_FLAC | SF_FORMAT_PCM_16) << 48000 << 2 << 1 << 0 << "d.flac";
    // Lossy coders smear a single frame, so the clicks here last 240 frames, 5 ms at 48 kHz, and
    // may be found up to 48 frames, 1 ms, away.
    QTest::newRow("ogg vorbis stereo 48 kHz") << (SF_FORMAT_OGG | SF_FORMAT_VORBIS) << 48000 << 2 << 240 << 48 << "e.ogg";
    QTest::newRow("mp3 stereo 44.1 kHz") << (SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III) << 44100 << 2 << 240 << 48 << "f.mp3";
}

// Writes a click track in the row's format, decodes it and finds the clicks again in the mono mix.
// A tolerance of 0 asks for equal length and positions; otherwise both may differ within limits.
void TestMusicDecoder::decodesFormatsSampleExact()
{
    QFETCH(int, format);
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(int, clickFrames);
    QFETCH(int, tolerance);
    QFETCH(QString, name);
    ClickTrack track;
    track.format = format;
    track.sampleRate = rate;
    track.channels = channels;
    // The 123 extra frames keep the length off a whole second, so a length rounded on the way
    // would show.
    track.frames = qint64(rate) * 3 + 123;
    // The clicks probe the edges: the first two frames, and the last but one, which leaves one
    // silent frame at the end.
    track.clicks = {0, 1, 4410, rate / 2 + 17, qint64(rate) * 2 + 999, track.frames - 1 - clickFrames};
    track.clickFrames = clickFrames;
    // Clicks of 240 frames at 0 and 1 would run into each other, so the longer ones get places
    // well apart and away from both ends.
    if (clickFrames > 1)
        track.clicks = {rate / 4, rate / 2 + 17, qint64(rate) * 2 + 999};
    if (!MusicFixtures::write(path(name), track))
        QSKIP("The sound file library here does not write this format");

    QString error;
    const std::shared_ptr<const MusicSamples> music = MusicDecoder::decode(path(name), &error);
    QVERIFY2(music, qPrintable(error));
    QCOMPARE(music->sampleRate(), rate);
    QCOMPARE(music->channels(), channels);
    // A lossy file may be longer by up to a fifth of a second, 2 * 48000 / 10 = 9600 frames at 48
    // kHz, but never shorter.
    if (tolerance == 0)
        QCOMPARE(music->frames(), track.frames);
    else
        QVERIFY2(music->frames() >= track.frames && music->frames() <= track.frames + 2 * rate / 10,
                 qPrintable(QString::number(music->frames())));
    std::vector<float> mono(size_t(music->frames()));
    QCOMPARE(music->mono(0, music->frames(), mono.data()), music->frames());
    const std::vector<qint64> found = MusicFixtures::onsets(mono.data(), music->frames(), 0.3, 2);
    if (tolerance == 0) {
        // Clicks one frame apart are one onset each only where there is a
        // silent frame between them.
        std::vector<qint64> expected = {0, 4410, rate / 2 + 17, qint64(rate) * 2 + 999,
                                        track.frames - 1 - clickFrames};
        QCOMPARE(found, expected);
        // The click at frame 1 is part of the first onset and so not in the list; its presence is
        // checked here by its sample.
        QCOMPARE(music->sample(1, 0), music->sample(0, 0));
        QVERIFY(std::abs(mono[1] - 0.8f) < 0.001f);
        QCOMPARE(mono[2], 0.0f);
    } else {
        // Compared first, so that the loop below finds a click for each index.
        QCOMPARE(found.size(), track.clicks.size());
        for (size_t i = 0; i < found.size(); ++i)
            QVERIFY2(std::abs(found[i] - track.clicks[i]) <= tolerance,
                     qPrintable(QStringLiteral("click %1 at %2, found at %3")
                                        .arg(i).arg(track.clicks[i]).arg(found[i])));
    }
}

void TestMusicDecoder::keepsTheFirstTwoOfMoreChannels()
{
    SF_INFO info {};
    info.samplerate = 48000;
    info.channels = 6;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE *file = sf_open(QFile::encodeName(path("six.wav")).constData(), SFM_WRITE, &info);
    QVERIFY(file);
    std::vector<short> frames(6 * 100);
    // Each sample names its place: frame 7 holds 1007 in the first channel, 2007 in the second. A
    // mix of channels or a wrong stride would give other numbers. The largest, 6099, fits a short.
    for (int f = 0; f < 100; ++f)
        for (int c = 0; c < 6; ++c)
            frames[size_t(f * 6 + c)] = short(1000 * (c + 1) + f);
    QCOMPARE(sf_writef_short(file, frames.data(), 100), sf_count_t(100));
    sf_close(file);

    QString error;
    const auto music = MusicDecoder::decode(path("six.wav"), &error);
    QVERIFY2(music, qPrintable(error));
    QCOMPARE(music->channels(), 2);
    QCOMPARE(music->frames(), qint64(100));
    QCOMPARE(music->sample(7, 0), qint16(1007));
    QCOMPARE(music->sample(7, 1), qint16(2007));
}

namespace {
// A header of 8-bit mono PCM at 8 kHz that announces the given bytes of sound.
QByteArray waveHeader(quint32 dataBytes)
{
    QByteArray header;
    QDataStream out(&header, QIODevice::WriteOnly);
    // WAV numbers are little-endian, while QDataStream writes big-endian unless told.
    out.setByteOrder(QDataStream::LittleEndian);
    // Written raw, since the stream operator would put a length before the text.
    out.writeRawData("RIFF", 4);
    // The size of all that follows this field: 36 more bytes of header and the sound. The whole
    // header is 44 bytes.
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(8000) << quint16(1)
        << quint16(8);
    out.writeRawData("data", 4);
    out << dataBytes;
    return header;
}

bool writeBytes(const QString &path, const QByteArray &bytes, qint64 size = -1)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    // A negative size keeps the file as written. A larger one extends it, so long.wav gets its
    // full length without its sound being written.
    return size < 0 || file.resize(size);
}
} // namespace

void TestMusicDecoder::refusesWhatIsNoPlayableMusic_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "missing.wav" << MusicTexts::NoSuchFile;
    QTest::newRow("zero length") << "empty.wav" << MusicTexts::EmptyFile;
    QTest::newRow("wrong header") << "text.wav" << "it is no sound file this program reads";
    QTest::newRow("header only") << "header.wav" << MusicTexts::NoSound;
    QTest::newRow("truncated wav") << "cut.wav" << MusicTexts::Truncated;
    QTest::newRow("truncated flac") << "cut.flac" << MusicTexts::Truncated;
    QTest::newRow("truncated ogg") << "cut.ogg" << "the file is damaged or cut short";
    // Six hours of 8 kHz mono, a sparse file: refused by its header, before
    // a single frame is decoded.
    QTest::newRow("six hours") << "long.wav" << "the music is longer than 2 hours";
}

// Makes all the files for each row, then decodes the one the row names; missing.wav is the one
// never written.
void TestMusicDecoder::refusesWhatIsNoPlayableMusic()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QVERIFY(writeBytes(path("empty.wav"), QByteArray()));
    QVERIFY(writeBytes(path("text.wav"), "This is a text, not a sound.\n"));
    QVERIFY(writeBytes(path("header.wav"), waveHeader(0)));
    const quint32 sixHours = 6u * 3600u * 8000u;
    // The file really has the 172,800,000 bytes its header announces, so it is refused for its
    // length and not as cut short.
    QVERIFY(writeBytes(path("long.wav"), waveHeader(sixHours), 44 + qint64(sixHours)));
    const QList<QPair<const char *, int>> cuts = {
            {"cut.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
            {"cut.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
            {"cut.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS}};
    for (const auto &[cut, format] : cuts) {
        ClickTrack track;
        track.format = format;
        track.frames = 48000 * 4;
        track.clicks = {1000, 100000};
        track.clickFrames = 240;
        QVERIFY(MusicFixtures::write(path(cut), track));
        QFile file(path(cut));
        // A third of the bytes keeps the start of the file, so it is still recognised as its
        // format but ends early.
        QVERIFY(file.resize(file.size() / 3));
    }

    // Filled beforehand, so that a decode that fails without giving a reason does not pass.
    QString error = QStringLiteral("not told");
    QVERIFY(!MusicDecoder::decode(path(name), &error));
    // Only the beginning is compared, as a reason may go on with details.
    QVERIFY2(error.startsWith(reason), qPrintable(error));
}

void TestMusicDecoder::cancelledDecodeGivesNothing()
{
    ClickTrack track;
    track.frames = 48000 * 4;
    QVERIFY(MusicFixtures::write(path("cancel.wav"), track));
    // Set before the decode starts, on a file that is sound in itself, so the cancel is the only
    // cause of the null. The empty error lets a caller tell it from a failure.
    std::atomic<bool> cancel {true};
    QString error;
    QVERIFY(!MusicDecoder::decode(path("cancel.wav"), &error, &cancel));
    QVERIFY(error.isEmpty());
}

void TestMusicDecoder::monoAndChannelsForAnalysis()
{
    // Interleaved stereo, three frames: (100, -300), (32767, -32768) and (0, 0). At 1000 frames a
    // second a frame lasts 1 ms.
    const MusicSamples music(1000, 2, {100, -300, 32767, -32768, 0, 0});
    QCOMPARE(music.frames(), qint64(3));
    QCOMPARE(music.durationMs(), qint64(3));
    // Filled with 9, which no sample can give, so an entry left alone can be told from one
    // written.
    float out[4] = {9, 9, 9, 9};
    // Frames outside the music are neither counted nor written.
    QCOMPARE(music.mono(-1, 3, out), qint64(2));
    // Frame -1 is skipped without leaving a gap: frame 0 lands in out[0], as (100 - 300) / 2 =
    // -100 of 32768.
    QCOMPARE(out[0], -200.0f / 65536.0f);
    // The mean of 32767 and -32768 is -0.5; halving in whole numbers would lose it.
    QCOMPARE(out[1], -0.5f / 32768.0f);
    QCOMPARE(out[2], 9.0f);
    // Of the five frames asked for from frame 1 only two exist, and -32768 becomes exactly -1.
    QCOMPARE(music.channel(1, 1, 5, out), qint64(2));
    QCOMPARE(out[0], -1.0f);
    QCOMPARE(out[1], 0.0f);
    // The channels are 0 and 1; asking for a third gives no frames.
    QCOMPARE(music.channel(2, 0, 1, out), qint64(0));
    // 2.5 ms lies within frame 2, so the position is rounded down.
    QCOMPARE(music.frameAtMs(2.5), qint64(2));
    QCOMPARE(music.msAtFrame(3), 3.0);
}

QTEST_GUILESS_MAIN(TestMusicDecoder)
#include "tst_musicdecoder.moc"
