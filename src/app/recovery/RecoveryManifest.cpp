/*
 * Turns a manifest into JSON and back. toJson() writes what it is given, while fromJson() checks
 * the turn, the kinds, the copy names and that no document repeats, and gives up the whole
 * manifest at the first breach rather than dropping one entry. Callers therefore get either a
 * complete manifest or none.
 */
#include "app/recovery/RecoveryManifest.h"

#include "app/recovery/RecoveryConstants.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

bool RecoveryManifest::hasCopies() const
{
    return std::any_of(entries.cbegin(), entries.cend(),
                       [](const RecoveryEntry &entry) { return !entry.copy.isEmpty(); });
}

const RecoveryEntry *RecoveryManifest::entry(RecoveryDocument document) const
{
    for (const RecoveryEntry &entry : entries) {
        // The pointer leads into the list and holds only until entries is changed.
        if (entry.document == document)
            return &entry;
    }
    return nullptr;
}

QByteArray RecoveryManifest::toJson() const
{
    using namespace RecoveryManifestKeys;
    QJsonArray documents;
    for (const RecoveryEntry &entry : entries) {
        QJsonObject object;
        object.insert(Kind, entry.document == RecoveryShow ? ShowKind : MapKind);
        object.insert(Copy, entry.copy);
        object.insert(Path, entry.path);
        object.insert(NamesFolder, entry.namesFolder);
        object.insert(Copied, entry.copied.toUTC().toString(Qt::ISODateWithMs));
        documents.append(object);
    }
    QJsonObject root;
    // Written as text because a double holds whole numbers exactly only up to 2^53, and a quint64
    // can be larger. fromJson() accepts only text here: for a JSON number toString() is empty and
    // the conversion fails.
    root.insert(Turn, QString::number(turn));
    root.insert(Documents, documents);
    return QJsonDocument(root).toJson();
}

std::optional<RecoveryManifest> RecoveryManifest::fromJson(const QByteArray &json)
{
    using namespace RecoveryManifestKeys;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();
    RecoveryManifest manifest;
    bool number = false;
    manifest.turn = root.value(Turn).toString().toULongLong(&number);
    if (!number || !root.value(Documents).isArray())
        return std::nullopt;
    for (const QJsonValue &value : root.value(Documents).toArray()) {
        // A value that is no object becomes an empty one, whose empty kind is refused below.
        const QJsonObject object = value.toObject();
        const QString kind = object.value(Kind).toString();
        if (kind != MapKind && kind != ShowKind)
            return std::nullopt;
        RecoveryEntry entry;
        entry.document = kind == ShowKind ? RecoveryShow : RecoveryMap;
        entry.copy = object.value(Copy).toString();
        entry.path = object.value(Path).toString();
        entry.namesFolder = object.value(NamesFolder).toString();
        entry.copied = QDateTime::fromString(object.value(Copied).toString(), Qt::ISODateWithMs);
        // A copy's name is one of the folder's own copies, never a path
        // elsewhere; each document comes once.
        const QLatin1String prefix = entry.document == RecoveryShow ? RecoveryFiles::ShowPrefix
                                                                    : RecoveryFiles::MapPrefix;
        // For a map, "map-7.map" passes, while "show-7.sho" and "map-/../x" are refused. An empty
        // name passes, since it marks a document that equalled its file. The entry is looked up
        // before it is appended, so a match means an earlier one for the same document.
        if ((!entry.copy.isEmpty() && (!entry.copy.startsWith(prefix) || entry.copy.contains(QLatin1Char('/'))))
            || manifest.entry(entry.document))
            return std::nullopt;
        manifest.entries.append(entry);
    }
    return manifest;
}
