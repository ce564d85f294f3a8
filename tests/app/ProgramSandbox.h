#pragma once

#include "app/MainWindowConstants.h"
#include "app/SingleInstanceGuard.h"
#include "app/desktop/DesktopConstants.h"
#include "app/desktop/RecentFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QSystemSemaphore>
#include <QTemporaryDir>

// The program as a user starts it, in a home of its own: its settings, its
// runtime folder (where the hand-over's socket lies) and its temporary
// folder (where the one-instance guard's keys lie, so that it never meets
// an instance the user or another test runs) all in a temporary folder.
// The test itself takes the same folders, so that its own guard and
// socket are those the program sees.
class ProgramSandbox
{
public:
    ProgramSandbox()
    {
        for (const char *folder : {"home/.config", "home/.local/share", "run", "tmp", "files"})
            QDir(m_dir.path()).mkpath(QLatin1String(folder));
        QFile::setPermissions(path("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_environment = QProcessEnvironment::systemEnvironment();
        const struct
        {
            const char *name;
            const char *folder;
        } variables[] = {{"HOME", "home"},
                         {"XDG_CONFIG_HOME", "home/.config"},
                         {"XDG_DATA_HOME", "home/.local/share"},
                         {"XDG_RUNTIME_DIR", "run"},
                         {"TMPDIR", "tmp"}};
        for (const auto &variable : variables) {
            m_environment.insert(QLatin1String(variable.name), path(variable.folder));
            m_previous.append({variable.name, qgetenv(variable.name)});
            qputenv(variable.name, QFile::encodeName(path(variable.folder)));
        }
    }

    ~ProgramSandbox()
    {
        removeLeftovers();
        for (const auto &[name, value] : std::as_const(m_previous))
            value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }

    QString path(const char *relative) const { return QDir(m_dir.path()).filePath(QLatin1String(relative)); }
    QString socketPath() const { return QDir(path("run")).filePath(QLatin1String(DesktopNames::HandoverSocket)); }

    // A copy of an example file among the sandbox's files.
    QString copyExample(const QString &name) const
    {
        const QString copy = QDir(path("files")).filePath(name);
        QFile::copy(QStringLiteral(LW_EXAMPLES_DIR "/stage/") + name, copy);
        return copy;
    }

    void start(QProcess &program, const QStringList &arguments) const
    {
        program.setProcessEnvironment(m_environment);
        program.setWorkingDirectory(path("files"));
        program.start(QStringLiteral(LW_APP_PROGRAM), arguments);
    }

    // The recent files the program keeps in its settings, as it wrote them.
    QStringList recent(const char *key) const
    {
        QSettings settings(QDir(path("home/.config")).filePath(QStringLiteral("%1/%2.conf")
                                                                      .arg(QLatin1String(AppSettings::Organization),
                                                                           QLatin1String(AppSettings::Application))),
                           QSettings::IniFormat);
        return settings.value(QLatin1String(key)).toStringList();
    }

    // An instance that was killed leaves its guard's segment and semaphore:
    // they are taken down as the next start would.
    static void removeLeftovers()
    {
        const QString name = QLatin1String(StartupConstants::ApplicationName);
        {
            SingleInstanceGuard leftover(name);
        }
        QSystemSemaphore semaphore(SingleInstanceGuard::makeKey(name, QLatin1String(StartupConstants::SemaphoreSuffix)),
                                   1, QSystemSemaphore::Create);
    }

private:
    QTemporaryDir m_dir;
    QProcessEnvironment m_environment;
    QList<QPair<const char *, QByteArray>> m_previous;
};
