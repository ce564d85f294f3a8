#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

// Keeps an engine frame and the edits of what a frame reads (effects, rows,
// the map and its fixtures, the output interfaces) apart once frames run on
// a thread of their own. One lock for the process: the frame holds it for its
// whole tick, the GUI thread for every event it handles (the application
// takes it around event delivery), and code that edits outside an event
// takes it itself. Recursive per thread. Frames and editors take turns
// while both wait: a frame waiting for it goes ahead of an editor waiting
// for it, so that a busy GUI cannot starve the clock, but not when a frame
// held it last, so that frames that are always late cannot starve the GUI
// either: an editor waits for one frame at most.
class FrameLock
{
public:
    static FrameLock &instance();

    // Waits for the lock; again on the thread that holds it only counts.
    void lock();
    // The same for a frame: false, without the lock, as soon as the flag is
    // set and wakeWaiters() called (a clock going away).
    bool lockForFrame(const std::atomic<bool> &cancelled);
    void unlock();
    bool isHeldByCurrentThread() const;
    // The same, counted as an edit: the GUI thread handling an event.
    void lockForEdit();
    void unlockForEdit();

    // What the current thread holds, to give up and take back.
    struct Held
    {
        int levels = 0;
        int edits = 0;
    };
    // Gives up every level the current thread holds (none held: nothing).
    Held releaseAll();
    // The same for a paint, but only outside every edit: a paint inside an
    // event handler's edit keeps the lock, or a frame could see half an edit.
    Held releaseForPaint();
    void restore(const Held &held);
    // Has waiting threads look at their cancel flags again.
    void wakeWaiters();

private:
    FrameLock() = default;

    // The standard library's, not Qt's: the thread checker sees their waits,
    // where Qt's uninstrumented wait left it taking the mutex for held.
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::atomic<void *> m_owner {nullptr};
    // The owner's.
    int m_depth = 0;
    int m_editDepth = 0;
    int m_framesWaiting = 0;
    int m_editorsWaiting = 0;
    // Whether the last thread to take the lock took it for a frame.
    bool m_frameHeldLast = false;
};

// The lock held for a scope.
class FrameLocker
{
public:
    FrameLocker() { FrameLock::instance().lock(); }
    ~FrameLocker() { FrameLock::instance().unlock(); }
    FrameLocker(const FrameLocker &) = delete;
    FrameLocker &operator=(const FrameLocker &) = delete;
};

// The lock let go for a paint (one that reads nothing a frame writes, as
// the map's), unless an edit holds it, and taken back as deep as it was.
class FramePaintUnlocker
{
public:
    FramePaintUnlocker()
        : m_held(FrameLock::instance().releaseForPaint())
    {
    }
    ~FramePaintUnlocker() { FrameLock::instance().restore(m_held); }
    FramePaintUnlocker(const FramePaintUnlocker &) = delete;
    FramePaintUnlocker &operator=(const FramePaintUnlocker &) = delete;

private:
    FrameLock::Held m_held;
};
