// The elements panel of the main window on the generated installation of
// 100,000 fixtures (a single-light group per fixture, 1,000 groups of 100,
// 100 zones and two groups of the whole map), offscreen, with the
// application's look:
//  - the map's load through the main window, the panel's group tree filled
//    as one change, and the time from the open until the Groups tree shows
//    its rows and has painted them, with its rows counted against the map's
//    groups (each group stands in one row);
//  - switching between the Devices and Groups tabs, up to the repaint;
//  - "All Nodes", "All Rows" and "All Columns" generated, each up to the
//    tree's repaint, and each undone;
//  - the 1,000 groups of 100 selected in the tree and deleted in one step
//    through the main window's delete command, and that step undone.
// --map FILE opens that map instead (examples/large/large.map, as
// tools/make-examples.sh --large 100000 writes it, is the same installation);
// --open-only stops after the open, for a profiler; --reopen then opens the
// map a second time over the first, timed.
// Run it inside a network namespace of its own, as every program here.

#include "../common/AnsweringDialogs.h"
#include "../common/BenchSetup.h"
#include "Installation.h"

#include "app/HugePageHeap.h"
#include "app/Lumaweave4.h"
#include "app/Lumaweave4Form.h"
#include "app/MainWindowDialogs.h"
#include "model/Group.h"
#include "model/MapModel.h"
#include "panels/CreateGroupDialog.h"
#include "panels/ElementsWidget.h"
#include "panels/ElementsWidgetForm.h"
#include "panels/GenerateGroupsDialog.h"
#include "panels/SelectGroupDialog.h"
#include "panels/TreeViewFilterProxyModel.h"
#include "panels/TreeViewModel.h"
#include "panels/TreeViewWidget.h"
#include "undo/UndoFramework.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <QUndoStack>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include <sys/resource.h>
#include <time.h>

namespace {

constexpr int MapFixtures = 100000;

// Every question answered at once: the map to open, yes to deleting.
class FixedDialogs : public AnsweringDialogs
{
public:
    QString mapPath;
    QString savePath;

    QString getOpenFileName(const QString &, const QString &, const QString &) override { return mapPath; }
    QString getSaveFileName(const QString &, const QString &, const QString &) override { return savePath; }
};

double ms(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

// A change up to the window's repaint, with what the event loop runs first.
double timed(QWidget *window, const std::function<void()> &change)
{
    QElapsedTimer timer;
    timer.start();
    change();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    window->repaint();
    return ms(timer);
}

double threadCpuMs()
{
    timespec cpu {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    return double(cpu.tv_sec) * 1e3 + double(cpu.tv_nsec) / 1e6;
}

void line(const char *what, double value, const char *limit)
{
    std::printf("%-52s %9.1f ms  (limit %s)\n", what, value, limit);
}

// Every row of the tree's model, at every depth.
int rowsBelow(const QAbstractItemModel &model, const QModelIndex &parent = QModelIndex())
{
    int rows = model.rowCount(parent);
    for (int r = model.rowCount(parent) - 1; r >= 0; --r)
        rows += rowsBelow(model, model.index(r, 0, parent));
    return rows;
}

int treeGroupCount(const MapModel &model)
{
    int count = 0;
    const QHash<quint64, Group *> groups = model.groups();
    for (const Group *group : groups)
        count += group->type() == Group::SingleLight ? 0 : 1;
    return count;
}

} // namespace

int main(int argc, char **argv)
{
    // The heap as the program has it.
    HugePageHeap::restartWithHugePages(argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchSetup::installApplicationLook(app);
    std::printf("machine load at start %s\n", qPrintable(BenchSetup::loadAverage()));

    QTemporaryDir dir;
    FixedDialogs dialogs;
    const QStringList args = app.arguments();
    if (const int at = int(args.indexOf(QStringLiteral("--map"))); at > 0 && at + 1 < args.size()) {
        dialogs.mapPath = BenchSetup::fromStartFolder(args.at(at + 1));
    } else {
        dialogs.mapPath = dir.filePath(QStringLiteral("map.map"));
        if (!BenchSetup::writeInstallation(dialogs.mapPath, MapFixtures)) {
            std::fprintf(stderr, "could not write the installation\n");
            return 1;
        }
    }

    Lumaweave4 window(nullptr, &dialogs);
    window.resize(1600, 1000);
    window.show();
    QCoreApplication::processEvents();
    ElementsWidget *panel = window.elementsWidget();
    const ElementsWidgetForm *form = panel->ui();
    MapModel *model = window.mapModel();
    QUndoStack *history = UndoFramework::instance()->history(UndoFramework::LayoutPage);

    // From the open until the Groups tree shows its rows and has painted
    // them: what the user waits for before the tree can be used.
    QTreeView *groupsView = panel->groupsTree()->getTreeView();
    QElapsedTimer untilUsable;
    rusage beforeOpen {};
    getrusage(RUSAGE_THREAD, &beforeOpen);
    const double openCpuBeforeMs = threadCpuMs();
    untilUsable.start();
    const double loadMs = timed(&window, [&] { window.loadMapFile(dialogs.mapPath); });
    while (panel->groupsTree()->getProxyModel()->rowCount() == 0 && treeGroupCount(*model) > 0
           && untilUsable.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    groupsView->viewport()->repaint();
    const double usableMs = ms(untilUsable);
    std::printf("map: %d fixtures, %lld groups, %d of them groups or nested groups; %d top level rows, %d rows in "
                "all\n",
                int(model->lights().size()), qlonglong(model->groups().size()), treeGroupCount(*model),
                panel->groupsTree()->getProxyModel()->rowCount(), rowsBelow(*panel->groupsTree()->getModel()));
    line("map load through the main window", loadMs, "none");
    line("map open to a usable Groups tree", usableMs, "none");
    {
        // Fresh memory is filled with zeros by the system as the open first
        // touches it: on some machines that is most of what varies.
        rusage afterOpen {};
        getrusage(RUSAGE_THREAD, &afterOpen);
        const double systemMs = double(afterOpen.ru_stime.tv_sec - beforeOpen.ru_stime.tv_sec) * 1e3
                + double(afterOpen.ru_stime.tv_usec - beforeOpen.ru_stime.tv_usec) / 1e3;
        const double cpuMs = threadCpuMs() - openCpuBeforeMs;
        std::printf("  the GUI thread's processor time in it %.1f ms: %.1f ms its own, %.1f ms in the system\n", cpuMs,
                    cpuMs - systemMs, systemMs);
    }
    // The same map opened again over the open one: its teardown, then the
    // open (the question about unsaved changes does not come: it is saved).
    if (args.contains(QStringLiteral("--reopen"))) {
        const double againMs = timed(&window, [&] { window.loadMapFile(dialogs.mapPath); });
        line("map opened again over the open one", againMs, "none");
    }
    // Without the teardown, so that a profile holds the open alone.
    if (args.contains(QStringLiteral("--open-only"))) {
        std::fflush(stdout);
        std::_Exit(0);
    }

    // Save As into the temporary folder: the action's own time on the GUI
    // thread (the map's snapshot), then until the window's writer thread has
    // written the file and the window shows it saved.
    dialogs.savePath = dir.filePath(QStringLiteral("saved.map"));
    // Right after the open: the action first waits for what is left of the
    // writer thread's readying of the snapshot's memory.
    QElapsedTimer saving;
    saving.start();
    rusage beforeAction {};
    getrusage(RUSAGE_THREAD, &beforeAction);
    const double cpuBeforeMs = threadCpuMs();
    window.ui()->actionSave_Map_As->trigger();
    const double saveActionMs = ms(saving);
    const double saveActionCpuMs = threadCpuMs() - cpuBeforeMs;
    rusage afterAction {};
    getrusage(RUSAGE_THREAD, &afterAction);
    const bool written = window.finishMapWrites();
    const double savedMs = ms(saving);
    if (!written || !window.isMapSaved()) {
        std::fprintf(stderr, "the map was not saved\n");
        return 1;
    }
    line("map save: the action on the GUI thread", saveActionMs, "50 ms");
    // Where the writer shares the GUI thread's processor (taskset -c N), it
    // may start within the action: the GUI thread's own share is this.
    line("  of which the GUI thread's processor time", saveActionCpuMs, "50 ms");
    std::printf("  (%.1f ms of it in the system, %ld page faults)\n",
                double(afterAction.ru_stime.tv_sec - beforeAction.ru_stime.tv_sec) * 1e3
                        + double(afterAction.ru_stime.tv_usec - beforeAction.ru_stime.tv_usec) / 1e3,
                afterAction.ru_minflt - beforeAction.ru_minflt + afterAction.ru_majflt - beforeAction.ru_majflt);
    line("map save: until the file is written", savedMs, "none");

    // Tab switches, a few rounds: the first visit of each page lays it out.
    std::vector<double> devices;
    std::vector<double> groups;
    for (int round = 0; round < 5; ++round) {
        devices.push_back(timed(&window, [&] { form->devicesButton->click(); }));
        groups.push_back(timed(&window, [&] { form->groupsButton->click(); }));
    }
    line("switch to the Devices tab, first", devices.front(), "100 ms");
    line("switch to the Devices tab, worst after", *std::max_element(devices.begin() + 1, devices.end()), "100 ms");
    line("switch to the Groups tab, first", groups.front(), "100 ms");
    line("switch to the Groups tab, worst after", *std::max_element(groups.begin() + 1, groups.end()), "100 ms");

    // Generation and undo, each one step on the Layout page's history.
    const struct
    {
        const char *what;
        const char *undoWhat;
        void (ElementsWidget::*generate)();
        const char *limit;
        const char *undoLimit;
    } generations[] = {
        {"\"All Rows\" generated", "\"All Rows\" undone", &ElementsWidget::generateAllRowsGroup, "2000 ms", "1000 ms"},
        {"\"All Columns\" generated", "\"All Columns\" undone", &ElementsWidget::generateAllColumnsGroup, "2000 ms",
         "1000 ms"},
        {"\"All Nodes\" generated", "\"All Nodes\" undone", &ElementsWidget::generateAllNodesGroup, "none", "none"},
    };
    for (const auto &generation : generations) {
        const int before = history->count();
        line(generation.what, timed(&window, [&] { (panel->*generation.generate)(); }), generation.limit);
        if (history->count() != before + 1)
            std::fprintf(stderr, "expected one undo step, got %d\n", history->count() - before);
        line(generation.undoWhat, timed(&window, [&] { history->undo(); }), generation.undoLimit);
        line("  and redone", timed(&window, [&] { history->redo(); }), "none");
    }

    // A thousand more groups of ten fixtures, each at the top level of the
    // tree, selected there and deleted in one step.
    constexpr int Extra = 1000;
    constexpr quint64 FirstExtra = 0x50000000;
    TreeViewWidget *tree = panel->groupsTree();
    const double addMs = timed(&window, [&] {
        for (int g = 0; g < Extra; ++g) {
            auto *group = new Group(Group::Plain, FirstExtra + quint64(g), QStringLiteral("Ten %1").arg(g + 1));
            QList<quint64> children;
            for (int i = 0; i < 10; ++i)
                children.append(quint64((g * 10 + i) % MapFixtures + 1));
            group->setChildren(children);
            model->addGroup(group);
        }
    });
    std::printf("%d groups of ten added in %.1f ms\n", Extra, addMs);
    QItemSelection selection;
    for (int g = 0; g < Extra; ++g) {
        const QModelIndex row = tree->getProxyModel()->mapFromSource(
                tree->getModel()->findIndexByUid(FirstExtra + quint64(g)));
        if (row.isValid())
            selection.select(row, row);
    }
    const double selectMs = timed(&window, [&] {
        tree->getTreeView()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    });
    std::printf("%d groups selected in the tree in %.1f ms\n", int(panel->getSelectedGroupIds().size()), selectMs);
    const int before = history->count();
    const int groupsBefore = int(model->groups().size());
    line("1,000 groups deleted in one step",
         timed(&window, [&] { window.deleteGroups(panel->getSelectedGroupIds()); }), "1000 ms");
    std::printf("  %d groups gone, %d undo step(s)\n", groupsBefore - int(model->groups().size()),
                history->count() - before);
    line("  and undone", timed(&window, [&] { history->undo(); }), "none");
    return 0;
}
