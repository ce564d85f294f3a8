/*
 * Keeps a bounded, duplicate-free list of absolute paths in memory and mirrors it to the settings.
 * The constructor loads the stored list through cleaned(); add(), remove() and clear() each build
 * a new list and hand it to store(), the one place that replaces the list, writes it and emits
 * changed().
 */
#include "app/desktop/RecentFiles.h"

#include "app/desktop/DesktopConstants.h"
#include "guicommon/SettingsKeys.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {
QSettings settingsStore()
{
    return QSettings(QString::fromLatin1(AppSettings::Organization), QString::fromLatin1(AppSettings::Application));
}

// What the settings hold may have been edited by hand: absolute paths
// only, each once, as many as the list keeps.
QStringList cleaned(const QStringList &paths)
{
    QStringList files;
    for (const QString &path : paths) {
        if (files.size() == RecentFileTexts::MaxFiles)
            break;
        if (!QDir::isAbsolutePath(path))
            continue;
        const QString clean = QDir::cleanPath(path);
        if (!files.contains(clean))
            files.append(clean);
    }
    return files;
}
} // namespace

RecentFiles::RecentFiles(const QString &settingsKey, QObject *parent)
    : QObject(parent)
    , m_key(settingsKey)
    , m_files(cleaned(settingsStore().value(settingsKey).toStringList()))
{
}

void RecentFiles::add(const QString &path)
{
    QStringList files = m_files;
    // The path goes in front before cleaning because cleaned() keeps the first of equal paths: a
    // file already listed moves to the top instead of appearing twice.
    files.prepend(QFileInfo(path).absoluteFilePath());
    store(cleaned(files));
}

void RecentFiles::remove(const QString &path)
{
    QStringList files = m_files;
    files.removeAll(QDir::cleanPath(path));
    store(files);
}

void RecentFiles::clear()
{
    store({});
}

void RecentFiles::store(const QStringList &files)
{
    if (files == m_files)
        return;
    // Set before changed() is emitted, since slots read the new list through files().
    m_files = files;
    QSettings settings = settingsStore();
    if (files.isEmpty())
        settings.remove(m_key);
    else
        settings.setValue(m_key, files);
    emit changed();
}
