#include "app/sound/MusicPlayer.h"

#include "app/sound/MusicSamples.h"
#include "app/sound/MusicStream.h"
#include "app/sound/SoundConstants.h"

#include <QAudioSink>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMediaDevices>
#include <QTimer>

#include <sys/prctl.h>

#include <chrono>

namespace {
// How often the thread reads the sink's count of the sound played.
constexpr int ClockIntervalMs = 10;
// A sink that has played nothing for this long while it should is lost: a
// server gone away need not say so through the sink's state.
constexpr qint64 SilentSinkMs = 1500;
// A count read over more than this (the thread held up by a busy machine)
// cannot say when it held, and is passed over.
constexpr qint64 ClockReadLimitNs = 4'000'000;

QString text(const char *source)
{
    return QCoreApplication::translate(MusicTexts::Context, source);
}
}

// Lives on the player's thread: owns the sink and the stream it reads, and
// does there what the player wants.
class MusicPlayerWorker : public QObject
{
public:
    explicit MusicPlayerWorker(MusicPlayer *player)
        : m_player(player)
    {
        m_clockTimer.setTimerType(Qt::PreciseTimer);
        m_clockTimer.setInterval(ClockIntervalMs);
        QObject::connect(&m_clockTimer, &QTimer::timeout, this, [this] { readClock(); });
    }
    ~MusicPlayerWorker() override { stopSink(); }

    void apply()
    {
        const MusicPlayer::Wanted wanted = m_player->wanted();
        if (wanted.generation != m_generation) {
            m_generation = wanted.generation;
            stopSink();
            if (wanted.playing && wanted.samples)
                start(wanted);
        } else if (m_sink) {
            m_stream.setLoop(wanted.loop, wanted.loopEndMs);
        }
        m_volume = wanted.muted ? 0.0 : wanted.volume;
        if (m_sink)
            m_sink->setVolume(m_volume);
    }

private:
    void start(const MusicPlayer::Wanted &wanted)
    {
        if (wanted.device.isNull()) {
            m_player->publishFailed(m_generation, text(MusicTexts::NoDevice));
            return;
        }
        QAudioFormat format;
        format.setSampleRate(wanted.samples->sampleRate());
        format.setChannelCount(wanted.samples->channels());
        format.setSampleFormat(QAudioFormat::Int16);
        // A sink is made for each start: a stream that begins afresh counts
        // its sound from 0, and nothing of the last one is still queued.
        m_sink = std::make_unique<QAudioSink>(wanted.device, format);
        QObject::connect(m_sink.get(), &QAudioSink::stateChanged, this,
                         [this](QAudio::State state) { handleState(state); });
        m_stream.begin({wanted.samples, wanted.offsetMs, wanted.startShowMs, wanted.loop, wanted.loopEndMs});
        m_sink->setVolume(wanted.muted ? 0.0 : wanted.volume);
        m_sink->start(&m_stream);
        m_lastProcessedUs = 0;
        m_lastProgressNs = MusicPlayer::steadyNowNs();
        if (m_sink->error() != QAudio::NoError || m_sink->state() == QAudio::StoppedState) {
            stopSink();
            m_player->publishFailed(m_generation, text(MusicTexts::NoDevice));
            return;
        }
        m_clockTimer.start();
    }

    void stopSink()
    {
        m_clockTimer.stop();
        if (m_sink) {
            m_sink->disconnect(this);
            m_sink->stop();
            m_sink.reset();
        }
    }

    // The sink tells this from inside its own calls too (a start that fails
    // at once): it is let go of once they have returned.
    void handleState(QAudio::State state)
    {
        if (!m_sink || state != QAudio::StoppedState || m_sink->error() == QAudio::NoError)
            return;
        QMetaObject::invokeMethod(
                this,
                [this, generation = m_generation] {
                    if (generation == m_generation && m_sink)
                        lost();
                },
                Qt::QueuedConnection);
    }

    // The server went away, or the device with it.
    void lost()
    {
        stopSink();
        m_player->publishFailed(m_generation, text(MusicTexts::DeviceLost));
    }

    void readClock()
    {
        if (!m_sink)
            return;
        const QAudio::Error error = m_sink->error();
        if (error == QAudio::FatalError || error == QAudio::IOError || error == QAudio::OpenError) {
            lost();
            return;
        }
        const qint64 before = MusicPlayer::steadyNowNs();
        const qint64 processedUs = m_sink->processedUSecs();
        const qint64 after = MusicPlayer::steadyNowNs();
        const qint64 now = before + (after - before) / 2;
        if (processedUs != m_lastProcessedUs || m_lastProcessedUs <= 0) {
            m_lastProcessedUs = processedUs;
            m_lastProgressNs = now;
        } else if (now - m_lastProgressNs > SilentSinkMs * 1'000'000) {
            lost();
            return;
        }
        // Until the device has played some of it, the show holds.
        if (processedUs <= 0 || after - before > ClockReadLimitNs)
            return;
        const qint64 frame = processedUs * m_stream.sampleRate() / 1'000'000;
        m_player->publishRunning(m_generation, now, m_stream.showMsAt(frame));
    }

    MusicPlayer *m_player;
    std::unique_ptr<QAudioSink> m_sink;
    MusicStream m_stream;
    QTimer m_clockTimer;
    quint64 m_generation = 0;
    double m_volume = 1.0;
    // The sink's count when it last moved on, and when that was.
    qint64 m_lastProcessedUs = 0;
    qint64 m_lastProgressNs = 0;
};

MusicPlayer::MusicPlayer(QObject *parent)
    : QObject(parent)
{
    // The media devices, and the sound server's connection under them, are
    // made here, on the GUI thread, which outlives the player's thread.
    m_wanted.device = QMediaDevices::defaultAudioOutput();
    m_thread = std::thread([this] { run(); });
    std::unique_lock<std::mutex> lock(m_mutex);
    m_started.wait(lock, [this] { return m_worker != nullptr; });
}

MusicPlayer::~MusicPlayer()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_wanted.quit = true;
        QMetaObject::invokeMethod(m_loop, "quit", Qt::QueuedConnection);
    }
    m_thread.join();
}

void MusicPlayer::run()
{
    prctl(PR_SET_NAME, "lw-music", 0UL, 0UL, 0UL);
    QEventLoop loop;
    MusicPlayerWorker worker(this);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_worker = &worker;
        m_loop = &loop;
    }
    m_started.notify_all();
    loop.exec();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_worker = nullptr;
    m_loop = nullptr;
}

void MusicPlayer::wake()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_worker)
        QMetaObject::invokeMethod(m_worker, [worker = m_worker] { worker->apply(); }, Qt::QueuedConnection);
}

MusicPlayer::Wanted MusicPlayer::wanted() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_wanted;
}

qint64 MusicPlayer::steadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
}

void MusicPlayer::setMusic(std::shared_ptr<const MusicSamples> samples, qint64 offsetMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_wanted.samples = std::move(samples);
    m_wanted.offsetMs = offsetMs;
}

void MusicPlayer::play(qint64 showTimeMs, bool loop, qint64 loopEndMs)
{
    quint64 generation = 0;
    bool playable = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        generation = ++m_wanted.generation;
        m_wanted.playing = true;
        m_wanted.startShowMs = showTimeMs;
        m_wanted.loop = loop;
        m_wanted.loopEndMs = loopEndMs;
        playable = m_wanted.samples && !m_wanted.device.isNull();
    }
    {
        // From now on the show holds here until the sound is heard; a
        // frame in between must not follow the last play's clock.
        std::lock_guard<std::mutex> lock(m_clockMutex);
        const bool heard = m_clock.heard;
        m_clock = Clock();
        m_clock.heard = heard;
        m_clock.generation = generation;
        m_clock.state = Clock::Starting;
        m_clock.holdShowMs = showTimeMs;
    }
    if (!playable) {
        publishFailed(generation, text(MusicTexts::NoDevice));
        return;
    }
    wake();
}

void MusicPlayer::setLoop(bool loop, qint64 loopEndMs)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_wanted.loop = loop;
        m_wanted.loopEndMs = loopEndMs;
    }
    wake();
}

void MusicPlayer::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_wanted.playing)
            return;
        ++m_wanted.generation;
        m_wanted.playing = false;
    }
    {
        std::lock_guard<std::mutex> lock(m_clockMutex);
        m_clock.state = Clock::Idle;
    }
    wake();
}

void MusicPlayer::setVolume(double volume)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_wanted.volume = std::clamp(volume, 0.0, 1.0);
    }
    wake();
}

void MusicPlayer::setMuted(bool muted)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_wanted.muted = muted;
    }
    wake();
}

double MusicPlayer::volume() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_wanted.volume;
}

bool MusicPlayer::isMuted() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_wanted.muted;
}

std::optional<qint64> MusicPlayer::showTimeAt(qint64 steadyNs) const
{
    std::lock_guard<std::mutex> lock(m_clockMutex);
    switch (m_clock.state) {
    case Clock::Starting:
        return m_clock.holdShowMs;
    case Clock::Running:
        return qint64(std::floor(m_clock.anchorShowMs + double(steadyNs - m_clock.anchorNs) / 1e6));
    case Clock::Idle:
    case Clock::Failed:
        break;
    }
    return std::nullopt;
}

void MusicPlayer::publishRunning(quint64 generation, qint64 steadyNs, double showMs)
{
    std::lock_guard<std::mutex> lock(m_clockMutex);
    if (generation != m_clock.generation || m_clock.state == Clock::Failed || m_clock.state == Clock::Idle)
        return;
    if (m_clock.state == Clock::Starting)
        m_clock.heard = true;
    m_clock.state = Clock::Running;
    m_clock.anchorNs = steadyNs;
    m_clock.anchorShowMs = showMs;
}

void MusicPlayer::publishFailed(quint64 generation, const QString &message)
{
    {
        std::lock_guard<std::mutex> lock(m_clockMutex);
        if (generation != m_clock.generation)
            return;
        m_clock.state = Clock::Failed;
    }
    std::lock_guard<std::mutex> lock(m_problemMutex);
    m_problem = message;
    if (m_problemPosted)
        return;
    m_problemPosted = true;
    QMetaObject::invokeMethod(this, [this] { tellProblems(); }, Qt::QueuedConnection);
}

void MusicPlayer::tellProblems()
{
    QString message;
    {
        std::lock_guard<std::mutex> lock(m_problemMutex);
        message = std::move(m_problem);
        m_problem.clear();
        m_problemPosted = false;
    }
    {
        // Heard since the last problem was told: the next one is news.
        std::lock_guard<std::mutex> lock(m_clockMutex);
        if (m_clock.heard)
            m_told.clear();
        m_clock.heard = false;
    }
    if (message.isEmpty() || message == m_told)
        return;
    m_told = message;
    emit problem(message);
}
