/*
 * Completes a file name: "show" with ".map" becomes "show.map".
 */
#include "guicommon/FileExtension.h"

QString FileExtension::ensured(const QString &path, QLatin1String extension)
{
    return path.endsWith(extension) ? path : path + extension;
}
