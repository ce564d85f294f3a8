#include "app/sound/MusicSamples.h"
#include "app/sound/PeakPyramid.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>

// The peaks the waveform strip draws: every span's least and greatest
// sample, as a pass over the samples finds them, from a few blocks.
class TestPeakPyramid : public QObject
{
    Q_OBJECT

private slots:
    void clicksShowInTheirColumnsAtEveryZoom_data();
    void clicksShowInTheirColumnsAtEveryZoom();
    void everySpanAsAPassOverTheSamples();
    void tenMinutesFitTheirBudget();
    void spansOutsideTheMusic();
};

namespace {
// Silence of the given length with one-frame clicks of +20000 on the left
// and -20000 on the right channel.
std::shared_ptr<const MusicSamples> clicks(qint64 frames, const std::vector<qint64> &at)
{
    std::vector<qint16> samples(size_t(frames * 2), 0);
    for (qint64 f : at) {
        samples[size_t(f * 2)] = 20000;
        samples[size_t(f * 2 + 1)] = -20000;
    }
    return std::make_shared<MusicSamples>(48000, 2, std::move(samples));
}
}

void TestPeakPyramid::clicksShowInTheirColumnsAtEveryZoom_data()
{
    QTest::addColumn<double>("framesPerColumn");
    // The timeline's closest zoom puts 2,000 frames of 48 kHz in a column,
    // its farthest 60,000; a column starts at any fraction of a frame.
    QTest::newRow("closest zoom") << 2000.0;
    QTest::newRow("middle zoom") << 6400.7;
    QTest::newRow("farthest zoom") << 60000.0;
    QTest::newRow("odd width") << 12345.678;
}

void TestPeakPyramid::clicksShowInTheirColumnsAtEveryZoom()
{
    QFETCH(double, framesPerColumn);
    const std::vector<qint64> at = {0, 77777, 480000, 2000000, 2879999};
    const auto music = clicks(2880000, at);
    const auto pyramid = PeakPyramid::build(*music);
    QVERIFY(pyramid);
    const int columns = int(std::ceil(2880000 / framesPerColumn));
    for (int x = 0; x < columns; ++x) {
        const qint64 first = qint64(std::floor(x * framesPerColumn));
        const qint64 end = qint64(std::floor((x + 1) * framesPerColumn));
        PeakPyramid::Peak peak;
        QVERIFY(pyramid->peak(first, end, &peak));
        const bool holds = std::any_of(at.begin(), at.end(), [&](qint64 f) { return f >= first && f < end; });
        // A block of the finest level reaches at most that far beyond.
        const qint64 reach = PeakPyramid::BaseBlockFrames;
        const bool near = std::any_of(at.begin(), at.end(),
                                      [&](qint64 f) { return f >= first - reach && f < end + reach; });
        if (holds) {
            QCOMPARE(peak.high, qint16(20000));
            QCOMPARE(peak.low, qint16(-20000));
        } else if (!near) {
            QVERIFY2(peak.high == 0 && peak.low == 0, qPrintable(QString::number(x)));
        }
    }
}

void TestPeakPyramid::everySpanAsAPassOverTheSamples()
{
    QRandomGenerator random(101);
    std::vector<qint16> samples(size_t(300001));
    for (qint16 &s : samples)
        s = qint16(random.bounded(-30000, 30000));
    const MusicSamples music(44100, 1, std::move(samples));
    const auto pyramid = PeakPyramid::build(music);
    QVERIFY(pyramid);
    for (int i = 0; i < 2000; ++i) {
        const qint64 first = random.bounded(0, 300001);
        const qint64 end = first + 1 + random.bounded(0, i % 2 ? 300 : 200000);
        PeakPyramid::Peak peak;
        QVERIFY(pyramid->peak(first, end, &peak));
        const qint64 block = PeakPyramid::BaseBlockFrames;
        const qint64 from = first / block * block;
        const qint64 to = std::min<qint64>(music.frames(), (end + block - 1) / block * block);
        const auto [low, high] = std::minmax_element(music.data() + from, music.data() + to);
        QCOMPARE(peak.low, *low);
        QCOMPARE(peak.high, *high);
    }
}

void TestPeakPyramid::tenMinutesFitTheirBudget()
{
    // A minute of 48 kHz stereo; ten minutes take ten times its peaks.
    const auto music = clicks(48000 * 60, {1});
    const auto pyramid = PeakPyramid::build(*music);
    QVERIFY(pyramid);
    QVERIFY2(pyramid->bytes() * 10 <= 4 * 1024 * 1024, qPrintable(QString::number(pyramid->bytes())));
    std::atomic<bool> cancel {true};
    QVERIFY(!PeakPyramid::build(*music, &cancel));
}

void TestPeakPyramid::spansOutsideTheMusic()
{
    const auto music = clicks(1000, {999});
    const auto pyramid = PeakPyramid::build(*music);
    PeakPyramid::Peak peak {1, 1};
    QVERIFY(!pyramid->peak(-500, 0, &peak));
    QVERIFY(!pyramid->peak(1000, 2000, &peak));
    QVERIFY(!pyramid->peak(10, 10, &peak));
    QCOMPARE(peak.high, qint16(1));
    QVERIFY(pyramid->peak(-500, 5000, &peak));
    QCOMPARE(peak.high, qint16(20000));
}

QTEST_GUILESS_MAIN(TestPeakPyramid)
#include "tst_peakpyramid.moc"
