#include "guicommon/FileExtension.h"

#include <QRegularExpression>

QString FileExtension::ensured(const QString &path, QLatin1String extension)
{
    return path.endsWith(extension) ? path : path + extension;
}

QString FileExtension::ofFilter(const QString &filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
    return pattern.match(filter).captured(1);
}
