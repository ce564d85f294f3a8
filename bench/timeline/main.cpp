// The timeline dock at the size of a large show, offscreen:
//  - opening a show of 2,000 effects on 200 rows into the timeline;
//  - repainting after a zoom step and after a scroll step;
//  - the steps of a block drag;
//  - the playhead moving on a playing show while the frame clock keeps
//    its 40 frames per second (deviation of each frame's start from the
//    nominal grid, and frames dropped).
// With --memory: the memory a long show keeps as it is scrolled through
// (ScrollMemory.h).
// Run it inside a network namespace of its own, as every program here.

#include "../common/FrameStartProbe.h"
#include "../common/TimelineWindow.h"
#include "FrameStatistics.h"
#include "ScrollMemory.h"
#include "ShowEditingSession.h"
#include "ShowTestMap.h"

#include "model/MapModel.h"
#include "show/Effect.h"
#include "show/EffectEngine.h"
#include "show/EffectFactory.h"
#include "show/LightDataSenders.h"
#include "show/MetaEffect.h"
#include "show/RowData.h"
#include "show/Show.h"
#include "show/ShowFile.h"
#include "show/TimelineRows.h"
#include "timeline/TimelineDockWidget.h"
#include "timeline/TimelineLocation.h"
#include "timeline/TimelineStripWidget.h"
#include "timeline/TimelineTitleWidget.h"
#include "timeline/TimelineWidget.h"
#include "timeline/EffectWidgetGraphicItem.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsView>
#include <QMainWindow>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Rows = 200;
constexpr int EffectsPerRow = 10;
constexpr int FrameIntervalMs = 25;

Spread spreadOf(std::vector<qint64> ns)
{
    return Spread::ofNs(std::move(ns));
}

void line(const char *what, const Spread &s, const char *limit)
{
    std::printf("%-34s median %8.3f ms  p99 %8.3f ms  max %8.3f ms  (limit %s)\n", what, s.median,
                s.p99, s.max, limit);
}

// The time from a change to the end of the repaint it causes: the widgets
// ask for their own repaints, which the event loop then paints.
template<typename Change>
qint64 timedRepaint(QElapsedTimer &clock, Change change)
{
    clock.restart();
    change();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return clock.nsecsElapsed();
}

void moveHeld(QWidget *target, const QPoint &pos)
{
    QMouseEvent move(QEvent::MouseMove, pos, target->mapToGlobal(pos), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
}

void mouse(QWidget *target, QEvent::Type type, const QPoint &pos)
{
    QMouseEvent event(type, pos, target->mapToGlobal(pos), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int seconds = 10;
    const QStringList args = app.arguments();
    if (ScrollMemory::asked(args))
        return ScrollMemory::run(app);
    const int at = int(args.indexOf(QStringLiteral("--seconds")));
    if (at > 0 && at + 1 < args.size())
        seconds = std::max(3, args.at(at + 1).toInt());

    TimelineWindow bench(Rows);
    MapModel &model = bench.model;
    Show &show = bench.show;
    QMainWindow &window = bench.window;
    TimelineDockWidget *dock = bench.dock;

    // The show's effects, as a show file brings them.
    QElapsedTimer clock;
    clock.start();
    QList<QList<quint64>> ids(Rows);
    for (int row = 0; row < Rows; ++row) {
        const quint64 group = ShowTestMap::FirstLight + quint64(row);
        for (int i = 0; i < EffectsPerRow; ++i) {
            Effect *e = createEffect(QStringLiteral("Fixed Color"), &model, nullptr);
            const quint32 begin = quint32((i * 20 + row % 7) * 1000);
            e->setGroupId(group);
            e->setPriority(Rows - row);
            e->setBegin(int(begin));
            e->setEnd(int(begin + 15000));
            e->setStartFixedTime(begin);
            e->setEndFixedTime(15000);
            e->resolveTargets();
            show.addLoadedEffect(e);
            ids[row].append(quint64(e->eid()));
        }
    }
    const double effectsMs = clock.nsecsElapsed() / 1e6;

    // Opening into the timeline: rows (all at once, as a show file's come),
    // blocks, the sort and the first paint.
    QList<ShowFileRow> fileRows;
    for (int row = 0; row < Rows; ++row)
        fileRows.append({QUuid::createUuid(), ShowTestMap::FirstLight + quint64(row), Rows - row, ids[row]});
    clock.restart();
    show.addRowsFromFile(fileRows);
    const double rowsMs = clock.nsecsElapsed() / 1e6;
    show.processEffectPriorities();
    const double blocksMs = clock.nsecsElapsed() / 1e6;
    show.updateEndTime();
    dock->repaint();
    std::printf("  rows %.1f ms, blocks and sort %.1f ms, first paint %.1f ms\n", rowsMs,
                blocksMs - rowsMs, clock.nsecsElapsed() / 1e6 - blocksMs);
    QCoreApplication::processEvents();
    const double openMs = clock.nsecsElapsed() / 1e6;
    TimelineWidget *view = dock->effectView();
    std::printf("show: %d effects on %d rows; %d blocks, %lld rows listed\n", Rows * EffectsPerRow,
                Rows, int(view->allBlocks().size()), qint64(timelineRows.size()));
    std::printf("%-34s %8.1f ms  (effects made before: %.1f ms; limit 1000 ms)\n",
                "open into the timeline", openMs, effectsMs);

    // Zoom steps, each with its repaint.
    QSlider *slider = dock->titleBar()->zoomSlider();
    std::vector<qint64> zoom;
    for (int round = 0; round < 3; ++round) {
        for (int v : {6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 8, 7})
            zoom.push_back(timedRepaint(clock, [&] { slider->setValue(v); }));
    }
    line("zoom step + repaint", spreadOf(zoom), "16 ms");
    std::vector<qint64> whole;
    for (int i = 0; i < 20; ++i)
        whole.push_back(timedRepaint(clock, [&] { dock->repaint(); }));
    line("(whole dock repainted)", spreadOf(whole), "-");

    // Scroll steps: along the time and down the rows.
    QScrollBar *bar = dock->horizontalScrollBar();
    QScrollBar *rows = dock->location()->verticalBar();
    std::vector<qint64> scroll;
    for (int i = 0; i < 60; ++i) {
        scroll.push_back(
            timedRepaint(clock, [&] { bar->setValue(bar->value() + (i < 30 ? 37 : -37)); }));
        scroll.push_back(
            timedRepaint(clock, [&] { rows->setValue(rows->value() + (i < 30 ? 80 : -80)); }));
    }
    line("scroll step + repaint", spreadOf(scroll), "16 ms");

    // A block dragged along its row and back, each step painted.
    bar->setValue(0);
    rows->setValue(0);
    QCoreApplication::processEvents();
    QWidget *viewport = view->view()->viewport();
    const QPoint start(int(view->msToX(7000)), int(dock->location()->rowToY(0)) + 10);
    mouse(viewport, QEvent::MouseButtonPress, start);
    std::vector<qint64> dragSteps;
    for (int i = 1; i <= 120; ++i) {
        const int dx = i <= 60 ? i : 120 - i;
        dragSteps.push_back(timedRepaint(clock, [&] { moveHeld(viewport, start + QPoint(dx, 0)); }));
    }
    mouse(viewport, QEvent::MouseButtonRelease, start);
    line("block drag step + repaint", spreadOf(dragSteps), "one pointer event, 16 ms");

    // Playing: the playhead moves and the timeline repaints on the GUI
    // thread while the frame clock runs.
    EffectEngine *engine = show.engine();
    FrameStartProbe probe(clock, engine->drift());
    MetaEffect *root = show.rootEffect();
    engine->removeEffect(root);
    engine->addEffect(&probe);
    engine->addEffect(root);
    int playheadMoves = 0;
    QObject::connect(dock->ruler()->playhead(), &Playhead::playheadMoved,
                     [&playheadMoves] { ++playheadMoves; });
    // For comparison: the same run without a timeline on screen.
    if (args.contains(QStringLiteral("--hidden")))
        window.hide();
    clock.restart();
    show.setSeekTime(0);
    show.play();
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    app.exec();
    show.pause();
    engine->removeEffect(&probe);
    const TimerFigures timer = TimerFigures::from(probe.starts, probe.accumulators, FrameIntervalMs);
    std::printf("playing %d s: %d playhead moves, view scrolled to %d px\n", seconds,
                playheadMoves, bar->value());
    std::printf("frame clock after %d warm-up frames: %d frames, deviation median %.3f ms p99 "
                "%.3f ms max %.3f ms (limit p99 2 ms), jitter p99 %.3f ms, dropped %d%s\n",
                timer.warmUpFrames, timer.frames, timer.deviation.median, timer.deviation.p99,
                timer.deviation.max, timer.jitter.p99, timer.dropped,
                timer.settled ? "" : " (warm-up did not settle)");

    delete dock;
    clearTimelineRows();
    return 0;
}
