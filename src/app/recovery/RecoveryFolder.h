#pragma once

#include "app/recovery/DocumentSnapshot.h"
#include "app/recovery/RecoveryManifest.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QIODevice;

// One turn of copies: the manifest that is to name them, and the snapshots
// of the documents whose copies are new in it (the others keep the copy an
// earlier turn wrote).
struct RecoveryTurn
{
    RecoveryManifest manifest;
    std::unique_ptr<DocumentSnapshot> map;
    std::unique_ptr<DocumentSnapshot> show;

    std::unique_ptr<DocumentSnapshot> &snapshot(RecoveryDocument document)
    {
        return document == RecoveryShow ? show : map;
    }
};

// The per-user folder of recovery copies. Every file in it is written to a
// temporary file, flushed to the disk and renamed over the old one; the
// manifest is renamed into place only after the copies it names, and the
// copies it no longer names are removed only after that. So whenever the
// writing stops, the manifest names whole copies of one turn: the turn's
// or the one before.
class RecoveryFolder
{
public:
    explicit RecoveryFolder(QString path = QString());
    // The program's per-user data folder's recovery folder.
    static QString defaultPath();

    QString path() const { return m_path; }
    QString filePath(const QString &name) const;
    static QString copyName(RecoveryDocument document, quint64 turn);

    // The manifest there; none where there is none or it cannot be read.
    std::optional<RecoveryManifest> manifest() const;

    // On the writer's thread: the turn's new copies, then its manifest,
    // then the old copies gone; a turn without copies removes them all.
    // False with the reason once a file cannot be written or cancelled is
    // set; then the folder names what it named before.
    bool write(RecoveryTurn &turn, const std::atomic<bool> &cancelled, QString *error) const;
    // The manifest, then every copy and what a stopped write left.
    bool removeCopies(QString *error = nullptr) const;

private:
    bool save(const QString &name, const std::function<bool(QIODevice &)> &fill, const std::atomic<bool> &cancelled,
              QString *error) const;
    // Copies the manifest does not name, and temporary files of writes
    // that were stopped.
    void removeUnnamed(const RecoveryManifest *kept) const;
    // The renames reach the disk with the folder.
    void syncFolder() const;

    QString m_path;
};
