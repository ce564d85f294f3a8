/*
 * Synthesizes tracks of clicks at known sample positions, runs analyseBeats over them and compares
 * the beats, tempo, onsets and bar positions it reports with the times the tracks recorded. Most
 * tests take the same path: a ClickTracks builder, then analysed(), then shares of times that
 * match within a tolerance. One test sends the track through a 16-bit WAV file first; others give
 * the analysis input that holds no beats, or follow and stop it through its progress callback.
 */
#include "ClickTracks.h"

#include "app/beats/BeatAnalysis.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sndfile.h>

#include <cmath>

// The beats, tempo and onsets found in music made here, with clicks at known
// samples: the figures a designer relies on when blocks snap to the beat.
class TestBeatAnalysis : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls the slot with the _data suffix first and then runs its partner once for every
    // row added there; slots without such a partner run once.
    void clickTracks_data();
    void clickTracks();
    void irregularOnsets_data();
    void irregularOnsets();
    void fromAWavFile();
    void barsFromAccents_data();
    void barsFromAccents();
    void nothingToFind_data();
    void nothingToFind();
    void cancelledByProgress();
};

namespace {

// Seconds for beats and onsets, beats per minute for the tempo.
constexpr double BeatTolerance = 0.020;
constexpr double OnsetTolerance = 0.010;
constexpr double TempoTolerance = 1.0;
constexpr double Share = 0.95;

// Keeps the order of the result: shareWithin searches its reference by bisection, so the beats
// must come in ascending time when they serve as one.
std::vector<double> beatTimes(const BeatAnalysisResult &result)
{
    std::vector<double> times;
    for (const FoundBeat &beat : result.beats)
        times.push_back(beat.seconds);
    return times;
}

BeatAnalysisResult analysed(const ClickTrack &track)
{
    BeatAnalysisResult result;
    // The view only points at the track's samples, so the track has to outlive the call.
    const SampleView view {track.samples.data(), track.frames(), track.channels, track.sampleRate};
    // QVERIFY leaves its function with a plain return, which one that returns a value cannot
    // compile; the lambda takes it. A failure is still recorded, but the result is returned all
    // the same.
    [&] { QVERIFY(analyseBeats(view, &result)); }();
    return result;
}

// Beats near the clicks both ways, and the tempo.
void checkBeats(const BeatAnalysisResult &result, const ClickTrack &track, double bpm)
{
    const std::vector<double> beats = beatTimes(result);
    // Both directions are needed. Beats found on every second click only would all lie on clicks,
    // a share of 1.0, while just half of the clicks would be hit.
    const double onClicks = ClickTracks::shareWithin(beats, track.clicks, BeatTolerance);
    const double clicksHit = ClickTracks::shareWithin(track.clicks, beats, BeatTolerance);
    // Printed ahead of the checks, so the figures are in the log when one of them fails.
    qInfo("%.0f BPM: %zu beats for %zu clicks; %.1f %% of the beats and %.1f %% of the clicks "
          "within 20 ms; tempo %.3f BPM",
          bpm, beats.size(), track.clicks.size(), 100 * onClicks, 100 * clicksHit, result.bpm);
    QVERIFY2(onClicks >= Share, qPrintable(QString::number(onClicks)));
    QVERIFY2(clicksHit >= Share, qPrintable(QString::number(clicksHit)));
    QVERIFY2(std::fabs(result.bpm - bpm) <= TempoTolerance, qPrintable(QString::number(result.bpm)));
}

} // namespace

void TestBeatAnalysis::clickTracks_data()
{
    QTest::addColumn<double>("bpm");
    QTest::addColumn<float>("noise");
    QTest::addColumn<bool>("between");
    for (double bpm : {90.0, 120.0, 150.0, 180.0}) {
        QTest::addRow("%.0f BPM", bpm) << bpm << 0.0f << false;
        QTest::addRow("%.0f BPM over noise", bpm) << bpm << ClickTracks::QuietNoise << false;
    }
    // Softer clicks anywhere, some just before a beat's: onsets that are no
    // beats, and that must not hide the beat's own.
    QTest::newRow("128 BPM among softer clicks") << 128.0 << ClickTracks::QuietNoise << true;
}

void TestBeatAnalysis::clickTracks()
{
    QFETCH(double, bpm);
    QFETCH(float, noise);
    QFETCH(bool, between);
    // At 120 BPM the clicks fall at 0.25, 0.75 and so on to 59.75 s, 120 in all.
    ClickTrack track = ClickTracks::atTempo(bpm, 60.0, noise);
    if (between) {
        // addClick appends to track.clicks, so the beats are set aside first. Putting them back
        // keeps the softer clicks from counting as beats and the list in order for the bisection.
        const std::vector<double> beats = track.clicks;
        // The fixed seed repeats the same softer clicks on each run, at half the beats' peak of
        // 0.8 or less.
        std::mt19937 random(3);
        std::uniform_real_distribution<double> where(0.0, 60.0);
        std::uniform_real_distribution<float> peak(0.1f, 0.4f);
        for (std::size_t i = 0; i < 2 * beats.size(); ++i)
            ClickTracks::addClick(track, where(random), peak(random));
        track.clicks = beats;
    }
    const BeatAnalysisResult result = analysed(track);
    checkBeats(result, track, bpm);
    QCOMPARE(result.durationSeconds, 60.0);
}

void TestBeatAnalysis::irregularOnsets_data()
{
    QTest::addColumn<float>("noise");
    QTest::addColumn<unsigned>("seed");
    for (unsigned seed : {11u, 12u}) {
        QTest::addRow("clicks %u", seed) << 0.0f << seed;
        QTest::addRow("clicks %u over noise", seed) << ClickTracks::QuietNoise << seed;
    }
}

void TestBeatAnalysis::irregularOnsets()
{
    QFETCH(float, noise);
    QFETCH(unsigned, seed);
    const ClickTrack track = ClickTracks::irregular(60.0, noise, seed);
    const BeatAnalysisResult result = analysed(track);
    // The noise bed sounds from the first sample on: its start is an onset.
    std::vector<double> sounds = track.clicks;
    if (noise > 0)
        sounds.insert(sounds.begin(), 0.0);
    const double onSounds = ClickTracks::shareWithin(result.onsets, sounds, OnsetTolerance);
    const double soundsHit = ClickTracks::shareWithin(sounds, result.onsets, OnsetTolerance);
    qInfo("%zu onsets for %zu sounds; %.1f %% of the onsets and %.1f %% of the sounds within "
          "10 ms, the farthest onset %.1f ms off",
          result.onsets.size(), sounds.size(), 100 * onSounds, 100 * soundsHit,
          1000 * ClickTracks::largestMiss(result.onsets, sounds));
    // A share is a count over a count, so 1.0 means not one miss; with no onsets at all it would
    // be 0.
    QCOMPARE(onSounds, 1.0);
    QCOMPARE(soundsHit, 1.0);
}

void TestBeatAnalysis::fromAWavFile()
{
    // 48 kHz stereo, as a designer's music often is, through a 16-bit file.
    const double bpm = 150.0;
    const ClickTrack made = ClickTracks::atTempo(bpm, 60.0, ClickTracks::QuietNoise, 0.4, 48000, 2);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // libsndfile takes the path as a plain char string.
    const QByteArray path = dir.filePath(QStringLiteral("clicks.wav")).toLocal8Bit();
    SF_INFO info {};
    info.samplerate = made.sampleRate;
    info.channels = made.channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE *out = sf_open(path.constData(), SFM_WRITE, &info);
    QVERIFY2(out, sf_strerror(nullptr));
    // Counts frames, not single samples: one frame here is a left and a right value.
    QCOMPARE(sf_writef_float(out, made.samples.data(), sf_count_t(made.frames())),
             sf_count_t(made.frames()));
    // Closing completes the file before it is opened again for reading.
    QCOMPARE(sf_close(out), 0);

    // Zeroed because libsndfile expects an empty format when it opens a file to read, unless the
    // file is raw.
    SF_INFO readInfo {};
    SNDFILE *in = sf_open(path.constData(), SFM_READ, &readInfo);
    QVERIFY2(in, sf_strerror(nullptr));
    QCOMPARE(readInfo.samplerate, 48000);
    QCOMPARE(readInfo.channels, 2);
    // Takes over rate, channels and clicks; only the samples are replaced by those from the file.
    ClickTrack read = made;
    read.samples.assign(std::size_t(readInfo.frames) * 2, 0.0f);
    QCOMPARE(sf_readf_float(in, read.samples.data(), readInfo.frames), readInfo.frames);
    sf_close(in);

    const BeatAnalysisResult result = analysed(read);
    checkBeats(result, made, bpm);
    // Checked one way only, as the start of the noise bed may add an onset that is no click.
    QCOMPARE(ClickTracks::shareWithin(made.clicks, result.onsets, OnsetTolerance), 1.0);
}

void TestBeatAnalysis::barsFromAccents_data()
{
    QTest::addColumn<int>("accentFrom");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("firstBeatInBar");
    QTest::newRow("no accent: the first beat starts bar 1") << -1 << false << 1;
    QTest::newRow("accent on the first click") << 0 << true << 1;
    // The third click is beat 1, so the two before it are beats 3 and 4 of the bar before.
    QTest::newRow("accent on the third click") << 2 << true << 3;
}

void TestBeatAnalysis::barsFromAccents()
{
    QFETCH(int, accentFrom);
    QFETCH(bool, found);
    QFETCH(int, firstBeatInBar);
    const ClickTrack track = ClickTracks::atTempo(120.0, 30.0, 0.0f, 0.25, 44100, 1, accentFrom);
    const BeatAnalysisResult result = analysed(track);
    // The track has 60 clicks, so a few beats may be missing.
    QVERIFY(result.beats.size() >= 56);
    QCOMPARE(result.downbeatFound, found);
    // Every beat on its click, counted on in fours from the first.
    for (std::size_t i = 0; i < result.beats.size(); ++i) {
        // Pairs by index: a beat missed or added before the last would shift all that follow off
        // their clicks.
        QVERIFY(std::fabs(result.beats[i].seconds - track.clicks[i]) <= BeatTolerance);
        // With the accent on the third click, i = 0 gives 2 % 4 + 1 = 3 and i = 2 gives 4 % 4 + 1
        // = 1.
        QCOMPARE(result.beats[i].beatInBar, int((firstBeatInBar - 1 + i) % BeatsPerBar) + 1);
    }
}

void TestBeatAnalysis::nothingToFind_data()
{
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("sampleRate");
    QTest::addColumn<float>("noise");
    QTest::newRow("digital silence") << 441000 << 2 << 44100 << 0.0f;
    QTest::newRow("a quiet noise bed alone") << 441000 << 1 << 44100 << ClickTracks::QuietNoise;
    QTest::newRow("shorter than one step") << 10 << 1 << 44100 << 0.0f;
    QTest::newRow("no channels") << 4410 << 0 << 44100 << 0.0f;
    QTest::newRow("no sample rate") << 4410 << 1 << 0 << 0.0f;
}

void TestBeatAnalysis::nothingToFind()
{
    QFETCH(int, frames);
    QFETCH(int, channels);
    QFETCH(int, sampleRate);
    QFETCH(float, noise);
    // Room for one channel even when the row says none, so the pointer handed over has samples
    // behind it.
    std::vector<float> samples(std::size_t(frames) * std::size_t(std::max(1, channels)));
    // Made at 44100 whatever the row's rate, which may be zero.
    const ClickTrack bed = ClickTracks::silence(double(frames) / 44100, 44100, 1, noise);
    std::copy(bed.samples.begin(), bed.samples.end(), samples.begin());
    BeatAnalysisResult result;
    // A stale tempo, to show that the analysis resets it when it finds no beats.
    result.bpm = 99;
    // Finding nothing still returns true; false is what a cancelled run returns, as
    // cancelledByProgress checks.
    QVERIFY(analyseBeats({samples.data(), std::size_t(frames), channels, sampleRate}, &result));
    QVERIFY(result.beats.empty());
    QCOMPARE(result.bpm, 0.0);
    // At most the bed's start.
    QVERIFY(result.onsets.size() <= (noise > 0 ? 1u : 0u));
}

void TestBeatAnalysis::cancelledByProgress()
{
    const ClickTrack track = ClickTracks::atTempo(120.0, 60.0);
    const SampleView view {track.samples.data(), track.frames(), 1, track.sampleRate};
    std::vector<double> told;
    BeatAnalysisResult result;
    // Told from the start, in order, up to the whole.
    QVERIFY(analyseBeats(view, &result, [&told](double fraction) {
        told.push_back(fraction);
        return true;
    }));
    // Also shows that a run has a third step for the cancel below to stop at.
    QVERIFY(told.size() >= 5);
    QCOMPARE(told.front(), 0.0);
    QCOMPARE(told.back(), 1.0);
    QVERIFY(std::is_sorted(told.begin(), told.end()));

    // Cancelled at the third step: nothing more is analysed or told.
    int calls = 0;
    // The callback answers true to calls 1 and 2 and false to call 3; a fourth call would raise
    // the count checked next.
    QVERIFY(!analyseBeats(view, &result, [&calls](double) { return ++calls < 3; }));
    QCOMPARE(calls, 3);
}

QTEST_GUILESS_MAIN(TestBeatAnalysis)
#include "tst_beatanalysis.moc"
