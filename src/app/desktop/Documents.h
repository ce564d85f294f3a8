#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

// What a file is, told by its content: the root element of a map or a show.
// A file whose start does not tell (not XML, or another root) goes by its
// extension, so that the reader of that kind names what is wrong with it.
enum class DocumentKind { Unknown, Map, Show };

DocumentKind documentKind(const QString &path);

// The files to open at once: a map, a show, or both, as absolute paths.
struct Documents
{
    QString map;
    QString show;

    bool isEmpty() const { return map.isEmpty() && show.isEmpty(); }
    // The map before the show: a show opens on the map it lights.
    QStringList inOrder() const;
    bool operator==(const Documents &other) const { return map == other.map && show == other.show; }
};
Q_DECLARE_METATYPE(Documents)

// Sorts the files (relative ones taken from the working folder) into a map
// and a show. Empty, with the problem of the first file that is not
// there, is not a regular file, is neither a map nor a show, or makes a
// second map or show.
std::optional<Documents> sortDocuments(const QStringList &paths, QString *problem);
