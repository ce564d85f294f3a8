#pragma once

#include <QByteArray>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

extern char **environ;

// A PulseAudio server of the test's own: no system or user configuration,
// a null sink whose monitor the test records, and its socket in the test's
// runtime folder, which the process's clients (the player, parec) are
// pointed at. Started as root too, as the suite runs in CI.
class SoundServer
{
public:
    static constexpr int Rate = 48000;

    // For tests that play no music: no sound server answers the process,
    // neither the user's nor one the sound library would start for it.
    static void pointAtNone()
    {
        qputenv("PULSE_SERVER", "unix:/nonexistent/lumaweave-test/native");
        qputenv("PULSE_NO_AUTOSPAWN", "1");
    }

    ~SoundServer() { stop(); }

    // False with the reason when no server can run here.
    bool start(QString *why)
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (program.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty()) {
            *why = QStringLiteral("pulseaudio or parec is not installed (pulseaudio, pulseaudio-utils)");
            return false;
        }
        if (!m_dir.isValid() || !QDir(m_dir.path()).mkpath(QStringLiteral("pulse"))) {
            *why = QStringLiteral("no runtime folder");
            return false;
        }
        const QString socket = m_dir.filePath(QStringLiteral("pulse/native"));
        qputenv("XDG_RUNTIME_DIR", m_dir.path().toUtf8());
        qputenv("PULSE_RUNTIME_PATH", m_dir.filePath(QStringLiteral("pulse")).toUtf8());
        qputenv("PULSE_STATE_PATH", m_dir.filePath(QStringLiteral("state")).toUtf8());
        qputenv("PULSE_SERVER", QByteArray("unix:") + socket.toUtf8());
        qputenv("PULSE_NO_AUTOSPAWN", "1");
        m_server.setProgram(program);
        m_server.setArguments({QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                               QStringLiteral("--system=false"), QStringLiteral("--exit-idle-time=-1"),
                               QStringLiteral("--disallow-exit"), QStringLiteral("--use-pid-file=no"),
                               QStringLiteral("--realtime=false"), QStringLiteral("--high-priority=false"),
                               QStringLiteral("--log-target=stderr"), QStringLiteral("--log-level=error"),
                               QStringLiteral("--load=module-null-sink sink_name=lwtest rate=%1").arg(Rate),
                               QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=%1")
                                       .arg(socket)});
        // Its state and cookie in the runtime folder, whatever home there is.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_dir.path());
        m_server.setProcessEnvironment(environment);
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.start();
        if (!m_server.waitForStarted(10000)) {
            *why = QStringLiteral("pulseaudio did not start: %1").arg(m_server.errorString());
            return false;
        }
        // Ready once its tool answers on the socket.
        for (int i = 0; i < 100; ++i) {
            QProcess info;
            info.start(QStringLiteral("pactl"), {QStringLiteral("info")});
            if (info.waitForFinished(5000) && info.exitCode() == 0)
                return true;
            if (m_server.state() != QProcess::Running) {
                *why = QStringLiteral("pulseaudio ended at once (exit code %1)").arg(m_server.exitCode());
                return false;
            }
            QThread::msleep(100);
        }
        *why = QStringLiteral("pulseaudio started but did not answer on its socket");
        return false;
    }

    void stop()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.kill();
            m_server.waitForFinished(10000);
        }
    }

private:
    QTemporaryDir m_dir;
    QProcess m_server;
};

// Records the sink's monitor with parec, 16-bit mono at the sink's rate, on
// a thread of its own that notes when each piece arrived (CLOCK_REALTIME,
// the clock the loopback receiver stamps datagrams with). The sound of
// sample n was played at about base() + n / rate: the earliest any piece
// could have been made, as the piece least held up tells.
class MonitorRecorder
{
public:
    ~MonitorRecorder() { stop(); }

    bool start()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const QByteArray rate = QByteArray("--rate=") + QByteArray::number(SoundServer::Rate);
        const char *argv[] = {"parec", "--device=lwtest.monitor", "--format=s16le", rate.constData(),
                              "--channels=1", "--latency-msec=1", "--raw", nullptr};
        const int spawned = posix_spawnp(&m_pid, "parec", &actions, nullptr, const_cast<char **>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (spawned != 0) {
            close(fds[0]);
            m_pid = -1;
            return false;
        }
        m_fd = fds[0];
        m_thread = std::thread([this] { run(); });
        return true;
    }

    void stop()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0) {
            close(m_fd);
            m_fd = -1;
        }
    }

    qint64 frames() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return qint64(m_samples.size());
    }
    std::vector<qint16> samples() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_samples;
    }
    qint64 baseNs() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_baseNs;
    }

private:
    void run()
    {
        std::vector<char> buffer(4096);
        QByteArray carry;
        for (;;) {
            const ssize_t got = read(m_fd, buffer.data(), buffer.size());
            if (got <= 0)
                return;
            timespec now {};
            clock_gettime(CLOCK_REALTIME, &now);
            const qint64 nowNs = qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
            carry.append(buffer.data(), int(got));
            std::lock_guard<std::mutex> lock(m_mutex);
            const int whole = int(carry.size() / 2);
            for (int i = 0; i < whole; ++i)
                m_samples.push_back(qint16(quint8(carry[2 * i]) | (quint8(carry[2 * i + 1]) << 8)));
            carry.remove(0, whole * 2);
            const qint64 base = nowNs - qint64(m_samples.size()) * 1'000'000'000 / SoundServer::Rate;
            if (m_baseNs == 0 || base < m_baseNs)
                m_baseNs = base;
        }
    }

    pid_t m_pid = -1;
    int m_fd = -1;
    mutable std::mutex m_mutex;
    std::vector<qint16> m_samples;
    qint64 m_baseNs = 0;
    std::thread m_thread;
};
