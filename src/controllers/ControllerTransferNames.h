#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class ControllerRequestBody;

// The names that cross the controller interface in either direction.
namespace ControllerTransferNames {

// Whether a zone or show name can be sent as it is: the controller takes
// names in Latin-1, so a character beyond it, or a control character,
// would not arrive as it was typed.
bool isSendableName(const QString &name);

// A file name as a multipart part header may carry it: '"', CR and LF are
// percent-encoded (as web forms send them), so no name can end the
// header's quoted text or start a header of its own. UTF-8.
QByteArray partFileName(const QString &fileName);

// The plain file name to propose for downloaded content: the filename
// parameter of the Content-Disposition header without path parts, further
// parameters, control, bidirectional-formatting or reserved characters; the
// default name when nothing is left; ".zip" added. Whole characters are cut
// from the end until the name fits the file system's 255 bytes.
QString downloadFileName(const QByteArray &contentDisposition);

} // namespace ControllerTransferNames

// The multipart bodies of the uploads: a "name" part (the zone or show name
// in Latin-1) and one file part ("map" or "show") read from the file while
// the request is sent.
namespace ControllerUploadForm {

// The body of an upload of the file at path, opened now; none, with the
// reason in *error, when the file cannot be read.
std::unique_ptr<ControllerRequestBody> build(const QString &name, const char *filePartName,
                                             const QString &path, QString *error);
// The format request's body: form data without parts.
std::unique_ptr<ControllerRequestBody> empty();

// What comes before and after the file's bytes in a body with that boundary.
QByteArray head(const QByteArray &boundary, const QString &name, const char *filePartName,
                const QString &fileName);
QByteArray tail(const QByteArray &boundary);

} // namespace ControllerUploadForm
