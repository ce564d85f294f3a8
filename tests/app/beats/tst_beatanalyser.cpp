#include "ClickTracks.h"

#include "app/beats/BeatAnalyser.h"

#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <thread>

// The analysis runs on a thread of its own and the GUI thread never waits
// for it: starting, restarting (the music changed), cancelling and closing
// return while a run is held inside its work; what a run that was replaced
// or cancelled finds never arrives.
class TestBeatAnalyser : public QObject
{
    Q_OBJECT

private slots:
    void resultArrivesOnTheOwnersThread();
    void aNewStartDropsTheRunUnderWay();
    void cancelAndCloseWaitForNoRun_data();
    void cancelAndCloseWaitForNoRun();
};

namespace {

// A run held until the test opens it; it ignores a cancel until then, as a
// long step of real work would. It opens by itself after a patient wait, so
// that an owner that waited for it shows as a failure, not a hang.
struct Gate
{
    std::atomic<bool> entered {false};
    std::atomic<bool> open {false};
    std::atomic<bool> openedByItself {false};
    std::atomic<bool> ended {false};
};

struct HeldRuns
{
    // By the music's frame count, which names the run.
    std::map<std::size_t, Gate> gates;

    BeatAnalyser::Analysis analysis()
    {
        return [this](const SampleView &music, BeatAnalysisResult *result,
                      const AnalysisProgress &progress) {
            Gate &gate = gates.at(music.frames);
            gate.entered = true;
            progress(0.5);
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(PatientWaitMs);
            while (!gate.open && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            gate.openedByItself = !gate.open;
            const bool goOn = progress(1.0);
            result->bpm = double(music.frames);
            gate.ended = true;
            return goOn;
        };
    }
};

SampleView run(std::size_t name)
{
    static const float sample = 0.0f;
    return {&sample, name, 1, 44100};
}

} // namespace

void TestBeatAnalyser::resultArrivesOnTheOwnersThread()
{
    auto track = std::make_shared<ClickTrack>(ClickTracks::atTempo(120.0, 20.0));
    std::weak_ptr<ClickTrack> samples = track;
    BeatAnalyser analyser;
    QSignalSpy finished(&analyser, &BeatAnalyser::finished);
    std::vector<double> told;
    QList<QThread *> toldOn;
    connect(&analyser, &BeatAnalyser::progressChanged, this, [&](double fraction) {
        told.push_back(fraction);
        toldOn.append(QThread::currentThread());
    });
    connect(&analyser, &BeatAnalyser::finished, this,
            [&] { toldOn.append(QThread::currentThread()); });
    analyser.start({track->samples.data(), track->frames(), 1, track->sampleRate}, track);
    // The caller's copy may go at once: the run keeps the samples.
    track.reset();
    QVERIFY(analyser.isRunning());

    QTRY_COMPARE(finished.count(), 1);
    const auto result = finished.first().first().value<BeatAnalysisResult>();
    QCOMPARE(result.beats.size(), std::size_t(40));
    QVERIFY(std::fabs(result.bpm - 120.0) < 0.05);
    QVERIFY(!analyser.isRunning());
    QVERIFY(!told.empty());
    QCOMPARE(told.back(), 1.0);
    QVERIFY(std::is_sorted(told.begin(), told.end()));
    QCOMPARE(toldOn, QList<QThread *>(toldOn.size(), thread()));
    // Joined, and the samples let go.
    QCOMPARE(analyser.threadCount(), std::size_t(0));
    QVERIFY(samples.expired());
}

void TestBeatAnalyser::aNewStartDropsTheRunUnderWay()
{
    HeldRuns held;
    held.gates[1];
    held.gates[2];
    BeatAnalyser analyser(held.analysis());
    QSignalSpy finished(&analyser, &BeatAnalyser::finished);
    QSignalSpy progress(&analyser, &BeatAnalyser::progressChanged);

    analyser.start(run(1), nullptr);
    QTRY_COMPARE(progress.count(), 1);
    QCOMPARE(analyser.progress(), 0.5);
    // The music changed while the first run is held.
    analyser.start(run(2), nullptr);
    QVERIFY(!held.gates[1].ended);
    QTRY_VERIFY(held.gates[2].entered);
    QCOMPARE(analyser.threadCount(), std::size_t(2));

    held.gates[1].open = true;
    QTRY_COMPARE(analyser.threadCount(), std::size_t(1));
    QVERIFY(analyser.isRunning());
    held.gates[2].open = true;
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().value<BeatAnalysisResult>().bpm, 2.0);
    QTRY_COMPARE(analyser.threadCount(), std::size_t(0));
    QCOMPARE(analyser.progress(), 1.0);
    QVERIFY(!held.gates[1].openedByItself && !held.gates[2].openedByItself);
    // Nothing of the first run comes late.
    QTest::qWait(50);
    QCOMPARE(finished.count(), 1);
}

void TestBeatAnalyser::cancelAndCloseWaitForNoRun_data()
{
    QTest::addColumn<bool>("close");
    QTest::newRow("cancel") << false;
    QTest::newRow("close the analyser") << true;
}

void TestBeatAnalyser::cancelAndCloseWaitForNoRun()
{
    QFETCH(bool, close);
    HeldRuns held;
    Gate &gate = held.gates[1];
    auto samples = std::make_shared<int>(0);
    auto analyser = std::make_unique<BeatAnalyser>(held.analysis());
    QSignalSpy finished(analyser.get(), &BeatAnalyser::finished);
    analyser->start(run(1), samples);
    QTRY_VERIFY(gate.entered);

    if (close) {
        // Closing waits for the run to notice, one progress step: let the
        // run's step end on a thread of the test's own.
        std::thread opener([&gate] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            gate.open = true;
        });
        analyser.reset();
        opener.join();
        QVERIFY(gate.ended);
    } else {
        analyser->cancel();
        QVERIFY(!analyser->isRunning());
        QVERIFY(!gate.ended);
        gate.open = true;
        QTRY_COMPARE(analyser->threadCount(), std::size_t(0));
        QTest::qWait(50);
        QCOMPARE(finished.count(), 0);
    }
    QVERIFY(!gate.openedByItself);
    QCOMPARE(samples.use_count(), 1L);
}

QTEST_GUILESS_MAIN(TestBeatAnalyser)
#include "tst_beatanalyser.moc"
