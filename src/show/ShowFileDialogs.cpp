/*
 * Repeats the save dialog until the user cancels or picks a path that is free, a folder, or
 * approved for replacement.
 */
#include "show/ShowFileDialogs.h"

#include "guicommon/FileExtension.h"
#include "show/ShowFileConstants.h"

#include <QFileInfo>

QString ShowFileDialogs::getSaveFilePath(const QString &caption, const QString &directory,
                                         const QString &filter, QLatin1String extension)
{
    QString start = directory;
    for (;;) {
        const QString chosen = getSaveFileName(caption, start, filter);
        if (chosen.isEmpty())
            return {};
        // Comes before the existence check: with ".sho", choosing "a" must ask about "a.sho".
        const QString path = FileExtension::ensured(chosen, extension);
        const QFileInfo file(path);
        // A folder of that name is not replaced: the write fails and says why.
        if (!file.exists() || file.isDir()
            || askYesNo(caption, QString(ShowFileTexts::ReplaceQuestion).arg(file.fileName())))
            return path;
        // Keeps the name as chosen, before any extension was added.
        start = chosen;
    }
}
