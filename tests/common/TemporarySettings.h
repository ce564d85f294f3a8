#pragma once

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

// The settings store and standard paths of one test, in a temporary folder
// that goes with it: a test never reads or writes the user's own settings.
struct TemporarySettings
{
    QTemporaryDir dir;

    TemporarySettings()
    {
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    }
};
