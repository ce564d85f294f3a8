#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The process's memory as the system counts it, for the benchmarks that
// report it (Linux).
namespace ProcessMemory {

// A field of /proc/self/status in KiB ("VmRSS:", "VmHWM:"); -1 where unknown.
inline qint64 statusKiB(const char *field)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// The peak (VmHWM) starts again from what is resident now, so that a step's
// peak is its own.
inline bool resetPeak()
{
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    return file.open(QIODevice::WriteOnly) && file.write("5") == 1;
}

} // namespace ProcessMemory
