#pragma once

#include <QLatin1String>
#include <QString>

// The extension of the files a save dialog writes: a name typed without it
// gets it, so that the file is listed by the dialogs that open such files.
namespace FileExtension {

// The path as it is when its name ends with extension (".map"), else the
// path with extension appended. Case-sensitive, as the open dialogs' filters.
QString ensured(const QString &path, QLatin1String extension);

} // namespace FileExtension
