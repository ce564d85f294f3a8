/*
 * Generates an example map, show and background image from ExampleStage into one folder, with exit
 * code 1 on failure. The show is built in memory before main writes a file, so an error there ends
 * the run early.
 */
#include "ExampleStage.h"

#include "show/ColorEntry.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>

#include <cstdio>

namespace {

bool writeFile(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    // QSaveFile writes to a temporary file that replaces the target only on commit, so a failed
    // open or short write leaves an existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("wrote %s\n", qPrintable(path));
    return true;
}

} // namespace

// Writes the example installation and its show into the folder given (the
// repository's examples/stage by default).
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    registerColorEntryMetaType();
    const QStringList arguments = app.arguments();
    // Argument 0 is the program name; the default is relative to the working directory.
    const QString folder = arguments.size() > 1 ? arguments.at(1) : QStringLiteral("examples/stage");
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(folder));
        return 1;
    }
    const QDir dir(folder);

    QString error;
    const QByteArray show = ExampleStage::showFile(&error);
    if (show.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // The && chain stops at the first failure, but files already written stay.
    const bool written = writeFile(dir.filePath(QLatin1String(ExampleStage::MapFileName)), ExampleStage::mapFile())
            && writeFile(dir.filePath(QLatin1String(ExampleStage::ShowFileName)), show)
            && ExampleStage::backgroundImage().save(dir.filePath(QLatin1String(ExampleStage::BackgroundFileName)));
    return written ? 0 : 1;
}
