#include "controllers/ControllerTransferNames.h"

#include "controllers/ControllerConstants.h"
#include "controllers/ControllerDisplayText.h"
#include "controllers/ControllerHttpConnections.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>

using namespace ControllerConstants;

namespace {

// Longest name proposed before its suffix, in UTF-16 units; the bytes are
// capped as well.
constexpr int MaximumNameLength = 120;

// Marks that reorder the text would let a name show another suffix than
// the one it has.
bool isReservedCharacter(QChar c)
{
    const ushort code = c.unicode();
    return code < 0x20 || (code >= 0x7F && code <= 0x9F) || ControllerDisplayText::reordersText(code)
            || QStringLiteral("<>:\"/\\|?*").contains(c);
}

void trimEnds(QString &name)
{
    // No hidden names and no trailing dots or blanks, which some platforms drop.
    name = name.trimmed();
    while (!name.isEmpty() && (name.startsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char('.'))
                               || name.endsWith(QLatin1Char(' '))))
        name = (name.startsWith(QLatin1Char('.')) ? name.mid(1) : name.chopped(1)).trimmed();
}

// The longest start of text, in whole characters, of at most units UTF-16
// units and bytes bytes in the file system's encoding.
QString cutToFit(const QString &text, int units, int bytes)
{
    if (text.size() <= units && QFile::encodeName(text).size() <= bytes)
        return text;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    qsizetype fits = 0;
    for (qsizetype end = characters.toNextBoundary(); end > 0 && end <= units;
         end = characters.toNextBoundary()) {
        if (QFile::encodeName(text.left(end)).size() > bytes)
            break;
        fits = end;
    }
    return text.left(fits);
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

bool isSendableName(const QString &name)
{
    return std::all_of(name.cbegin(), name.cend(), [](QChar c) {
        const char16_t code = c.unicode();
        return code <= 0xFF && code >= 0x20 && !(code >= 0x7F && code <= 0x9F);
    });
}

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
    trimEnds(name);
    if (name.isEmpty())
        name = QString::fromLatin1(DefaultDownloadName);
    else if (isDeviceName(name))
        name.prepend(QLatin1Char('_'));
    const QLatin1String zip(DownloadSuffix);
    QString suffix = zip;
    if (name.endsWith(zip, Qt::CaseInsensitive)) {
        suffix = name.right(zip.size());
        name.chop(zip.size());
    }
    const QString cut = cutToFit(name, MaximumNameLength,
                                 DownloadNameLimitBytes - int(QFile::encodeName(suffix).size()));
    if (cut.size() != name.size()) {
        name = cut;
        trimEnds(name);
        if (name.isEmpty())
            name = QString::fromLatin1(DefaultDownloadName);
    }
    return name + suffix;
}

} // namespace ControllerTransferNames

namespace ControllerUploadForm {

namespace {

QByteArray contentTypeOf(const QByteArray &boundary)
{
    return "multipart/form-data; boundary=" + boundary;
}

QByteArray newBoundary()
{
    // Random, so that no file holds it by chance.
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return "boundary_" + QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex();
}

// Form data: the bytes before the file, the file's bytes as they are read,
// the bytes after it.
class FormBody : public ControllerRequestBody
{
public:
    FormBody(const QByteArray &boundary, const QByteArray &head, std::unique_ptr<QFile> file,
             const QByteArray &tail)
        : m_contentType(contentTypeOf(boundary)),
          m_head(head),
          m_file(std::move(file)),
          m_fileSize(m_file ? m_file->size() : 0),
          m_tail(tail)
    {
    }

    QByteArray contentType() const override { return m_contentType; }
    qint64 size() const override { return m_head.size() + m_fileSize + m_tail.size(); }
    QString error() const override { return m_error; }

    bool read(qint64 maxSize, QByteArray *chunk) override
    {
        qint64 position = m_position;
        if (position < m_head.size()) {
            *chunk = m_head.mid(position, maxSize);
        } else if ((position -= m_head.size()) < m_fileSize) {
            chunk->resize(qMin(maxSize, m_fileSize - position));
            const qint64 got = m_file->read(chunk->data(), chunk->size());
            if (got <= 0) {
                // Shorter than when it was opened, or unreadable now: the
                // request cannot carry what its length announced.
                m_error = got < 0 ? m_file->errorString()
                                  : QString::fromLatin1(FileChangedText).arg(m_file->fileName());
                return false;
            }
            chunk->resize(got);
        } else {
            *chunk = m_tail.mid(position - m_fileSize, maxSize);
        }
        m_position += chunk->size();
        return true;
    }

    bool rewind() override
    {
        m_position = 0;
        if (!m_file)
            return true;
        if (!m_file->seek(0) || m_file->size() != m_fileSize) {
            m_error = QString::fromLatin1(FileChangedText).arg(m_file->fileName());
            return false;
        }
        return true;
    }

private:
    QByteArray m_contentType;
    QByteArray m_head;
    std::unique_ptr<QFile> m_file;
    qint64 m_fileSize;
    QByteArray m_tail;
    qint64 m_position = 0;
    QString m_error;
};

} // namespace

QByteArray head(const QByteArray &boundary, const QString &name, const char *filePartName,
                const QString &fileName)
{
    return "--" + boundary + "\r\n" + ContentTypeHeader + ": " + NamePartContentType + "\r\n"
            + ContentDispositionHeader + ": " + NamePartDisposition + "\r\n\r\n" + name.toLatin1()
            + "\r\n--" + boundary + "\r\n" + ContentTypeHeader + ": " + FilePartContentType
            + "\r\n" + ContentDispositionHeader + ": form-data; name=\"" + filePartName
            + "\"; filename=\"" + ControllerTransferNames::partFileName(fileName) + "\"\r\n\r\n";
}

QByteArray tail(const QByteArray &boundary)
{
    return "\r\n--" + boundary + "--\r\n";
}

std::unique_ptr<ControllerRequestBody> build(const QString &name, const char *filePartName,
                                             const QString &path, QString *error)
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) {
        if (error)
            *error = file->errorString();
        return nullptr;
    }
    const QByteArray boundary = newBoundary();
    const QByteArray before = head(boundary, name, filePartName, QFileInfo(path).fileName());
    return std::make_unique<FormBody>(boundary, before, std::move(file), tail(boundary));
}

std::unique_ptr<ControllerRequestBody> empty()
{
    const QByteArray boundary = newBoundary();
    return std::make_unique<FormBody>(boundary, QByteArray(), nullptr,
                                      "--" + boundary + "--\r\n");
}

} // namespace ControllerUploadForm
