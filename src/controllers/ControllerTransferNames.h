#pragma once

#include <QByteArray>
#include <QString>

class QFile;
class QHttpMultiPart;

// The names that cross the controller interface in either direction.
namespace ControllerTransferNames {

// A file name as a multipart part header may carry it: '"', CR and LF are
// percent-encoded (as web forms send them), so no name can end the
// header's quoted text or start a header of its own. UTF-8.
QByteArray partFileName(const QString &fileName);

// The plain file name to propose for downloaded content: the filename
// parameter of the Content-Disposition header without path parts, further
// parameters, control or reserved characters; the default name when nothing
// is left; ".zip" added.
QString downloadFileName(const QByteArray &contentDisposition);

} // namespace ControllerTransferNames

// The multipart bodies of the uploads: a "name" part (the zone or show name
// in Latin-1) and one file part ("map" or "show") streamed from the file,
// which the body takes over.
namespace ControllerUploadForm {

QHttpMultiPart *build(const QString &name, const char *filePartName, QFile *file);
// The format request's body: form data without parts.
QHttpMultiPart *empty();

} // namespace ControllerUploadForm
