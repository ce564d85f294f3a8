/*
 * Prepares the path and bytes of a save and puts them on disk whole or not at all.
 */
#include "controllers/NetworkPageFiles.h"

#include "controllers/NetworkPageConstants.h"

#include <QSaveFile>
#include <QStringList>

namespace NetworkPageFiles {

QString proposedPath(const QString &folder, const QString &name)
{
    // Both arguments are filled in one pass, so a %2 inside the folder stays as it is.
    return QString::fromLatin1(NetworkPageTexts::ProposedPath).arg(folder, name);
}

QByteArray logFileContent(const QString &plainText)
{
    QByteArray content;
    const QStringList lines = plainText.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        // "a\n\nb" becomes "a\nb\n", and an empty text gives no bytes.
        if (line.isEmpty())
            continue;
        content += line.toUtf8();
        content += '\n';
    }
    return content;
}

bool writeReplacing(const QString &path, const QByteArray &content, QString *error)
{
    QSaveFile file(path);
    // A short write counts as failure, so commit() is reached only with the full content written.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()
        || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace NetworkPageFiles
