#pragma once

#include <QString>

class QDir;

// Names of files that maps and shows give, looked for on the file system
// alone. Qt takes a name that begins with ':' for one of the program's own
// resources, while on the file system it is a plain relative name.
namespace FileSystemName {

// The name as Qt looks for it on the file system only.
QString path(const QString &name);
// Where the name stands: an absolute name as it is, a relative one in the
// folder; cleaned.
QString in(const QDir &folder, const QString &name);
// Whether the name is absolute on the file system.
bool isAbsolute(const QString &name);

} // namespace FileSystemName
