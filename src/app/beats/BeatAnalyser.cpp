/*
 * Runs an analysis on a worker thread and brings its outcome back to the owner's thread through a
 * single posted event. start() takes a new generation number and gives it to run(), which stores
 * progress and result under m_mutex only while that number is still the current one. customEvent()
 * then takes what was stored, joins the threads that have ended and emits the signals.
 */
#include "app/beats/BeatAnalyser.h"

#include <QCoreApplication>
#include <QEvent>

#include <sys/prctl.h>

#include <utility>

BeatAnalyser::BeatAnalyser(QObject *parent) : BeatAnalyser(analyseBeats, parent) {}

BeatAnalyser::BeatAnalyser(Analysis analysis, QObject *parent)
    : QObject(parent), m_analysis(std::move(analysis)), m_wake(new QEvent(QEvent::User))
{
}

BeatAnalyser::~BeatAnalyser()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // No run matches the new number, so each one's next progress step answers false. The lock
        // must be released before the joins, as the runs take it to end.
        ++m_generation;
    }
    for (auto &entry : m_threads)
        entry.second.join();
    // A wake-up still posted is Qt's, deleted with this object's events.
    delete m_wake;
}

void BeatAnalyser::start(const SampleView &music, std::shared_ptr<const void> owner)
{
    start([music, owner = std::move(owner)](std::shared_ptr<const void> *keep) {
        *keep = owner;
        return music;
    });
}

void BeatAnalyser::start(Source source)
{
    quint64 generation = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        generation = ++m_generation;
        // News of an earlier run that is stored but not yet taken is dropped, or its result would
        // be announced as the new run's.
        m_progressTold = false;
        m_resultTold = false;
    }
    m_running = true;
    m_progress = 0.0;
    m_threads.emplace(generation,
                      std::thread(&BeatAnalyser::run, this, generation, std::move(source)));
}

void BeatAnalyser::cancel()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_generation;
        m_progressTold = false;
        m_resultTold = false;
    }
    m_running = false;
}

void BeatAnalyser::run(quint64 generation, Source source)
{
    prctl(PR_SET_NAME, "lw-beats", 0UL, 0UL, 0UL);
    std::shared_ptr<const void> owner;
    const SampleView music = source(&owner);
    BeatAnalysisResult result;
    const bool done = m_analysis(music, &result, [this, generation](double fraction) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (generation != m_generation)
            return false;
        m_toldProgress = fraction;
        m_progressTold = true;
        wakeOwnerLocked();
        return true;
    });
    // The samples may be the last copy: they go here, not under the lock.
    owner.reset();
    // The lambda from start() holds a share of the samples too, so resetting owner alone would not
    // release them.
    source = nullptr;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (done && generation == m_generation) {
        m_result = std::move(result);
        m_resultTold = true;
    }
    // A cancelled run is entered as well: customEvent() learns from this list which threads to
    // join.
    m_ended.push_back(generation);
    wakeOwnerLocked();
}

void BeatAnalyser::wakeOwnerLocked()
{
    if (!m_wake)
        return;
    QCoreApplication::postEvent(this, m_wake);
    m_wake = nullptr;
}

void BeatAnalyser::customEvent(QEvent *)
{
    std::vector<quint64> ended;
    bool progressTold = false;
    bool resultTold = false;
    BeatAnalysisResult result;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Renewed under the same lock that takes the news, so a run that tells more afterwards has
        // an event to post.
        if (!m_wake)
            m_wake = new QEvent(QEvent::User);
        ended.swap(m_ended);
        std::swap(progressTold, m_progressTold);
        std::swap(resultTold, m_resultTold);
        if (progressTold)
            m_progress = m_toldProgress;
        if (resultTold)
            result = std::move(m_result);
    }
    // These threads have said their last word: joining them waits for no
    // more than their return.
    for (quint64 generation : ended) {
        auto it = m_threads.find(generation);
        if (it != m_threads.end()) {
            it->second.join();
            m_threads.erase(it);
        }
    }
    if (progressTold)
        emit progressChanged(m_progress);
    if (resultTold) {
        // Cleared before the signal: a slot may call start(), and clearing it afterwards would
        // undo that.
        m_running = false;
        emit finished(result);
    }
}
