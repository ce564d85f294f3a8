#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The documents recovery keeps, as flags.
enum RecoveryDocument : int {
    RecoveryMap = 1,
    RecoveryShow = 2,
};

// One document of a turn: its copy, or, where it equalled its file, only
// that file, so that the other document's copy opens beside it (a show's
// rows find the map's groups).
struct RecoveryEntry
{
    RecoveryDocument document = RecoveryMap;
    // The copy's name in the recovery folder; empty where the document was
    // its file.
    QString copy;
    // The document's own file; empty for one never saved.
    QString path;
    // The folder the copy's relative names (a map's picture) are read
    // against: the file's own, or the one they were read against.
    QString namesFolder;
    QDateTime copied;

    bool operator==(const RecoveryEntry &other) const
    {
        return document == other.document && copy == other.copy && path == other.path
                && namesFolder == other.namesFolder && copied == other.copied;
    }
};

// What the recovery folder holds: the copies of one turn, map and show
// taken together.
struct RecoveryManifest
{
    quint64 turn = 0;
    QList<RecoveryEntry> entries;

    bool hasCopies() const;
    const RecoveryEntry *entry(RecoveryDocument document) const;

    QByteArray toJson() const;
    // None for text that is not a manifest of this form.
    static std::optional<RecoveryManifest> fromJson(const QByteArray &json);
};
