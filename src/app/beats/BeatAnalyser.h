#pragma once

#include "app/beats/BeatAnalysis.h"
#include "network/ThreadHandover.h"

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QEvent;

// Analyses the show's music on a thread of its own, so that the GUI thread
// never waits for it: start() returns at once, the progress and the result
// arrive as signals on the owner's thread. Progress and result pass from the
// thread under a lock of its own, with only an empty wake-up posted to the
// owner: what travels through Qt's queues is ordered by locks inside Qt,
// which the thread checker cannot see. A new start (the music changed) or
// cancel() leaves the run under way to notice at its next progress step;
// nothing of it arrives any more, and its thread is joined once it has said
// it ended, so that no call of the owner's waits for a run to stop.
class BeatAnalyser : public QObject
{
    Q_OBJECT
public:
    // What a run does; analyseBeats unless a test says otherwise.
    using Analysis = std::function<bool(const SampleView &, BeatAnalysisResult *,
                                        const AnalysisProgress &)>;

    explicit BeatAnalyser(QObject *parent = nullptr);
    explicit BeatAnalyser(Analysis analysis, QObject *parent = nullptr);
    // Cancels what runs and waits for it to notice: one progress step.
    ~BeatAnalyser() override;

    // Analyses the music; owner keeps its samples alive until the run is
    // done with them, whatever becomes of the caller's copy.
    void start(const SampleView &music, std::shared_ptr<const void> owner);
    // Makes the samples on the run's thread, for music kept in another
    // form than the analysis reads: what *keep holds stays alive until the
    // run is done with the samples.
    using Source = std::function<SampleView(std::shared_ptr<const void> *keep)>;
    void start(Source source);
    void cancel();
    // Between start() and finished(), unless cancelled.
    bool isRunning() const { return m_running; }
    // The share of the run done (0 to 1), as last told.
    double progress() const { return m_progress; }
    // Threads of runs that are yet to be joined, the running one included.
    std::size_t threadCount() const { return m_threads.size(); }

signals:
    void progressChanged(double fraction);
    void finished(const BeatAnalysisResult &result);

protected:
    void customEvent(QEvent *event) override;

private:
    void run(quint64 generation, Source source);
    // On the run's thread, under m_mutex.
    void wakeOwnerLocked();

    Analysis m_analysis;
    // On the owner's thread only.
    std::map<quint64, std::thread> m_threads;
    bool m_running = false;
    double m_progress = 0.0;

    std::mutex m_mutex;
    // Under m_mutex: the run wanted (older runs are cancelled), what it told
    // last, and the runs whose threads have ended.
    quint64 m_generation = 0;
    bool m_progressTold = false;
    double m_toldProgress = 0.0;
    bool m_resultTold = false;
    BeatAnalysisResult m_result;
    std::vector<quint64> m_ended;
    // The run hands its progress and result over as values.
    LW_HANDS_OVER_VALUES(ThreadHandover::Carrying<BeatAnalysisResult, double> {});
    // The wake-up to post, made on the owner's thread; none while one is
    // posted and not yet taken.
    QEvent *m_wake = nullptr;
};

Q_DECLARE_METATYPE(BeatAnalysisResult)
