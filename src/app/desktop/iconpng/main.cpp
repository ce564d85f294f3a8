// Draws an SVG icon at the sizes an icon theme holds: lw_iconpng SVG PREFIX
// SIZE... writes PREFIX-SIZE.png for each size. Run by the build, so that
// the theme's pictures are always those of the icon's one drawing.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 4) {
        std::fputs("Usage: lw_iconpng SVG PREFIX SIZE...\n", stderr);
        return 2;
    }
    QSvgRenderer renderer(arguments.at(1));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "lw_iconpng: %s is no SVG picture\n", qPrintable(arguments.at(1)));
        return 1;
    }
    for (const QString &sizeText : arguments.mid(3)) {
        const int size = sizeText.toInt();
        if (size <= 0)
            return 2;
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        painter.end();
        const QString path = QStringLiteral("%1-%2.png").arg(arguments.at(2), sizeText);
        if (!image.save(path)) {
            std::fprintf(stderr, "lw_iconpng: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
