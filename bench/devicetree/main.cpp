// The device tree of the elements panel on the generated installation of
// 100,000 fixtures, offscreen, beside a map view wired to it as the panel
// wires them.
//
// Figures: the tree's share of a real map load (a load with a tree
// listening against one without) and emptying it again; the tree filled
// from the loaded map (the model's slots as the map's load signals call
// them, then the first paint) and the heap it takes per fixture row; search
// keystrokes (typing a fixture's name, a regular expression, a
// wildcard, a pattern that backtracks, clearing), each with the result
// count and a repaint; a table of hostile patterns over them and over 240
// names of 10,001 letters; sort order and sort key changes; selecting a port
// row of 170 fixtures and the map source row of all of them, until the map
// view holds the selection; the map's selection of the same back into the
// tree, and a deselection of half of them. Each sync is split into the
// tree's and the map view's share; the map view's repaint of its 100,000
// items is shown apart. "--grab <file>" saves pictures of the tree, with a
// selected row and with a search.

#include "../common/BenchSetup.h"
#include "../common/HostileSearches.h"
#include "DeviceTreeMapWiring.h"
#include "Installation.h"

#include "mapeditor/MapView.h"
#include "model/DataSupply.h"
#include "model/Light.h"
#include "model/MapModel.h"
#include "panels/DeviceModel.h"
#include "panels/DeviceSortFilterProxyModel.h"
#include "panels/DeviceTreeWidget.h"
#include "panels/DeviceTreeWidgetForm.h"
#include "panels/SearchExpression.h"
#include "panels/SearchWidget.h"
#include "panels/SortDevicesWidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeView>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {
constexpr int MapFixtures = 100000;
constexpr int LongNames = 240;

// Bytes the heap holds for the program: unlike the resident size, it does
// not hide what fills memory freed earlier.
double heapBytes()
{
    return double(mallinfo2().uordblks);
}

double ms(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

// Pending timers and paints done, as the event loop would before the next input.
void settle(DeviceTreeWidget &tree)
{
    QCoreApplication::processEvents();
    tree.getTreeView()->viewport()->repaint();
}

// One selection change timed in its parts: the receiving side's handling of
// the signals that carry the change over, the rest (the side that starts
// it), and the tree's paint afterwards. The map view's own repaint of its
// 100,000 items, which the event loop runs next, is timed apart.
struct SyncTimes
{
    QElapsedTimer timer;
    qint64 receivedAt = 0;
    double receivingMs = 0;
    double doneMs = 0;
    double mapPaintMs = 0;
    double treePaintMs = 0;

    // Before the receiving side's connection to the signal.
    template<typename Sender, typename Signal>
    void before(Sender *sender, Signal signal)
    {
        QObject::connect(sender, signal, [this] { receivedAt = timer.nsecsElapsed(); });
    }
    // After it.
    template<typename Sender, typename Signal>
    void after(Sender *sender, Signal signal)
    {
        QObject::connect(sender, signal, [this] { receivingMs += (timer.nsecsElapsed() - receivedAt) / 1e6; });
    }
    template<typename Change>
    void run(DeviceTreeWidget &tree, Change change)
    {
        receivingMs = 0;
        timer.start();
        change();
        doneMs = ms(timer);
        timer.restart();
        QCoreApplication::processEvents();
        mapPaintMs = ms(timer);
        timer.restart();
        tree.getTreeView()->viewport()->repaint();
        treePaintMs = ms(timer);
    }
    QString text(const char *first, const char *second) const
    {
        return QStringLiteral("%1 %2 ms + %3 %4 ms = %5 ms, the tree's paint %6 ms (limit 200 together); "
                              "the map's paint %7 ms")
                .arg(QLatin1String(first)).arg(doneMs - receivingMs, 0, 'f', 1).arg(QLatin1String(second))
                .arg(receivingMs, 0, 'f', 1).arg(doneMs, 0, 'f', 1).arg(treePaintMs, 0, 'f', 1)
                .arg(mapPaintMs, 0, 'f', 0);
    }
};


// One keystroke's worth: the field's new text, the filter, the count, a paint.
double type(DeviceTreeWidget &tree, const QString &text)
{
    QElapsedTimer timer;
    timer.start();
    tree.ui()->searchWidget->lineEdit()->setText(text);
    settle(tree);
    return ms(timer);
}

QModelIndex proxyRowOf(DeviceTreeWidget &tree, quint64 uid)
{
    return tree.proxyModel()->mapFromSource(tree.model()->findIndexByUid(uid));
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The application's fonts and look, as the program shows the tree.
    BenchSetup::installApplicationLook(app);
    std::printf("machine load at start                %s\n", qPrintable(BenchSetup::loadAverage()));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("map.map"));
    if (!BenchSetup::writeInstallation(path, MapFixtures)) {
        std::fprintf(stderr, "could not write the installation\n");
        return 1;
    }
    // The first fixtures get names of 10,001 letters, for the hostile searches.
    {
        QFile file(path);
        QByteArray map;
        if (file.open(QIODevice::ReadOnly))
            map = file.readAll();
        file.close();
        if (map.isEmpty() || !file.open(QIODevice::WriteOnly)
            || file.write(HostileSearches::withLongNames(map, "Fixture ", LongNames)) < 0) {
            std::fprintf(stderr, "could not write the long names\n");
            return 1;
        }
    }

    // The real road: a load with a tree listening, against one without.
    double plainLoad = 0;
    double treeLoad = 0;
    double clearMs = 0;
    {
        MapModel plain;
        QElapsedTimer timer;
        timer.start();
        plain.loadMap(path, QStringLiteral("map.map"), QString());
        plainLoad = ms(timer);
        MapModel listened;
        DeviceTreeWidget tree;
        tree.resize(300, 900);
        tree.show();
        tree.model()->setMapModel(&listened);
        QCoreApplication::processEvents();
        timer.restart();
        listened.loadMap(path, QStringLiteral("map.map"), QString());
        settle(tree);
        treeLoad = ms(timer);
        timer.restart();
        tree.handleMapCleared();
        settle(tree);
        clearMs = ms(timer);
    }
    std::printf("map load without a tree %.0f ms, with the tree listening %.0f ms: the tree's share %.0f ms"
                " (limit 1000); emptying the tree %.0f ms\n", plainLoad, treeLoad, treeLoad - plainLoad, clearMs);

    MapModel model;
    if (!model.loadMap(path, QStringLiteral("map.map"), QString())) {
        std::fprintf(stderr, "could not load the installation\n");
        return 1;
    }
    MapView view;
    view.resize(1200, 900);
    view.show();
    view.setMapModel(&model, 40);
    view.handleLoadedLightsMap(model.lights());

    DeviceTreeWidget tree;
    tree.resize(300, 900);
    tree.show();
    QCoreApplication::processEvents();
    SyncTimes toMap;
    toMap.before(&tree, &DeviceTreeWidget::signalFixtureSelectionChanged);
    SyncTimes toTree;
    toTree.before(&view, &MapView::signalSelectFixtures);
    DeviceTreeMapWiring::connect(tree, view);
    toMap.after(&tree, &DeviceTreeWidget::signalFixtureSelectionChanged);
    toTree.after(&view, &MapView::signalSelectFixtures);
    DeviceModel *devices = tree.model();
    devices->setMapModel(&model);

    // The slots in the order a load calls them: interfaces, then fixtures
    // in file order (the generator numbers them so).
    QList<quint64> supplies = model.dataSupplies().keys();
    QList<quint64> lights = model.lights().keys();
    std::sort(supplies.begin(), supplies.end());
    std::sort(lights.begin(), lights.end());
    const double before = heapBytes();
    QElapsedTimer timer;
    timer.start();
    for (quint64 uid : supplies)
        devices->handleNewDataSupply(uid);
    for (quint64 uid : lights)
        devices->handleNewLight(uid);
    const double fillMs = ms(timer);
    timer.restart();
    settle(tree);
    const double paintMs = ms(timer);
    const double after = heapBytes();
    std::printf("tree filled with %lld fixtures        %.0f ms, first paint %.0f ms (limit 1000 together)\n",
                (long long)(lights.size()), fillMs, paintMs);
    std::printf("memory per fixture row           %.0f bytes\n", (after - before) / lights.size());

    // Search keystrokes.
    const QString name = model.getLight(lights.at(lights.size() * 3 / 4))->name();
    double worstTyping = 0;
    QString worstPrefix;
    for (int length = 1; length <= name.size(); ++length) {
        const double t = type(tree, name.left(length));
        if (t > worstTyping) {
            worstTyping = t;
            worstPrefix = name.left(length);
        }
    }
    std::printf("typing \"%s\": worst keystroke %.0f ms at \"%s\" (limit 200); label \"%s\"\n", qPrintable(name),
                worstTyping, qPrintable(worstPrefix), qPrintable(tree.ui()->sortWidget->ui()->searchResultsLabel->text()));
    for (const QString &text : {QStringLiteral("Fixture 1[0-9]{4}$"), QStringLiteral("Fixture 5*"),
                                QStringLiteral("node 1"), QStringLiteral("zzz"), QStringLiteral("(a+)+$"),
                                QStringLiteral("(.*.*)*x"), QStringLiteral("(x"), QString()}) {
        const double t = type(tree, text);
        std::printf("search \"%s\"%*s %.0f ms (limit 200); label \"%s\"\n", qPrintable(text),
                    int(std::max<qsizetype>(0, 22 - text.size())), "", t,
                    qPrintable(tree.ui()->sortWidget->ui()->searchResultsLabel->text()));
    }

    // Hostile patterns: the worst keystroke typing each (one paste for those
    // longer than 40 characters), with the steps its last search pass took.
    std::printf("hostile searches over %d fixtures, %d of them named with 10,001 letters:\n", MapFixtures,
                LongNames);
    for (const HostileSearches::Search &hostile : HostileSearches::searches()) {
        double worst = 0;
        constexpr int Typed = 40;
        if (hostile.text.size() > Typed)
            worst = type(tree, hostile.text);
        for (int n = 1; n <= hostile.text.size() && hostile.text.size() <= Typed; ++n)
            worst = std::max(worst, type(tree, hostile.text.left(n)));
        const SearchExpression &search = tree.proxyModel()->searchExpression();
        std::printf("  %-30s worst keystroke %6.1f ms (limit 200); last pass %7lld steps%s; label \"%s\"\n",
                    hostile.what, worst, (long long)search.passStepsTaken(),
                    search.isTooComplex() ? ", given up" : "",
                    qPrintable(tree.ui()->sortWidget->ui()->searchResultsLabel->text()));
    }
    type(tree, QString());

    // Sort order and key, without and with a search.
    QCheckBox *order = tree.ui()->sortWidget->ui()->sortOrderCheckBox;
    for (const QString &search : {QString(), QStringLiteral("Fixture 1")}) {
        type(tree, search);
        tree.getTreeView()->expand(tree.proxyModel()->index(0, 0));
        settle(tree);
        timer.restart();
        order->setChecked(false);
        settle(tree);
        const double descending = ms(timer);
        timer.restart();
        order->setChecked(true);
        settle(tree);
        const double ascending = ms(timer);
        timer.restart();
        tree.ui()->sortWidget->onSortFixturesNameType();
        settle(tree);
        const double byName = ms(timer);
        tree.ui()->sortWidget->onSortFixturesDMX();
        settle(tree);
        std::printf("sort %s: descending %.0f ms, ascending %.0f ms, fixtures by name %.0f ms (limit 200)\n",
                    search.isEmpty() ? "without a search" : "with a search", descending, ascending, byName);
    }
    type(tree, QString());

    // Tree to map: a port row of 170 fixtures, then the map source row.
    QItemSelectionModel *selection = tree.getTreeView()->selectionModel();
    const QModelIndex port = proxyRowOf(tree, lights.first()).parent();
    toMap.run(tree, [&] { selection->select(port, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows); });
    std::printf("port row of %d fixtures to the map: %s; %d selected on the map\n",
                tree.model()->rowCount(tree.proxyModel()->mapToSource(port)),
                qPrintable(toMap.text("tree", "map")), view.selectedCount());
    const QModelIndex source = tree.proxyModel()->index(0, 0);
    toMap.run(tree, [&] { selection->select(source, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows); });
    std::printf("map source row to the map: %s; %d selected on the map, %lld rows in the tree\n",
                qPrintable(toMap.text("tree", "map")), view.selectedCount(),
                (long long)(tree.selectedFixtureIds().size()));
    toMap.run(tree, [&] { selection->clearSelection(); });
    std::printf("  clearing that selection in the tree: %s; %d selected on the map\n",
                qPrintable(toMap.text("tree", "map")), view.selectedCount());

    // Map to tree: the same fixtures selected on the map.
    DataSupply *first = model.getDataSupply(supplies.first());
    const QList<quint64> portLights = first->lightsOnPort(first->portNumber(0));
    toTree.run(tree, [&] { view.setLightsSelected(portLights, true, true); });
    std::printf("map selection of %lld fixtures to the tree: %s; %lld rows selected\n",
                (long long)(portLights.size()), qPrintable(toTree.text("map", "tree")),
                (long long)(tree.selectedFixtureIds().size()));
    view.handleClearToolSelection();
    settle(tree);
    toTree.run(tree, [&] { view.setLightsSelected(lights, true, true); });
    std::printf("map selection of %lld fixtures to the tree: %s; %lld rows selected\n", (long long)(lights.size()),
                qPrintable(toTree.text("map", "tree")), (long long)(tree.selectedFixtureIds().size()));
    SyncTimes deselect;
    deselect.before(&view, &MapView::signalDeselectFixtures);
    QObject::connect(&view, &MapView::signalDeselectFixtures, &tree, &DeviceTreeWidget::deselectLights);
    deselect.after(&view, &MapView::signalDeselectFixtures);
    const QList<quint64> half = lights.mid(0, lights.size() / 2);
    deselect.run(tree, [&] { view.setLightsSelected(half, false, true); });
    std::printf("map deselection of %lld of them to the tree: %s; %lld rows selected\n", (long long)(half.size()),
                qPrintable(deselect.text("map", "tree")), (long long)(tree.selectedFixtureIds().size()));
    timer.restart();
    view.handleClearToolSelection();
    const double cleared = ms(timer);
    settle(tree);
    std::printf("  clearing it on the map %.0f ms, with both paints %.0f ms; %lld rows selected\n", cleared,
                ms(timer), (long long)(tree.selectedFixtureIds().size()));

    // Alt+Right and Alt+Left on the map source row: every row below opens
    // and closes.
    {
        QTreeView *rows = tree.getTreeView();
        rows->collapseAll();
        // Current without being selected, as a keyboard move with Ctrl leaves it.
        rows->selectionModel()->setCurrentIndex(tree.proxyModel()->index(0, 0), QItemSelectionModel::NoUpdate);
        rows->setFocus();
        QKeyEvent open(QEvent::KeyPress, Qt::Key_Right, Qt::AltModifier);
        timer.restart();
        QCoreApplication::sendEvent(rows, &open);
        settle(tree);
        const double opened = ms(timer);
        QKeyEvent close(QEvent::KeyPress, Qt::Key_Left, Qt::AltModifier);
        timer.restart();
        QCoreApplication::sendEvent(rows, &close);
        settle(tree);
        std::printf("Alt+Right on the map source row, every row open: %.0f ms; Alt+Left %.0f ms (limit 200)\n",
                    opened, ms(timer));
        rows->expand(tree.proxyModel()->index(0, 0));
    }

    const int grabAt = int(QCoreApplication::arguments().indexOf(QStringLiteral("--grab")));
    if (grabAt > 0 && grabAt + 1 < QCoreApplication::arguments().size()) {
        const QString picture = QCoreApplication::arguments().at(grabAt + 1);
        QTreeView *view = tree.getTreeView();
        view->expand(tree.proxyModel()->index(0, 0));
        const QModelIndex supply = tree.proxyModel()->index(0, 0, tree.proxyModel()->index(0, 0));
        view->expand(supply);
        view->expand(tree.proxyModel()->index(0, 0, supply));
        selection->select(tree.proxyModel()->index(2, 0, tree.proxyModel()->index(0, 0, supply)),
                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        settle(tree);
        tree.grab().save(picture);
        type(tree, QStringLiteral("Fixture 12"));
        view->expandAll();
        settle(tree);
        tree.grab().save(QString(picture).replace(QStringLiteral(".png"), QStringLiteral("-search.png")));
    }
    std::printf("machine load at end                  %s\n", qPrintable(BenchSetup::loadAverage()));
    return 0;
}
