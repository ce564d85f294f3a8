// The side panels' group trees and effect library on a generated
// installation of 100,000 fixtures (about as many groups: one per fixture,
// and the groups of 100, the zones and the two groups of the whole map),
// offscreen:
//  - filling the groups tree from the map's groups as the elements panel
//    follows them, up to the first paint; then one group renamed and one
//    added, each brought in up to the repaint;
//  - search keystrokes in the groups tree and in the effect library, each
//    up to the repaint it causes, also for a table of hostile patterns
//    (240 groups of 100 are named with 10,001 letters for them);
//  - opening the group chooser, up to its first paint.
// --extra-groups N adds N groups of 10 fixtures each (and a zone per 100 of
// them) before the runs, to see how the figures grow with the groups.
// Run it inside a network namespace of its own, as every program here.

#include "../common/HostileSearches.h"
#include "Installation.h"

#include "model/Group.h"
#include "model/MapModel.h"
#include "panels/EffectsTreeView.h"
#include "panels/GroupTreeFollower.h"
#include "panels/SearchExpression.h"
#include "panels/SearchWidget.h"
#include "panels/SelectGroupDialog.h"
#include "panels/TreeViewFilterProxyModel.h"
#include "panels/TreeViewModel.h"
#include "panels/TreeViewWidget.h"
#include "panels/TreeViewWidgetForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int MapFixtures = 100000;
constexpr int LongNames = 240;

double ms(qint64 ns)
{
    return ns / 1e6;
}

// The time from a change to the end of the repaint it causes.
template<typename Change>
qint64 timedRepaint(QWidget *widget, Change change)
{
    QElapsedTimer clock;
    clock.start();
    change();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    widget->repaint();
    return clock.nsecsElapsed();
}

// Every row of the tree's model, at every depth.
int rowsBelow(const QAbstractItemModel &model, const QModelIndex &parent = QModelIndex())
{
    int rows = model.rowCount(parent);
    for (int r = model.rowCount(parent) - 1; r >= 0; --r)
        rows += rowsBelow(model, model.index(r, 0, parent));
    return rows;
}

void addExtraGroups(MapModel &model, int count)
{
    constexpr quint64 FirstExtra = 0x50000000;
    constexpr quint64 FirstExtraZone = 0x60000000;
    const int fixtures = int(model.lights().size());
    QList<quint64> zone;
    for (int g = 0; g < count; ++g) {
        auto *group = new Group(Group::Plain, FirstExtra + quint64(g),
                                QStringLiteral("Ten %1").arg(g + 1));
        QList<quint64> children;
        for (int i = 0; i < 10; ++i)
            children.append(quint64((g * 10 + i) % fixtures + 1));
        group->setChildren(children);
        model.addGroup(group);
        zone.append(group->uid());
        if (zone.size() == 100 || g + 1 == count) {
            auto *nested = new Group(Group::Nested, FirstExtraZone + quint64(g / 100),
                                     QStringLiteral("Hundred tens %1").arg(g / 100 + 1));
            nested->setChildren(zone);
            model.addGroup(nested);
            zone.clear();
        }
    }
}

struct Keystrokes
{
    std::vector<double> ms;
    double worst() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
    double median() const
    {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0 : sorted[sorted.size() / 2];
    }
};

// Types the text into the search field one letter at a time, then takes
// it back the same way.
template<typename Search>
Keystrokes typeAndErase(QWidget *painted, const QString &text, Search search)
{
    Keystrokes k;
    for (int n = 1; n <= text.size(); ++n)
        k.ms.push_back(ms(timedRepaint(painted, [&] { search(text.left(n)); })));
    for (int n = int(text.size()) - 1; n >= 0; --n)
        k.ms.push_back(ms(timedRepaint(painted, [&] { search(text.left(n)); })));
    return k;
}

// The worst keystroke typing the text one letter at a time, or pasting it
// when it is longer than anyone types.
template<typename Search>
double worstKeystroke(QWidget *painted, const QString &text, Search search)
{
    constexpr int Typed = 40;
    if (text.size() > Typed)
        return ms(timedRepaint(painted, [&] { search(text); }));
    Keystrokes k;
    for (int n = 1; n <= text.size(); ++n)
        k.ms.push_back(ms(timedRepaint(painted, [&] { search(text.left(n)); })));
    return k.worst();
}

void keystrokeLine(const char *what, const Keystrokes &k, const char *limit)
{
    std::printf("%-42s median %7.2f ms  worst %7.2f ms  (limit %s)\n", what, k.median(), k.worst(), limit);
}

// Opens the group chooser up to its first paint.
void openChooser(MapModel &model, const char *what)
{
    QElapsedTimer clock;
    clock.start();
    SelectGroupDialog dialog(&model);
    dialog.show();
    QCoreApplication::processEvents();
    dialog.repaint();
    std::printf("%-42s %8.1f ms  (%d top level rows; limit 500 ms)\n", what, ms(clock.nsecsElapsed()),
                dialog.ui()->treeViewWidget->getProxyModel()->rowCount());
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    int extraGroups = 0;
    if (const int at = int(args.indexOf(QStringLiteral("--extra-groups"))); at > 0 && at + 1 < args.size())
        extraGroups = std::max(0, args.at(at + 1).toInt());

    QTemporaryDir dir;
    Installation::Summary summary;
    const QString path = dir.filePath(QStringLiteral("map.map"));
    QFile file(path);
    // The first groups of 100 get names of 10,001 letters, for the hostile searches.
    const QByteArray map = HostileSearches::withLongNames(Installation::mapFile(MapFixtures, &summary), "Fixtures ",
                                                          LongNames);
    if (!file.open(QIODevice::WriteOnly) || file.write(map) < 0) {
        std::fprintf(stderr, "could not write the installation\n");
        return 1;
    }
    file.close();
    MapModel model;
    if (!model.loadMap(path, QStringLiteral("map.map"), QString())) {
        std::fprintf(stderr, "could not load the installation\n");
        return 1;
    }
    addExtraGroups(model, extraGroups);
    const QHash<quint64, Group *> groups = model.groups();
    int treeGroups = 0;
    for (const Group *g : groups)
        treeGroups += g->type() == Group::SingleLight ? 0 : 1;
    std::printf("map: %d fixtures, %lld groups, %d of them groups or nested groups\n",
                int(model.lights().size()), qlonglong(groups.size()), treeGroups);

    openChooser(model, "group chooser opens, first time");

    TreeViewWidget tree;
    tree.resize(260, 900);
    tree.show();
    QCoreApplication::processEvents();
    // The whole map at once, as the panel takes a map that was opened.
    GroupTreeFollower follower(&tree);
    const double fillMs = ms(timedRepaint(&tree, [&] {
        follower.setMapModel(&model);
        follower.update();
    }));
    std::printf("%-42s %8.1f ms  (%d top level rows, %d in all; limit 1000 ms)\n", "groups tree filled from the map",
                fillMs, tree.getProxyModel()->rowCount(), rowsBelow(*tree.getModel()));
    // One change after another, each brought in when the event loop turns.
    Group *renamed = nullptr;
    for (Group *group : groups) {
        if (group->type() != Group::SingleLight && (!renamed || group->uid() < renamed->uid()))
            renamed = group;
    }
    const double renameMs = ms(timedRepaint(&tree, [&] { renamed->setName(QStringLiteral("Renamed")); }));
    std::printf("%-42s %8.1f ms  (limit 200 ms)\n", "groups tree: a group renamed", renameMs);
    const double addMs = ms(timedRepaint(&tree, [&] {
        auto *group = new Group(Group::Nested, 0x70000000, QStringLiteral("One more"));
        group->setChildren({renamed->uid()});
        model.addGroup(group);
    }));
    std::printf("%-42s %8.1f ms  (%d rows in all; limit 200 ms)\n", "groups tree: a group of a group added",
                addMs, rowsBelow(*tree.getModel()));
    QLineEdit *field = tree.ui()->searchWidget->lineEdit();
    auto groupSearch = [&](const QString &text) { field->setText(text); };
    // Closed rows, as the tree starts, and then every row open.
    for (const bool open : {false, true}) {
        if (open) {
            const double expandMs = ms(timedRepaint(&tree, [&] { tree.getTreeView()->expandAll(); }));
            std::printf("%-42s %8.1f ms\n", "groups tree: every row opened", expandMs);
        }
        for (const QString &text : {QStringLiteral("fixtures 99"), QStringLiteral("*zone 1*")}) {
            const QString what = QStringLiteral("groups tree, %1: typing \"%2\"")
                                         .arg(QLatin1String(open ? "open" : "closed"), text);
            keystrokeLine(qPrintable(what), typeAndErase(&tree, text, groupSearch), "200 ms");
        }
    }

    // Hostile patterns: the worst keystroke typing each (one paste for those
    // longer than 40 characters), with the steps its last search pass took.
    tree.getTreeView()->collapseAll();
    std::printf("hostile searches, %d groups named with 10,001 letters:\n", LongNames);
    for (const HostileSearches::Search &hostile : HostileSearches::searches()) {
        const double worst = worstKeystroke(&tree, hostile.text, groupSearch);
        const SearchExpression &search = tree.getProxyModel()->searchExpression();
        std::printf("  groups tree, %-30s worst keystroke %6.1f ms (limit 200); last pass %7lld steps%s; %d top level "
                    "rows\n",
                    hostile.what, worst, (long long)search.passStepsTaken(), search.isTooComplex() ? ", given up" : "",
                    tree.getProxyModel()->rowCount());
    }
    groupSearch(QString());

    openChooser(model, "group chooser opens, after the tree");

    EffectsTreeView library;
    library.resize(260, 700);
    library.show();
    QCoreApplication::processEvents();
    const auto librarySearch = [&](const QString &text) { library.handleSearchTextChanged(text); };
    keystrokeLine("effect library: typing \"*rainbow\"", typeAndErase(&library, QStringLiteral("*rainbow"), librarySearch),
                  "200 ms");
    for (const HostileSearches::Search &hostile : HostileSearches::searches()) {
        std::printf("  effect library, %-30s worst keystroke %6.1f ms (limit 200)\n", hostile.what,
                    worstKeystroke(&library, hostile.text, librarySearch));
    }
    return 0;
}
