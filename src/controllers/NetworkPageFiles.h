#pragma once

#include <QByteArray>
#include <QString>

// The files the network page writes on request: the controller's
// downloaded content and the activity log.
namespace NetworkPageFiles {

// What a save dialog proposes: the folder, two slashes and the name.
QString proposedPath(const QString &folder, const QString &name);

// The activity log as a text file: every log line once, each ending in a
// line feed. The empty paragraphs that space the lines in the view are no
// lines of the log.
QByteArray logFileContent(const QString &plainText);

// Writes content to path in place of whatever the file held, through a
// temporary file that replaces it only once it is complete. False, with
// the reason, when the file could not be written; the old file then stays.
bool writeReplacing(const QString &path, const QByteArray &content, QString *error);

} // namespace NetworkPageFiles
