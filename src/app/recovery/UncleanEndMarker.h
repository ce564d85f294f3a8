#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A process told apart from any other the machine ran since it started, and
// from any of an earlier boot: a pid is used again, a boot's clock starts
// again, the two with the boot together are not.
struct ProcessIdentity
{
    qint64 pid = 0;
    QByteArray bootId;
    // The process's start, in clock ticks since the boot.
    quint64 startTicks = 0;

    bool operator==(const ProcessIdentity &other) const
    {
        return pid == other.pid && bootId == other.bootId && startTicks == other.startTicks;
    }

    static ProcessIdentity current();
    // The process of that pid now running in this boot; none where none
    // runs.
    static std::optional<ProcessIdentity> running(qint64 pid);
    // The start field of a process's stat line; none where it has none.
    static std::optional<quint64> startTicksOf(const QByteArray &statLine);
};

// The marker the program leaves in its recovery folder while it runs and
// removes when it quits cleanly: found at a start, it tells an end that was
// not clean (a crash, a kill, a power cut), unless the process it names
// still runs (another instance).
class UncleanEndMarker
{
public:
    enum class LastRun { EndedCleanly, StillRunning, EndedUncleanly };

    explicit UncleanEndMarker(QString path);

    LastRun lastRun() const;
    // Leaves this process's marker; false with the reason when it cannot.
    bool place(QString *error);
    // Removes the marker if it is this process's own.
    void remove();

    static QByteArray text(const ProcessIdentity &identity);
    // None for text that is not a marker.
    static std::optional<ProcessIdentity> parse(const QByteArray &text);

private:
    std::optional<ProcessIdentity> read() const;

    QString m_path;
};
