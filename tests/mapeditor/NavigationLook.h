#pragma once

// The application style sheet over the navigation bar and the background
// balloon in a test, and their pictures for a look by eye: written to the
// folder named by LW_SCREENSHOT_DIR when it is set, nowhere otherwise.

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRect>
#include <QString>

class NavigationLook
{
public:
    NavigationLook()
    {
        QFile sheet(QStringLiteral(":/Lumaweave4/Resources/LW4StyleSheet.qss"));
        if (sheet.open(QIODevice::ReadOnly))
            qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
    }
    ~NavigationLook() { qApp->setStyleSheet(QString()); }
    NavigationLook(const NavigationLook &) = delete;
    NavigationLook &operator=(const NavigationLook &) = delete;

    static bool applied() { return !qApp->styleSheet().isEmpty(); }

    void save(const QImage &image, const char *name) const
    {
        const QString folder = qEnvironmentVariable("LW_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            image.save(QDir(folder).filePath(QLatin1String(name) + QLatin1String(".png")));
    }

    // Whether some pixel of the area has about the colour (antialiased
    // edges blend, so a small distance counts as the same).
    static bool holdsColour(const QImage &image, const QRect &area, const QColor &colour)
    {
        const QRect inside = area.intersected(image.rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (qAbs(c.red() - colour.red()) + qAbs(c.green() - colour.green())
                            + qAbs(c.blue() - colour.blue())
                    < 12)
                    return true;
            }
        }
        return false;
    }
};
