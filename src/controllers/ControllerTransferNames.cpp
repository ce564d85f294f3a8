#include "controllers/ControllerTransferNames.h"

#include "controllers/ControllerConstants.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStringList>

using namespace ControllerConstants;

namespace {

// Longest name proposed, in characters; file systems allow 255 bytes.
constexpr int MaximumNameLength = 120;

bool isReservedCharacter(QChar c)
{
    const ushort code = c.unicode();
    return code < 0x20 || (code >= 0x7F && code <= 0x9F)
            || QStringLiteral("<>:\"/\\|?*").contains(c);
}

// Names that some platforms keep for devices, whatever their suffix.
bool isDeviceName(const QString &name)
{
    static const QRegularExpression devices(
            QStringLiteral("^(CON|PRN|AUX|NUL|COM[0-9]|LPT[0-9])$"),
            QRegularExpression::CaseInsensitiveOption);
    return devices.match(name.section(QLatin1Char('.'), 0, 0).trimmed()).hasMatch();
}

// The filename parameter's value: quoted text (with backslash escapes) or a
// token that ends at the next ';'. Empty when there is none.
QByteArray filenameParameter(const QByteArray &header)
{
    static const QRegularExpression parameter(
            QStringLiteral(R"re((?:^|;)\s*filename\s*=\s*(?:"((?:[^"\\]|\\.)*)"?|([^;]*)))re"),
            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = parameter.match(QString::fromLatin1(header));
    if (!match.hasMatch())
        return {};
    if (match.capturedStart(1) >= 0) {
        QString quoted = match.captured(1);
        quoted.replace(QRegularExpression(QStringLiteral(R"(\\(.))")), QStringLiteral("\\1"));
        return quoted.toLatin1();
    }
    return match.captured(2).trimmed().toLatin1();
}

} // namespace

namespace ControllerTransferNames {

QByteArray partFileName(const QString &fileName)
{
    QByteArray name = fileName.toUtf8();
    name.replace('"', "%22");
    name.replace('\r', "%0D");
    name.replace('\n', "%0A");
    return name;
}

QString downloadFileName(const QByteArray &contentDisposition)
{
    // The header's bytes are taken as UTF-8, which is what the controllers send.
    QString name = QString::fromUtf8(filenameParameter(contentDisposition));
    name = name.section(QRegularExpression(QStringLiteral(R"([/\\])")), -1);
    name.removeIf(isReservedCharacter);
    name = name.left(MaximumNameLength).trimmed();
    // No hidden names and no trailing dots or blanks, which some platforms drop.
    while (!name.isEmpty() && (name.startsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char('.'))
                               || name.endsWith(QLatin1Char(' '))))
        name = (name.startsWith(QLatin1Char('.')) ? name.mid(1) : name.chopped(1)).trimmed();
    if (name.isEmpty())
        name = QString::fromLatin1(DefaultDownloadName);
    else if (isDeviceName(name))
        name.prepend(QLatin1Char('_'));
    if (!name.endsWith(QLatin1String(DownloadSuffix), Qt::CaseInsensitive))
        name += QLatin1String(DownloadSuffix);
    return name;
}

} // namespace ControllerTransferNames

namespace ControllerUploadForm {

QHttpMultiPart *build(const QString &name, const char *filePartName, QFile *file)
{
    auto *body = new QHttpMultiPart(QHttpMultiPart::FormDataType);

    QHttpPart namePart;
    namePart.setRawHeader(ContentTypeHeader, NamePartContentType);
    namePart.setRawHeader(ContentDispositionHeader, NamePartDisposition);
    namePart.setBody(name.toLatin1());
    body->append(namePart);

    QHttpPart filePart;
    filePart.setRawHeader(ContentTypeHeader, FilePartContentType);
    filePart.setRawHeader(ContentDispositionHeader,
                          QByteArray("form-data; name=\"") + filePartName + "\"; filename=\""
                                  + ControllerTransferNames::partFileName(
                                          QFileInfo(file->fileName()).fileName())
                                  + '"');
    filePart.setBodyDevice(file);
    file->setParent(body);
    body->append(filePart);
    return body;
}

QHttpMultiPart *empty()
{
    return new QHttpMultiPart(QHttpMultiPart::FormDataType);
}

} // namespace ControllerUploadForm
