// The colour library at the sizes users' libraries reach: loading a user file
// of many colours (most sharing one name), the drag data of all of them made
// and read back, as a drag from the library to a fixture does, importing a
// preset file of many lists of one colour each, and closing the library then
// (as the program does when it ends). Not a test: run it by hand on an
// optimised build and read the milliseconds (the preset import's processor
// time beside them, as the machine may be busy). The library lives in a
// temporary home; the user's own is never touched.

#include "../common/LoopProbe.h"
#include "colorpicker/ColorMimeData.h"
#include "colorpicker/VTColorLibrary.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QMimeData>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2)
                                          : QStringLiteral("?");
}

QByteArray userFile(int colours)
{
    QString text = QStringLiteral("<ColorLibraryList><ColorLibrary name=\"Big\" isUserLibrary=\"1\">");
    for (int i = 0; i < colours; ++i)
        text += QStringLiteral("<Color name=\"%1\" value=\"#ff0000\"/>")
                    .arg(i % 2 ? QStringLiteral("Same") : QStringLiteral("Own %1").arg(i));
    text += QStringLiteral("</ColorLibrary></ColorLibraryList>");
    return text.toUtf8();
}

QByteArray presetFile(int lists)
{
    QString text = QStringLiteral("<ColorLibraryList>");
    for (int i = 0; i < lists; ++i)
        text += QStringLiteral("<ColorLibrary name=\"Preset %1\" isUserLibrary=\"0\">"
                               "<Color name=\"Red\" value=\"#ff0000\"/></ColorLibrary>")
                    .arg(i);
    text += QStringLiteral("</ColorLibraryList>");
    return text.toUtf8();
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", QDir(home.path()).filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath(QStringLiteral("config")).toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times the colour library's load and drag data."));
    parser.addHelpOption();
    const QCommandLineOption coloursOption(QStringLiteral("colours"), QStringLiteral("colours (20,000)"),
                                           QStringLiteral("N"), QStringLiteral("20000"));
    parser.addOption(coloursOption);
    const QCommandLineOption listsOption(QStringLiteral("lists"),
                                         QStringLiteral("lists of one colour in a preset file (20,000)"),
                                         QStringLiteral("N"), QStringLiteral("20000"));
    parser.addOption(listsOption);
    parser.process(app);
    const int colours = qMax(1, parser.value(coloursOption).toInt());
    const int lists = qMax(1, parser.value(listsOption).toInt());
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));

    QDir().mkpath(VTColorLibrary::userDataFolder());
    QFile file(VTColorLibrary::userFilePath());
    if (!file.open(QIODevice::WriteOnly) || file.write(userFile(colours)) < 0)
        return 1;
    file.close();

    QElapsedTimer timer;
    timer.start();
    VTColorLibrary *library = VTColorLibrary::instance();
    library->loadLibraryFile(QString());
    const qint64 loadNs = timer.nsecsElapsed();
    const QModelIndex big = library->indexOfList(QStringLiteral("Big"));
    const int loaded = library->rowCount(big);
    QModelIndexList indexes;
    for (int row = 0; row < loaded; ++row)
        indexes << library->index(row, 0, big);

    timer.start();
    std::unique_ptr<QMimeData> data(library->mimeData(indexes));
    const qint64 makeNs = timer.nsecsElapsed();
    timer.start();
    const QList<VTColor> dropped = colorsFromMimeData(data.get());
    const qint64 readNs = timer.nsecsElapsed();

    QTemporaryDir presets;
    QFile preset(presets.filePath(QStringLiteral("many.vtcolors")));
    if (!preset.open(QIODevice::WriteOnly) || preset.write(presetFile(lists)) < 0)
        return 1;
    preset.close();
    const int listsBefore = library->rowCount(library->getRootIndex());
    timer.start();
    const double presetStartMs = threadCpuNs() / 1e6;
    library->loadPresetsFrom(presets.path());
    const qint64 presetNs = timer.nsecsElapsed();
    const double presetCpuMs = threadCpuNs() / 1e6 - presetStartMs;
    const int imported = library->rowCount(library->getRootIndex()) - listsBefore;
    const int listsAtEnd = library->rowCount(library->getRootIndex());
    timer.start();
    VTColorLibrary::destroyInstance();
    const qint64 closeNs = timer.nsecsElapsed();

    std::printf("load average %s\n", qPrintable(loadAverage()));
    std::printf("user library of %d colours loaded: %.1f ms\n", loaded, loadNs / 1e6);
    std::printf("drag data of %lld colours made: %.1f ms, read back (%lld colours): %.1f ms\n",
                qint64(indexes.size()), makeNs / 1e6, qint64(dropped.size()), readNs / 1e6);
    std::printf("preset file of %d lists of one colour imported: %.1f ms (processor %.1f ms)\n", imported,
                presetNs / 1e6, presetCpuMs);
    std::printf("library of %d lists closed: %.1f ms\n", listsAtEnd, closeNs / 1e6);
    return 0;
}
