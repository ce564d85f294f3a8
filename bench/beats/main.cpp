// The beat analysis of a long piece of music: how long finding the beats,
// the tempo and the onsets of a 10-minute track takes on one processor
// (run it pinned: taskset -c 2 ...). The track is made here: clicks at a
// tempo with clicks at irregular times between them (onsets that are no
// beats), over a quiet noise bed, held as 16-bit samples as the program holds
// decoded music and analysed as the program's analysing thread does, one
// channel of floats made from them first. Not a test: run it by hand on an optimised
// build; the processor time of the analysing thread is given beside the
// wall time, as the machine may be busy.

#include "ClickTracks.h"

#include "app/beats/BeatAnalysis.h"
#include "app/sound/MusicBeats.h"
#include "app/sound/MusicSamples.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <random>

namespace {

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2)
                                          : QStringLiteral("?");
}

double threadSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times the beat analysis of a long track."));
    parser.addHelpOption();
    const QCommandLineOption minutesOption(QStringLiteral("minutes"), QStringLiteral("the track's length (10)"),
                                           QStringLiteral("M"), QStringLiteral("10"));
    const QCommandLineOption rateOption(QStringLiteral("rate"), QStringLiteral("sample rate (48000)"),
                                        QStringLiteral("HZ"), QStringLiteral("48000"));
    const QCommandLineOption channelsOption(QStringLiteral("channels"), QStringLiteral("channels (2)"),
                                            QStringLiteral("N"), QStringLiteral("2"));
    const QCommandLineOption bpmOption(QStringLiteral("bpm"), QStringLiteral("the clicks' tempo (128)"),
                                       QStringLiteral("BPM"), QStringLiteral("128"));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("analyses, the fastest shown (3)"),
                                        QStringLiteral("N"), QStringLiteral("3"));
    for (const QCommandLineOption &option : {minutesOption, rateOption, channelsOption, bpmOption, runsOption})
        parser.addOption(option);
    parser.process(app);
    const double minutes = std::max(0.1, parser.value(minutesOption).toDouble());
    const int rate = std::max(8000, parser.value(rateOption).toInt());
    const int channels = std::clamp(parser.value(channelsOption).toInt(), 1, 8);
    const double bpm = std::clamp(parser.value(bpmOption).toDouble(), 30.0, 300.0);
    const int runs = std::max(1, parser.value(runsOption).toInt());

    ClickTrack track = ClickTracks::atTempo(bpm, minutes * 60, ClickTracks::QuietNoise, 0.25, rate, channels);
    const std::vector<double> beatClicks = track.clicks;
    std::mt19937 random(3);
    std::uniform_real_distribution<double> where(0.0, minutes * 60);
    std::uniform_real_distribution<float> peak(0.1f, 0.4f);
    for (std::size_t i = 0; i < beatClicks.size() * 2; ++i)
        ClickTracks::addClick(track, where(random), peak(random));
    // Decoded as the program holds music: 16-bit samples.
    std::vector<qint16> decoded(track.samples.size());
    for (std::size_t i = 0; i < decoded.size(); ++i)
        decoded[i] = qint16(std::lround(std::clamp(track.samples[i], -1.0f, 1.0f) * 32767.0f));
    const MusicSamples samples(rate, channels, std::move(decoded));
    track.samples = {};

    double bestWall = 1e9;
    double bestProcessor = 1e9;
    BeatAnalysisResult result;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer wall;
        const double processor = threadSeconds();
        wall.start();
        // As the program's analysing thread does: one channel of floats
        // made from the samples, then the analysis.
        std::shared_ptr<const void> keep;
        analyseBeats(MusicBeats::analysisSamples(samples, &keep), &result);
        bestWall = std::min(bestWall, wall.nsecsElapsed() / 1e9);
        bestProcessor = std::min(bestProcessor, threadSeconds() - processor);
    }
    std::vector<double> beats;
    for (const FoundBeat &beat : result.beats)
        beats.push_back(beat.seconds);
    std::printf("analysis of %.1f min at %d Hz, %d channel(s), %zu clicks at %.0f BPM and %zu between them\n",
                minutes, rate, channels, beatClicks.size(), bpm, track.clicks.size() - beatClicks.size());
    std::printf("fastest of %d: %.2f s wall, %.2f s processor (%.1f%% of the music's length)\n", runs,
                bestWall, bestProcessor, 100 * bestProcessor / (minutes * 60));
    std::printf("%zu beats, %.1f%% of them within 20 ms of a beat click, %.1f%% of the beat clicks hit; "
                "%.3f BPM; %zu onsets\n",
                beats.size(), 100 * ClickTracks::shareWithin(beats, beatClicks, 0.020),
                100 * ClickTracks::shareWithin(beatClicks, beats, 0.020), result.bpm, result.onsets.size());
    std::printf("load average %s\n", qPrintable(loadAverage()));
    return 0;
}
