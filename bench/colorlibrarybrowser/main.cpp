// The legacy colour-library browser offscreen, shown as a user would have
// it, at N = 1,000, 2,000, 4,000 and 30,000 colours (or the counts given,
// "1000,5000"):
// - paste: N colours of one user list copied and pasted into another, with
//   the target list open;
// - drop: the same N colours dropped there as colours of no list (bare
//   colour keys with names);
// - import: a colour file of one list of N colours imported with the
//   browser's import button;
// - add: N colours added one call at a time (VTColorLibrary::addColor) to an
//   open list that is not saved, as the built-in lists are filled.
// Each time runs until the browser has handled and painted what came in.
// Paste and drop include the one save of the user file at their end; the
// time of that save alone is shown beside them. The library's per-user
// folder is a temporary one.

#include "color/ColorSwatch.h"
#include "color/VTColor.h"
#include "colorpicker/ColorLibraryConstants.h"
#include "colorpicker/VTColorLibrary.h"
#include "colorpicker_legacy/ColorTreeAndFilterWidget.h"
#include "colorpicker_legacy/VTColorLibraryTreeView.h"
#include "colorpicker_legacy/VTColorPicker.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

namespace {

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

VTColorLibrary *library()
{
    return VTColorLibrary::instance();
}

void freshLibrary()
{
    VTColorLibrary::destroyInstance();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QDir(VTColorLibrary::userDataFolder()).removeRecursively();
    library()->setIconProvider(colorSwatchIcon);
    VTColorPickerLib::VTColorPicker::initializeColorLibrary();
}

VTColor colourNumber(int i)
{
    return VTColor::fromRgb(i % 256, (i / 256) % 256, (i * 7) % 256);
}

// Bare colour keys with names, as another program's drag would bring them.
std::unique_ptr<QMimeData> foreignColours(int count)
{
    QStringList keys, names;
    for (int i = 0; i < count; ++i) {
        keys << colourNumber(i).name();
        names << QStringLiteral("Dropped %1").arg(i);
    }
    auto data = std::make_unique<QMimeData>();
    data->setData(QLatin1String(ColorLibraryConstants::ColorKeyMime), keys.join(QLatin1Char(',')).toUtf8());
    data->setData(QLatin1String(ColorLibraryConstants::ColorNameMime), names.join(QLatin1Char(',')).toUtf8());
    return data;
}

// Processor time of this thread: on a busy machine the wall clock also
// counts the time other programs had the processor.
double cpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct Figures
{
    double insertMs;
    double insertCpuMs;
    double saveMs;
};

// Wall and processor time of the work, until the browser has handled and
// painted what it brought.
template<typename Work>
Figures timeShown(VTColorPickerLib::ColorTreeAndFilterWidget &browser, Work &&work)
{
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = cpuMs();
    work();
    QCoreApplication::processEvents();
    browser.repaint();
    return {double(timer.nsecsElapsed()) / 1e6, cpuMs() - cpuStart, 0};
}

// A colour file of one user list, "Imported", of `count` colours.
QString writeColourFile(const QTemporaryDir &folder, int count)
{
    const QString path = folder.filePath(QStringLiteral("Imported.vtcolors"));
    QString text = QStringLiteral("<ColorLibraryList><ColorLibrary name=\"Imported\" isUserLibrary=\"1\">");
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("<Color name=\"Imported %1\" value=\"%2\"/>").arg(i).arg(colourNumber(i).name());
    text += QStringLiteral("</ColorLibrary></ColorLibraryList>");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return path;
}

void showBrowser(VTColorPickerLib::ColorTreeAndFilterWidget &browser)
{
    browser.resize(360, 700);
    browser.show();
    QCoreApplication::processEvents();
}

Figures timeImport(int count)
{
    freshLibrary();
    QTemporaryDir folder;
    const QString path = writeColourFile(folder, count);
    VTColorPickerLib::ColorTreeAndFilterWidget browser;
    browser.setOpenFileChooser([&path](QWidget *, const QString &, const QString &, const QString &) {
        return path;
    });
    showBrowser(browser);
    const Figures figures = timeShown(browser, [&browser] { browser.handleLoadGroupFromFile(); });
    const int imported = library()->rowCount(library()->indexOfList(QStringLiteral("Imported")));
    if (imported != count)
        std::fprintf(stderr, "imported %d of %d\n", imported, count);
    return figures;
}

Figures timeAddColor(int count)
{
    freshLibrary();
    const QString list = QStringLiteral("Generated");
    library()->createColorList(list, false);
    VTColorPickerLib::ColorTreeAndFilterWidget browser;
    showBrowser(browser);
    browser.treeView()->expand(library()->indexOfList(list));
    return timeShown(browser, [&] {
        for (int i = 0; i < count; ++i)
            library()->addColor(colourNumber(i), QStringLiteral("Colour %1").arg(i), {}, list);
    });
}

Figures timeInsert(int count, bool paste)
{
    freshLibrary();
    const QString source = QStringLiteral("Source");
    const QString target = QStringLiteral("Mine");
    library()->createColorList(target, true);
    std::unique_ptr<QMimeData> data;
    if (paste) {
        library()->createColorList(source, true);
        library()->setBatchMode(true);
        for (int i = 0; i < count; ++i)
            library()->addColor(colourNumber(i), QStringLiteral("Colour %1").arg(i), {}, source);
        library()->setBatchMode(false);
        const QModelIndex list = library()->indexOfList(source);
        QModelIndexList colours;
        for (int row = 0; row < library()->rowCount(list); ++row)
            colours << library()->index(row, 0, list);
        data.reset(library()->mimeData(colours));
    } else {
        data = foreignColours(count);
    }
    VTColorPickerLib::ColorTreeAndFilterWidget browser;
    showBrowser(browser);
    VTColorPickerLib::VTColorLibraryTreeView *tree = browser.treeView();
    const QModelIndex list = library()->indexOfList(target);
    tree->expand(list);
    int inserted = 0;
    Figures figures = timeShown(browser, [&] { inserted = tree->insertColors(data.get(), list, paste); });
    if (inserted != count)
        std::fprintf(stderr, "inserted %d of %d\n", inserted, count);
    // The user file the insertion wrote once at its end, written again.
    QElapsedTimer timer;
    timer.start();
    library()->saveUserFile();
    figures.saveMs = double(timer.nsecsElapsed()) / 1e6;
    return figures;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    qSetMessagePattern(QStringLiteral("%{if-warning}%{message}%{endif}"));

    QList<int> counts {1000, 2000, 4000, 30000};
    if (argc > 1) {
        counts.clear();
        for (const QString &n : QString::fromLatin1(argv[1]).split(QLatin1Char(',')))
            counts << n.toInt();
    }
    std::printf("load average %s\n", qPrintable(loadAverage()));
    // Each insertion ends with one save of the user file (the source list's
    // colours and the target's); that save's share is shown beside it.
    std::printf("%8s %10s %10s %10s %10s %10s %10s %10s %10s %10s %10s\n", "colours", "paste ms", "(cpu ms)",
                "(save ms)", "drop ms", "(cpu ms)", "(save ms)", "import ms", "(cpu ms)", "add ms", "(cpu ms)");
    for (int count : counts) {
        const Figures paste = timeInsert(count, true);
        const Figures drop = timeInsert(count, false);
        const Figures import = timeImport(count);
        const Figures add = timeAddColor(count);
        std::printf("%8d %10.1f %10.1f %10.1f %10.1f %10.1f %10.1f %10.1f %10.1f %10.1f %10.1f\n", count,
                    paste.insertMs, paste.insertCpuMs, paste.saveMs, drop.insertMs, drop.insertCpuMs, drop.saveMs,
                    import.insertMs, import.insertCpuMs, add.insertMs, add.insertCpuMs);
        std::fflush(stdout);
    }
    std::printf("load average %s\n", qPrintable(loadAverage()));
    VTColorLibrary::destroyInstance();
    return 0;
}
