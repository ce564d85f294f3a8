/*
 * Keeps one lasting source UUID in the settings store and hands out a process-wide copy of it.
 */
#include "network/SACNCid.h"

#include <QSettings>

#include "network/NetworkConstants.h"

QUuid loadOrCreateSACNCid(QSettings &settings)
{
    // A missing key yields an empty string, which parses to the null UUID just as malformed text
    // does.
    const QUuid stored =
        QUuid::fromString(settings.value(QLatin1String(kSACNCidSettingsKey)).toString());
    if (!stored.isNull())
        return stored;
    const QUuid created = QUuid::createUuid();
    settings.setValue(QLatin1String(kSACNCidSettingsKey), created.toString());
    settings.sync();
    return created;
}

QUuid installationSACNCid()
{
    static const QUuid cid = [] {
        QSettings settings{QString::fromLatin1(kSettingsOrganization),
                           QString::fromLatin1(kSettingsApplication)};
        return loadOrCreateSACNCid(settings);
    }();
    return cid;
}
