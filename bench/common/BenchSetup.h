#pragma once

#include "Installation.h"

#include "app/AppConstants.h"
#include "app/ApplicationFonts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>

// What the programs that time the application's widgets share: the
// machine's load beside the figures, the application's look, and the
// generated installation written as a map file.
namespace BenchSetup {

// The load averages of the last 1, 5 and 15 minutes.
inline QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

// The application's fonts and style sheet, so that widgets measure and
// paint as the program shows them.
inline void installApplicationLook(QApplication &app)
{
    loadApplicationFonts();
    QFile sheet(AppResources::StyleSheet);
    if (sheet.open(QIODevice::ReadOnly))
        app.setStyleSheet(QString::fromUtf8(sheet.readAll()));
}

inline bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// A path of the command line as an absolute one, read from the folder the
// program was started in: opening a show makes the show's folder current,
// and a relative path would then name a file there. Empty stays empty.
inline QString fromStartFolder(const QString &path)
{
    return path.isEmpty() ? path : QDir::current().absoluteFilePath(path);
}

// The folder a benchmark writes its files to: the one given (read from the
// start folder), made when missing, or else the temporary one; empty (and
// told) when it cannot be made.
inline QString workFolder(const QString &given, const QTemporaryDir &temporary)
{
    const QString dir = given.isEmpty() ? temporary.path() : fromStartFolder(given);
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(dir));
        return {};
    }
    return dir;
}

inline bool writeInstallation(const QString &path, int fixtures)
{
    Installation::Summary summary;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(Installation::mapFile(fixtures, &summary)) >= 0;
}

} // namespace BenchSetup
