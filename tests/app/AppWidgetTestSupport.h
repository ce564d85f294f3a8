#pragma once

#include "app/AppConstants.h"
#include "app/ApplicationFonts.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QWidget>

// The application's fonts and style sheet, as start-up installs them, so the
// widgets under test look and measure as they do in the application.
inline void installApplicationLook()
{
    loadApplicationFonts();
    QFile sheet(AppResources::StyleSheet);
    if (sheet.open(QIODevice::ReadOnly | QIODevice::Text))
        qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
}

// Renders the widget offscreen; written as a PNG into LW_SCREENSHOT_DIR when
// that is set (for looking at by hand), never into the source tree.
inline QImage renderWidget(QWidget *widget, const QString &name)
{
    const QImage image = widget->grab().toImage();
    const QByteArray dir = qgetenv("LW_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        image.save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name + QStringLiteral(".png"));
    return image;
}
