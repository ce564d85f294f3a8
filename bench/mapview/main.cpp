// The map view on a generated installation, offscreen.
//
// Figures: loading 100,000 fixtures into the view (items created, view
// fitted); live-colour repaints of all items while a show plays on them;
// the frame clock of a 10,000-fixture show while the view repaints without
// pause, on its frame thread as the program runs it and, for comparison, on
// the GUI thread; one rectangle drag update over every fixture; select-all
// and its undo; memory per item. For frames on their own thread, where the
// frame thread's time went: how late it woke after the deadline, how long it
// waited for the frame lock, how long its ticks took. Run it pinned
// (taskset) and note the load.

#include "../common/BenchSetup.h"
#include "Installation.h"

#include "undo/UndoFramework.h"
#include "mapeditor/MapGraphicsScene.h"
#include "mapeditor/MapGraphicsView.h"
#include "mapeditor/MapView.h"
#include "mapeditor/RectangleSelection.h"
#include "mapeditor/SimLight.h"
#include "model/Light.h"
#include "model/MapModel.h"
#include "app/FrameLockedApplication.h"
#include "show/EffectEngine.h"
#include "show/EngineClock.h"
#include "show/FrameLock.h"
#include "show/effects/ChasingRainbowEffect.h"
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
#include <ctime>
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

// Processor time of this thread, in ms: the machine may be shared, and
// wall time then counts the waits for a core too.
double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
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

struct PaintFigures
{
    std::vector<double> ms;
    double worst() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
    double quantile(double q) const
    {
        if (ms.empty())
            return 0;
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, size_t(sorted.size() * q))];
    }
};

// One engine with one effect over every fixture of the model, on its own
// frame thread or on this one; its tick times are recorded.
class BenchEngine
{
public:
    BenchEngine(MapModel &model, bool ownThread, bool rainbow, QElapsedTimer &clock)
    {
        EngineClock::setFramesOnOwnThread(ownThread);
        FrameLocker frame;
        QList<Effect *> none;
        m_engine = new EffectEngine(&model, &none, FrameMs);
        if (rainbow) {
            auto *effect = new ChasingRainbowEffect(&model, Installation::AllZonesGroup);
            effect->setBegin(0);
            effect->setEnd(3600000);
            effect->setCycleTime(3.0);
            effect->setStartTime(m_engine->clock()->now());
            m_effect = effect;
        } else {
            m_effect = new SelectionEffect(&model, 0xFFFFFFFFu);
        }
        m_effect->resolveTargets();
        m_effect->setActive(true);
        m_engine->addEffect(m_effect);
        m_ticks.reserve(4096);
        QObject::connect(m_engine, &EffectEngine::EngineTick, m_engine,
                         [this, &clock](const QDateTime &) { m_ticks.push_back(clock.nsecsElapsed()); },
                         Qt::DirectConnection);
        if (auto *frameClock = dynamic_cast<FrameThreadEngineClock *>(m_engine->clock())) {
            m_timings.reserve(4096);
            frameClock->setTimingObserver([this](const FrameTiming &t) { m_timings.push_back(t); });
        }
        m_engine->pause(false);
        EngineClock::setFramesOnOwnThread(false);
    }
    ~BenchEngine()
    {
        FrameLocker frame;
        m_engine->pause(true);
        m_engine->removeEffect(m_effect);
        delete m_engine;
        delete m_effect;
    }
    EffectEngine *engine() const { return m_engine; }
    // The ticks after the first second (warm-up).
    ClockFigures figures(qint64 fromNs) const
    {
        std::vector<qint64> settled;
        for (qint64 t : m_ticks) {
            if (t > fromNs)
                settled.push_back(t);
        }
        return clockFigures(settled);
    }

    // Where the frame thread's time went: wake-up after the deadline,
    // waiting for the frame lock, the tick itself (p50 / p99 / worst, ms),
    // over the frames of the last ClockRunMs - 1 s.
    QString timingText() const
    {
        FrameLocker frame;
        if (m_timings.empty())
            return QString();
        const size_t settled = m_timings.size() > 120 ? m_timings.size() - (ClockRunMs - 1000) / FrameMs : 0;
        auto figure = [&](auto part) {
            std::vector<double> v;
            for (size_t i = settled; i < m_timings.size(); ++i)
                v.push_back(part(m_timings[i]) / 1e6);
            std::sort(v.begin(), v.end());
            return QStringLiteral("%1 / %2 / %3")
                    .arg(v[v.size() / 2], 0, 'f', 2)
                    .arg(v[std::min(v.size() - 1, size_t(v.size() * 0.99))], 0, 'f', 2)
                    .arg(v.back(), 0, 'f', 2);
        };
        return QStringLiteral("  frame thread (p50 / p99 / worst ms): woke late %1, waited for the lock %2, tick %3")
                .arg(figure([](const FrameTiming &t) { return t.wokeNs - t.dueNs; }),
                     figure([](const FrameTiming &t) { return t.lockedNs - t.wokeNs; }),
                     figure([](const FrameTiming &t) { return t.doneNs - t.lockedNs; }));
    }

private:
    std::vector<FrameTiming> m_timings;
    EffectEngine *m_engine = nullptr;
    Effect *m_effect = nullptr;
    std::vector<qint64> m_ticks;
};

void runEventLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Every paint of the view's viewport, in wall time and in this thread's
// processor time (the machine is shared: wall time counts waits for a core
// too); optionally asking for the next paint at the end of each.
class PaintProbe : public QObject
{
public:
    PaintProbe(MapView &view, bool continuous)
        : m_view(view)
    {
        m_next.setSingleShot(true);
        m_next.setInterval(0);
        QObject::connect(&m_next, &QTimer::timeout, [this] { m_view.graphicsView()->viewport()->update(); });
        m_view.graphicsView()->viewport()->installEventFilter(this);
        m_view.graphicsView()->setAfterPaint([this, continuous](qint64 ns) {
            wall.ms.push_back(ns / 1e6);
            cpu.ms.push_back(threadCpuMs() - m_cpuAtStart);
            if (continuous)
                m_next.start();
        });
        if (continuous)
            m_view.graphicsView()->viewport()->update();
    }
    ~PaintProbe() override
    {
        m_next.stop();
        m_view.graphicsView()->viewport()->removeEventFilter(this);
        m_view.graphicsView()->setAfterPaint(nullptr);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            m_cpuAtStart = threadCpuMs();
        return false;
    }
    QString text() const
    {
        return QStringLiteral("%1 paints, wall worst %2 / p95 %3 / median %4 ms, cpu worst %5 / median %6 ms")
                .arg(wall.ms.size())
                .arg(wall.worst(), 0, 'f', 1)
                .arg(wall.quantile(0.95), 0, 'f', 1)
                .arg(wall.quantile(0.5), 0, 'f', 1)
                .arg(cpu.worst(), 0, 'f', 1)
                .arg(cpu.quantile(0.5), 0, 'f', 1);
    }
    PaintFigures wall;
    PaintFigures cpu;

private:
    MapView &m_view;
    QTimer m_next;
    double m_cpuAtStart = 0;
};
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    FrameLockedApplication app(argc, argv);
    std::printf("machine load at start                %s\n", qPrintable(BenchSetup::loadAverage()));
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

    // Live colours while the show plays: the engine on the view's 100,000
    // fixtures on its frame thread, the view taking every fifth frame's
    // colours and painting them when the frame has published them.
    {
        QElapsedTimer clock;
        clock.start();
        PaintProbe paints(view, false);
        BenchEngine show(model, true, true, clock);
        QObject::connect(show.engine(), &EffectEngine::propertiesCompiled, &view, &MapView::updateLights,
                         Qt::DirectConnection);
        runEventLoop(ClockRunMs);
        const ClockFigures f = show.figures(1000000000LL);
        QSet<QRgb> shown;
        for (const Light *light : model.lights()) {
            if (const SimLight *item = view.lightItem(light->uid()))
                shown.insert(item->color().rgba());
        }
        std::printf("live-colour repaint, all items (limit 25): %s; %d colours shown\n",
                    qPrintable(paints.text()), int(shown.size()));
        std::printf("  its show's clock at 100,000        %d frames, p99 deviation %.2f ms, worst %.2f ms, %d dropped\n",
                    f.frames, f.p99, f.worst, f.dropped);
        std::printf("%s\n", qPrintable(show.timingText()));
    }
    // "--grab <file>": the fitted view, and a close-up with a selection.
    const int grabAt = int(QCoreApplication::arguments().indexOf(QStringLiteral("--grab")));
    if (grabAt > 0 && grabAt + 1 < QCoreApplication::arguments().size()) {
        const QString path = QCoreApplication::arguments().at(grabAt + 1);
        view.grab().save(path);
        view.setLightsSelected(model.lights().keys().mid(0, 2000), true, false);
        view.setZoomScale(1.5);
        view.graphicsView()->centerOn(view.lightItem(model.lights().keys().first()));
        view.grab().save(QString(path).replace(QStringLiteral(".png"), QStringLiteral("-close.png")));
        view.clearSelection();
    }

    // The clock of a 10,000-fixture show while the view repaints without
    // pause: on its frame thread, as the program runs it, and for
    // comparison on the GUI thread.
    for (bool ownThread : {true, false}) {
        QElapsedTimer clock;
        clock.start();
        ClockFigures f;
        QString paints;
        QString timing;
        {
            BenchEngine show(engineModel, ownThread, false, clock);
            PaintProbe repaint(view, true);
            runEventLoop(ClockRunMs);
            f = show.figures(1000000000LL);
            paints = repaint.text();
            timing = show.timingText();
        }
        std::printf("clock at 10,000, %s: %d frames, p99 deviation %.2f ms, worst %.2f ms, %d dropped\n"
                    "  beside %s\n%s\n",
                    ownThread ? "own thread" : "GUI thread", f.frames, f.p99, f.worst, f.dropped,
                    qPrintable(paints), qPrintable(timing));
    }

    // Rectangle drag over every fixture.
    const QRectF grid = view.scene()->gridRect();
    auto *tool = view.currentTool();
    view.clearSelection();
    tool->setCurrentSelection({});
    tool->press(grid.topLeft() - QPointF(10, 10));
    tool->move(grid.topLeft());
    timer.restart();
    double cpu = threadCpuMs();
    tool->move(grid.bottomRight());
    const double firstDrag = ms(timer);
    const double firstDragCpu = threadCpuMs() - cpu;
    timer.restart();
    cpu = threadCpuMs();
    tool->move(grid.bottomRight() + QPointF(1, 1));
    const double nextDrag = ms(timer);
    const double nextDragCpu = threadCpuMs() - cpu;
    tool->release(grid.bottomRight());
    std::printf("rectangle over all, first update %.1f ms (cpu %.1f), next update %.1f ms (cpu %.1f)"
                " (limit 100); %d selected\n",
                firstDrag, firstDragCpu, nextDrag, nextDragCpu, view.selectedCount());

    view.clearSelection();
    const QList<quint64> everyId = model.lights().keys();
    timer.restart();
    view.setLightsSelected(everyId, true, true);
    std::printf("  of which selecting all items   %.1f ms\n", ms(timer));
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
    std::printf("machine load at end                  %s\n", qPrintable(BenchSetup::loadAverage()));
    return 0;
}
