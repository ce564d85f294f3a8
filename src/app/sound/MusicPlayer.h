#pragma once

#include "show/ShowTimeSource.h"

#include <QAudioDevice>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class MusicPlayerWorker;
class MusicSamples;
class QEventLoop;

// Plays the show's music through the desktop's sound server (Qt
// Multimedia's QAudioSink) on a thread of the program's own, and tells the
// show time that is heard: the sink's count of the sound it has played,
// less the output latency its device reports, mapped through the frames
// given back to the show time each stood for. The show follows that
// (ShowTimeSource): from a start or a seek until the sound is heard it
// holds the show where it began.
//
// The GUI thread says what it wants (play from a show time, stop, loop,
// music, volume) under the player's lock and wakes the thread with an empty
// event; the thread hands back the heard clock, and the problems it met,
// under locks of its own. Without a sound device, or when the device is
// lost while playing, the player tells so once (problem) and answers
// nothing, so that the show plays on its frame clock.
class MusicPlayer : public QObject, public ShowTimeSource
{
    Q_OBJECT
public:
    explicit MusicPlayer(QObject *parent = nullptr);
    ~MusicPlayer() override;

    // Kept for the next play; a change while playing needs a play again.
    void setMusic(std::shared_ptr<const MusicSamples> samples, qint64 offsetMs);
    // From the show time on; a play while playing starts again there.
    void play(qint64 showTimeMs, bool loop, qint64 loopEndMs);
    void setLoop(bool loop, qint64 loopEndMs);
    void stop();
    // 0 to 1; muted plays silence, in step as ever.
    void setVolume(double volume);
    void setMuted(bool muted);
    double volume() const;
    bool isMuted() const;

    std::optional<qint64> showTimeAt(qint64 steadyNs) const override;
    static qint64 steadyNowNs();

signals:
    // No sound device, or the device lost: told once each time.
    void problem(const QString &message);

private:
    friend class MusicPlayerWorker;

    // What the GUI thread wants; under m_mutex.
    struct Wanted
    {
        // Moves at every play and stop: the thread starts afresh.
        quint64 generation = 0;
        bool playing = false;
        qint64 startShowMs = 0;
        bool loop = false;
        qint64 loopEndMs = 0;
        std::shared_ptr<const MusicSamples> samples;
        qint64 offsetMs = 0;
        double volume = 1.0;
        bool muted = false;
        QAudioDevice device;
        bool quit = false;
    };
    // The heard clock; under m_clockMutex.
    struct Clock
    {
        enum State { Idle, Starting, Running, Failed };
        State state = Idle;
        quint64 generation = 0;
        qint64 holdShowMs = 0;
        qint64 anchorNs = 0;
        double anchorShowMs = 0.0;
        // The sound was heard since the last problem.
        bool heard = false;
    };

    void run();
    void wake();
    Wanted wanted() const;
    // From the thread: the clock of the given play.
    void publishRunning(quint64 generation, qint64 steadyNs, double showMs);
    void publishFailed(quint64 generation, const QString &message);
    // On the GUI thread: tells the problems the thread handed back.
    void tellProblems();

    mutable std::mutex m_mutex;
    std::condition_variable m_started;
    Wanted m_wanted;
    MusicPlayerWorker *m_worker = nullptr;
    QEventLoop *m_loop = nullptr;

    mutable std::mutex m_clockMutex;
    Clock m_clock;

    std::mutex m_problemMutex;
    QString m_problem;
    bool m_problemPosted = false;
    // GUI thread: the last problem told, until a play is heard again.
    QString m_told;

    std::thread m_thread;
};
