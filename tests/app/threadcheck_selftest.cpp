// The thread-checked build's check of itself: races between the GUI thread
// and a frame thread, made on purpose, that the thread checker must report.
// The frames run on their own thread as the program starts them, and the
// GUI thread paints as the map paints, having let go of the frame lock.
// Built only with ThreadSanitizer, and run by expect-race-report.sh, which
// passes only when the report names both sides: suppressions that drop a
// report for any frame of Qt's on its stacks (the event loop of the GUI
// thread, the signal of the frame) hide the race, and the run fails.
//  - by default both threads write one int that nothing guards;
//  - with "live-colors", the path the program hands a frame's colours to
//    the paint on (LiveColorSnapshot): first a number of frames hand their
//    colours over as the program does, which the checker must take as
//    ordered (its first report, which ends the run, would then name the
//    hand-over's own code, and the run fails); then each frame also writes
//    the colours it has just handed over, which the paint copies meanwhile.

#include "app/FrameLockedApplication.h"
#include "mapeditor/LiveColorSnapshot.h"
#include "show/EffectEngine.h"
#include "show/EngineClock.h"
#include "show/FrameLock.h"

#include <QDeadlineTimer>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

namespace {

constexpr int FrameIntervalMs = 5;
// Paints in which a frame ran; one would do, a few leave no doubt.
constexpr int RacingPaints = 5;
// Paints at most, should frames not run.
constexpr int MostPaints = 20;
// A paint waits this long at most for a frame to run beside it.
constexpr int FrameWaitMs = 10000;

int g_unguarded = 0;
// Read and written relaxed only: a count the checker draws no order from.
std::atomic<int> g_frames {0};

Q_NEVER_INLINE void frameWritesUnguarded()
{
    ++g_unguarded;
    g_frames.fetch_add(1, std::memory_order_relaxed);
}

Q_NEVER_INLINE void paintWritesUnguarded()
{
    ++g_unguarded;
}

// The live colours' hand-over, as the map view makes it.
constexpr int LiveColorCount = 64;
// Paints that took a frame's colours before the frames start writing what
// they handed over.
constexpr int OrderedPaints = 10;
// A frame waits this long at most for a paint to take what it published.
constexpr int TakeWaitMs = 200;
LiveColorSnapshot g_liveColors;
quint64 g_revision = 0;
// The paint's own copy, as the map scene keeps one.
LiveColorSnapshot::Colors g_painted;
// Relaxed only, as g_frames.
std::atomic<int> g_takes {0};
std::atomic<bool> g_writeHandedOver {false};

Q_NEVER_INLINE void frameFillsLiveColors()
{
    g_liveColors.writeBuffer().assign(LiveColorCount, QColor(int(g_revision % 256), 0, 0));
}

// The fault: the frame keeps a hold of the colours it handed over.
Q_NEVER_INLINE void frameWritesHandedOverColors(LiveColorSnapshot::Colors &handedOver)
{
    handedOver.front() = QColor(0, 0, 255);
}

void frameHandsOverLiveColors()
{
    frameFillsLiveColors();
    LiveColorSnapshot::Colors &handedOver = g_liveColors.writeBuffer();
    const int takes = g_takes.load(std::memory_order_relaxed);
    g_liveColors.publish(++g_revision);
    if (g_writeHandedOver.load(std::memory_order_relaxed)) {
        const QDeadlineTimer deadline(TakeWaitMs);
        while (g_takes.load(std::memory_order_relaxed) == takes && !deadline.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        frameWritesHandedOverColors(handedOver);
    }
    g_frames.fetch_add(1, std::memory_order_relaxed);
}

// Without the frame lock: takes the colours of a frame that runs beside
// it, which, once frames write what they handed over, waits for this take.
// What a frame published before the paint, under the lock, is let go.
Q_NEVER_INLINE void paintCopiesLiveColors()
{
    quint64 revision = 0;
    g_liveColors.takeLatest(&revision);
    const QDeadlineTimer deadline(FrameWaitMs);
    const LiveColorSnapshot::Colors *colors = nullptr;
    while (!(colors = g_liveColors.takeLatest(&revision)) && !deadline.hasExpired())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (colors) {
        g_painted = *colors;
        g_takes.fetch_add(1, std::memory_order_relaxed);
    }
}

class RacingPaint : public QWidget
{
public:
    explicit RacingPaint(void (*paint)()) : m_paint(paint) {}
    int paints() const { return m_paints; }
    int racingPaints() const { return m_racingPaints; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // As the map paints: without the frame lock, so that a frame runs
        // meanwhile.
        const FramePaintUnlocker unlocked;
        ++m_paints;
        const int before = g_frames.load(std::memory_order_relaxed);
        m_paint();
        const QDeadlineTimer deadline(FrameWaitMs);
        while (g_frames.load(std::memory_order_relaxed) == before && !deadline.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (g_frames.load(std::memory_order_relaxed) != before)
            ++m_racingPaints;
    }

private:
    void (*m_paint)();
    int m_paints = 0;
    int m_racingPaints = 0;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
        std::printf("Usage: %s [live-colors]\nRaces on purpose between the GUI thread and a frame"
                    " thread; a thread-checked run must report it.\n",
                    argv[0]);
        return 0;
    }
    const bool liveColors = argc > 1 && std::strcmp(argv[1], "live-colors") == 0;
    FrameLockedApplication app(argc, argv);
    // As the program starts its frames.
    EngineClock::setFramesOnOwnThread(true);
    RacingPaint view(liveColors ? &paintCopiesLiveColors : &paintWritesUnguarded);
    std::unique_ptr<EffectEngine> engine;
    {
        FrameLocker frame;
        engine = std::make_unique<EffectEngine>(nullptr, nullptr, FrameIntervalMs);
        QObject::connect(engine.get(), &EffectEngine::EngineTick, engine.get(),
                         liveColors ? &frameHandsOverLiveColors : &frameWritesUnguarded,
                         Qt::DirectConnection);
        view.resize(64, 64);
        view.show();
    }
    const int mostPaints = liveColors ? OrderedPaints + MostPaints : MostPaints;
    QTimer repaint;
    QObject::connect(&repaint, &QTimer::timeout, &view, [&] {
        if (liveColors && view.racingPaints() >= OrderedPaints)
            g_writeHandedOver.store(true, std::memory_order_relaxed);
        if (view.racingPaints() >= RacingPaints + (liveColors ? OrderedPaints : 0)
            || view.paints() >= mostPaints)
            app.quit();
        else
            view.update();
    });
    repaint.start(FrameIntervalMs);
    app.exec();
    {
        FrameLocker frame;
        engine.reset();
    }
    std::printf("%d paints ran beside a frame, %d frames, %d takes of live colours\n",
                view.racingPaints(), g_frames.load(), g_takes.load());
    return 0;
}
