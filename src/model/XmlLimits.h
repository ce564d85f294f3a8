#pragma once

#include <QByteArray>
#include <QString>

// Bounds on the XML files the application reads (maps, shows), checked
// before a document is built. The document reader's cost grows faster than
// the file with the nesting depth, and no file the application writes
// nests more than a few levels; so a file is read or refused in time
// linear in its size.
namespace XmlLimits {

// Deeper than any map or show element (a map's port flags sit at level 5).
inline constexpr int MaxDepth = 64;
// Far beyond a map of 100,000 fixtures.
inline constexpr qint64 MaxFileBytes = qint64(1) << 30;

// Where a text nests elements deeper than the bound.
struct Excess
{
    qint64 line = 0;
    qint64 column = 0;
};

// Reads the text once as a stream, up to its end or its first error (which
// the document reader then reports as it always has). True, with where it
// happens, when elements nest deeper than maxDepth before that.
bool nestsTooDeep(const QByteArray &text, int maxDepth, Excess *where);

} // namespace XmlLimits
