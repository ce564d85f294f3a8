#pragma once

#include "app/AppConstants.h"
#include "app/ApplicationFonts.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QWidget>

#include <cstdlib>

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

// How far apart two colours are: the sum of their channels' differences.
inline int colourDistance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// How often each colour is seen in the image.
inline QHash<QRgb, int> colourCounts(const QImage &image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    }
    return counts;
}

// The colour seen most often: the background of a text.
inline QRgb backgroundOf(const QHash<QRgb, int> &counts)
{
    QRgb background = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > counts.value(background))
            background = it.key();
    }
    return background;
}
