// The map view on a generated installation, offscreen.
//
// Figures: loading 100,000 fixtures into the view (items created, view
// fitted); one live-colour repaint of all items (colours taken, viewport
// painted); the frame clock of a 10,000-fixture show ticking beside those
// repaints, on the GUI thread and on a thread of its own; one rectangle
// drag update over every fixture; select-all and its undo; memory per item.

#include "Installation.h"

#include "app/undo/UndoFramework.h"
#include "mapeditor/MapGraphicsScene.h"
#include "mapeditor/MapGraphicsView.h"
#include "mapeditor/MapView.h"
#include "mapeditor/RectangleSelection.h"
#include "mapeditor/SimLight.h"
#include "model/Light.h"
#include "model/MapModel.h"
#include "show/EffectEngine.h"
#include "show/EngineClock.h"
#include "show/effects/SelectionEffect.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUndoStack>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int MapFixtures = 100000;
constexpr int EngineFixtures = 10000;
constexpr int FrameMs = 25;
constexpr int ClockRunMs = 4000;

long residentKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * 4 : 0;
}

bool loadInstallation(MapModel &model, int fixtures, const QTemporaryDir &dir, const QString &name)
{
    Installation::Summary summary;
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(Installation::mapFile(fixtures, &summary)) < 0)
        return false;
    file.close();
    return model.loadMap(path, name, QString());
}

double ms(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

// Every fixture gets a colour as a playing show would give it.
void paintShowColours(MapModel &model, int frame)
{
    const QHash<quint64, Light *> lights = model.lights();
    int i = 0;
    for (Light *light : lights) {
        light->resetColor();
        light->setDisplayColor(QColor::fromHsv((i++ + frame * 7) % 360, 255, 255), 1);
    }
}

struct ClockFigures
{
    double p99 = 0;
    double worst = 0;
    int frames = 0;
    int dropped = 0;
};

ClockFigures clockFigures(std::vector<qint64> ticks)
{
    ClockFigures f;
    std::vector<double> deviation;
    for (size_t i = 1; i < ticks.size(); ++i) {
        const double interval = (ticks[i] - ticks[i - 1]) / 1e6;
        deviation.push_back(std::abs(interval - FrameMs));
        if (interval > 1.5 * FrameMs)
            ++f.dropped;
    }
    f.frames = int(ticks.size());
    if (deviation.empty())
        return f;
    std::sort(deviation.begin(), deviation.end());
    f.p99 = deviation[std::min(deviation.size() - 1, size_t(deviation.size() * 0.99))];
    f.worst = deviation.back();
    return f;
}

// Repaints the view's items every fifth frame's worth of time while the
// engine runs; returns the engine's tick times.
ClockFigures runClockBesideRepaints(MapView &view, MapModel &mapModel, MapModel &engineModel,
                                    bool ownThread, double *worstPaintMs)
{
    std::vector<qint64> ticks;
    ticks.reserve(ClockRunMs / FrameMs + 16);
    QElapsedTimer clock;
    clock.start();
    QThread thread;
    QObject context;
    EffectEngine *engine = nullptr;
    SelectionEffect *effect = nullptr;
    auto build = [&]() {
        QList<Effect *> none;
        engine = new EffectEngine(&engineModel, &none, FrameMs);
        effect = new SelectionEffect(&engineModel, 0xFFFFFFFFu);
        effect->resolveTargets();
        effect->setActive(true);
        engine->addEffect(effect);
        QObject::connect(engine, &EffectEngine::EngineTick, engine,
                         [&](const QDateTime &) { ticks.push_back(clock.nsecsElapsed()); },
                         Qt::DirectConnection);
        engine->pause(false);
    };
    auto tearDown = [&]() {
        engine->pause(true);
        engine->removeEffect(effect);
        delete effect;
        delete engine;
    };
    if (ownThread) {
        context.moveToThread(&thread);
        thread.start(QThread::TimeCriticalPriority);
        QMetaObject::invokeMethod(&context, build, Qt::BlockingQueuedConnection);
    } else {
        build();
    }
    QTimer repaint;
    int frame = 0;
    *worstPaintMs = 0;
    QObject::connect(&repaint, &QTimer::timeout, [&]() {
        paintShowColours(mapModel, ++frame);
        QElapsedTimer paint;
        paint.start();
        view.setRefreshCount(1);
        view.updateLights();
        view.updateLights();
        view.graphicsView()->viewport()->repaint();
        *worstPaintMs = std::max(*worstPaintMs, ms(paint));
    });
    repaint.start(5 * FrameMs);
    QEventLoop loop;
    QTimer::singleShot(ClockRunMs, &loop, &QEventLoop::quit);
    loop.exec();
    repaint.stop();
    if (ownThread) {
        QMetaObject::invokeMethod(&context, tearDown, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    } else {
        tearDown();
    }
    // Skip the warm-up second.
    std::vector<qint64> settled;
    for (qint64 t : ticks) {
        if (t > 1000000000LL)
            settled.push_back(t);
    }
    return clockFigures(settled);
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    MapModel model;
    MapModel engineModel;
    if (!loadInstallation(model, MapFixtures, dir, QStringLiteral("map.map"))
        || !loadInstallation(engineModel, EngineFixtures, dir, QStringLiteral("engine.map"))) {
        std::fprintf(stderr, "could not build the installations\n");
        return 1;
    }
    engineModel.setSimulationOnly(true);
    UndoFramework::instance()->setActivePage(UndoFramework::LayoutPage);
    QUndoStack *history = UndoFramework::instance()->history(UndoFramework::LayoutPage);

    MapView view;
    view.resize(1600, 1000);
    view.show();
    QCoreApplication::processEvents();

    const long before = residentKb();
    QElapsedTimer timer;
    timer.start();
    view.setMapModel(&model, 40);
    view.handleLoadedLightsMap(model.lights());
    const double loadMs = ms(timer);
    const long after = residentKb();
    timer.restart();
    view.graphicsView()->viewport()->repaint();
    const double firstPaintMs = ms(timer);
    std::printf("fixtures on the map              %d\n", view.lightItemCount());
    std::printf("load into the view (items, fit)  %.1f ms (limit 3000)\n", loadMs);
    std::printf("first paint of the fitted view   %.1f ms\n", firstPaintMs);
    std::printf("memory per fixture item          %.0f bytes\n",
                (after - before) * 1024.0 / std::max(1, view.lightItemCount()));

    // One live-colour repaint: colours taken from every light, then one
    // paint of the viewport.
    double refreshWorst = 0;
    double paintWorst = 0;
    for (int frame = 0; frame < 10; ++frame) {
        paintShowColours(model, frame);
        view.setRefreshCount(1);
        timer.restart();
        view.updateLights();
        view.updateLights();
        refreshWorst = std::max(refreshWorst, ms(timer));
        timer.restart();
        view.graphicsView()->viewport()->repaint();
        paintWorst = std::max(paintWorst, ms(timer));
    }
    std::printf("live colours taken, all items    %.1f ms worst of 10 (limit 25)\n", refreshWorst);
    std::printf("viewport paint of all items      %.1f ms worst of 10\n", paintWorst);

    for (bool ownThread : {false, true}) {
        double worstPaint = 0;
        const ClockFigures f = runClockBesideRepaints(view, model, engineModel, ownThread, &worstPaint);
        std::printf("frame clock %s: %d frames, p99 deviation %.2f ms, worst %.2f ms, %d dropped"
                    " (repaint worst %.1f ms)\n",
                    ownThread ? "on its own thread" : "on the GUI thread", f.frames, f.p99, f.worst,
                    f.dropped, worstPaint);
    }

    // Rectangle drag over every fixture.
    const QRectF grid = view.scene()->gridRect();
    auto *tool = view.currentTool();
    view.clearSelection();
    tool->setCurrentSelection({});
    tool->press(grid.topLeft() - QPointF(10, 10));
    tool->move(grid.topLeft());
    timer.restart();
    tool->move(grid.bottomRight());
    const double firstDrag = ms(timer);
    timer.restart();
    tool->move(grid.bottomRight() + QPointF(1, 1));
    const double nextDrag = ms(timer);
    tool->release(grid.bottomRight());
    std::printf("rectangle over all, first update %.1f ms, next update %.1f ms (limit 100); %d selected\n",
                firstDrag, nextDrag, view.selectedCount());

    view.clearSelection();
    history->clear();
    timer.restart();
    view.selectAllLights();
    const double selectAll = ms(timer);
    timer.restart();
    history->undo();
    const double undo = ms(timer);
    std::printf("select-all %.1f ms, its undo %.1f ms (limit 200); %d selected after undo\n", selectAll, undo,
                view.selectedCount());
    return 0;
}
