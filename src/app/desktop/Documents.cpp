/*
 * Tells maps from shows and sorts a list of paths into at most one of each. sortDocuments walks
 * the paths in order and asks documentKind about each regular file; that reads the start of the
 * file, lets kindOfRoot look for the first element, and falls back on the extension when this
 * settles nothing. The first problem ends the walk, and the files already sorted are not returned.
 */
#include "app/desktop/Documents.h"

#include "app/MainWindowConstants.h"
#include "app/desktop/DesktopConstants.h"
#include "model/ModelConstants.h"
#include "model/XmlText.h"
#include "show/EffectXmlTag.h"
#include "show/ShowFileConstants.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace {
// Enough for a declaration, a document type and comments before the root.
constexpr qint64 StartBytes = 64 * 1024;

DocumentKind kindOfRoot(const QByteArray &start)
{
    const std::optional<QByteArray> utf8 = XmlText::asUtf8(start);
    QXmlStreamReader reader(utf8 ? *utf8 : start);
    // Broken XML and a start cut off before the root both raise a reader error, which makes atEnd
    // true and ends the loop as Unknown.
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        // As the readers compare it: the map's root exactly, the show's in
        // any case.
        const QString root = reader.name().toString();
        if (root == MapTags::Map)
            return DocumentKind::Map;
        if (root.compare(EffectXmlTag::name(EffectXmlTag::Effect), Qt::CaseInsensitive) == 0)
            return DocumentKind::Show;
        return DocumentKind::Unknown;
    }
    return DocumentKind::Unknown;
}
} // namespace

DocumentKind documentKind(const QString &path)
{
    const QFileInfo info(path);
    // A pipe or a device could block the reader for good.
    if (!info.isFile())
        return DocumentKind::Unknown;
    QFile file(path);
    // A file that cannot be opened is no error here: it goes by its extension too.
    if (file.open(QIODevice::ReadOnly)) {
        const DocumentKind kind = kindOfRoot(file.read(StartBytes));
        if (kind != DocumentKind::Unknown)
            return kind;
    }
    // suffix gives what follows the last dot, without the dot: tour.v2.abc is compared as .abc.
    const QString suffix = QLatin1Char('.') + info.suffix();
    if (suffix.compare(MainWindowTexts::MapExtension, Qt::CaseInsensitive) == 0)
        return DocumentKind::Map;
    if (suffix.compare(ShowFileValues::Extension, Qt::CaseInsensitive) == 0)
        return DocumentKind::Show;
    return DocumentKind::Unknown;
}

QStringList Documents::inOrder() const
{
    QStringList paths;
    if (!map.isEmpty())
        paths.append(map);
    if (!show.isEmpty())
        paths.append(show);
    return paths;
}

std::optional<Documents> sortDocuments(const QStringList &paths, QString *problem)
{
    using namespace CommandLineTexts;
    Documents documents;
    // An empty list skips the loop and gives empty documents, not nullopt;
    // DocumentDropFilter::carried tests for that.
    for (const QString &path : paths) {
        const QFileInfo info(path);
        const char *text = nullptr;
        if (!info.exists())
            text = NoSuchFile;
        else if (!info.isFile())
            text = NotAFile;
        else {
            // The first of each kind is taken; a second is a problem.
            const auto take = [&](QString &slot, const char *second) -> const char * {
                // With maps a and b given, a fills the slot and b finds it taken, so b is the
                // problem; the same file given twice fails likewise.
                if (!slot.isEmpty())
                    return second;
                slot = info.absoluteFilePath();
                return nullptr;
            };
            switch (documentKind(path)) {
            case DocumentKind::Map:
                text = take(documents.map, SecondMap);
                break;
            case DocumentKind::Show:
                text = take(documents.show, SecondShow);
                break;
            case DocumentKind::Unknown:
                text = NotADocument;
                break;
            }
        }
        if (text) {
            if (problem)
                *problem = QString::fromLatin1(text).arg(path);
            return std::nullopt;
        }
    }
    return documents;
}
