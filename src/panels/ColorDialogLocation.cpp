/*
 * Keeps a dialog corner in the application's QSettings, opened afresh for each read or write.
 */
#include "panels/ColorDialogLocation.h"

#include "guicommon/SettingsKeys.h"

#include <QSettings>
#include <QWidget>

namespace {
QSettings store()
{
    using namespace AppSettings;
    return QSettings(QString::fromLatin1(Organization), QString::fromLatin1(Application));
}
} // namespace

QPoint rememberedColorDialogLocation()
{
    // A missing key gives an invalid QVariant, which toPoint() turns into (0, 0).
    return store().value(QLatin1String(AppSettings::ColorDialogLocation)).toPoint();
}

void rememberColorDialogLocation(const QWidget &dialog, const QPoint &openedAt)
{
    const QPoint corner = dialog.frameGeometry().topLeft();
    if (corner != openedAt)
        store().setValue(QLatin1String(AppSettings::ColorDialogLocation), corner);
}
