#include "ExampleStage.h"
#include "Installation.h"
#include "ShowScript.h"

#include "show/ColorEntry.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QSaveFile>

#include <cstdio>

namespace {

bool writeFile(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("wrote %s\n", qPrintable(path));
    return true;
}

bool makeFolder(const QString &folder)
{
    if (QDir().mkpath(folder))
        return true;
    std::fprintf(stderr, "cannot make %s\n", qPrintable(folder));
    return false;
}

bool writeStage(const QDir &dir)
{
    QString error;
    const QByteArray show = ExampleStage::showFile(&error);
    if (show.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    return writeFile(dir.filePath(QLatin1String(ExampleStage::MapFileName)), ExampleStage::mapFile())
            && writeFile(dir.filePath(QLatin1String(ExampleStage::ShowFileName)), show)
            && ExampleStage::backgroundImage().save(dir.filePath(QLatin1String(ExampleStage::BackgroundFileName)));
}

// The installation and show the frame benchmark plays, at the size asked;
// its pictures are named by their paths on this machine.
bool writeLarge(const QDir &dir, int fixtures)
{
    QString error;
    const QByteArray show = ShowScript::showFile(dir.absoluteFilePath(QStringLiteral("assets")), true, nullptr, &error);
    if (show.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    return writeFile(dir.filePath(QStringLiteral("large.map")), Installation::mapFile(fixtures, nullptr))
            && writeFile(dir.filePath(QStringLiteral("large.sho")), show);
}

} // namespace

// Writes the example installation and its show (examples/stage by default),
// and with --large N a generated installation of N fixtures with its show
// beside it (examples/large).
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    registerColorEntryMetaType();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes the example maps and shows."));
    parser.addHelpOption();
    const QCommandLineOption large(QStringLiteral("large"),
                                   QStringLiteral("Also write a generated installation of N fixtures."),
                                   QStringLiteral("N"));
    parser.addOption(large);
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("Where examples/ is (default examples)."));
    parser.process(app);

    const QString root = parser.positionalArguments().value(0, QStringLiteral("examples"));
    const QString stage = QDir(root).filePath(QStringLiteral("stage"));
    if (!makeFolder(stage) || !writeStage(QDir(stage)))
        return 1;
    if (parser.isSet(large)) {
        bool ok = false;
        const int fixtures = parser.value(large).toInt(&ok);
        if (!ok || fixtures < 1) {
            std::fprintf(stderr, "--large needs a number of fixtures\n");
            return 1;
        }
        const QString folder = QDir(root).filePath(QStringLiteral("large"));
        if (!makeFolder(folder) || !writeLarge(QDir(folder), fixtures))
            return 1;
    }
    return 0;
}
