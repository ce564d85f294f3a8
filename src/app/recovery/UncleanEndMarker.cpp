/*
 * Tells how the last run ended from a small file that names a process by pid, boot and start time.
 * place writes this process's identity, lastRun compares the one it finds with the process that
 * has that pid now, and remove deletes the file only if it is this process's own. lastRun has to
 * be asked before place: afterwards the file names this process, and the answer would be
 * StillRunning.
 */
#include "app/recovery/UncleanEndMarker.h"

#include "app/recovery/RecoveryConstants.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>

namespace {

QByteArray thisBootId()
{
    QFile file(QLatin1String(RecoveryFiles::BootIdFile));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Without the trailing newline, since the id becomes the value of one line in the marker and
    // is compared byte for byte.
    return file.readAll().trimmed();
}

} // namespace

ProcessIdentity ProcessIdentity::current()
{
    const qint64 pid = QCoreApplication::applicationPid();
    if (std::optional<ProcessIdentity> identity = running(pid))
        return *identity;
    // Without a readable stat line the start stays 0, so the caller gets an identity in either
    // case.
    return ProcessIdentity{pid, thisBootId(), 0};
}

std::optional<ProcessIdentity> ProcessIdentity::running(qint64 pid)
{
    if (pid <= 0)
        return std::nullopt;
    QFile stat(QString::fromLatin1(RecoveryFiles::ProcessStatFile).arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<quint64> start = startTicksOf(stat.readAll());
    if (!start)
        return std::nullopt;
    return ProcessIdentity{pid, thisBootId(), *start};
}

std::optional<quint64> ProcessIdentity::startTicksOf(const QByteArray &statLine)
{
    // "pid (name) state ppid ...": the name may hold spaces and brackets, so
    // the fields are counted after its last closing bracket; the start is
    // the 22nd field, the 20th after the name.
    const qsizetype nameEnd = statLine.lastIndexOf(')');
    if (nameEnd < 0)
        return std::nullopt;
    // The text after the bracket begins with a space; without simplified the split would give an
    // empty first field and move each index by one.
    const QList<QByteArray> fields = statLine.mid(nameEnd + 1).simplified().split(' ');
    // Counted from 0: the state, field 3 of the line, is at 0, so field 22 is at 19.
    constexpr int StartAfterName = 19;
    if (fields.size() <= StartAfterName)
        return std::nullopt;
    bool number = false;
    const quint64 start = fields.at(StartAfterName).toULongLong(&number);
    if (!number)
        return std::nullopt;
    return start;
}

UncleanEndMarker::UncleanEndMarker(QString path)
    : m_path(std::move(path))
{
}

UncleanEndMarker::LastRun UncleanEndMarker::lastRun() const
{
    if (!QFileInfo::exists(m_path))
        return LastRun::EndedCleanly;
    const std::optional<ProcessIdentity> marked = read();
    // After another boot the pid says nothing about the marked process, so it is not looked up. A
    // marker that cannot be read or parsed counts as an unclean end.
    if (marked && marked->bootId == thisBootId()) {
        const std::optional<ProcessIdentity> running = ProcessIdentity::running(marked->pid);
        // The pid alone is not enough: if the marker has pid 4711 with start 900 and pid 4711 now
        // has start 52000, the number was given to another process and the marked one is gone.
        if (running && *running == *marked)
            return LastRun::StillRunning;
    }
    return LastRun::EndedUncleanly;
}

bool UncleanEndMarker::place(QString *error)
{
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath())) {
        *error = QCoreApplication::translate(RecoveryTexts::Context, RecoveryTexts::NotAFolder);
        return false;
    }
    // QSaveFile writes beside the target and puts the new file in its place on commit, so a failed
    // write leaves an earlier marker whole.
    QSaveFile file(m_path);
    const QByteArray text = UncleanEndMarker::text(ProcessIdentity::current());
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

void UncleanEndMarker::remove()
{
    // A missing or unreadable marker gives no identity, which equals none, so another instance's
    // marker stays too.
    if (read() == ProcessIdentity::current())
        QFile::remove(m_path);
}

std::optional<ProcessIdentity> UncleanEndMarker::read() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parse(file.readAll());
}

QByteArray UncleanEndMarker::text(const ProcessIdentity &identity)
{
    using namespace RecoveryMarkerKeys;
    return QByteArray(Pid.data()) + '=' + QByteArray::number(identity.pid) + '\n' + QByteArray(Boot.data()) + '='
            + identity.bootId + '\n' + QByteArray(Start.data()) + '=' + QByteArray::number(identity.startTicks)
            + '\n';
}

std::optional<ProcessIdentity> UncleanEndMarker::parse(const QByteArray &text)
{
    using namespace RecoveryMarkerKeys;
    ProcessIdentity identity;
    int found = 0;
    for (const QByteArray &line : text.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        // The text ends with a newline, so the split gives an empty last piece, which is passed
        // over here.
        if (equals < 0)
            continue;
        const QByteArray key = line.left(equals);
        const QByteArray value = line.mid(equals + 1).trimmed();
        // Stays true for the boot id, which is taken as text; only the two numbers can fail to
        // convert.
        bool number = true;
        if (key == Pid.data())
            identity.pid = value.toLongLong(&number);
        else if (key == Boot.data())
            identity.bootId = value;
        else if (key == Start.data())
            identity.startTicks = value.toULongLong(&number);
        else
            continue;
        if (!number)
            return std::nullopt;
        ++found;
    }
    if (found != 3 || identity.pid <= 0 || identity.bootId.isEmpty())
        return std::nullopt;
    return identity;
}
