/*
 * Puts a turn of recovery copies on the disk and clears away what it replaces. write() passes each
 * new snapshot, then the manifest, through save(), which replaces one file as a whole or leaves it
 * as it was; syncFolder() and removeUnnamed() follow only when all of that worked. A failure on
 * the way returns early, with the reason in the error string and the older copies still there.
 */
#include "app/recovery/RecoveryFolder.h"

#include "app/recovery/RecoveryConstants.h"
#include "model/WriteFailure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

RecoveryFolder::RecoveryFolder(QString path)
    : m_path(std::move(path))
{
}

QString RecoveryFolder::defaultPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
            .filePath(RecoveryFiles::FolderName);
}

QString RecoveryFolder::filePath(const QString &name) const
{
    return QDir(m_path).filePath(name);
}

QString RecoveryFolder::copyName(RecoveryDocument document, quint64 turn)
{
    using namespace RecoveryFiles;
    // The turn is part of the name, so a new copy does not overwrite the one an earlier turn's
    // manifest names: a map in turn 7 is "map-7.map", in turn 8 "map-8.map".
    return document == RecoveryShow ? ShowPrefix + QString::number(turn) + ShowSuffix
                                    : MapPrefix + QString::number(turn) + MapSuffix;
}

std::optional<RecoveryManifest> RecoveryFolder::manifest() const
{
    QFile file(filePath(RecoveryFiles::Manifest));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return RecoveryManifest::fromJson(file.readAll());
}

bool RecoveryFolder::write(RecoveryTurn &turn, const std::atomic<bool> &cancelled, QString *error) const
{
    if (!QDir().mkpath(m_path)) {
        *error = QCoreApplication::translate(RecoveryTexts::Context, RecoveryTexts::NotAFolder);
        return false;
    }
    if (!turn.manifest.hasCopies())
        return removeCopies(error);
    for (const RecoveryEntry &entry : std::as_const(turn.manifest.entries)) {
        DocumentSnapshot *snapshot = turn.snapshot(entry.document).get();
        // An entry without a snapshot keeps its earlier copy, which the new manifest names again;
        // one without a copy name has nothing to write.
        if (!snapshot || entry.copy.isEmpty())
            continue;
        const auto fill = [snapshot, &cancelled](QIODevice &device) { return snapshot->writeTo(device, cancelled); };
        if (!save(entry.copy, fill, cancelled, error))
            return false;
    }
    const QByteArray manifest = turn.manifest.toJson();
    const auto fill = [&manifest](QIODevice &device) { return device.write(manifest) == manifest.size(); };
    if (!save(RecoveryFiles::Manifest, fill, cancelled, error))
        return false;
    // The new manifest's rename must be on the disk before old copies go. Otherwise a power loss
    // could bring back the old manifest with its copies already deleted.
    syncFolder();
    removeUnnamed(&turn.manifest);
    return true;
}

bool RecoveryFolder::save(const QString &name, const std::function<bool(QIODevice &)> &fill,
                          const std::atomic<bool> &cancelled, QString *error) const
{
    QSaveFile file(filePath(name));
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    // commit() does not see a failed flush of the write buffer: the flush
    // is checked first.
    if (!fill(file) || !file.flush() || file.error() != QFileDevice::NoError) {
        *error = cancelled.load() ? QCoreApplication::translate(RecoveryTexts::Context, RecoveryTexts::Cancelled)
                                  : WriteFailure::reason(file);
        // The error text is never left empty if the device has one to give.
        if (error->isEmpty())
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

bool RecoveryFolder::removeCopies(QString *error) const
{
    // The manifest goes first: if it cannot be removed, the copies it names are still there. A
    // missing manifest counts as removed.
    QFile manifest(filePath(RecoveryFiles::Manifest));
    if (manifest.exists() && !manifest.remove()) {
        if (error)
            *error = manifest.errorString();
        return false;
    }
    removeUnnamed(nullptr);
    return true;
}

void RecoveryFolder::removeUnnamed(const RecoveryManifest *kept) const
{
    using namespace RecoveryFiles;
    const QString wildcard(QLatin1Char('*'));
    // The wildcards also catch temporary files, which carry an extra ending after the final name.
    // The dot after the manifest's name keeps the manifest itself from matching.
    const QStringList patterns{MapPrefix + wildcard, ShowPrefix + wildcard, Manifest + QLatin1Char('.') + wildcard};
    const QDir folder(m_path);
    for (const QString &name : folder.entryList(patterns, QDir::Files | QDir::Hidden | QDir::System)) {
        // Without a manifest to keep, every matching file is removed.
        const bool named = kept && std::any_of(kept->entries.cbegin(), kept->entries.cend(),
                                               [&name](const RecoveryEntry &entry) { return entry.copy == name; });
        if (!named)
            QFile::remove(folder.filePath(name));
    }
}

void RecoveryFolder::syncFolder() const
{
    // A folder can only be opened for reading, which is enough for fsync. Failure is not reported,
    // as the files themselves are already in place.
    const int descriptor = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}
