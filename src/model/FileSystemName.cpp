#include "model/FileSystemName.h"

#include <QDir>

namespace FileSystemName {

namespace {
constexpr QChar ResourcePrefix(u':');
constexpr QLatin1String HereFolder("./");
} // namespace

QString path(const QString &name)
{
    return name.startsWith(ResourcePrefix) ? HereFolder + name : name;
}

QString in(const QDir &folder, const QString &name)
{
    return QDir::cleanPath(folder.absoluteFilePath(path(name)));
}

bool isAbsolute(const QString &name)
{
    return QDir::isAbsolutePath(path(name));
}

} // namespace FileSystemName
