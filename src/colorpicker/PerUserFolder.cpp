/*
 * Resolves the per-user data folder afresh per call; mkpath also succeeds when it already exists.
 */
#include "colorpicker/PerUserFolder.h"

#include <QDir>
#include <QStandardPaths>

QString perUserApplicationDataFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!base.isEmpty() && QDir().mkpath(base))
        return base;
    return QDir::homePath();
}
