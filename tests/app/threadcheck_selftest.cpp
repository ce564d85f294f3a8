// The thread-checked build's check of itself: a race between the GUI thread
// and a frame thread, made on purpose, that the thread checker must report.
// The frames run on their own thread as the program starts them, and the
// GUI thread paints as the map paints, having let go of the frame lock;
// both write one int that nothing guards. Built only with ThreadSanitizer,
// and run by expect-race-report.sh, which passes only when the report names
// both writers: suppressions that drop a report for any frame of Qt's on its
// stacks (the event loop of the GUI thread, the signal of the frame) hide
// the race, and the run fails.

#include "app/FrameLockedApplication.h"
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

class RacingPaint : public QWidget
{
public:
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
        paintWritesUnguarded();
        const QDeadlineTimer deadline(FrameWaitMs);
        while (g_frames.load(std::memory_order_relaxed) == before && !deadline.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (g_frames.load(std::memory_order_relaxed) != before)
            ++m_racingPaints;
    }

private:
    int m_paints = 0;
    int m_racingPaints = 0;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
        std::printf("Usage: %s\nRaces on purpose between the GUI thread and a frame thread;"
                    " a thread-checked run must report it.\n",
                    argv[0]);
        return 0;
    }
    FrameLockedApplication app(argc, argv);
    // As the program starts its frames.
    EngineClock::setFramesOnOwnThread(true);
    RacingPaint view;
    std::unique_ptr<EffectEngine> engine;
    {
        FrameLocker frame;
        engine = std::make_unique<EffectEngine>(nullptr, nullptr, FrameIntervalMs);
        QObject::connect(engine.get(), &EffectEngine::EngineTick, engine.get(),
                         &frameWritesUnguarded, Qt::DirectConnection);
        view.resize(64, 64);
        view.show();
    }
    QTimer repaint;
    QObject::connect(&repaint, &QTimer::timeout, &view, [&] {
        if (view.racingPaints() >= RacingPaints || view.paints() >= MostPaints)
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
    std::printf("%d paints ran beside a frame, %d frames\n", view.racingPaints(),
                g_frames.load());
    return 0;
}
