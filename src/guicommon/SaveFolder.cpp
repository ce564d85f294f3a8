/*
 * Chooses the folder to propose by comparing canonical paths, so that a symbolic link or ".."
 * cannot disguise a folder in the examples.
 */
#include "guicommon/SaveFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

bool SaveFolder::isInExamples(const QString &folder)
{
    static const QString examples = QFileInfo(QStringLiteral(LW_EXAMPLES_DIR)).canonicalFilePath();
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    // A path that does not exist has no canonical form and counts as outside.
    if (examples.isEmpty() || canonical.isEmpty())
        return false;
    // The slash keeps a sibling such as "examples-old" from matching.
    return canonical == examples || canonical.startsWith(examples + QLatin1Char('/'));
}

QString SaveFolder::proposed()
{
    const QString working = QDir::currentPath();
    if (!isInExamples(working))
        return working;
    // A folder that is not there would be offered as a file name instead.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}
