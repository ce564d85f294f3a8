#pragma once

#include <QDir>
#include <QString>
#include <QWidget>
#include <QtTest>

// Renders a widget to a PNG when LW_SCREENSHOT_DIR names a folder, so the
// look of each widget can be checked by eye; the tests never depend on it.
inline void saveScreenshot(QWidget *widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("LW_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QTest::qWait(50); // let pending layouts and queued shows run first
    widget->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// Shows a widget offscreen at its natural size, so layouts have run.
inline bool showOffscreen(QWidget *widget)
{
    widget->show();
    return QTest::qWaitForWindowExposed(widget);
}
